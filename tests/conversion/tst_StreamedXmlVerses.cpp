// An XML bible too large to hold is read again from its file by the run: the verses it gives
// must be the ones a held bible gives, verse for verse, error for error; and a file that no
// longer holds what was counted is refused.

#include "../xml/XmlTestSupport.h"
#include "VerseWalk.h"

#include "base/Errors.h"
#include "conversion/VerseSource.h"
#include "sources/XmlBibleModel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace xmltest;
using versewalk::walk;

namespace {

// The limit of 0 leaves the bound bible with its counts and numbers but no texts, so its verses
// have to come from streamedXmlVerseSource, which is given the same path again.
std::shared_ptr<BoundXmlBible> loadStreamed(const QString& path) {
    // no verse text is held at all
    return BindXmlBible(LoadXmlBibleDocument(path, 0));
}

// Gives four verses: a and b in 1:1, c in 1:2, d in 2:1. The first argument goes in at the end of
// chapter 1:1, the second at the end of book 2, so each can add elements without touching the
// rest. The line end after the last tag matters: changedFileRefused knows a complete document by
// it.
QByteArray twoBooks(const QByteArray& firstChapterExtra = {},
                    const QByteArray& secondBookExtra = {}) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE>"
           "<BIBLEBOOK bnumber=\"1\"><CHAPTER cnumber=\"1\"><VERS vnumber=\"1\">a</VERS>"
           "<VERS vnumber=\"2\">b</VERS>" +
           firstChapterExtra +
           "</CHAPTER><CHAPTER cnumber=\"2\"><VERS vnumber=\"1\">c</VERS></CHAPTER></BIBLEBOOK>"
           "<BIBLEBOOK bnumber=\"2\"><CHAPTER cnumber=\"1\"><VERS vnumber=\"1\">d</VERS>"
           "</CHAPTER>" +
           secondBookExtra + "</BIBLEBOOK></XMLBIBLE>\n";
}

} // namespace

// Both ways of reading start from one file on disk and are walked by the same function, whose list
// of strings carries verses and errors alike, so comparing two lists covers both. The held bible
// serves as the expected result; apart from the refusals, few values are written out here.
class StreamedXmlVersesTest : public QObject {
    Q_OBJECT

private slots:
    void sameVersesAsHeld_data();
    void sameVersesAsHeld();
    void corpusSameAsHeld();
    void changedFileRefused_data();
    void changedFileRefused();
    void heldWhileSmall();
};

// A row fills one of the two columns: a fixture name to copy, or a document to write when the name
// is empty.
void StreamedXmlVersesTest::sameVersesAsHeld_data() {
    QTest::addColumn<QString>("fixture"); // a fixture's name, or empty for the document
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("structure") << u"structure.xml"_s << QByteArray();
    QTest::newRow("numbers that are none") << u"bad_numbers.xml"_s << QByteArray();
    QTest::newRow("windows-1252") << u"windows1252.xml"_s << QByteArray();
    QTest::newRow("UTF-16 LE") << u"utf16le.xml"_s << QByteArray();
    // Verse 1 carries e="3" and so stands for verses 1 to 3, which makes the next verse, without a
    // number, the fourth. The rest mixes a note, a line break element, inner markup, an empty
    // verse and a CDATA section, where text is put together from pieces.
    QTest::newRow("implied numbers, ranges, markup")
        << QString()
        << bibleWithVerses("<VERS vnumber=\"1\" e=\"3\">one <NOTE>left out</NOTE>to three</VERS>"
                           "<VERS>implied four</VERS><VERS vnumber=\"5\">five<BR/>more</VERS>"
                           "<VERS vnumber=\"6\"><gr str=\"1\">marked</gr>  up\n text</VERS>"
                           "<VERS vnumber=\"7\"/><VERS vnumber=\"8\"><![CDATA[<raw> & ]]></VERS>");
    // The character 0x7F comes as a raw byte, as a character reference, right after a two-byte
    // character and beyond the sixteenth byte of a verse. Clean verses stand between, and the last
    // one holds tabs and line ends.
    QTest::newRow("control characters")
        << QString()
        << bibleWithVerses("<VERS vnumber=\"1\">In the \x7F\x7F beginning</VERS>"
                           "<VERS vnumber=\"2\">a&#x7F;b</VERS><VERS vnumber=\"3\">clean "
                           "\xC3\xA9\x7F</VERS><VERS vnumber=\"4\">  a long verse, more than "
                           "sixteen bytes\x7F  </VERS><VERS vnumber=\"5\">clean</VERS>"
                           "<VERS vnumber=\"6\">\t\r\n tabs and line ends, no control "
                           "character\n</VERS>");
    // Numbers that can't simply be copied from the file: a book and chapters without any, an empty
    // chapter between two others, book numbers 67 and 200, and chapter 4 given twice with
    // different verses. The first verse also needs an entity from the document's own DOCTYPE.
    QTest::newRow("books numbered by the binding")
        << QString()
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE XMLBIBLE [<!ENTITY lord \"LORD\">]>"
                      "<XMLBIBLE><BIBLEBOOK bnumber=\"67\" bname=\"Judith\"><CHAPTER cnumber=\"1\">"
                      "<VERS vnumber=\"1\">the &lord;</VERS></CHAPTER></BIBLEBOOK>"
                      "<BIBLEBOOK bname=\"Exodus\"><CHAPTER><VERS vnumber=\"1\">x</VERS></CHAPTER>"
                      "<CHAPTER/><CHAPTER><VERS vnumber=\"1\">y</VERS></CHAPTER></BIBLEBOOK>"
                      "<BIBLEBOOK bnumber=\"200\"><CHAPTER cnumber=\"4\"><VERS vnumber=\"1\">z"
                      "</VERS></CHAPTER><CHAPTER cnumber=\"4\"><VERS vnumber=\"2\">w</VERS>"
                      "</CHAPTER></BIBLEBOOK></XMLBIBLE>\n");
}

