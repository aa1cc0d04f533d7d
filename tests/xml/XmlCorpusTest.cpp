// Acceptance on the real XML bibles beside the project: counts and information against the
// corpus manifest, and verse texts against the Unbound files made from the same bibles.

#include "XmlTestSupport.h"

#include "sources/VerseTextFolding.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace xmltest;

namespace {

QString corpusDir() {
    // KORV_SHARED_DIR has to be a macro that holds a string literal, since it is joined to
    // "/corpus" when the program is compiled.
    return QStringLiteral(KORV_SHARED_DIR "/corpus");
}

// Gives an empty object when the file cannot be opened or is not valid JSON, so a caller sees
// missing entries rather than an error. Entries are looked up by path relative to the corpus, such
// as "zefania/name.xml".
QJsonObject manifest() {
    QFile file(corpusDir() + QStringLiteral("/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// One verse from either source, in a form that can be compared. It names no book: the two lists
// are matched by their order alone.
struct Verse {
    int chapter;
    int verse;
    QString text;
};

// Every verse of the bible in document order, with its chapter position.
QList<Verse> walk(const BoundXmlBible& bible) {
    QList<Verse> verses;
    const auto& books = bible.BIBLEBOOK();
    for (int b = 0; b < books.count(); ++b) {
        const auto& book = books.item(b);
        for (int c = 0; c < book.count(); ++c) {
            // The chapter number is the position plus one and not a number read from the document,
            // while the verse number comes from the document's own vnumber.
            const auto& chapter = book.CHAPTER(c);
            for (int v = 0; v < chapter.count(); ++v)
                verses.append({c + 1, chapter.VERS(v).vnumber(), chapter.VERS(v).text()});
        }
    }
    return verses;
}

// The data lines of an Unbound verse file, read plainly: chapter, verse and the text column.
QList<Verse> unboundVerses(const QString& path) {
    QList<Verse> verses;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return verses;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString line : lines) {
        // Splitting at the line feed leaves the carriage return of a CRLF line in place. It would
        // end up in the text column, and a blank line would not count as empty.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // A verse line has the chapter in column 1, the verse in column 2 and the text from column
        // 5 on, counted from 0, so six fields are the least that can hold one. "b, 3, 16, x, y,
        // For" with tabs between gives chapter 3, verse 16, "For". Joining the rest again keeps a
        // text that holds a tab whole.
        if (fields.size() < 6)
            continue;
        verses.append({fields[1].toInt(), fields[2].toInt(), fields.mid(5).join(u'\t')});
    }
    return verses;
}

} // namespace

class XmlCorpusTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other slots; a skip here skips them all, so they can count on the manifest
    // being there.
    void initTestCase();
    void init() { QVERIFY(dir_.isValid()); }
    void countsAndInformation_data();
    void countsAndInformation();
    void strongsGenesisOneOne();
    void versesEqualTheUnboundText_data();
    void versesEqualTheUnboundText();

private:
    QString copyOf(const QString& relative);
    QTemporaryDir dir_;
};

void XmlCorpusTest::initTestCase() {
    if (!QFileInfo::exists(corpusDir() + QStringLiteral("/manifest.json")))
        QSKIP("the bible corpus (../shared/corpus with manifest.json) is not present");
}

// Copies a corpus file into the temporary folder once and hands out the same copy afterwards;
// QFile::copy does not overwrite an existing target. The target has the bare file name, so two
// files of the same name from different folders would share one copy.
QString XmlCorpusTest::copyOf(const QString& relative) {
    const QString source = corpusDir() + u'/' + relative;
    const QString target = dir_.filePath(QFileInfo(source).fileName());
    if (!QFileInfo::exists(target)) {
        // qFatal ends the whole program. QVERIFY cannot be used here, because it returns without a
        // value.
        if (!QFile::copy(source, target))
            qFatal("cannot copy %s", qPrintable(source));
        // A copy takes over the permissions of its source, so one made from a read-only corpus
        // would be read-only too.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return target;
}

void XmlCorpusTest::countsAndInformation_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("verses");
    QTest::addColumn<int>("books");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("language");

    const QJsonObject entries = manifest();
    const QStringList files = QDir(corpusDir() + QStringLiteral("/zefania"))
                                  .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // With an empty folder there would be no rows and no bible would be compared, so that counts
    // as a failure.
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        const QString relative = QStringLiteral("zefania/") + name;
        const QJsonObject e = entries.value(relative).toObject();
        QVERIFY2(!e.isEmpty(), qPrintable(relative + QStringLiteral(" is not in the manifest")));
        QTest::newRow(qPrintable(name))
            << relative << e.value(u"verses").toInt() << e.value(u"books").toInt()
            << e.value(u"title").toString() << e.value(u"identifier").toString()
            << e.value(u"language").toString();
    }
}

