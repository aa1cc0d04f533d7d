// Acceptance: a bible the Jet store writes reads back, row for row in stored order, equal to
// what the SQLite store writes for the same import, through two readers written by others:
// mdbtools (mdb-ver, mdb-tables, mdb-schema, mdb-export, mdb-count) and the JavaScript reader
// mdb-reader. Each case runs bible-import (the import job the window runs too) twice on the
// same source, --database jet and --database sqlite, from the template the build makes; the
// result lines and the logs must be the same as well.

#include "TargetTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace korv::test;

namespace {

const QString corpus = QStringLiteral(KORV_SHARED_DIR "/corpus");
const QString program = QStringLiteral(KORV_BINARY_DIR "/bible-import" KORV_EXE_SUFFIX);
const QString buildTemplate = QStringLiteral(KORV_BINARY_DIR "/structure.mdb");
const QString kjvXml = u"zefania/SF_2009-01-23_ENG_KJV_(KING JAMES VERSION).xml"_s;

// The KJVs the largest case repeats: enough for a file past 128 MB (a KJV takes about
// 5.5 MB in Jet's compressed text; 16 of them would stay below).
constexpr int kManyCopies = 26;

struct Import {
    int exitCode = -1;
    QString out, err; // with the run's folders written as <data> and <source>
    QString target;   // the bible database written, or empty
    QByteArray log;   // the conversion log
};

// A source file made by the test: its lines, in UTF-8 (CR LF ends added).
QByteArray lines(const QStringList& list) {
    QByteArray bytes;
    for (const QString& line : list)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// A verse of about a mebibyte of characters: Latin, accented, Greek and CJK runs, so that
// the text switches between Jet's compressed and uncompressed forms many times.
QString mebibyteVerse() {
    const QString piece = u"In the beginning was the Word, und das Wort war bei Gott; "
                          "\u1F10\u03BD \u1F00\u03C1\u03C7\u1FC7 \u1F26\u03BD \u1F41 "
                          "\u03BB\u03CC\u03B3\u03BF\u03C2, \u592A\u521D\u6709\u9053. "_s;
    QString text;
    text.reserve(1 << 20);
    while (text.size() + piece.size() <= (1 << 20))
        text += piece;
    text += QString((1 << 20) - text.size(), u'x');
    return text;
}

// The source of a made case: the files of its folder.
QMap<QString, QByteArray> madeSource(const QString& made) {
    const QByteArray bookNames =
        readBytes(QStringLiteral(KORV_FIXTURES_DIR "/faults/unbound/book_names.txt"));
    const QString nonBmp = u"\U0001F600 smile, \U0001D50A\U0001D52C\U0001D521 (Fraktur), "
                           "\U00020000\U00020001 (CJK B), a lone \u00E9 and \u4E00"_s;
    if (made == u"1 MiB verse"_s)
        return {{u"b_huge.txt"_s, lines({u"1\t1\t1\t1\t"_s + mebibyteVerse(),
                                         u"2\t1\t1\t2\tAnd the earth was without form."_s})}};
    if (made == u"empty texts, bible database"_s)
        return {
            {u"b_empty.txt"_s, lines({u"1\t1\t1\t1\t"_s, u"2\t1\t1\t2\tbetween two empty verses"_s,
                                      u"3\t1\t1\t3\t"_s})}};
    if (made == u"empty texts, Unbound"_s)
        return {{u"book_names.txt"_s, bookNames},
                {u"empty_utf8.txt"_s,
                 lines({u"#name\tEmpty verses"_s, u"#language\teng"_s, u"01O\t1\t1\t\t10\t"_s,
                        u"01O\t1\t2\t\t20\tbetween two empty verses"_s, u"01O\t1\t3\t\t30\t"_s})}};
    if (made == u"outside the BMP, bible database"_s)
        return {{u"b_astral.txt"_s, lines({u"1\t1\t1\t1\t"_s + nonBmp, u"2\t1\t1\t2\t\U0001F64F"_s,
                                           u"3\t1\t1\t3\tplain"_s})}};
    if (made == u"outside the BMP, Unbound"_s)
        return {{u"book_names.txt"_s, bookNames},
                {u"astral_utf8.txt"_s,
                 lines({u"#name\tAstral \U0001F31F"_s, u"#language\teng"_s,
                        u"01O\t1\t1\t\t10\t"_s + nonBmp, u"01O\t1\t2\t\t20\t\U0001F64F"_s})}};
    if (made == u"0 verses"_s)
        return {{u"b_none.txt"_s, QByteArray()}};
    return {};
}

// Writes the source of a case into folder; false when the case needs the corpus and it is
// missing.
bool writeSource(const QString& made, const QStringList& corpusFiles, int copies,
                 const QString& folder) {
    QDir().mkpath(folder);
    for (const QString& file : corpusFiles) {
        const QFileInfo original(corpus + u'/' + file);
        if (!original.isFile())
            return false;
        if (copies > 1) {
            const QByteArray one = readBytes(original.filePath());
            QFile out(folder + u'/' + original.fileName());
            if (!out.open(QIODevice::WriteOnly))
                return false;
            for (int i = 0; i < copies; ++i)
                out.write(one);
            continue;
        }
        QFile::copy(original.filePath(), folder + u'/' + original.fileName());
        const QString bookNames = original.path() + u"/book_names.txt"_s;
        if (QFileInfo::exists(bookNames))
            QFile::copy(bookNames, folder + u"/book_names.txt"_s);
    }
    const QMap<QString, QByteArray> files = madeSource(made);
    for (auto it = files.begin(); it != files.end(); ++it)
        writeBytes(folder + u'/' + it.key(), it.value());
    return true;
}

Import importWith(const QString& store, const QString& root, const QString& format,
                  const QString& file, const QStringList& extra) {
    const QString source = root + u'/' + store + u"/source"_s;
    const QString data = makeDataFolder(root + u'/' + store);
    QStringList arguments{u"--format"_s,      format, u"--source"_s,   source,
                          u"--file"_s,        file,   u"--template"_s, buildTemplate,
                          u"--data-folder"_s, data,   u"--database"_s, store};
    arguments << extra;
    QProcess process;
    process.start(program, arguments);
    Import result;
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        result.err = u"bible-import did not finish"_s;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    const auto general = [&](QString text) {
        return text.replace(QDir::toNativeSeparators(QDir::cleanPath(data)), u"<data>"_s)
            .replace(QDir::toNativeSeparators(source), u"<source>"_s);
    };
    result.out = general(consoleText(process.readAllStandardOutput()));
    result.err = general(consoleText(process.readAllStandardError()));
    const QStringList targets =
        QDir(data + u"HolyBibles"_s).entryList({u"*.mdb"_s}, QDir::Files | QDir::Hidden);
    if (targets.size() == 1)
        result.target = data + u"HolyBibles/"_s + targets.first();
    const QStringList logs = QDir(source).entryList({u"BibleConversion *.log"_s}, QDir::Files);
    if (logs.size() == 1)
        result.log = readBytes(source + u'/' + logs.first());
    return result;
}

QString toolOutput(const QString& tool, const QStringList& arguments) {
    QString error;
    const QString out = QString::fromUtf8(runTool(tool, arguments, &error));
    return error.isEmpty() ? out : error;
}

// What mdbtools and mdb-reader say of the file as a database: a Jet 4 file whose table
// bible has the four columns of their types. Empty when they say so.
QString jetFileFaults(const QString& path) {
    QStringList faults;
    if (!isJetFile(path))
        faults << u"it does not start as a Jet database"_s;
    if (const QString version = toolOutput(u"mdb-ver"_s, {path}).trimmed(); version != u"JET4"_s)
        faults << u"mdb-ver says %1"_s.arg(version);
    if (const QStringList tables =
            toolOutput(u"mdb-tables"_s, {u"-1"_s, path}).split(u'\n', Qt::SkipEmptyParts);
        tables != QStringList{u"bible"_s})
        faults << u"mdb-tables lists %1"_s.arg(tables.join(u", "_s));
    const QString schema = toolOutput(u"mdb-schema"_s, {path, u"-T"_s, u"bible"_s});
    static const QRegularExpression columns(
        uR"(\[BOOK\]\s+Long Integer,\s+\[CHAPTER\]\s+Long Integer,\s+\[VERSE\]\s+Long Integer,\s+\[BIBLETEXT\]\s+Memo/Hyperlink)"_s);
    if (!columns.match(schema).hasMatch())
        faults << u"mdb-schema says %1"_s.arg(schema.section(u"CREATE"_s, 1));
    QString error;
    const MdbReaderTable table = readByMdbReader(path, &error);
    if (!error.isEmpty())
        faults << error;
    else if (table.columns !=
             QStringList{u"BOOK long"_s, u"CHAPTER long"_s, u"VERSE long"_s, u"BIBLETEXT memo"_s})
        faults << u"mdb-reader sees the columns %1"_s.arg(table.columns.join(u", "_s));
    if (!outsideProgram(u"file"_s).isEmpty()) {
        const QString kind = toolOutput(u"file"_s, {u"-b"_s, path}).trimmed();
        if (kind != u"Microsoft Access Database"_s)
            faults << u"file says %1"_s.arg(kind);
    }
    return faults.join(u"; "_s);
}

} // namespace

class JetStoreReadersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void blankTemplate();
    void sameRowsAsTheSqliteStore_data();
    void sameRowsAsTheSqliteStore();
};