void StreamedXmlVersesTest::sameVersesAsHeld() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, document);
    QTemporaryDir dir;
    const QString path =
        fixture.isEmpty() ? writeFile(dir, u"bible.xml"_s, document) : copyFixture(dir, fixture);
    const auto held = load(path);
    const auto streamed = loadStreamed(path);
    // Checked first, since the comparison would prove nothing if both bibles held their texts.
    QVERIFY(held->versesHeld());
    QVERIFY(!streamed->versesHeld());
    QCOMPARE(streamed->verseTotal(), held->verseTotal());
    // Two empty walks would be equal as well, so a file without verses must not pass.
    QVERIFY(held->verseTotal() > 0);

    const auto heldSource = korv::xmlVerseSource(*held);
    const auto streamedSource = korv::streamedXmlVerseSource(streamed, path);
    QVERIFY(streamedSource->rules().readsFileItself);
    QVERIFY(!heldSource->rules().readsFileItself);
    QCOMPARE(streamedSource->title(), heldSource->title());
    QCOMPARE(streamedSource->logNotes(), heldSource->logNotes());
    const QStringList heldVerses = walk(*heldSource);
    QCOMPARE(walk(*streamedSource), heldVerses);
    // Asked only after the walk has used up the source; before that the fraction would not have
    // reached 1.
    QCOMPARE(streamedSource->fractionRead(), 1.0);
    // Equality can't show a fault that both sources share, so the walk's own marks are looked for
    // too. The streamed list needs no second look, being equal by now.
    QCOMPARE(heldVerses.filter(u"numbers differ"_s), QStringList());
    QCOMPARE(heldVerses.filter(u"(texts only)"_s), QStringList()); // every verse has numbers
}

// The real bibles, verse for verse (a book given twice, deuterocanonical books, Strong's
// markup, Chinese).
void StreamedXmlVersesTest::corpusSameAsHeld() {
    const QDir corpus(QStringLiteral(KORV_SHARED_DIR "/corpus/zefania"));
    const QStringList files = corpus.entryList({u"*.xml"_s}, QDir::Files, QDir::Size);
    if (files.isEmpty())
        QSKIP("the shared corpus is not beside the project: the real XML bibles were not read");
    for (const QString& name : files) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bible.xml"_s);
        QVERIFY(QFile::copy(corpus.filePath(name), path));
        const auto held = load(path);
        const auto streamed = loadStreamed(path);
        // The source is a temporary that lives to the end of the statement, which is long enough
        // for the walk.
        const QStringList heldVerses = walk(*korv::xmlVerseSource(*held));
        const QStringList streamedVerses = walk(*korv::streamedXmlVerseSource(streamed, path));
        QVERIFY2(streamedVerses == heldVerses, qPrintable(name));
        QVERIFY2(heldVerses.filter(u"numbers differ"_s).isEmpty(), qPrintable(name));
        // The walk gives one entry for a verse, so an error entry or a lost verse would put the
        // size off the total.
        QCOMPARE(qint64(heldVerses.size()), held->verseTotal());
    }
}

