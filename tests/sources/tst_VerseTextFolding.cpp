// The verse-text rules every reader shares: XML white space folded, control characters as
// blanks, the folded UTF-8 decoded as Qt decodes it. Long texts too: they are looked at many
// bytes at a time, and what stands at the edges of those pieces must come out the same.

#include "sources/TextDecoding.h"
#include "sources/Utf8Bytes.h"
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
    void foldingEveryPlace();
    void byteOrderMarksAtTheStart_data();
    void byteOrderMarksAtTheStart();
    void decoding_data();
    void decoding();
};

namespace {
// 31 letters, then the text: what follows stands past the first pieces of 16 bytes or 8
// characters.
QString afterLetters(const QString& text) {
    return u"abcdefghijklmnopqrstuvwxyzabcde"_s + text;
}
} // namespace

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
    QTest::newRow("runs at both ends") << u"\u0001\u0002a\u0003b\u0004"_s << u" a b "_s << 4;
    QTest::newRow("only control characters") << u"\r\n\r\n"_s << u" "_s << 4;
    for (int at : {7, 8, 15, 16, 17, 40}) {
        const QString letters = u"In the beginning God created the heaven and the earth."_s;
        QString text = letters;
        text.insert(at, QChar(u'\u000B'));
        QString stored = letters;
        stored.insert(at, QChar(u' '));
        QTest::addRow("vertical tab at %d", at) << text << stored << 1;
    }
    QTest::newRow("long, a tab stays") << afterLetters(u"\tend"_s) << afterLetters(u"\tend"_s) << 0;
    QTest::newRow("long, DEL and a run at the end")
        << afterLetters(u"\u007F \u0001\u0002"_s) << afterLetters(u"   "_s) << 3;
    QTest::newRow("long, high characters are none")
        << afterLetters(u"\u8000\uFFFF\u0100\u2019"_s)
        << afterLetters(u"\u8000\uFFFF\u0100\u2019"_s) << 0;
}

void VerseTextFoldingTest::controlCharacters() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(int, codes);
    const QString given = text; // shares text's storage: the blanking must leave it as it was
    const QString original = QString(given.constData(), given.size());
    // the same answer from the UTF-8 a reader holds before it decodes it
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(korv::holdsVerseControl(std::string_view(utf8.constData(), size_t(utf8.size()))),
             codes > 0);
    QCOMPARE(korv::blankControlCharacters(text).size(), codes);
    QCOMPARE(text, stored);
    QCOMPARE(given, original);
}

void VerseTextFoldingTest::folding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("indented lines")
        << u"\n    In the\n    beginning.\n"_s << u"In the beginning."_s;
    QTest::newRow("tabs and CR") << u"a\t\r\nb"_s << u"a b"_s;
    QTest::newRow("no-break space stays") << u"a\u00A0 b"_s << u"a\u00A0 b"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only blanks") << u" \t\r\n                   \n"_s << QString();
    QTest::newRow("long, single blanks")
        << afterLetters(u" a b c d e f g h i j"_s) << afterLetters(u" a b c d e f g h i j"_s);
    // bytes 15 and 16 of the text: the end of one piece and the start of the next
    QTest::newRow("two blanks across a piece's edge")
        << u"abcdefghijklmno  qrstuvwxyzabcdefgh"_s << u"abcdefghijklmno qrstuvwxyzabcdefgh"_s;
    QTest::newRow("a blank at a piece's end, a letter next")
        << u"abcdefghijklmno qrstuvwxyz abcdefgh"_s << u"abcdefghijklmno qrstuvwxyz abcdefgh"_s;
    QTest::newRow("long, a line break in the middle")
        << afterLetters(u"\n      next line"_s) << afterLetters(u" next line"_s);
    QTest::newRow("long, blanks at both ends")
        << (u"   \n"_s + afterLetters(u"abcdefghijklmnop   \n "_s))
        << afterLetters(u"abcdefghijklmnop"_s);
    QTest::newRow("long, Latin letters")
        << afterLetters(u"\u00e9\u00e9\u00e9  \u00e9\u00e9\u00e9\u00e9 \u00e9"_s)
        << afterLetters(u"\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9 \u00e9"_s);
}

void VerseTextFoldingTest::folding() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(korv::foldedXmlWhiteSpace(text), folded);
    std::string utf8 = text.toStdString();
    const bool control = korv::foldXmlWhiteSpace(utf8);
    QCOMPARE(QString::fromStdString(utf8), folded);
    QCOMPARE(control, korv::holdsVerseControl(utf8));
}