void XmlCorpusTest::countsAndInformation() {
    QFETCH(QString, file);
    QFETCH(int, verses);
    QFETCH(int, books);
    QFETCH(QString, title);
    QFETCH(QString, identifier);
    QFETCH(QString, language);

    const auto bible = load(copyOf(file));
    QCOMPARE(bible->INFORMATION().title(), title);
    QCOMPARE(bible->INFORMATION().identifier(), identifier);
    QCOMPARE(bible->INFORMATION().language(), language);
    bible->INFORMATION().rights(); // read for page 3: must not fail
    // Must come before the loop: a mismatch leaves the test here, so the indexes below stay within
    // the books that exist.
    QCOMPARE(bible->BIBLEBOOK().count(), books);
    for (int b = 0; b < books; ++b)
        bible->BIBLEBOOK().item(b).bname();
    QCOMPARE(walk(*bible).size(), verses); // every vnumber is a whole number
}

// Books, chapters and verses are reached by position from 0, while vnumber gives the number in the
// file, 1. The comparison is exact, so a Strong's number left in the text would fail it.
void XmlCorpusTest::strongsGenesisOneOne() {
    const auto bible = load(copyOf(QStringLiteral("zefania/SF_2009-01-20_ENG_KJV_(KJV+).xml")));
    const auto& verse = bible->BIBLEBOOK().item(0).CHAPTER(0).VERS(0);
    QCOMPARE(verse.vnumber(), 1);
    QCOMPARE(verse.text(),
             QStringLiteral("In the beginning God created the heaven and the earth."));
}

void XmlCorpusTest::versesEqualTheUnboundText_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("unbound");
    QTest::newRow("King James Version")
        << QStringLiteral("zefania/SF_2009-01-23_ENG_KJV_(KING JAMES VERSION).xml")
        << QStringLiteral("unbound/kjv/kjv_utf8.txt");
    QTest::newRow("Luther 1912")
        << QStringLiteral("zefania/SF_2006-12-20_GER_LUTH1912AP_(LUTHER 1912 - MIT APOKRYPHEN).xml")
        << QStringLiteral("unbound/luther1912ap/german_luther_1912_apocrypha_utf8.txt");
    QTest::newRow("Chinese Union Version")
        << QStringLiteral("zefania/SF_2009-01-20_CHI_CHI_(CHINESE UNION VERSION).xml")
        << QStringLiteral("unbound/chinese_union/chinese_union_trad_utf8.txt");
}

void XmlCorpusTest::versesEqualTheUnboundText() {
    QFETCH(QString, xml);
    QFETCH(QString, unbound);
    // Without this check a missing file would read as an empty list and fail the comparison of
    // sizes. The skip ends this row alone.
    if (!QFileInfo::exists(corpusDir() + u'/' + unbound))
        QSKIP("the Unbound file of this bible is not in the corpus");
    // The loaded document lasts until the end of this statement, which is enough because walk
    // returns verses that hold their own strings.
    const QList<Verse> fromXml = walk(*load(copyOf(xml)));
    const QList<Verse> fromText = unboundVerses(corpusDir() + u'/' + unbound);
    // Equal sizes make the shared index valid for both lists in the loop.
    QCOMPARE(fromXml.size(), fromText.size());
    for (qsizetype i = 0; i < fromXml.size(); ++i) {
        const QString where = QStringLiteral("verse record %1 (chapter %2, verse %3)")
                                  .arg(i + 1)
                                  .arg(fromText[i].chapter)
                                  .arg(fromText[i].verse);
        // The XML side counts chapters by position, so a book that lacked chapter 2 would show its
        // chapter 3 as 2 and fail here.
        QVERIFY2(fromXml[i].chapter == fromText[i].chapter, qPrintable(where));
        QVERIFY2(fromXml[i].verse == fromText[i].verse, qPrintable(where));
        // The Unbound text keeps the file's blanks; an XML verse is read folded and trimmed.
        const QString text = korv::foldedXmlWhiteSpace(fromText[i].text);
        QVERIFY2(fromXml[i].text == text,
                 qPrintable(where +
                            QStringLiteral(": \"%1\" against \"%2\"").arg(fromXml[i].text, text)));
    }
}

QTEST_GUILESS_MAIN(XmlCorpusTest)
#include "XmlCorpusTest.moc"
