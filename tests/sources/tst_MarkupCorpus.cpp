// The OSIS, USFX and USFM bibles of the shared corpus read whole: the verses of each book
// counted against the verse markers of the file itself, a few verses compared with the file's
// text, and the Open English Bible's USFM and OSIS editions compared book by book.

#include "sources/BookIdentification.h"
#include "sources/MarkupBible.h"
#include "sources/OsisReader.h"
#include "sources/UsfmReader.h"
#include "sources/UsfxReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace korv;
using namespace Qt::StringLiterals;

namespace {

// KORV_SHARED_DIR is a string literal set by the build; the compiler joins it with "/corpus".
const QString kCorpus = QStringLiteral(KORV_SHARED_DIR "/corpus");

// Copies a corpus file or folder into dir (the corpus stays as it is) and gives the copy.
QString copied(const QString& relative, const QTemporaryDir& dir) {
    const QFileInfo source(kCorpus + u'/' + relative);
    const QString target = dir.filePath(source.fileName());
    // A folder is copied one level deep: QDir::Files leaves its subfolders out.
    if (source.isDir()) {
        QDir().mkpath(target);
        for (const QString& name : QDir(source.filePath()).entryList(QDir::Files))
            QFile::copy(source.filePath() + u'/' + name, target + u'/' + name);
    } else {
        QFile::copy(source.filePath(), target);
    }
    // The copy lies inside dir, so the path holds only as long as the caller's QTemporaryDir
    // lives.
    return target;
}

QString readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Verses per standard book number.
std::map<int, int> versesPerBook(const MarkupBible& bible) {
    std::map<int, int> counts;
    // verse.book is a position in books(), not a book number. Counting by number makes the result
    // comparable with the codes found in the file.
    for (const MarkupBible::Verse& verse : bible.verses())
        ++counts[bible.books()[size_t(verse.book)].number];
    return counts;
}

// The same counted in the file's text: each match of pattern gives a verse of the book its
// first capture names.
std::map<int, int> markersPerBook(const QString& text, const QString& pattern) {
    // A code that standardBookOfCode does not know is counted under book 0, so it shows up as a
    // difference in the comparison instead of vanishing.
    std::map<int, int> counts;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        ++counts[standardBookOfCode(it.next().captured(1))];
    return counts;
}

QString verseText(const MarkupBible& bible, int book, int chapter, int verse) {
    for (const MarkupBible::Verse& v : bible.verses()) {
        if (bible.books()[size_t(v.book)].number == book && v.chapter == chapter &&
            v.verse == verse)
            return v.text;
    }
    // A text instead of an empty string, so that a failed comparison tells a verse that is absent
    // from one that is empty.
    return u"(missing)"_s;
}

} // namespace

// Each test compares the reader's verse counts with a plain pattern search over the same file. The
// reader and the search share only the lookup of book codes, so a verse lost by the reader shows
// as a difference.
class TestMarkupCorpus : public QObject {
    Q_OBJECT

private slots:
    void init();
    void oebOsis();
    void latvianOsis();
    void cherokeeUsfx();
    void oebUsfm();
    void oebEditionsCompared();
};

// QTest calls init before each test function, and a skip here keeps that function from running.
void TestMarkupCorpus::init() {
    if (!QFileInfo::exists(kCorpus + u"/osis"_s))
        QSKIP("The shared corpus is not there (../shared/corpus): skipped.");
}

