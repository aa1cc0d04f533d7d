// The OSIS, USFX and USFM readers, rule by rule: for each, the smallest document that shows it
// and the verses (book number, chapter, verse, last verse of a range, text) it gives.

#include "TestFiles.h"

#include "base/Errors.h"
#include "sources/BookIdentification.h"
#include "sources/MarkupBible.h"
#include "sources/OsisReader.h"
#include "sources/UsfmReader.h"
#include "sources/UsfxReader.h"
#include "sources/VerseReservation.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace korv;
using namespace Qt::StringLiterals;

namespace {

// "b c:v text", a range as "b c:v-w text".
QStringList versesOf(const MarkupBible& bible) {
    QStringList out;
    for (const MarkupBible::Verse& v : bible.verses()) {
        // verse.book is a position in books(); the expected texts are written with the standard
        // book number.
        const int book = bible.books()[size_t(v.book)].number;
        QString place = u"%1 %2:%3"_s.arg(book).arg(v.chapter).arg(v.verse);
        // A single verse has lastVerse equal to verse, and then no range is written.
        if (v.lastVerse != v.verse)
            place += u"-%1"_s.arg(v.lastVerse);
        out << place + u' ' + v.text;
    }
    return out;
}

QByteArray osis(const QByteArray& body, const QByteArray& header = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">"
           "<osisText osisIDWork=\"T\" xml:lang=\"en\"><header>" +
           header + "</header>" + body + "</osisText></osis>\n";
}

QByteArray usfx(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usfx>" + body + "</usfx>\n";
}

} // namespace

// The tables work alike: a row holds a small document and the verses or the error message
// expected. The test writes the document to a temporary folder, runs the reader on it and
// compares. Where verses are expected the whole list is compared, so a verse too many fails as
// well as one too few.
class TestMarkupReaders : public QObject {
    Q_OBJECT

private slots:
    void versesReserved_data();
    void versesReserved();
    void bookCodes();
    void verseNumbers_data();
    void verseNumbers();

    void osisVerses_data();
    void osisVerses();
    void osisHeader();
    void osisBookNames();
    void osisRefused_data();
    void osisRefused();

    void usfxVerses_data();
    void usfxVerses();
    void usfxNamesAndLanguage();
    void usfxRefused();

    void usfmVerses_data();
    void usfmVerses();
    void usfmFolder();
    void usfmEncoding();
    void usfmRefused_data();
    void usfmRefused();
};

void TestMarkupReaders::bookCodes() {
    // OSIS names such as "1John" and USFM codes such as "1JN" lead to the same number. An unknown
    // code, the empty one and the full name "Genesis" give 0.
    const struct {
        const char* code;
        int number;
    } cases[] = {{"Gen", 1},   {"GEN", 1},    {"gen", 1},    {"Ps", 19},     {"PSA", 19},
                 {"Matt", 40}, {"MAT", 40},   {"1John", 62}, {"1JN", 62},    {"Rev", 66},
                 {"Tob", 67},  {"TOB", 67},   {"Jdt", 68},   {"EsthGr", 69}, {"AddEsth", 69},
                 {"Sir", 71},  {"SIR", 71},   {"EpJer", 73}, {"LJE", 73},    {"1Macc", 77},
                 {"1MA", 77},  {"PrMan", 83}, {"MAN", 83},   {"Odes", 86},   {"ODA", 86},
                 {"DAG", 0},   {"FRT", 0},    {"", 0},       {"Genesis", 0}};
    // The code is passed as the message, so a failure says which case of the list it was.
    for (const auto& c : cases)
        QVERIFY2(standardBookOfCode(QString::fromLatin1(c.code)) == c.number, c.code);
    QVERIFY(isPeripheralBookCode(u"FRT"_s));
    // Lower case is accepted here, as in the book codes above.
    QVERIFY(isPeripheralBookCode(u"xxb"_s));
    QVERIFY(!isPeripheralBookCode(u"GEN"_s));
}