// Byte-order marks (U+FEFF) that start a text go, each with the blank after it (the decoding
// would drop the first and leave the text starting with that blank); elsewhere they stay.
void VerseTextFoldingTest::byteOrderMarksAtTheStart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("a mark and a blank") << u"\uFEFF a"_s << u"a"_s;
    QTest::newRow("after blanks") << u"  \uFEFF  a b"_s << u"a b"_s;
    QTest::newRow("two marks") << u"\uFEFF\uFEFF a"_s << u"a"_s;
    QTest::newRow("two marks, blanks between") << u"\uFEFF \uFEFF\n a"_s << u"a"_s;
    QTest::newRow("a mark alone") << u"\uFEFF"_s << QString();
    QTest::newRow("a mark in the middle stays") << u"a \uFEFF b"_s << u"a \uFEFF b"_s;
    QTest::newRow("a mark at the end stays") << u"a \uFEFF"_s << u"a \uFEFF"_s;
}

void VerseTextFoldingTest::byteOrderMarksAtTheStart() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    std::string utf8 = text.toStdString();
    korv::foldXmlWhiteSpace(utf8);
    QCOMPARE(QString::fromStdString(utf8), folded);
}

// Texts of 1 to 48 bytes with one or two blanks, a tab, CR or LF or a control character at
// every place, alone or after a blank: the bytes folded in place as the text folded as
// characters, and the control characters found as holdsVerseControl finds them.
void VerseTextFoldingTest::foldingEveryPlace() {
    const QList<QString> marks = {u" "_s,    u"  "_s,   u"\t"_s,    u"\r"_s,
                                  u"\n"_s,   u" \n"_s,  u"\n "_s,   u"\x01"_s,
                                  u"\x1f"_s, u"\x7f"_s, u"\x0b "_s, u"\n\x0c"_s};
    for (int length = 1; length <= 48; ++length) {
        QString base;
        for (int i = 0; i < length; ++i)
            base += QChar(u'a' + i % 26);
        for (int at = 0; at <= length; ++at) {
            for (const QString& mark : marks) {
                for (const bool blankBefore : {false, true}) {
                    QString text = base;
                    text.insert(at, mark);
                    if (blankBefore && at > 1)
                        text[at - 1] = u' ';
                    std::string utf8 = text.toStdString();
                    const bool control = korv::foldXmlWhiteSpace(utf8);
                    QCOMPARE(QString::fromStdString(utf8), korv::foldedXmlWhiteSpace(text));
                    QCOMPARE(control, korv::holdsVerseControl(utf8));
                }
            }
        }
    }
}

void VerseTextFoldingTest::decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray letters = "In the beginning God created the heaven"; // more than 16
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ASCII") << letters;
    QTest::newRow("NUL") << QByteArray("a\0b", 3);
    QTest::newRow("two bytes") << letters + "\xc3\xa9t\xc3\xa9 \xdf\xbf";
    QTest::newRow("Cherokee") << "\xe1\x8e\xa0\xe1\x8e\xa1\xe1\x8e\xa2 " + letters + "\xe1\x8e\xa3";
    QTest::newRow("four bytes") << letters + "\xf0\x9f\x98\x80";
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + letters;
    QTest::newRow("noncharacters") << letters + "\xef\xbf\xbe\xef\xb7\x90";
    QTest::newRow("surrogate") << letters + "\xed\xa0\x80";
    QTest::newRow("overlong") << letters + "\xe0\x80\xaf\xc0\xaf";
    QTest::newRow("cut short") << letters + "\xe1\x8e";
    QTest::newRow("lone continuation") << letters + "\x80\xff";
    QTest::newRow("three bytes then a bad one") << "\xe1\x8e\xa0\xe1\x8e" + letters;
}

// The text is Qt's, whatever the bytes.
void VerseTextFoldingTest::decoding() {
    QFETCH(QByteArray, bytes);
    const QString expected = QString::fromUtf8(bytes);
    const QString decoded = korv::fromUtf8Text(bytes);
    QCOMPARE(decoded, expected);
    QCOMPARE(decoded.size(), expected.size());
    // made in a string that held a longer text before, and in one shared with a copy that
    // keeps its own text
    QString reused = QString(300, u'x');
    korv::decodeUtf8Into(bytes, reused, korv::LeadingMark::Dropped);
    QCOMPARE(reused, expected);
    QVERIFY(!reused.isNull()); // an empty text stays a text, never the store's NULL
    QString shared = QStringLiteral("kept");
    const QString copy = shared;
    korv::decodeUtf8Into(bytes, shared, korv::LeadingMark::Dropped);
    QCOMPARE(shared, expected);
    QCOMPARE(copy, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(VerseTextFoldingTest)
#include "tst_VerseTextFolding.moc"