void StreamedXmlVersesTest::changedFileRefused_data() {
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("unchanged") << twoBooks() << false;
    QTest::newRow("a verse more") << twoBooks("<VERS vnumber=\"3\">new</VERS>") << true;
    QTest::newRow("a verse less")
        << QByteArray(twoBooks()).replace("<VERS vnumber=\"2\">b</VERS>", "") << true;
    // The total stays 4, but the chapters now hold 1, 2 and 1 verses instead of 2, 1 and 1. A
    // check of the whole count alone would let this file through.
    QTest::newRow("a verse moved to the next chapter")
        << QByteArray(twoBooks())
               .replace("<VERS vnumber=\"2\">b</VERS>", "")
               .replace("<VERS vnumber=\"1\">c</VERS>", "<VERS>c</VERS><VERS>b</VERS>")
        << true;
    QTest::newRow("a chapter more")
        << twoBooks({}, "<CHAPTER cnumber=\"2\"><VERS vnumber=\"1\">e</VERS></CHAPTER>") << true;
    QTest::newRow("a book more") << QByteArray(twoBooks())
                                        .replace("</XMLBIBLE>",
                                                 "<BIBLEBOOK bnumber=\"3\"><CHAPTER><VERS>f</VERS>"
                                                 "</CHAPTER></BIBLEBOOK></XMLBIBLE>")
                                 << true;
    // The first 150 bytes end inside the closing tag of chapter 1:1, after verses a and b, so the
    // document is no longer well formed.
    QTest::newRow("cut short") << twoBooks().left(150) << true;
}

void StreamedXmlVersesTest::changedFileRefused() {
    QFETCH(QByteArray, changed);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"bible.xml"_s, twoBooks());
    const auto streamed = loadStreamed(path);
    // Overwritten after the counting and before the source is made: the bible keeps the counts of
    // the first document while the walk reads the second.
    writeFile(dir, u"bible.xml"_s, changed);

    const auto source = korv::streamedXmlVerseSource(streamed, path);
    const QStringList verses = walk(*source);
    const bool anyError = !verses.filter(u"error: "_s).isEmpty();
    QCOMPARE(anyError, refused);
    const QString changedText =
        u"error: The bible file \"%1\" has changed since it was chosen."_s.arg(
            QDir::toNativeSeparators(path));
    // An accepted file gives its four verses and nothing else. A refused one may give verses
    // before the difference is met, so the error is expected as the last entry.
    if (!refused)
        QCOMPARE(verses.size(), 4);
    else if (changed.endsWith("</XMLBIBLE>\n"))
        QCOMPARE(verses.last(), changedText);
    else // the parser's own message says what is wrong with the file
        QVERIFY2(verses.last().startsWith(u"error: "_s) && verses.last() != changedText,
                 qPrintable(verses.last()));
}

// Verse texts up to the limit are held; the first verse past it lets all of them go, and the
// counts stay those of the whole file.
void StreamedXmlVersesTest::heldWhileSmall() {
    // 400 verses of 4000 bytes make 1,600,000 bytes of text: below the limit of 8 MiB (8,388,608)
    // and above that of 1 MiB (1,048,576), so one document serves both cases.
    QByteArray verses;
    for (int v = 1; v <= 400; ++v)
        verses +=
            "<VERS vnumber=\"" + QByteArray::number(v) + "\">" + QByteArray(4000, 'x') + "</VERS>";
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"bible.xml"_s, bibleWithVerses(verses));
    const auto whole = BindXmlBible(LoadXmlBibleDocument(path, qsizetype(8) << 20));
    QVERIFY(whole->versesHeld());
    // Indexes count from 0, so 399 is the last verse.
    QCOMPARE(whole->BIBLEBOOK().item(0).CHAPTER(0).VERS(399).text(), QString(4000, u'x'));
    const auto counted = BindXmlBible(LoadXmlBibleDocument(path, qsizetype(1) << 20));
    QVERIFY(!counted->versesHeld());
    QCOMPARE(counted->verseTotal(), 400);
    QCOMPARE(counted->BIBLEBOOK().item(0).CHAPTER(0).count(), 400);
    // Asks the document itself, to show that the texts were given up and not merely hidden behind
    // versesHeld().
    QVERIFY(counted->document()->verses.empty());
    QCOMPARE(counted->document()->texts.heldBytes(), 0);
    // Asking a counted bible for a verse must throw; an empty verse in its place would pass for
    // real text.
    QVERIFY(throwsError([&] { counted->BIBLEBOOK().item(0).CHAPTER(0).VERS(0); },
                        korv::ErrorKind::Xml));
}

QTEST_GUILESS_MAIN(StreamedXmlVersesTest)
#include "tst_StreamedXmlVerses.moc"