void TestMarkupReaders::verseNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("part");
    QTest::newRow("plain") << u"12"_s << true << 12 << 12 << false;
    QTest::newRow("range") << u"3-4"_s << true << 3 << 4 << false;
    QTest::newRow("range with an en dash") << u"3\u20135"_s << true << 3 << 5 << false;
    // An end below the start is no failure: the range shrinks to its first verse, so last is never
    // below first in these rows.
    QTest::newRow("backward range") << u"5-3"_s << true << 5 << 5 << false;
    // The letter is not kept; part only records that the number stood for a piece of verse 3.
    QTest::newRow("part") << u"3a"_s << true << 3 << 3 << true;
    QTest::newRow("no number") << u"a"_s << false << 0 << 0 << false;
    QTest::newRow("empty") << QString() << false << 0 << 0 << false;
}

void TestMarkupReaders::verseNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    VerseNumber number;
    QCOMPARE(parseVerseNumber(text, number), ok);
    // After a failed parse the row's other columns are placeholders, so the fields of number are
    // not compared.
    if (!ok)
        return;
    QTEST(number.first, "first");
    QTEST(number.last, "last");
    QTEST(number.part, "part");
}

// ---- OSIS -------------------------------------------------------------------------------------

void TestMarkupReaders::osisVerses_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("verses");
    // Here the verse element encloses its text, so its end tag ends the verse.
    QTest::newRow("containers") << QByteArray("<div type=\"book\" osisID=\"Gen\"><chapter "
                                              "osisID=\"Gen.1\"><verse osisID=\"Gen.1.1\">In the "
                                              "beginning</verse><verse osisID=\"Gen.1.2\">And the "
                                              "earth</verse></chapter></div>")
                                << QStringList{u"1 1:1 In the beginning"_s,
                                               u"1 1:2 And the earth"_s};
    // A verse opened by sID runs across element borders until its eID. The change from one l or p
    // to the next and the lb each give one blank, which keeps "those" and "who" apart.
    QTest::newRow("milestones across lines and paragraphs")
        << QByteArray("<div type=\"book\" osisID=\"Ps\"><chapter sID=\"Ps.1\"/><lg><l><verse "
                      "sID=\"Ps.1.1\" osisID=\"Ps.1.1\"/>Happy are those</l><l>who "
                      "walk<lb/>not<verse eID=\"Ps.1.1\"/></l></lg><p><verse sID=\"Ps.1.2\" "
                      "osisID=\"Ps.1.2\"/>But</p><p>delight<verse eID=\"Ps.1.2\"/></p><chapter "
                      "eID=\"Ps.1\"/></div>")
        << QStringList{u"19 1:1 Happy are those who walk not"_s, u"19 1:2 But delight"_s};
    // With no eID, verse 1 ends where the next verse starts and verse 2 ends with the book. The
    // blank before the second marker is trimmed.
    QTest::newRow("milestone without its end")
        << QByteArray("<div type=\"book\" osisID=\"Ruth\"><verse sID=\"Ruth.1.1\" "
                      "osisID=\"Ruth.1.1\"/>one <verse sID=\"Ruth.1.2\" osisID=\"Ruth.1.2\"/>two"
                      "</div>")
        << QStringList{u"8 1:1 one"_s, u"8 1:2 two"_s};
    // Both ways of naming several verses become one range: "Gen.1.1-Gen.1.3" gives 1-3, and the
    // list "Gen.1.4 Gen.1.5" gives 4-5.
    QTest::newRow("range and list")
        << QByteArray("<div type=\"book\" osisID=\"Gen\"><verse "
                      "osisID=\"Gen.1.1-Gen.1.3\">a</verse><verse osisID=\"Gen.1.4 Gen.1.5\">b"
                      "</verse></div>")
        << QStringList{u"1 1:1-3 a"_s, u"1 1:4-5 b"_s};
    // "Bible:" before the book and "!a" after the verse are cut off, which leaves John.3.16. The
    // verse needs no book div around it, since its osisID names the book.
    QTest::newRow("work prefix and part")
        << QByteArray("<verse osisID=\"Bible:John.3.16!a\">For God</verse>")
        << QStringList{u"43 3:16 For God"_s};
    // A note that stands directly between two words must not join them: "Geist" and "Gottes" get a
    // blank. Where a blank is there already, as before the title, no second one is added.
    QTest::newRow("left out: note, title, variant reading")
        << QByteArray("<verse osisID=\"Gen.1.1\">Geist<note>n. <reference>1:1</reference></note>"
                      "Gottes, <title>T</title>and<rdg>x</rdg> more</verse>")
        << QStringList{u"1 1:1 Geist Gottes, and more"_s};
    // These elements only style or describe the words, so their content stays and the tags add no
    // blanks: the comma follows "so" directly.
    QTest::newRow("kept as text")
        << QByteArray("<verse osisID=\"Gen.1.1\"><w lemma=\"s:H7225\">In</w> <transChange "
                      "type=\"added\">the</transChange> <divineName>Lord</divineName> "
                      "<q who=\"x\" marker=\"\">said</q> <hi type=\"italic\">so</hi>, "
                      "<foreign>amen</foreign></verse>")
        << QStringList{u"1 1:1 In the Lord said so, amen"_s};
    // An empty verse element with an osisID but no sID opens a verse that lasts until the next
    // one, or to the end of the text.
    QTest::newRow("old-style empty verse element as milestone")
        << QByteArray("<verse osisID=\"Matt.1.1\"/>The book <verse osisID=\"Matt.1.2\"/>Abraham")
        << QStringList{u"40 1:1 The book"_s, u"40 1:2 Abraham"_s};
    // The standard numbers end at 86, so the unknown code "XYZ" gets 87 and its verse is kept.
    QTest::newRow("deuterocanonical and unknown books")
        << QByteArray("<verse osisID=\"Sir.1.1\">s</verse><verse osisID=\"1Macc.2.3\">m</verse>"
                      "<verse osisID=\"XYZ.1.1\">x</verse>")
        << QStringList{u"71 1:1 s"_s, u"77 2:3 m"_s, u"87 1:1 x"_s};
    // The reader neither joins nor drops the second Gen 1:1; both come out in file order.
    QTest::newRow("repeats kept for the run to log")
        << QByteArray("<verse osisID=\"Gen.1.1\">a</verse><verse osisID=\"Gen.1.1\">b</verse>")
        << QStringList{u"1 1:1 a"_s, u"1 1:1 b"_s};
    // The characters in the CDATA section are text, so "<C>" is kept and not read as an element.
    QTest::newRow("entities and CDATA")
        << QByteArray("<verse osisID=\"Gen.1.1\">A &amp; B <![CDATA[<C>]]></verse>")
        << QStringList{u"1 1:1 A & B <C>"_s};
}

