#pragma once
// The rows of a bible database as programs other than ours read them: a Jet file through
// mdbtools (mdb-export, mdb-count, mdb-schema, mdb-tables, mdb-ver) and through the
// JavaScript reader mdb-reader; an SQLite file through SQLite. Our own code never reads a
// Jet file back here: it would share our misreadings.
//
// sqliteView(path) gives a file that SQLite opens for any bible database: the file itself
// when it is SQLite, else a copy of a Jet file's table bible as an outside reader reads it, in
// its stored order (rowid), so that a test may ask its SQL of either store.
//
// What each reader can tell: mdb-reader gives every text as stored. mdb-export gives a
// zero-length text as a null (its output shows a value only when it has a length), each
// half of a surrogate pair (a character outside the BMP) as "?" (it converts UCS-2, not
// UTF-16), and no more than the first 199,999 bytes of a text's UTF-8 (its buffer for a
// value): mdbExportShows() turns an expected row into what mdb-export can show of it.
//
// The Windows build's tests run under wine, which starts the build machine's own programs
// when it is given their path on drive Z: (the root of the Unix file system); they are handed
// the Unix paths of the files they read.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korv::test {

// ---- the readers' programs ---------------------------------------------------------------------

inline bool underWine() {
#ifdef Q_OS_WIN
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
#else
    return false;
#endif
}

// A path of the build machine's file system (the readers' folder, say) as this program reaches
// it: under wine through drive Z:.
inline QString buildMachinePath(const QString& unixPath) {
    return underWine() ? QStringLiteral("Z:") + unixPath : unixPath;
}

// The program to start for one of the readers' tools: found on the PATH; under wine, the build
// machine's program in its usual folders.
inline QString outsideProgram(const QString& name) {
    if (!underWine())
        return QStandardPaths::findExecutable(name);
    for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
        const QString path = buildMachinePath(QLatin1String(folder) + u'/' + name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// The path of an existing file as the tools see it: the path itself, under wine its Unix path.
inline QString outsideFilePath(const QString& path) {
#ifdef Q_OS_WIN
    if (underWine() && QFileInfo::exists(path)) {
        using ToUnix = char*(__cdecl*)(const wchar_t*);
        static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        if (char* unixPath =
                toUnix ? toUnix(reinterpret_cast<const wchar_t*>(native.utf16())) : nullptr) {
            const QString result = QString::fromUtf8(unixPath);
            HeapFree(GetProcessHeap(), 0, unixPath);
            return result;
        }
    }
#endif
    return path;
}

// One row of table bible; a null QVariant for a null value.
struct StoredRow {
    QVariant book, chapter, verse, text;
    bool operator==(const StoredRow& other) const {
        const auto same = [](const QVariant& a, const QVariant& b) {
            return a.isNull() == b.isNull() && (a.isNull() || a == b);
        };
        return same(book, other.book) && same(chapter, other.chapter) && same(verse, other.verse) &&
               text.isNull() == other.text.isNull() && text.toString() == other.text.toString();
    }
};

inline QString describeRow(const StoredRow& r) {
    const auto shown = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("null") : v.toString();
    };
    QString text = r.text.isNull() ? QStringLiteral("null")
                                   : QLatin1Char('"') + r.text.toString().left(80) +
                                         (r.text.toString().size() > 80 ? QStringLiteral("...\"")
                                                                        : QStringLiteral("\""));
    return QStringLiteral("%1/%2/%3 %4 (%5 characters)")
        .arg(shown(r.book), shown(r.chapter), shown(r.verse), text)
        .arg(r.text.toString().size());
}

inline bool isJetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(20);
    return start.size() == 20 && start.mid(4, 16) == QByteArray("Standard Jet DB\0", 16);
}

inline bool isSqliteFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// ---- mdbtools --------------------------------------------------------------------------------