void JetStoreReadersTest::initTestCase() {
    // Without them nothing here is proven: a failure, not a skip.
    if (const QString missing = outsideReadersMissing(); !missing.isEmpty())
        QFAIL(qPrintable(u"the outside readers are missing: "_s + missing +
                         u". Run scripts/install-deps."_s));
}

// The template the build makes: a Jet 4 database with the empty table bible.
void JetStoreReadersTest::blankTemplate() {
    QCOMPARE(jetFileFaults(buildTemplate), QString());
    QCOMPARE(toolOutput(u"mdb-count"_s, {buildTemplate, u"bible"_s}).trimmed(), u"0"_s);
    QString error;
    const MdbReaderTable table = readByMdbReader(buildTemplate, &error);
    QCOMPARE(error, QString());
    QCOMPARE(table.rowCount, 0);
    QCOMPARE(table.rows.size(), 0);
}

void JetStoreReadersTest::sameRowsAsTheSqliteStore_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("corpusFiles"); // from the shared corpus, copied
    QTest::addColumn<QString>("made");            // a source the test writes
    QTest::addColumn<int>("copies");              // the corpus file repeated
    QTest::addColumn<QStringList>("extra");       // more options of bible-import
    const QStringList none;
    const QStringList kjvKey{u"--abbreviation"_s, u"KJV"_s};
    QTest::newRow("KJV, Unbound") << u"unbound"_s << u"kjv_utf8.txt"_s
                                  << QStringList{u"unbound/kjv/kjv_utf8.txt"_s} << QString() << 1
                                  << none;
    QTest::newRow("KJV, bible database")
        << u"bibledb"_s << u"b_kjv.txt"_s << QStringList{u"bibledb/b_kjv.txt"_s} << QString() << 1
        << kjvKey;
    QTest::newRow("KJV, Zefania XML") << u"xml"_s << QFileInfo(kjvXml).fileName()
                                      << QStringList{kjvXml} << QString() << 1 << none;
    QTest::newRow("Chinese Union Version, Unbound")
        << u"unbound"_s << u"chinese_union_trad_utf8.txt"_s
        << QStringList{u"unbound/chinese_union/chinese_union_trad_utf8.txt"_s} << QString() << 1
        << none;
    QTest::newRow("Chinese Union Version, bible database")
        << u"bibledb"_s << u"b_chinese_union.txt"_s << QStringList{u"bibledb/b_chinese_union.txt"_s}
        << QString() << 1 << QStringList{u"--abbreviation"_s, u"CUV"_s};
    QTest::newRow("Luther 1912 with apocrypha, Unbound")
        << u"unbound"_s << u"german_luther_1912_apocrypha_utf8.txt"_s
        << QStringList{u"unbound/luther1912ap/german_luther_1912_apocrypha_utf8.txt"_s} << QString()
        << 1 << none;
    QTest::newRow("KJV+ with Strong's, Zefania XML")
        << u"xml"_s << u"SF_2009-01-20_ENG_KJV_(KJV+).xml"_s
        << QStringList{u"zefania/SF_2009-01-20_ENG_KJV_(KJV+).xml"_s} << QString() << 1 << none;
    QTest::newRow("a 1 MiB verse") << u"bibledb"_s << u"b_huge.txt"_s << none << u"1 MiB verse"_s
                                   << 0 << QStringList{u"--abbreviation"_s, u"H"_s};
    QTest::newRow("empty texts, bible database")
        << u"bibledb"_s << u"b_empty.txt"_s << none << u"empty texts, bible database"_s << 0
        << QStringList{u"--abbreviation"_s, u"E"_s,           u"--language"_s,
                       QString(),           u"--copyright"_s, QString()};
    QTest::newRow("empty texts, Unbound")
        << u"unbound"_s << u"empty_utf8.txt"_s << none << u"empty texts, Unbound"_s << 0 << none;
    QTest::newRow("outside the BMP, bible database")
        << u"bibledb"_s << u"b_astral.txt"_s << none << u"outside the BMP, bible database"_s << 0
        << QStringList{u"--abbreviation"_s, u"\U0001F31F"_s};
    QTest::newRow("outside the BMP, Unbound") << u"unbound"_s << u"astral_utf8.txt"_s << none
                                              << u"outside the BMP, Unbound"_s << 0 << none;
    QTest::newRow("0 verses") << u"bibledb"_s << u"b_none.txt"_s << none << u"0 verses"_s << 0
                              << QStringList{u"--abbreviation"_s, u"N"_s};
    QTest::newRow("26 KJVs, past 128 MB")
        << u"bibledb"_s << u"b_kjv.txt"_s << QStringList{u"bibledb/b_kjv.txt"_s} << QString()
        << kManyCopies << kjvKey;
}