void TestMarkupReaders::osisVerses() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, verses);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.osis.xml"_s);
    korvtest::writeBytes(path, osis(body));
    QCOMPARE(versesOf(*readOsisBible(path)), verses);
}

void TestMarkupReaders::osisHeader() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xml"_s);
    // The line break and blanks inside the title shrink to one blank. The values come from work
    // "T", the one osisIDWork names, and the title of "Other" does not replace them.
    korvtest::writeBytes(path,
                         osis("<verse osisID=\"Gen.1.1\">x</verse>",
                              "<work osisWork=\"T\"><title>Latvian\n  Version</title>"
                              "<identifier type=\"OSIS\">LATV</identifier><language "
                              "type=\"IETF\">lv</language><rights>Public &amp; free</rights>"
                              "</work><work osisWork=\"Other\"><title>Not this</title></work>"));
    const auto bible = readOsisBible(path);
    QCOMPARE(bible->title, u"Latvian Version"_s);
    QCOMPARE(bible->identifier, u"LATV"_s);
    QCOMPARE(bible->language, u"lv"_s);
    QCOMPARE(bible->rights, u"Public & free"_s);

    // without <language>, the xml:lang of osisText; "und" says nothing
    korvtest::writeBytes(path, osis("<verse osisID=\"Gen.1.1\">x</verse>"));
    QCOMPARE(readOsisBible(path)->language, u"en"_s);
    QByteArray und = osis("<verse osisID=\"Gen.1.1\">x</verse>");
    // The replacement relies on osis() writing xml:lang="en" in exactly this form.
    und.replace("xml:lang=\"en\"", "xml:lang=\"und\"");
    korvtest::writeBytes(path, und);
    QCOMPARE(readOsisBible(path)->language, QString());
}

