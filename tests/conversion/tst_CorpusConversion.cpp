// Acceptance: bible-import converts every real bible of the shared corpus (each copied to a
// temporary folder first) into the row counts its manifest gives.

#include "TargetTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace korv::test;

namespace {

const QString corpus = QStringLiteral(KORV_SHARED_DIR "/corpus");

QJsonObject manifest() {
    QFile file(corpus + u"/manifest.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

qint64 count(const QString& database, const QString& sql) {
    const QString name = u"count"_s;
    qint64 result = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(sqliteView(database));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                result = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QString informationRow(const QString& database, int verse) {
    const QList<Row> rows = readRows(database, u"WHERE BOOK = 0 AND CHAPTER = 0"_s);
    for (const Row& r : rows) {
        if (r.verse == verse)
            return r.text;
    }
    return {};
}

// The data lines of an Unbound file: not empty, not beginning with "#" (a leading
// byte-order mark is no part of the first line).
qint64 unboundDataLines(const QString& path) {
    QByteArray bytes = readBytes(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    qint64 lines = 0;
    for (QByteArrayView line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && line[0] != '#')
            ++lines;
    }
    return lines;
}

// The format bible-import is given for a file of the corpus.
QString formatOf(const QString& file) {
    const QString area = file.section(u'/', 0, 0);
    return area == u"zefania"_s ? u"xml"_s : area == u"unbound"_s ? u"unbound"_s : u"bibledb"_s;
}

// Copies a corpus file (and its book_names.txt) to root/source and imports it with bible-import
// into the data folder root/data; target receives the database made.
void importCopy(const QString& file, const QString& root, const QString& key, QString& target) {
    const QString source = root + u"/source"_s;
    QDir().mkpath(source);
    const QFileInfo original(corpus + u'/' + file);
    QVERIFY(QFile::copy(original.filePath(), source + u'/' + original.fileName()));
    const QString bookNames = original.path() + u"/book_names.txt"_s;
    if (QFileInfo::exists(bookNames))
        QVERIFY(QFile::copy(bookNames, source + u"/book_names.txt"_s));
    const QString data = makeDataFolder(root);
    const QString templ = makeTemplate(root);

    const QString format = formatOf(file);
    QStringList arguments{
        u"--format"_s,      format, u"--source"_s,   source, u"--file"_s, original.fileName(),
        u"--data-folder"_s, data,   u"--template"_s, templ};
    if (format == u"bibledb"_s)
        arguments << u"--abbreviation"_s << key;
    korvtest::ImportRunOptions options;
    options.timeoutMs = 300000;
    const korvtest::ImportRun run = korvtest::runBibleImport(arguments, options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));

    const QStringList targets = QDir(data + u"HolyBibles"_s).entryList({u"*.mdb"_s}, QDir::Files);
    QCOMPARE(targets.size(), 1);
    target = data + u"HolyBibles/"_s + targets.first();
}

// The distinct book numbers of the verse rows as ranges: "1-72,77-78,83,87".
QString storedBooks(const QString& database) {
    QList<int> books;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"books"_s);
        db.setDatabaseName(sqliteView(database));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(u"SELECT DISTINCT BOOK FROM bible WHERE BOOK > 0 ORDER BY BOOK"_s))
                while (q.next())
                    books << q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(u"books"_s);
    QStringList ranges;
    for (qsizetype i = 0; i < books.size();) {
        qsizetype j = i;
        while (j + 1 < books.size() && books[j + 1] == books[j] + 1)
            ++j;
        ranges << (i == j ? QString::number(books[i]) : u"%1-%2"_s.arg(books[i]).arg(books[j]));
        i = j + 1;
    }
    return ranges.join(u',');
}

} // namespace

class CorpusConversionTest : public QObject {
    Q_OBJECT

private slots:
    void everyBible_data();
    void everyBible();
    void mappedKjvStoresTheKjvTexts();
};

