// Reads every Unbound and bible database file of the shared corpus and checks it against the
// counts of its manifest and a few verses whose texts are known.

#include "sources/BibleDbReader.h"
#include "sources/BookNameFiles.h"
#include "sources/UnboundReader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace korv;

namespace {

// KORV_SHARED_DIR has to be a string literal: it is joined to "/corpus" at compile time, so the
// build fixes where the corpus is looked for.
const QString kCorpus = QStringLiteral(KORV_SHARED_DIR "/corpus");

// An unreadable file and broken JSON both end as an empty object, since the parsed document is
// then null; initTestCase turns that into a failure.
QJsonObject manifest() {
    QFile file(kCorpus + u"/manifest.json"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Books of the XML entry with the same key: the bible database entries carry no book count.
int booksOfKey(const QJsonObject& all, const QString& key) {
    // Both conditions are needed: the key alone would also fit the bible database entry the caller
    // took it from, and that entry would give 0 books.
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith(u"zefania/"_qs) && it.value()[u"key"_qs].toString() == key)
            return it.value()[u"books"_qs].toInt();
    // A set's size is never -1, so a key without an XML entry fails the caller's comparison
    // instead of passing by chance.
    return -1;
}

// Copies a corpus file into dir (the corpus stays read-only) and gives the copy's path.
QString copyIntoTemp(const QString& relative, const QTemporaryDir& dir) {
    // The copy keeps the bare file name of the source. dir must outlive every use of the path,
    // because QTemporaryDir deletes its folder when it is destroyed.
    const QString source = kCorpus + u'/' + relative;
    const QString target = dir.filePath(QFileInfo(source).fileName());
    QFile::copy(source, target);
    return target;
}

using VerseKey = std::tuple<QString, QString, QString>; // book, chapter, verse

// The readers give the book number without its leading zero, so the key of Genesis 1:2 is ("1",
// "1", "2"), not ("01", "1", "2").
VerseKey genesis(int verse) {
    return VerseKey(u"1"_qs, u"1"_qs, QString::number(verse));
}

} // namespace

class TestTextReadersCorpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void unboundFiles_data();
    void unboundFiles();
    void bibleDbFiles_data();
    void bibleDbFiles();

private:
    // Filled once by initTestCase, which Qt runs before the other slots; both tests look up their
    // file here by its path below the corpus folder.
    QJsonObject manifest_;
};

void TestTextReadersCorpus::initTestCase() {
    // A missing corpus skips the whole class, as a skip in initTestCase keeps the other slots from
    // running. A manifest that is there but gives no entries is a failure instead.
    if (!QFileInfo::exists(kCorpus + u"/manifest.json"_qs))
        QSKIP("the shared corpus (../shared/corpus with manifest.json) is not there; the "
              "acceptance tests of the text readers are skipped");
    manifest_ = manifest();
    QVERIFY(!manifest_.isEmpty());
}

// gen11 is compared whole, gen12Start only as the beginning of Genesis 1:2, and book11 with the
// eleventh name of the book list.
void TestTextReadersCorpus::unboundFiles_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("gen11");
    QTest::addColumn<QString>("gen12Start");
    QTest::addColumn<QString>("book11");
    const QString kjv11 = u"In the beginning God created the heaven and the earth."_qs;
    QTest::newRow("kjv") << u"unbound/kjv/kjv_utf8.txt"_qs << u"King James Version"_qs << u"ENG"_qs
                         << kjv11 << u"And the earth was without form"_qs << u"1 Kings"_qs;
    QTest::newRow("kjv_mapped") << u"unbound/kjv_mapped/kjv_mapped_utf8.txt"_qs
                                << u"King James Version"_qs << u"ENG"_qs << kjv11
                                << u"And the earth was without form"_qs << u"1 Kings"_qs;
    QTest::newRow("luther1912ap")
        << u"unbound/luther1912ap/german_luther_1912_apocrypha_utf8.txt"_qs
        << u"Lutherbibel 1912 – mit Apokryphen"_qs << u"DEU"_qs
        << u"Am Anfang schuf Gott Himmel und Erde."_qs << u"Und die Erde war wüst und leer,"_qs
        << u"1 Könige"_qs;
    // The eleventh book name is expected with a question mark in it, where the Luther row expects
    // an ö.
    QTest::newRow("chinese_union")
        << u"unbound/chinese_union/chinese_union_trad_utf8.txt"_qs << u"和合本"_qs << u"CHI"_qs
        << u"起 初 　 神 創 造 天 地 。"_qs << u"地 是 空 虛 混 沌"_qs << u"1 K?nige"_qs;
}