void TestMarkupReaders::osisBookNames() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xml"_s);
    // Two rules for the name: for Ruth the main title without a level is taken and not the one of
    // level 2; for Matthew the short attribute goes before the title's text.
    korvtest::writeBytes(path,
                         osis("<div type=\"book\" osisID=\"Ruth\"><title level=\"2\" "
                              "type=\"main\">The book of</title><title type=\"main\">Ruth</title>"
                              "<verse osisID=\"Ruth.1.1\">x</verse></div><div type=\"book\" "
                              "osisID=\"Matt\"><title type=\"main\" short=\"Matthew\">The Gospel "
                              "according to Matthew</title><verse osisID=\"Matt.1.1\">y</verse>"
                              "</div>"));
    const QStringList names = readOsisBible(path)->bookNamesByNumber();
    // The list reaches up to the highest book number present, here 40 for Matthew. Books that are
    // not there leave empty names, as Genesis does below.
    QCOMPARE(names.size(), 40);
    QCOMPARE(names[7], u"Ruth"_s);
    QCOMPARE(names[39], u"Matthew"_s);
    QCOMPARE(names[0], QString());
}

void TestMarkupReaders::osisRefused_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");
    QTest::newRow("another root")
        << QByteArray("<XMLBIBLE><BIBLEBOOK/></XMLBIBLE>")
        << u"t.xml is not an OSIS bible: its first element is \"XMLBIBLE\", not \"osis\""_s;
    QTest::newRow("osisID without a verse")
        << osis("\n<verse osisID=\"Gen.1\">x</verse>")
        << u"t.xml, line 3: the verse's osisID \"Gen.1\" does not name a book, chapter and verse"_s;
    QTest::newRow("not well-formed") << osis("<verse osisID=\"Gen.1.1\">x</p>")
                                     << u"t.xml, line 2: this is not a readable XML file"_s;
    // The entity's content would come from another file. The reader reports an error that names
    // that file, and the row holds only part of the message.
    QTest::newRow("outside entity")
        << QByteArray("<!DOCTYPE osis [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                      "<osis><verse osisID=\"Gen.1.1\">&e;</verse></osis>")
        << u"stands for the outside file \"file:///etc/passwd\""_s;
}

void TestMarkupReaders::osisRefused() {
    QFETCH(QByteArray, document);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xml"_s);
    korvtest::writeBytes(path, document);
    try {
        readOsisBible(path);
        // Reached only if the reader accepts the document; without it such a row would pass
        // unnoticed.
        QFAIL("no error");
    } catch (const Error& e) {
        // The test looks for the text inside the message, so a row may leave out what stands
        // before or after it.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// ---- USFX -------------------------------------------------------------------------------------

void TestMarkupReaders::usfxVerses_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("verses");
    // The line break before the end marker is part of the verse's text and is trimmed, so "The
    // book" has no blank at its end.
    QTest::newRow("milestones")
        << QByteArray("<book id=\"MAT\"><h>Matthew</h><c id=\"1\"/><v id=\"1\"/>The book\n<ve/>"
                      "<v id=\"2\"/>Abraham<ve/></book>")
        << QStringList{u"40 1:1 The book"_s, u"40 1:2 Abraham"_s};
    // No ve element appears here: the next v, the next c or the end of the book has to close the
    // verse, or its text would run on into the next.
    QTest::newRow("verse ended by the next verse, chapter and book")
        << QByteArray("<book id=\"JUD\"><c id=\"1\"/><v id=\"1\"/>a<v id=\"2\"/>b<c id=\"2\"/>"
                      "<v id=\"1\"/>c</book><book id=\"REV\"><c id=\"1\"/><v id=\"1\"/>d</book>")
        << QStringList{u"65 1:1 a"_s, u"65 1:2 b"_s, u"65 2:1 c"_s, u"66 1:1 d"_s};
    // The note f between two words gives a blank, but the reference x before the comma does not.
    // The change from p to q and the empty b each separate words.
    QTest::newRow("notes and headings left out, styles kept, paragraphs blank")
        << QByteArray("<book id=\"GEN\"><c id=\"1\"/><s>Heading</s><p><v id=\"1\"/>Geist<f "
                      "caller=\"+\">note</f>Gottes <nd>Lord</nd> <wj>said</wj><x>ref</x>,</p>"
                      "<q level=\"2\">more<d>title</d></q><b/>end<ve/></book>")
        << QStringList{u"1 1:1 Geist Gottes Lord said, more end"_s};
    // 5a and 5b are parts of one verse, so they come out as a single verse 5 with their texts
    // joined by a blank.
    QTest::newRow("range and parts")
        << QByteArray("<book id=\"GEN\"><c id=\"1\"/><v id=\"3-4\"/>a<ve/><v id=\"5a\"/>b<ve/>"
                      "<v id=\"5b\"/>c<ve/></book>")
        << QStringList{u"1 1:3-4 a"_s, u"1 1:5 b c"_s};
    QTest::newRow("front matter gives no verses")
        << QByteArray("<book id=\"FRT\"><c id=\"1\"/><v id=\"1\"/>x<ve/></book>") << QStringList{};
}

void TestMarkupReaders::usfxVerses() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, verses);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.usfx.xml"_s);
    korvtest::writeBytes(path, usfx(body));
    QCOMPARE(versesOf(*readUsfxBible(path)), verses);
}