void TestMarkupCorpus::oebOsis() {
    QTemporaryDir dir;
    const QString path = copied(u"osis/eng-us-oeb.osis.xml"_s, dir);
    const auto bible = readOsisBible(path);
    const std::map<int, int> counts = versesPerBook(*bible);
    // This edition marks verse starts with sID and ends with eID, so matching sID counts each
    // verse once. The capture stops at the first dot: "Ruth.1.1" gives "Ruth".
    QCOMPARE(counts, markersPerBook(readAll(path), u"<verse sID=\"([^.\"]+)\\."_s));
    QCOMPARE(counts.size(), size_t(42));
    QCOMPARE(counts.at(8), 85);    // Ruth
    QCOMPARE(counts.at(19), 2461); // Psalms
    // Ruth is the lowest book number present; nothing before it is in this edition.
    QCOMPARE(counts.begin()->first, 8);
    QCOMPARE(counts.rbegin()->first, 66);
    // a verse that runs over two paragraphs, one with a note, one spanning poetry lines
    QCOMPARE(verseText(*bible, 8, 1, 9),
             u"The Lord grant that each of you may find peace and happiness in the house of a new "
             "husband.” Then she kissed them; but they began to weep aloud"_s);
    QCOMPARE(verseText(*bible, 8, 1, 20),
             u"“Do not call me Naomi,” she said to them, “call me Mara, for the Almighty has given "
             "me a bitter lot."_s);
    QCOMPARE(verseText(*bible, 19, 1, 1),
             u"Happy are those who do not follow the counsel of the wicked, not halting in ways "
             "frequented by sinners, nor taking a seat in a gathering of scoffers."_s);
    QCOMPARE(bible->title, u"oeb/usfm/00-Front Page.usfm"_s); // what its header says
    QCOMPARE(bible->language, QString());                     // xml:lang="und"
    // The names are indexed by book number minus one, so Ruth, book 8, is at 7.
    QCOMPARE(bible->bookNamesByNumber()[7], u"Ruth"_s);
}

void TestMarkupCorpus::latvianOsis() {
    QTemporaryDir dir;
    const QString path = copied(u"osis/lav-latvian.osis.xml"_s, dir);
    const auto bible = readOsisBible(path);
    const std::map<int, int> counts = versesPerBook(*bible);
    // This file writes its attributes in single quotes and names the verse by osisID, so it needs
    // a pattern of its own.
    QCOMPARE(counts, markersPerBook(readAll(path), u"<verse osisID='([^.']+)\\."_s));
    QCOMPARE(counts.size(), size_t(27));
    // 27 books starting at number 40 are the New Testament, 40 to 66.
    QCOMPARE(counts.begin()->first, 40);
    QCOMPARE(bible->verses().size(), size_t(7899));
    QCOMPARE(verseText(*bible, 40, 1, 1),
             u"Jēzus Kristus, Dāvida dēla, Ābrahama dēla, cilts grāmata."_s);
    QCOMPARE(bible->title, u"Lativian Version"_s);
    QCOMPARE(bible->language, u"lv"_s);
    QCOMPARE(bible->rights, u"I think public domain"_s);
    QCOMPARE(bible->identifier, u"LATV"_s);
}

void TestMarkupCorpus::cherokeeUsfx() {
    QTemporaryDir dir;
    const QString path = copied(u"usfx/chr-cherokee.usfx.xml"_s, dir);
    const auto bible = readUsfxBible(path);
    const QString text = readAll(path);
    // each <v id> counted under the book it stands in
    std::map<int, int> expected;
    int book = 0;
    // One search finds both book starts and verse starts in file order, so the last book seen is
    // the one a verse belongs to.
    QRegularExpressionMatchIterator it =
        QRegularExpression(u"<book id=\"([A-Z0-9]+)\"|<v id="_s).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The capture is filled only by the book alternative; empty means that a verse start
        // matched.
        if (m.captured(1).isEmpty())
            ++expected[book];
        else
            book = standardBookOfCode(m.captured(1));
    }
    QCOMPARE(versesPerBook(*bible), expected);
    QCOMPARE(bible->verses().size(), size_t(7957));
    QCOMPARE(verseText(*bible, 40, 1, 1), u"ᎯᎠ ᎪᏪᎵ ᎧᏃᎮᎭ ᏧᏁᏢᏔᏅᏒ ᏥᏌ ᎦᎶᏁᏛ, ᏕᏫ ᎤᏪᏥ, ᎡᏆᎭᎻ ᎤᏪᏥ."_s);
    QCOMPARE(verseText(*bible, 40, 1, 8), u"ᎡᏏᏃ ᏦᏏᏆ ᎤᏕᏁᎴᎢ. ᏦᏏᏆᏃ ᏦᎳᎻ ᎤᏕᏁᎴᎢ; ᏦᎳᎻᏃ ᎣᏌᏯ ᎤᏕᏁᎴᎢ;"_s);
    QCOMPARE(bible->bookNamesByNumber()[39], u"ᎣᏍᏛ ᎧᏃᎮᏛ ᎹᏚ ᎤᏬᏪᎳᏅᎯ"_s);
}

