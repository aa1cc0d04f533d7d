// The verse-text rules every reader shares: XML white space folded, control characters as
// blanks.

#include "sources/VerseTextFolding.h"

#include <QTest>

using namespace Qt::StringLiterals;

class VerseTextFoldingTest : public QObject {
    Q_OBJECT

private slots:
    void controlCharacters_data();
    void controlCharacters();
    void folding_data();
    void folding();
};

void VerseTextFoldingTest::controlCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("codes");
    QTest::newRow("none") << u"In the beginning"_s << u"In the beginning"_s << 0;
    QTest::newRow("a tab stays") << u"a\tb"_s << u"a\tb"_s << 0;
    QTest::newRow("NUL") << QString::fromUtf16(u"In the\u0000 beginning", 17)
                         << u"In the  beginning"_s << 1;
    QTest::newRow("a run is one blank") << u"a\u0001\u0002\u001Fb"_s << u"a b"_s << 3;
    QTest::newRow("DEL") << u"a\u007Fb"_s << u"a b"_s << 1;
    QTest::newRow("CR and LF") << u"a\r\nb"_s << u"a b"_s << 2;
    QTest::newRow("C1 codes are no C0 codes") << u"a\u0085b"_s << u"a\u0085b"_s << 0;
}

void VerseTextFoldingTest::controlCharacters() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(int, codes);
    QCOMPARE(korv::blankControlCharacters(text).size(), codes);
    QCOMPARE(text, stored);
}

void VerseTextFoldingTest::folding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("indented lines")
        << u"\n    In the\n    beginning.\n"_s << u"In the beginning."_s;
    QTest::newRow("tabs and CR") << u"a\t\r\nb"_s << u"a b"_s;
    QTest::newRow("no-break space stays") << u"a\u00A0 b"_s << u"a\u00A0 b"_s;
    QTest::newRow("empty") << QString() << QString();
}

void VerseTextFoldingTest::folding() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(korv::foldedXmlWhiteSpace(text), folded);
    std::string utf8 = text.toStdString();
    korv::foldXmlWhiteSpace(utf8);
    QCOMPARE(QString::fromStdString(utf8), folded);
}

QTEST_GUILESS_MAIN(VerseTextFoldingTest)
#include "tst_VerseTextFolding.moc"