void TestMarkupReaders::usfxNamesAndLanguage() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xml"_s);
    // Matthew has both a toc and an h, and h is taken though it comes second. Mark has no h, so
    // its toc of level 2 gives the name.
    korvtest::writeBytes(path,
                         usfx("<languageCode>chr</languageCode><book id=\"MAT\"><toc "
                              "level=\"1\">The Gospel</toc><h>\u13a3\u13cd</h><c id=\"1\"/>"
                              "<v id=\"1\"/>a<ve/></book><book id=\"MRK\"><toc "
                              "level=\"2\">Mark</toc><c id=\"1\"/><v id=\"1\"/>b<ve/></book>"));
    const auto bible = readUsfxBible(path);
    QCOMPARE(bible->language, u"chr"_s);
    const QStringList names = bible->bookNamesByNumber();
    // Mark is book 41, the highest here, so the list has 41 names.
    QCOMPARE(names.size(), 41);
    QCOMPARE(names[39], u"\u13a3\u13cd"_s);
    QCOMPARE(names[40], u"Mark"_s);
}

void TestMarkupReaders::usfxRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xml"_s);
    const struct {
        QByteArray document;
        QString message;
    } cases[] = {
        {"<osis/>", u"t.xml is not a USFX bible: its first element is \"osis\""_s},
        {usfx("<book id=\"GEN\">\n<c id=\"x\"/></book>"),
         u"t.xml, line 3: the c element's id \"x\" is not a number"_s},
        {usfx("<book id=\"GEN\"><c id=\"1\"/><v id=\"\"/></book>"),
         u"the v element's id \"\" is not a number"_s},
    };
    for (const auto& c : cases) {
        korvtest::writeBytes(path, c.document);
        try {
            readUsfxBible(path);
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(c.message), qPrintable(e.message()));
        }
    }
}

// ---- USFM -------------------------------------------------------------------------------------

