// Which standard book a name or code stands for, as the XML readers use it where a book's
// number cannot say.

#include "sources/BookIdentification.h"

#include <QTest>

using namespace Qt::StringLiterals;

class BookIdentificationTest : public QObject {
    Q_OBJECT

private slots:
    void named_data();
    void named();
    void codes();
    // The key is what makes different spellings of a name compare equal: " 1. Könige " loses its
    // outer and inner blanks, its dot, its capital and its diaeresis and becomes "1konige".
    void keyIgnoresCaseBlanksDotsAndDiacritics();
};

void BookIdentificationTest::named_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("book"); // 0: none, or more than one
    QTest::newRow("English") << u"Bel and the Dragon"_s << 76;
    QTest::newRow("Dutch") << u"Openbaring"_s << 66;
    QTest::newRow("German with a dot") << u"1. Mose"_s << 1;
    QTest::newRow("German without dot and blank") << u"1mose"_s << 1;
    QTest::newRow("without its diacritics") << u"Matthaus"_s << 40;
    QTest::newRow("upper case") << u"MATTHEW"_s << 40;
    QTest::newRow("French") << u"Apocalypse"_s << 66;
    QTest::newRow("USFM code") << u"1SA"_s << 9;
    QTest::newRow("USFM code as written in a name") << u"1 Sa"_s << 9;
    QTest::newRow("OSIS identifier") << u"EpJer"_s << 73;
    QTest::newRow("USFM deuterocanonical code") << u"SIR"_s << 71;
    // The standard list holds this name cut short, without its closing bracket, and the entry must
    // still be found exactly as it stands there.
    QTest::newRow("standard list entry as it is") << u"Ecclesiasticus (Sira"_s << 71;
    QTest::newRow("unknown") << u"Laodiceans"_s << 0;
    QTest::newRow("empty") << QString() << 0;
}

void BookIdentificationTest::named() {
    QFETCH(QString, name);
    QFETCH(int, book);
    QCOMPARE(korv::standardBookNamed(name), book);
}

void BookIdentificationTest::codes() {
    QCOMPARE(korv::standardBookOfCode(u"gen"_s), 1);
    QCOMPARE(korv::standardBookOfCode(u"REV"_s), 66);
    // An OSIS identifier counts as a code beside the USFM ones, and case does not matter for
    // either.
    QCOMPARE(korv::standardBookOfCode(u"1Macc"_s), 77);
    QCOMPARE(korv::standardBookOfCode(u"Genesis"_s), 0); // a name is no code
    // Going from number to code and back covers all 86 books. If two books shared a code, one of
    // them would come back with the other's number.
    for (int book = 1; book <= 86; ++book)
        QCOMPARE(korv::standardBookOfCode(korv::usfmCodeOfBook(book)), book);
    // Past the last book the code is an empty string rather than an error.
    QCOMPARE(korv::usfmCodeOfBook(87), QString());
}

void BookIdentificationTest::keyIgnoresCaseBlanksDotsAndDiacritics() {
    QCOMPARE(korv::bookNameKey(u" 1. Könige "_s), u"1konige"_s);
    QCOMPARE(korv::bookNameKey(u"Ésaïe"_s), u"esaie"_s);
}

QTEST_GUILESS_MAIN(BookIdentificationTest)
#include "tst_BookIdentification.moc"