// An empty text when mdbtools' programs are installed, else what is missing.
inline QString mdbToolsMissing() {
    for (const char* program : {"mdb-export", "mdb-count", "mdb-schema", "mdb-tables", "mdb-ver"}) {
        if (outsideProgram(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("mdbtools' %1 is not installed (Debian's package mdbtools; "
                                  "scripts/install-deps installs it)")
                .arg(QString::fromLatin1(program));
    }
    return {};
}

#ifdef Q_OS_WIN
// Under wine a program of the build machine cannot be waited for and does not write into a
// Windows pipe: a shell runs it with its output sent to files and says at the end that it is
// done, in a file the test waits for.
inline QByteArray runUnderWine(const QString& program, const QStringList& arguments, QString* error,
                               int timeoutMs) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    const QString shell = outsideProgram(QStringLiteral("sh"));
    if (shell.isEmpty())
        return fail(QStringLiteral("no shell of the build machine to start %1 with").arg(program));
    QTemporaryDir folder;
    const QString unixFolder = outsideFilePath(folder.path());
    const auto quoted = [](QString text) {
        return u'\'' + text.replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
    };
    QString command = quoted(program.mid(2)); // the Unix path of the Z: path
    for (const QString& argument : arguments)
        command += u' ' + quoted(argument);
    const QString out = quoted(unixFolder + QStringLiteral("/out"));
    const QString status = quoted(unixFolder + QStringLiteral("/status"));
    const QString script =
        QStringLiteral("%1 >%2 2>%3; echo $? >%4.part && mv %4.part %4")
            .arg(command, out, quoted(unixFolder + QStringLiteral("/err")), status);
    if (!QProcess::startDetached(shell, {QStringLiteral("-c"), script}))
        return fail(program + QStringLiteral(" did not start"));
    QElapsedTimer waited;
    waited.start();
    const QString done = folder.filePath(QStringLiteral("status"));
    while (!QFileInfo::exists(done)) {
        if (waited.elapsed() > timeoutMs)
            return fail(program + QStringLiteral(" did not finish in time"));
        QThread::msleep(20);
    }
    const auto contents = [&](const char* name) {
        QFile file(folder.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    if (const int code = contents("status").trimmed().toInt(); code != 0)
        return fail(QStringLiteral("%1 %2 failed (%3): %4")
                        .arg(program, arguments.join(u' '))
                        .arg(code)
                        .arg(QString::fromUtf8(contents("err"))));
    return contents("out");
}
#endif

// What program prints on stdout, or an empty array and error set.
inline QByteArray runTool(const QString& program, const QStringList& arguments, QString* error,
                          int timeoutMs = 600000) {
    QStringList passed;
    for (const QString& argument : arguments)
        passed << outsideFilePath(argument);
    const QString found = outsideProgram(program);
#ifdef Q_OS_WIN
    if (underWine() && !found.isEmpty())
        return runUnderWine(found, passed, error, timeoutMs);
#endif
    QProcess process;
    process.start(found.isEmpty() ? program : found, passed);
    if (!process.waitForStarted(60000)) {
        if (error)
            *error = program + QStringLiteral(" did not start");
        return {};
    }
    // QProcess reads the pipe while it waits: a large table never blocks the program
    process.waitForFinished(timeoutMs);
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 %2 failed (%3): %4")
                         .arg(program, arguments.join(u' '))
                         .arg(process.exitCode())
                         .arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return {};
    }
    return out;
}

using RowSink = std::function<void(const StoredRow&)>;

// mdb-export's CSV: fields separated by commas, text in double quotes with a quote doubled
// inside, a null as an empty unquoted field; the first line names the columns. Calls row for
// every row; false with error set when the output is not such CSV.
inline bool parseMdbExport(const QByteArray& csv, const RowSink& row, QString* error) {
    qsizetype i = 0;
    const qsizetype n = csv.size();
    bool header = true;
    QList<QVariant> fields;
    while (i < n) {
        fields.clear();
        for (;;) {
            if (i < n && csv[i] == '"') {
                QByteArray text;
                ++i;
                for (;;) {
                    const qsizetype quote = csv.indexOf('"', i);
                    if (quote < 0) {
                        if (error)
                            *error = QStringLiteral("mdb-export: a quoted field without its end");
                        return false;
                    }
                    text.append(csv.constData() + i, quote - i);
                    i = quote + 1;
                    if (i < n && csv[i] == '"') {
                        text.append('"');
                        ++i;
                        continue;
                    }
                    break;
                }
                fields << QVariant(QString::fromUtf8(text));
            } else {
                qsizetype end = i;
                while (end < n && csv[end] != ',' && csv[end] != '\n')
                    ++end;
                const QByteArray value = csv.mid(i, end - i);
                i = end;
                if (value.isEmpty())
                    fields << QVariant();
                else if (header)
                    fields << QVariant(QString::fromUtf8(value));
                else
                    fields << QVariant(value.toInt());
            }
            if (i < n && csv[i] == ',') {
                ++i;
                continue;
            }
            if (i < n && csv[i] == '\n')
                ++i;
            break;
        }
        if (header) {
            header = false;
            continue;
        }
        if (fields.size() != 4) {
            if (error)
                *error = QStringLiteral("mdb-export: a row of %1 fields").arg(fields.size());
            return false;
        }
        row(StoredRow{fields[0], fields[1], fields[2], fields[3]});
    }
    return true;
}

inline bool forEachMdbExportRow(const QString& path, const RowSink& row, QString* error) {
    QString failure;
    const QByteArray csv =
        runTool(QStringLiteral("mdb-export"), {path, QStringLiteral("bible")}, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    return parseMdbExport(csv, row, error);
}

// Every row of table bible in stored order, as mdb-export reads it.
inline QList<StoredRow> rowsByMdbExport(const QString& path, QString* error = nullptr) {
    QList<StoredRow> rows;
    if (!forEachMdbExportRow(
            path, [&](const StoredRow& r) { rows << r; }, error))
        return {};
    return rows;
}

// ---- mdb-reader ------------------------------------------------------------------------------

// The folder of the pinned mdb-reader install (tests/jet/readers' lock file), which
// scripts/install-deps fills.
inline QString mdbReaderFolder() {
    return QStringLiteral(KORV_JET_READERS_DIR);
}

inline QString mdbReaderMissing() {
    if (outsideProgram(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not installed (Debian's package nodejs)");
    const QString module = mdbReaderFolder() + QStringLiteral("/node_modules/mdb-reader");
    if (!QFileInfo(buildMachinePath(module) + QStringLiteral("/package.json")).isFile())
        return QStringLiteral("mdb-reader is not installed at %1 (scripts/install-deps "
                              "installs it)")
            .arg(module);
    return {};
}

// What mdb-reader says of table bible: its row count, columns (name and type) and the
// database's table names, system tables included.
struct MdbReaderTable {
    qint64 rowCount = -1;
    QStringList columns; // "BOOK long", ...
    QStringList tables;
    QList<StoredRow> rows;
};

// Calls row for every row mdb-reader reads (table, when given, gets the rest).
inline bool forEachMdbReaderRow(const QString& path, const RowSink& row, MdbReaderTable* table,
                                QString* error) {
    QString failure;
    const QByteArray out =
        runTool(QStringLiteral("node"),
                {QStringLiteral(KORV_SOURCE_DIR "/tests/readers/mdb-reader-rows.mjs"),
                 mdbReaderFolder(), path},
                &failure);
    if (!failure.isEmpty() || out.isEmpty()) {
        if (error)
            *error = failure.isEmpty() ? QStringLiteral("mdb-reader printed nothing") : failure;
        return false;
    }
    qsizetype start = 0;
    bool head = true;
    while (start < out.size()) {
        qsizetype end = out.indexOf('\n', start);
        if (end < 0)
            end = out.size();
        const QByteArray line = out.mid(start, end - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        const QJsonDocument json = QJsonDocument::fromJson(line);
        if (head) {
            head = false;
            if (!table)
                continue;
            const QJsonObject o = json.object();
            table->rowCount = o.value(QStringLiteral("rowCount")).toInteger(-1);
            for (const QJsonValue& c : o.value(QStringLiteral("columns")).toArray())
                table->columns << c.toObject().value(QStringLiteral("name")).toString() + u' ' +
                                      c.toObject().value(QStringLiteral("type")).toString();
            for (const QJsonValue& t : o.value(QStringLiteral("tables")).toArray())
                table->tables << t.toString();
            continue;
        }
        const QJsonArray a = json.array();
        const auto number = [](const QJsonValue& v) {
            return v.isNull() ? QVariant() : QVariant(v.toInt());
        };
        row(StoredRow{number(a[0]), number(a[1]), number(a[2]),
                      a[3].isNull() ? QVariant() : QVariant(a[3].toString())});
    }
    return true;
}

inline MdbReaderTable readByMdbReader(const QString& path, QString* error = nullptr) {
    MdbReaderTable result;
    forEachMdbReaderRow(
        path, [&](const StoredRow& r) { result.rows << r; }, &result, error);
    return result;
}

// mdb-export prints at most this many bytes of a text (its buffer for a value, in UTF-8).
constexpr qsizetype kMdbExportTextBytes = 199999;

// The row as mdb-export shows it: an empty text as a null, each surrogate as "?", a text cut
// after kMdbExportTextBytes bytes of UTF-8 (at the end of a whole character).
inline StoredRow mdbExportShows(StoredRow row) {
    if (!row.text.isNull()) {
        QString text = row.text.toString();
        for (QChar& c : text) {
            if (c.isSurrogate())
                c = u'?';
        }
        if (text.size() * 3 > kMdbExportTextBytes) {
            qsizetype bytes = 0, keep = 0;
            for (; keep < text.size(); ++keep) {
                const char16_t c = text[keep].unicode();
                const qsizetype width = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
                if (bytes + width > kMdbExportTextBytes)
                    break;
                bytes += width;
            }
            text.truncate(keep);
        }
        row.text = text.isEmpty() ? QVariant() : QVariant(text);
    }
    return row;
}

// What the outside readers need and do not find; empty when both are there.
inline QString outsideReadersMissing() {
    const QString tools = mdbToolsMissing();
    return tools.isEmpty() ? mdbReaderMissing() : tools;
}

// A row's fingerprint: equal rows (as operator== says) give equal fingerprints.
inline QByteArray fingerprint(const StoredRow& r) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QVariant& v : {r.book, r.chapter, r.verse}) {
        const qint64 n = v.isNull() ? Q_INT64_C(0x100000000) : qint64(v.toInt());
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&n), sizeof n));
    }
    hash.addData(r.text.isNull() ? QByteArrayView("N") : QByteArrayView("T"));
    const QString text = r.text.toString();
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                                text.size() * qsizetype(sizeof(char16_t))));
    return hash.result().left(12);
}