void TestMarkupReaders::usfmVerses_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("verses");
    // A verse goes on over the line end: "His name" and "was Elimelech" are joined with a blank.
    // The new chapter starts its verse numbers again at 1.
    QTest::newRow("chapters and verses")
        << QByteArray("\\id RUT Open English Bible\n\\h Ruth\n\\c 1\n\\p\n\\v 1 In the time\n"
                      "\\v 2 His name\nwas Elimelech\n\\c 2\n\\v 1 Now")
        << QStringList{u"8 1:1 In the time"_s, u"8 1:2 His name was Elimelech"_s, u"8 2:1 Now"_s};
    // a zero-width no-break space (U+FEFF) that starts a verse goes, with the blank after it
    QTest::newRow("a byte-order mark starts a verse")
        << QByteArray("\\id GEN\n\\c 1\n\\v 1 \xEF\xBB\xBF Hand Bible\n\\v 2 a \xEF\xBB\xBF b")
        << QStringList{u"1 1:1 Hand Bible"_s, u"1 1:2 a \uFEFF b"_s};
    // A marker may stand in the middle of a line and right after a word, as in "foes!\q1 Those".
    // However many markers and line ends meet, one blank is left between the words.
    QTest::newRow("paragraph and poetry markers give a blank")
        << QByteArray("\\id PSA\n\\c 3\n\\q\n\\v 1 How many\n\\q2 are my foes!\\q1 Those\\b\n\\m "
                      "more\\li1 and\\pi2 end")
        << QStringList{u"19 3:1 How many are my foes! Those more and end"_s};
    // The text after the bar belongs to the marker and not to the verse, so "gracious" stays and
    // its strong attribute goes. The plus sign marks a style nested in another, which is read like
    // the plain one.
    QTest::newRow("character styles kept, attributes dropped")
        << QByteArray("\\id GEN\n\\c 1\n\\v 1 the \\nd Lord\\nd* \\add said\\add* "
                      "\\w gracious|strong=\"H2603\"\\w* \\wj \\+nd Lord\\+nd*\\wj* "
                      "\\qs Selah\\qs*")
        << QStringList{u"1 1:1 the Lord said gracious Lord Selah"_s};
    // After a note is cut out, a blank is put between two words ("Geist Gottes") but not before a
    // comma or full stop.
    QTest::newRow("notes left out")
        << QByteArray("\\id RUT\n\\c 1\n\\v 20 call me Mara\\f + \\fr 1:20 \\ft In Hebrew\\f*, "
                      "for the Geist\\x - \\xo 1:1 \\xt Gen 1:1\\x*Gottes\\fe + end\\fe*.")
        << QStringList{u"8 1:20 call me Mara, for the Geist Gottes."_s};
    // A heading in the middle of a verse does not end it: after \s the text that follows \q still
    // belongs to verse 1, and so does the text after \p.
    QTest::newRow("headings, titles and remarks left out")
        << QByteArray("\\id PSA\n\\h Psalms\n\\toc1 The Psalms\n\\mt Psalms\n\\rem a remark\n\\c "
                      "3\n\\d A psalm of David\n\\q\n\\v 1 How many\n\\s Heading\n\\q continued\n"
                      "\\ms Book Two\n\\mr (Psalms 42-72)\n\\r (Mark 1:1)\n\\p end")
        << QStringList{u"19 3:1 How many continued end"_s};
    // The numbers inside \vp, \va and \ca are other countings, so they neither change the verse
    // number nor get into its text. The parts 5a and 5b join into one verse 5.
    QTest::newRow("ranges, parts, alternate and published numbers")
        << QByteArray("\\id GEN\n\\c 1\n\\ca 2\\ca*\n\\cl Chapter One\n\\v 3-4 \\vp 3b\\vp* "
                      "both\\va 5\\va*\n\\v 5a first\n\\v 5b second")
        << QStringList{u"1 1:3-4 both"_s, u"1 1:5 first second"_s};
    // The milestone reaches from its marker to the closing \*, attributes included. What follows
    // is verse text again.
    QTest::newRow("milestones hold no text")
        << QByteArray("\\id JHN\n\\c 19\n\\v 5 said \\qt-s |who=\"Pilate\"\\*Behold\\qt-e\\* the "
                      "man")
        << QStringList{u"43 19:5 said Behold the man"_s};
    QTest::newRow("a verse before the first chapter is chapter 1")
        << QByteArray("\\id JUD\n\\v 1 Jude") << QStringList{u"65 1:1 Jude"_s};
    // "intro" comes after \c but before any \v, so it has no verse number to stand under and is
    // dropped.
    QTest::newRow("text before the first verse is no verse")
        << QByteArray("\\id GEN\n\\c 1\n\\p intro\n\\v 1 In") << QStringList{u"1 1:1 In"_s};
    QTest::newRow("front matter gives no verses")
        << QByteArray("\\id FRT\n\\mt1 Open Bible\n\\c 1\n\\v 1 x") << QStringList{};
    // A marker needs a name directly after the backslash; a blank there leaves the backslash as an
    // ordinary character.
    QTest::newRow("a lone backslash is text")
        << QByteArray("\\id GEN\n\\c 1\n\\v 1 a \\ b") << QStringList{u"1 1:1 a \\ b"_s};
}