void TestMarkupCorpus::oebUsfm() {
    QTemporaryDir dir;
    const QString folder = copied(u"usfm/oeb-us"_s, dir);
    const auto bible = readUsfmFolder(folder);
    std::map<int, int> expected;
    for (const QString& name : usfmBookFiles(folder)) {
        const QString text = readAll(folder + u'/' + name);
        // Without the multiline option ^ matches at the start of the text only, so the code comes
        // from an \id that opens the file.
        const QString code = QRegularExpression(u"^\\\\id (\\S+)"_s).match(text).captured(1);
        // Front matter and the like have no standard number. Counted, they would add a book 0 that
        // the reader does not give.
        if (isPeripheralBookCode(code))
            continue;
        // The digit after the blank keeps other markers that begin with \v, such as \vp, out of
        // the count. Adding instead of assigning allows for a book spread over several files.
        expected[standardBookOfCode(code)] += int(text.count(QRegularExpression(u"\\\\v \\d"_s)));
    }
    QCOMPARE(versesPerBook(*bible), expected);
    QCOMPARE(expected.size(), size_t(44));
    QCOMPARE(bible->title, u"Open English Bible"_s);
    QCOMPARE(bible->identifier, u"OEB"_s);
    QCOMPARE(verseText(*bible, 8, 1, 20),
             u"“Do not call me Naomi,” she said to them, “call me Mara, for the Almighty has given "
             "me a bitter lot."_s);
    QCOMPARE(verseText(*bible, 19, 3, 2), u"Many are those who say of me, “There is no help for "
                                          "him in his God.” Selah"_s);
    QCOMPARE(bible->bookNamesByNumber()[18], u"Psalms"_s);
}

void TestMarkupCorpus::oebEditionsCompared() {
    QTemporaryDir dir;
    const auto osis = readOsisBible(copied(u"osis/eng-us-oeb.osis.xml"_s, dir));
    const auto usfm = readUsfmFolder(copied(u"usfm/oeb-us"_s, dir));
    using Place = std::tuple<int, int, int>;
    // Keyed by book number, not by position in books(): the editions hold different sets of books,
    // so the same position can mean different books.
    std::map<Place, QString> osisVerses;
    for (const MarkupBible::Verse& v : osis->verses())
        osisVerses.emplace(Place(osis->books()[size_t(v.book)].number, v.chapter, v.verse), v.text);
    // For one book: its verses in the USFM edition, those whose place is also in the OSIS edition,
    // and those of them whose text is equal.
    struct Tally {
        int usfm = 0;
        int both = 0;
        int same = 0;
    };
    std::map<int, Tally> books;
    int shown = 0;
    for (const MarkupBible::Verse& v : usfm->verses()) {
        const int book = usfm->books()[size_t(v.book)].number;
        Tally& tally = books[book];
        ++tally.usfm;
        const auto found = osisVerses.find(Place(book, v.chapter, v.verse));
        if (found == osisVerses.end())
            continue;
        ++tally.both;
        // The comparison gives a bool, which adds 1 when the texts are equal and 0 when not.
        tally.same += found->second == v.text;
        // shown is raised only when the texts differ, since && stops before it otherwise, so the
        // first three differences are printed.
        if (found->second != v.text && shown++ < 3)
            qInfo().noquote()
                << u"%1 %2:%3\n  USFM: %4\n  OSIS: %5"_s.arg(book).arg(v.chapter).arg(v.verse).arg(
                       v.text, found->second);
    }
    int both = 0;
    int same = 0;
    QStringList lines;
    for (const auto& [book, tally] : books) {
        both += tally.both;
        same += tally.same;
        lines << u"book %1: %2 USFM verses, %3 in both, %4 the same"_s.arg(book)
                     .arg(tally.usfm)
                     .arg(tally.both)
                     .arg(tally.same);
    }
    qInfo().noquote() << lines.join(u'\n');
    qInfo().noquote() << u"OEB: %1 verses in both editions, %2 of them the same"_s.arg(both).arg(
        same);
    // the editions come from different releases: most verses agree, not all
    QVERIFY(both > 11000);
    // Whole-number arithmetic: with 11001 shared verses the limit is 88008 / 10 = 8800, so at
    // least 8801 must be equal. The floor above keeps a small overlap from passing on its share
    // alone.
    QVERIFY(same > both * 8 / 10);
}

QTEST_GUILESS_MAIN(TestMarkupCorpus)
#include "tst_MarkupCorpus.moc"