void TestTextReadersCorpus::unboundFiles() {
    QFETCH(QString, relative);
    QFETCH(QString, title);
    QFETCH(QString, language);
    QFETCH(QString, gen11);
    QFETCH(QString, gen12Start);
    QFETCH(QString, book11);
    const QJsonObject expected = manifest_[relative].toObject();
    QVERIFY2(!expected.isEmpty(), qPrintable(relative + u" is not in the manifest"_qs));

    QTemporaryDir dir;
    const QString path = copyIntoTemp(relative, dir);
    const UnboundLineStore store = UnboundLineStore::load(path);
    QCOMPARE(readUnboundTitle(path), std::optional<QString>(title));
    QCOMPARE(store.languageCode(), std::optional<QString>(language));

    qsizetype verses = 0;
    QSet<QString> books;
    std::map<VerseKey, QString> firstTexts;
    for (qsizetype i = 0; i < store.lineCount(); ++i) {
        const QString line = store.line(i);
        if (!isUnboundDataLine(line))
            continue;
        // Line numbers in records start at 1 while the store counts from 0, hence i + 1.
        const VerseRecord r = readUnboundDataLine(line, i + 1, store.fileName());
        ++verses;
        books.insert(r.book);
        // try_emplace keeps the text of the first line of a verse. With plain assignment the last
        // sub-verse line of Genesis 1:1 would replace its beginning and the comparison below would
        // fail.
        firstTexts.try_emplace(VerseKey{r.book, r.chapter, r.verse}, r.text);
    }
    // A mapped file splits some verses over sub-verse lines that repeat book, chapter and
    // verse; the manifest counts its verses, not its lines.
    if (expected[u"mapped_subverse_duplicates"_qs].toBool()) {
        QCOMPARE(qsizetype(firstTexts.size()), expected[u"verses"_qs].toInteger());
        // There must be more data lines than distinct verses, or the file would not have the
        // repeats its manifest entry announces.
        QVERIFY(verses > qsizetype(firstTexts.size()));
    } else {
        QCOMPARE(verses, expected[u"verses"_qs].toInteger());
    }
    QCOMPARE(books.size(), expected[u"books"_qs].toInteger());
    // operator[] adds an empty text for a verse that was not read, so a missing Genesis 1:1 shows
    // up as a failed comparison, not as a crash.
    QCOMPARE(firstTexts[genesis(1)], gen11);
    QVERIFY2(firstTexts[genesis(2)].startsWith(gen12Start), qPrintable(firstTexts[genesis(2)]));

    // The book names beside it: one left entry per book, windows-1252 ones decoded.
    QTemporaryDir work;
    QDir(work.path()).mkpath(u"src"_qs);
    QDir(work.path()).mkpath(u"data/HolyBibles"_qs);
    QFile::copy(QFileInfo(kCorpus + u'/' + relative).absolutePath() + u"/book_names.txt"_qs,
                work.filePath(u"src/book_names.txt"_qs));
    QStringList scratch, left, right;
    LoadBookNameLists(work.filePath(u"src"_qs), work.filePath(u"data/"_qs), scratch, left, right);
    // The book count taken from the verse lines serves as the measure for the name list, so the
    // two files have to agree on how many books there are.
    QCOMPARE(left.size(), books.size());
    QCOMPARE(right.size(), left.size());
    QVERIFY(left.first().startsWith(u"01O\t"_qs));
    QCOMPARE(right.at(10), book11);
}

void TestTextReadersCorpus::bibleDbFiles_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("gen11");
    QTest::addColumn<QString>("gen12Start");
    QTest::newRow("kjv") << u"bibledb/b_kjv.txt"_qs
                         << u"In the beginning God created the heaven and the earth."_qs
                         << u"And the earth was without form"_qs;
    QTest::newRow("luther1912 (windows-1252)")
        << u"bibledb/b_luther1912.txt"_qs << u"Am Anfang schuf Gott Himmel und Erde."_qs
        << u"Und die Erde war wüst und leer, und es war finster auf der Tiefe;"_qs;
    QTest::newRow("chinese_union") << u"bibledb/b_chinese_union.txt"_qs
                                   << u"起 初 　 神 創 造 天 地 。"_qs << u"地 是 空 虛 混 沌"_qs;
}

void TestTextReadersCorpus::bibleDbFiles() {
    QFETCH(QString, relative);
    QFETCH(QString, gen11);
    QFETCH(QString, gen12Start);
    const QJsonObject expected = manifest_[relative].toObject();
    QVERIFY2(!expected.isEmpty(), qPrintable(relative + u" is not in the manifest"_qs));

    QTemporaryDir dir;
    // dir is declared before reader, so the reader is destroyed first and the folder is removed
    // only after that.
    BibleDbReader reader(copyIntoTemp(relative, dir));
    VerseRecord r;
    qsizetype records = 0;
    QSet<QString> books;
    std::map<VerseKey, QString> texts;
    while (reader.next(r)) {
        ++records;
        books.insert(r.book);
        QVERIFY2(!r.book.isEmpty() && !r.chapter.isEmpty() && !r.verse.isEmpty(),
                 qPrintable(QStringLiteral("line %1").arg(r.line)));
        texts.try_emplace(VerseKey{r.book, r.chapter, r.verse}, r.text);
    }
    QCOMPARE(reader.fractionRead(), 1.0);
    // Every record counts here, also one that repeats a verse and is therefore not added to texts.
    QCOMPARE(records, expected[u"verses"_qs].toInteger());
    QCOMPARE(books.size(), booksOfKey(manifest_, expected[u"key"_qs].toString()));
    QCOMPARE(texts[genesis(1)], gen11);
    QVERIFY2(texts[genesis(2)].startsWith(gen12Start), qPrintable(texts[genesis(2)]));
}

// The tests need no window system, so this main creates no GUI application. The moc file is
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTextReadersCorpus)
#include "tst_TextReadersCorpus.moc"