void CorpusConversionTest::everyBible_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QJsonObject>("facts");
    const QJsonObject entries = manifest();
    if (entries.isEmpty()) {
        QTest::newRow("no corpus") << QString() << QJsonObject();
        return;
    }
    for (auto it = entries.begin(); it != entries.end(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value().toObject();
}

void CorpusConversionTest::everyBible() {
    QFETCH(QString, file);
    QFETCH(QJsonObject, facts);
    if (file.isEmpty())
        QSKIP(qPrintable(u"the shared corpus is not at %1"_s.arg(corpus)));
    QTemporaryDir dir;
    const QString source = dir.path() + u"/source"_s;
    const QFileInfo original(corpus + u'/' + file);
    const QString format = formatOf(file);
    QString target;
    importCopy(file, dir.path(), facts.value(u"key"_s).toString(), target);
    if (target.isEmpty())
        return;
    const qint64 verses = facts.value(u"verses"_s).toInteger();
    const qint64 stored = count(target, u"SELECT COUNT(*) FROM bible WHERE BOOK > 0"_s);
    if (facts.contains(u"books"_s))
        QCOMPARE(count(target, u"SELECT COUNT(DISTINCT BOOK) FROM bible WHERE BOOK > 0"_s),
                 facts.value(u"books"_s).toInteger());
    QCOMPARE(count(target, u"SELECT COUNT(*) FROM bible WHERE BOOK IS NULL OR CHAPTER IS NULL "
                           "OR VERSE IS NULL"_s),
             0);

    const QStringList logs = QDir(source).entryList({u"BibleConversion *.log"_s}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    const qint64 duplicates =
        readBytes(source + u'/' + logs.first()).count("\r\nDuplicate verse found: ");
    if (format == u"unbound"_s) {
        // Of the lines that repeat a verse only the first is stored and the others are logged,
        // except the further parts of a split verse, which are joined to it.
        const qint64 lines = unboundDataLines(source + u'/' + original.fileName());
        const qint64 joined = lines - stored - duplicates;
        QCOMPARE(joined, facts.value(u"split_verse_parts_joined"_s).toInteger());
        if (facts.value(u"mapped_subverse_duplicates"_s).toBool()) {
            // the manifest counts the verses, whose parts are joined: nothing is left over
            QCOMPARE(stored, verses);
            QCOMPARE(duplicates, 0);
        } else {
            // the manifest counts the verse lines; a verse given twice is logged
            QCOMPARE(lines, verses);
        }
    } else if (format == u"xml"_s) {
        // Each verse once, under the numbers the file states.
        QCOMPARE(stored, facts.value(u"stored_verses"_s).toInteger());
        QCOMPARE(duplicates, facts.value(u"duplicate_verses"_s).toInteger());
        QCOMPARE(stored + duplicates, verses);
        QCOMPARE(storedBooks(target), facts.value(u"stored_books"_s).toString());
    } else {
        // no duplicate lookup: every verse record is a row
        QCOMPARE(stored, verses);
        QCOMPARE(duplicates, 0);
    }
    if (format == u"xml"_s) {
        // the title, then " - " and the rights when the bible states any
        const QString title = facts.value(u"title"_s).toString();
        const QString titleRow = informationRow(target, 3);
        QVERIFY2(titleRow == title ||
                     (titleRow.startsWith(title + u" - "_s) && titleRow.size() > title.size() + 3),
                 qPrintable(titleRow));
        QCOMPARE(informationRow(target, 1), facts.value(u"identifier"_s).toString());
        QCOMPARE(informationRow(target, 2), facts.value(u"language"_s).toString());
    }
}

// The Unbound KJV whose verses are split over sub-verse lines stores the texts of the KJV.
void CorpusConversionTest::mappedKjvStoresTheKjvTexts() {
    const QString kjv = u"unbound/kjv/kjv_utf8.txt"_s;
    const QString mapped = u"unbound/kjv_mapped/kjv_mapped_utf8.txt"_s;
    if (!QFileInfo(corpus + u'/' + kjv).isFile() || !QFileInfo(corpus + u'/' + mapped).isFile())
        QSKIP(qPrintable(u"the shared corpus is not at %1"_s.arg(corpus)));
    QTemporaryDir one, two;
    QString kjvTarget, mappedTarget;
    importCopy(kjv, one.path(), u"kjv"_s, kjvTarget);
    importCopy(mapped, two.path(), u"kjv"_s, mappedTarget);
    if (kjvTarget.isEmpty() || mappedTarget.isEmpty())
        return;
    const auto versesInOrder = [](const QString& target) {
        QList<Row> rows = readRows(target, u"WHERE BOOK > 0"_s);
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return std::tuple(a.book.toInt(), a.chapter.toInt(), a.verse.toInt()) <
                   std::tuple(b.book.toInt(), b.chapter.toInt(), b.verse.toInt());
        });
        return rows;
    };
    const QList<Row> expected = versesInOrder(kjvTarget);
    const QList<Row> rows = versesInOrder(mappedTarget);
    QCOMPARE(expected.size(), 31102);
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QVERIFY2(rows[i] == expected[i],
                 qPrintable(u"%1, expected %2"_s.arg(describe(rows[i]), describe(expected[i]))));
}

QTEST_GUILESS_MAIN(CorpusConversionTest)
#include "tst_CorpusConversion.moc"