// ---- SQLite ----------------------------------------------------------------------------------

inline void forEachSqliteRow(const QString& path, const RowSink& row,
                             const QString& where = QString()) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("outside-read-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qWarning() << "cannot open" << path << db.lastError().text();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT BOOK, CHAPTER, VERSE, BIBLETEXT FROM bible %1 ORDER BY "
                                   "rowid")
                        .arg(where)))
            qWarning() << "cannot read" << path << q.lastError().text();
        while (q.next()) {
            const auto value = [&](int i) {
                const QVariant v = q.value(i);
                return v.isNull() ? QVariant()
                       : i < 3    ? QVariant(v.toInt())
                                  : QVariant(v.toString());
            };
            row(StoredRow{value(0), value(1), value(2), value(3)});
        }
    }
    QSqlDatabase::removeDatabase(name);
}

inline QList<StoredRow> rowsBySqlite(const QString& path, const QString& where = QString()) {
    QList<StoredRow> rows;
    forEachSqliteRow(
        path, [&](const StoredRow& r) { rows << r; }, where);
    return rows;
}

// Compares the rows of the Jet file jet, as both outside readers read them (mdb-export as
// far as it can show them), with the rows of the SQLite file expected, in stored order; also
// mdb-count's and mdb-reader's row counts. Empty when they agree, else the first difference.
// Holds a fingerprint a row, not the rows: a bible of any size.
inline QString jetRowsDiffer(const QString& jet, const QString& expected) {
    QList<QByteArray> exact, shown;
    forEachSqliteRow(expected, [&](const StoredRow& r) {
        exact << fingerprint(r);
        shown << fingerprint(mdbExportShows(r));
    });
    const auto expectedRow = [&](qsizetype i) {
        const QList<StoredRow> rows = rowsBySqlite(
            expected,
            QStringLiteral("WHERE rowid = (SELECT rowid FROM bible ORDER BY rowid LIMIT 1 "
                           "OFFSET %1)")
                .arg(i));
        return rows.isEmpty() ? QStringLiteral("none") : describeRow(rows.first());
    };
    // Compares a reader's rows one by one as they come.
    struct Comparison {
        const QList<QByteArray>* wanted;
        qsizetype count = 0;
        qsizetype differs = -1;
        QString found;
        void take(const StoredRow& r, const QByteArray& print) {
            if (differs < 0 && (count >= wanted->size() || print != wanted->at(count))) {
                differs = count;
                found = describeRow(r);
            }
            ++count;
        }
    };
    const auto verdict = [&](const QString& reader, const Comparison& c) -> QString {
        if (c.differs >= 0 && c.differs < c.wanted->size())
            return QStringLiteral("%1, row %2: %3, expected %4")
                .arg(reader)
                .arg(c.differs)
                .arg(c.found, expectedRow(c.differs));
        if (c.count != c.wanted->size())
            return QStringLiteral("%1: %2 rows, expected %3")
                .arg(reader)
                .arg(c.count)
                .arg(c.wanted->size());
        return {};
    };
    QString error;
    Comparison exported{&shown, 0, -1, {}};
    if (!forEachMdbExportRow(
            jet, [&](const StoredRow& r) { exported.take(r, fingerprint(r)); }, &error))
        return error;
    if (QString d = verdict(QStringLiteral("mdb-export"), exported); !d.isEmpty())
        return d;
    const QByteArray count =
        runTool(QStringLiteral("mdb-count"), {jet, QStringLiteral("bible")}, &error).trimmed();
    if (!error.isEmpty())
        return error;
    if (count.toLongLong() != exact.size())
        return QStringLiteral("mdb-count: %1 rows, expected %2")
            .arg(QString::fromLatin1(count))
            .arg(exact.size());
    Comparison read{&exact, 0, -1, {}};
    MdbReaderTable table;
    if (!forEachMdbReaderRow(
            jet, [&](const StoredRow& r) { read.take(r, fingerprint(r)); }, &table, &error))
        return error;
    if (table.rowCount != exact.size())
        return QStringLiteral("mdb-reader: the table says %1 rows, expected %2")
            .arg(table.rowCount)
            .arg(exact.size());
    return verdict(QStringLiteral("mdb-reader"), read);
}

