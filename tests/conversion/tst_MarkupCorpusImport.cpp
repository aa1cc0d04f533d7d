// Acceptance: bible-import converts the OSIS, USFX and USFM bibles of the shared corpus (each
// copied to a temporary folder first): the verses stored per book are the verses the file's
// own markers give, less the repeats the log lists, and a few verses are stored as the file
// has them.

#include "TargetTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;
using namespace korv::test;

namespace {

const QString corpus = QStringLiteral(KORV_SHARED_DIR "/corpus");

QString readText(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Each match of pattern counted under the book its first capture names (by its position among
// the distinct names, from first): verses per book in the file's order of books.
QList<int> markersPerBook(const QString& text, const QString& pattern) {
    QStringList books;
    QList<int> counts;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        const QString book = it.next().captured(1);
        if (books.isEmpty() || books.back() != book) {
            books << book;
            counts << 0;
        }
        ++counts.back();
    }
    return counts;
}

// The verse rows per book of the database, in the order of their book numbers.
QList<int> rowsPerBook(const QString& database) {
    std::map<int, int> perBook;
    for (const Row& row : readRows(database, u"WHERE BOOK > 0"_s))
        ++perBook[row.book.toInt()];
    QList<int> counts;
    for (const auto& [book, count] : perBook)
        counts << count;
    return counts;
}

QString storedText(const QString& database, int book, int chapter, int verse) {
    const QList<Row> rows = readRows(
        database,
        u"WHERE BOOK = %1 AND CHAPTER = %2 AND VERSE = %3"_s.arg(book).arg(chapter).arg(verse));
    return rows.size() == 1 ? rows.front().text.trimmed() : u"(%1 rows)"_s.arg(rows.size());
}

} // namespace

class MarkupCorpusImportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void everyBible_data();
    void everyBible();
};

void MarkupCorpusImportTest::init() {
    if (!QFileInfo::exists(corpus + u"/osis"_s))
        QSKIP("The shared corpus is not there (../shared/corpus): skipped.");
}

void MarkupCorpusImportTest::everyBible_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("relative"); // the file or folder in the corpus
    QTest::addColumn<QString>("pattern");  // a verse marker, its book the first capture
    QTest::addColumn<int>("repeats");      // verses the file gives twice
    QTest::addColumn<QList<int>>("place");
    QTest::addColumn<QString>("text");
    QTest::newRow("OSIS, milestones")
        << u"osis"_s << u"osis/eng-us-oeb.osis.xml"_s << u"<verse sID=\"([^.\"]+)\\."_s << 0
        << QList<int>{8, 1, 3} << u"Elimelech died, and Naomi was left with her two sons,"_s;
    QTest::newRow("OSIS, containers, NT only")
        << u"osis"_s << u"osis/lav-latvian.osis.xml"_s << u"<verse osisID='([^.']+)\\."_s << 0
        << QList<int>{40, 1, 1} << u"Jēzus Kristus, Dāvida dēla, Ābrahama dēla, cilts grāmata."_s;
    QTest::newRow("USFX") << u"usfx"_s << u"usfx/chr-cherokee.usfx.xml"_s
                          << u"<book id=\"([A-Z0-9]+)\"|<v id="_s << 0 << QList<int>{40, 1, 1}
                          << u"ᎯᎠ ᎪᏪᎵ ᎧᏃᎮᎭ ᏧᏁᏢᏔᏅᏒ ᏥᏌ ᎦᎶᏁᏛ, ᏕᏫ ᎤᏪᏥ, ᎡᏆᎭᎻ ᎤᏪᏥ."_s;
    QTest::newRow("USFM folder") << u"usfm"_s << u"usfm/oeb-us"_s << QString() << 1
                                 << QList<int>{8, 1, 20}
                                 << u"“Do not call me Naomi,” she said to them, “call me Mara, for "
                                    "the Almighty has given me a bitter lot."_s;
}

void MarkupCorpusImportTest::everyBible() {
    QFETCH(QString, format);
    QFETCH(QString, relative);
    QFETCH(QString, pattern);
    QFETCH(int, repeats);
    QFETCH(QList<int>, place);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString source = dir.filePath(u"source"_s);
    QVERIFY(QDir().mkpath(source));
    const QFileInfo original(corpus + u'/' + relative);
    QList<int> expected;
    QStringList arguments{u"--format"_s, format};
    if (original.isDir()) {
        // the folder is the bible: its book files, each a book, in the order of their names
        const QString folder = source + u'/' + original.fileName();
        QVERIFY(QDir().mkpath(folder));
        QStringList names = QDir(original.filePath()).entryList({u"*.usfm"_s}, QDir::Files);
        names.sort(Qt::CaseInsensitive);
        for (const QString& name : names) {
            QVERIFY(QFile::copy(original.filePath() + u'/' + name, folder + u'/' + name));
            const qsizetype verses =
                readText(folder + u'/' + name).count(QRegularExpression(u"\\\\v \\d"_s));
            if (verses > 0)
                expected << int(verses);
        }
        arguments << u"--source"_s << folder;
    } else {
        QVERIFY(QFile::copy(original.filePath(), source + u'/' + original.fileName()));
        const QString whole = readText(original.filePath());
        if (format == u"usfx"_s) {
            // each <v id> under the <book> before it
            QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(whole);
            while (it.hasNext()) {
                if (it.next().captured(1).isEmpty())
                    ++expected.back();
                else
                    expected << 0;
            }
        } else {
            expected = markersPerBook(whole, pattern);
        }
        arguments << u"--source"_s << source << u"--file"_s << original.fileName();
    }
    const QString data = makeDataFolder(dir.path());
    arguments << u"--data-folder"_s << data << u"--template"_s << makeTemplate(dir.path())
              << u"--abbreviation"_s << u"T"_s;
    QProcess process;
    process.start(QStringLiteral(KORV_BINARY_DIR "/bible-import" KORV_EXE_SUFFIX), arguments);
    QVERIFY(process.waitForFinished(300000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QStringList targets = QDir(data + u"HolyBibles"_s).entryList({u"*.mdb"_s}, QDir::Files);
    QCOMPARE(targets.size(), 1);
    const QString target = data + u"HolyBibles/"_s + targets.first();

    QList<int> stored = rowsPerBook(target);
    int total = 0;
    for (int n : expected)
        total += n;
    int storedTotal = 0;
    for (int n : stored)
        storedTotal += n;
    QCOMPARE(storedTotal, total - repeats);
    if (repeats == 0)
        QCOMPARE(stored, expected);
    else
        QVERIFY2(out.contains(u"%1 verse was left out as given twice"_s.arg(repeats)),
                 qPrintable(out));
    QCOMPARE(stored.size(), expected.size());
    QCOMPARE(storedText(target, place[0], place[1], place[2]), text);
}

QTEST_GUILESS_MAIN(MarkupCorpusImportTest)
#include "tst_MarkupCorpusImport.moc"