void JetStoreReadersTest::sameRowsAsTheSqliteStore() {
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, corpusFiles);
    QFETCH(QString, made);
    QFETCH(int, copies);
    QFETCH(QStringList, extra);
    QTemporaryDir dir;
    for (const QString& store : {u"jet"_s, u"sqlite"_s}) {
        if (!writeSource(made, corpusFiles, copies, dir.path() + u'/' + store + u"/source"_s))
            QSKIP(qPrintable(u"the shared corpus is not at %1"_s.arg(corpus)));
    }
    const Import jet = importWith(u"jet"_s, dir.path(), format, file, extra);
    const Import sqlite = importWith(u"sqlite"_s, dir.path(), format, file, extra);

    // The same outcome, said the same way, with the same log.
    QCOMPARE(jet.exitCode, sqlite.exitCode);
    QCOMPARE(jet.out, sqlite.out);
    QCOMPARE(jet.err, sqlite.err);
    QCOMPARE(jet.log, sqlite.log);
    if (made == u"0 verses"_s) {
        QCOMPARE(jet.exitCode, 1);
        QVERIFY2(jet.err.contains(u"b_none.txt"_s), qPrintable(jet.err));
        QCOMPARE(jet.target, QString()); // nothing written in HolyBibles
        QCOMPARE(sqlite.target, QString());
        return;
    }
    QVERIFY2(jet.exitCode == 0, qPrintable(jet.err));
    QVERIFY(isSqliteFile(sqlite.target));

    QCOMPARE(jetFileFaults(jet.target), QString());
    QCOMPARE(jetRowsDiffer(jet.target, sqlite.target), QString());
    if (copies > 1)
        QVERIFY2(QFileInfo(jet.target).size() > 128 * 1024 * 1024,
                 qPrintable(QString::number(QFileInfo(jet.target).size())));
}

QTEST_GUILESS_MAIN(JetStoreReadersTest)
#include "tst_JetStoreReaders.moc"