// A file SQLite opens that holds the rows of the bible database at path in stored order:
// path itself for an SQLite file; for a Jet file a copy made from mdb-export's rows (made
// again when the file changed). An empty text when the file cannot be read so.
inline QString sqliteView(const QString& path) {
    if (!isJetFile(path))
        return path;
    static QTemporaryDir folder;
    static QHash<QByteArray, QString> copies; // by the content's SHA-1
    static int counter = 0;
    QFile content(path);
    if (!content.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(&content);
    const QByteArray key = sha1.result();
    if (const auto it = copies.constFind(key); it != copies.constEnd())
        return *it;
    // mdb-reader, which reads every text as stored, when it is installed
    QString error;
    const bool exact = mdbReaderMissing().isEmpty();
    static bool warned = false;
    if (!exact && !std::exchange(warned, true))
        qWarning() << "reading Jet files with mdb-export, which shows empty texts as nulls and "
                      "characters outside the BMP as \"??\":"
                   << mdbReaderMissing();
    const QList<StoredRow> rows =
        exact ? readByMdbReader(path, &error).rows : rowsByMdbExport(path, &error);
    if (!error.isEmpty()) {
        qWarning() << "cannot read" << path << "through an outside reader:" << error;
        return {};
    }
    const QString file = folder.filePath(QStringLiteral("view-%1.sqlite").arg(++counter));
    const QString name = QStringLiteral("outside-view-%1").arg(counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "CREATE TABLE bible (BOOK INTEGER, CHAPTER INTEGER, VERSE INTEGER, BIBLETEXT TEXT)"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO bible VALUES (?, ?, ?, ?)"));
        for (const StoredRow& r : rows) {
            const auto integer = [](const QVariant& v) {
                return v.isNull() ? QVariant(QMetaType(QMetaType::Int)) : v;
            };
            q.bindValue(0, integer(r.book));
            q.bindValue(1, integer(r.chapter));
            q.bindValue(2, integer(r.verse));
            q.bindValue(3, r.text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.text);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    copies.insert(key, file);
    return file;
}

} // namespace korv::test