void TestMarkupReaders::usfmVerses() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, verses);
    QTemporaryDir dir;
    // The USFM reader takes a folder, so the single file is written alone into the temporary one.
    korvtest::writeBytes(dir.filePath(u"01.usfm"_s), file);
    QCOMPARE(versesOf(*readUsfmFolder(dir.path())), verses);
}

void TestMarkupReaders::usfmFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"My Bible"_s);
    QVERIFY(QDir().mkpath(folder));
    // Mark is written before Matthew so that the order of the results has to come from the names
    // and not from the order of writing.
    korvtest::writeBytes(folder + u"/41MRK.SFM"_s,
                         "\\id MRK Good News\n\\toc2 Mark\n\\c 1\n\\v 1 b");
    korvtest::writeBytes(folder + u"/40MAT.usfm"_s,
                         "\\id MAT Good News\n\\h Matthew\n\\c 1\n\\v 1 a");
    korvtest::writeBytes(folder + u"/00FRT.ptx"_s, "\\id FRT\n\\mt1 The Good News Bible\n");
    korvtest::writeBytes(folder + u"/notes.txt"_s, "\\id GEN\n\\c 1\n\\v 1 not a book file");
    // The endings .ptx, .usfm and .SFM are taken, in capitals too, and .txt is not, though
    // notes.txt holds a well-formed book. The list is in order of file name.
    QCOMPARE(usfmBookFiles(folder), (QStringList{u"00FRT.ptx"_s, u"40MAT.usfm"_s, u"41MRK.SFM"_s}));
    auto bible = readUsfmFolder(folder);
    QCOMPARE(versesOf(*bible), (QStringList{u"40 1:1 a"_s, u"41 1:1 b"_s}));
    QCOMPARE(bible->title, u"The Good News Bible"_s);
    // The identifier is made of the first letters of the title's words: The Good News Bible gives
    // TGNB.
    QCOMPARE(bible->identifier, u"TGNB"_s);
    QCOMPARE(bible->bookNamesByNumber().mid(39), (QStringList{u"Matthew"_s, u"Mark"_s}));

    // without front matter the \id lines name the bible, else the folder does
    QVERIFY(QFile::remove(folder + u"/00FRT.ptx"_s));
    // The text after the code on the \id lines is the next source for the title.
    QCOMPARE(readUsfmFolder(folder)->title, u"Good News"_s);
    korvtest::writeBytes(folder + u"/40MAT.usfm"_s, "\\id MAT\n\\c 1\n\\v 1 a");
    korvtest::writeBytes(folder + u"/41MRK.SFM"_s, "\\id MRK\n\\c 1\n\\v 1 b");
    // Both \id lines now hold the code alone, so the folder's name is the last resort.
    QCOMPARE(readUsfmFolder(folder)->title, u"My Bible"_s);

    // a book given in two files: one book, the second file's verses after the first's
    korvtest::writeBytes(folder + u"/42MAT.usfm"_s, "\\id MAT\n\\c 2\n\\v 1 c");
    bible = readUsfmFolder(folder);
    // The verses stay in the order of the files, so the second part of Matthew comes after Mark.
    QCOMPARE(versesOf(*bible), (QStringList{u"40 1:1 a"_s, u"41 1:1 b"_s, u"40 2:1 c"_s}));
    QVERIFY2(
        bible->notes().join(u'\n').contains(u"42MAT.usfm: the book \"MAT\" was given before"_s),
        qPrintable(bible->notes().join(u'\n')));
}

void TestMarkupReaders::usfmEncoding() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"01.sfm"_s);
    // windows-1252 as \ide says, though the bytes would also pass as something else
    korvtest::writeBytes(file, "\\id GEN\n\\ide CP-1252\n\\c 1\n\\v 1 caf\xE9 \x93quoted\x94");
    // In windows-1252 E9 is "é", and 93 and 94 are the curly quotes U+201C and U+201D.
    QCOMPARE(readUsfmFolder(dir.path())->verses().front().text, u"caf\u00E9 \u201Cquoted\u201D"_s);
    // UTF-8 without \ide, with a byte-order mark
    korvtest::writeBytes(file, "\xEF\xBB\xBF\\id GEN\n\\c 1\n\\v 1 caf\xC3\xA9");
    // The three mark bytes stand before \id and must not count as text there, since a file that
    // does not begin with \id is refused.
    QCOMPARE(readUsfmFolder(dir.path())->verses().front().text, u"caf\u00E9"_s);
    // windows-1252 without \ide, by the usual rule
    korvtest::writeBytes(file, "\\id GEN\n\\c 1\n\\v 1 caf\xE9");
    // E9 at the end of the file lacks the bytes that UTF-8 would need after it, so the file is
    // read as windows-1252.
    QCOMPARE(readUsfmFolder(dir.path())->verses().front().text, u"caf\u00E9"_s);
    // \ide says UTF-8 and a byte is not: U+FFFD, and a note for the log
    korvtest::writeBytes(file, "\\id GEN\n\\ide UTF-8\n\\c 1\n\\v 1 caf\xE9");
    // Here the stated encoding wins over the bytes: the file is not reread as windows-1252, and
    // the byte that does not fit is replaced instead.
    const auto bible = readUsfmFolder(dir.path());
    QCOMPARE(bible->verses().front().text, u"caf\uFFFD"_s);
    QVERIFY(bible->notes().join(u'\n').contains(u"01.sfm"_s));
}

void TestMarkupReaders::usfmRefused_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no \\id") << QByteArray("\\c 1\n\\v 1 a")
                             << u"b.usfm, line 1: a USFM book file begins with \\id"_s;
    QTest::newRow("text before \\id")
        << QByteArray("hello\n\\id GEN") << u"b.usfm, line 1: a USFM book file begins with \\id"_s;
    QTest::newRow("two books") << QByteArray("\\id GEN\n\\c 1\n\\id EXO")
                               << u"b.usfm, line 3: a second \\id"_s;
    // Nothing follows \c on its line, so the quoted text is empty; the reader does not look for
    // the number on the next line.
    QTest::newRow("chapter without a number")
        << QByteArray("\\id GEN\n\\c\n\\v 1 a") << u"b.usfm, line 2: \\c is followed by \"\""_s;
    QTest::newRow("verse without a number") << QByteArray("\\id GEN\n\\c 1\n\n\\v x a")
                                            << u"b.usfm, line 4: \\v is followed by \"x\""_s;
}

void TestMarkupReaders::usfmRefused() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    korvtest::writeBytes(dir.filePath(u"b.usfm"_s), file);
    try {
        readUsfmFolder(dir.path());
        QFAIL("no error");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // an empty folder
    QTemporaryDir empty;
    // A folder without a single book file is an error, not a bible without verses.
    QVERIFY_THROWS_EXCEPTION(Error, readUsfmFolder(empty.path()));
}

// The room a reader makes for the verses of a source: as many as its size can hold, never
// more than a bible has (a large file of few long verses reserves no more than the KJV needs).
void TestMarkupReaders::versesReserved_data() {
    // The rows fit one verse for each 64 bytes plus one, capped at 40000: 640 / 64 + 1 = 11 and
    // 640000 / 64 + 1 = 10001, while 4700000 / 64 is 73437 and so gives the cap. A size of 0
    // reserves nothing.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("verses");
    QTest::newRow("unknown size") << qint64(0) << qint64(0);
    QTest::newRow("a few verses") << qint64(640) << qint64(11);
    QTest::newRow("a New Testament") << qint64(640000) << qint64(10001);
    QTest::newRow("the KJV as XML") << qint64(4700000) << qint64(40000);
    QTest::newRow("64 MiB") << qint64(64) * 1024 * 1024 << qint64(40000);
    // The 5 is widened before the shift, because 5 << 30 does not fit a 32-bit int. The row shows
    // that the size is not cut to 32 bits on the way.
    QTest::newRow("past 4 GiB") << (qint64(5) << 30) << qint64(40000);
}

void TestMarkupReaders::versesReserved() {
    QFETCH(qint64, bytes);
    QFETCH(qint64, verses);
    // QCOMPARE wants both sides of one type, hence the cast of the result to qint64.
    QCOMPARE(qint64(korv::versesToReserve(bytes)), verses);
}

QTEST_GUILESS_MAIN(TestMarkupReaders)
#include "tst_MarkupReaders.moc"
