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
// zero-length text as a null (its output shows a value only when it has a length) and each
// half of a surrogate pair (a character outside the BMP) as "?" (it converts UCS-2, not
// UTF-16): mdbExportShows() turns an expected row into what mdb-export can show of it.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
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
#include <QVariant>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <memory>

namespace korv::test {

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
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("mdbtools' %1 is not installed (Debian's package mdbtools; "
                                  "scripts/install-deps installs it)")
                .arg(QString::fromLatin1(program));
    }
    return {};
}

// What program prints on stdout, or an empty array and error set.
inline QByteArray runTool(const QString& program, const QStringList& arguments, QString* error,
                          int timeoutMs = 600000) {
    QProcess process;
    process.start(program, arguments);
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

// mdb-export's CSV: fields separated by commas, text in double quotes with a quote doubled
// inside, a null as an empty unquoted field; the first line names the columns.
inline QList<StoredRow> parseMdbExport(const QByteArray& csv, QString* error) {
    QList<StoredRow> rows;
    qsizetype i = 0;
    const qsizetype n = csv.size();
    bool header = true;
    while (i < n) {
        QList<QVariant> fields;
        for (;;) {
            if (i < n && csv[i] == '"') {
                QByteArray text;
                ++i;
                for (;;) {
                    const qsizetype quote = csv.indexOf('"', i);
                    if (quote < 0) {
                        if (error)
                            *error = QStringLiteral("mdb-export: a quoted field without its end");
                        return {};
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
            return {};
        }
        rows << StoredRow{fields[0], fields[1], fields[2], fields[3]};
    }
    return rows;
}

// Every row of table bible in stored order, as mdb-export reads it.
inline QList<StoredRow> rowsByMdbExport(const QString& path, QString* error = nullptr) {
    const QByteArray csv =
        runTool(QStringLiteral("mdb-export"), {path, QStringLiteral("bible")}, error);
    if (csv.isEmpty())
        return {};
    return parseMdbExport(csv, error);
}

// ---- mdb-reader ------------------------------------------------------------------------------

// The folder of the pinned mdb-reader install: $KORV_MDB_READERS, else tests/jet/readers.
inline QString mdbReaderFolder() {
    const QString given = qEnvironmentVariable("KORV_MDB_READERS");
    return given.isEmpty() ? QStringLiteral(KORV_SOURCE_DIR "/tests/jet/readers") : given;
}

inline QString mdbReaderMissing() {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not installed (Debian's package nodejs)");
    const QString module = mdbReaderFolder() + QStringLiteral("/node_modules/mdb-reader");
    if (!QFileInfo(module + QStringLiteral("/package.json")).isFile())
        return QStringLiteral("mdb-reader is not installed at %1 (run npm ci in %2, as "
                              "scripts/install-deps does)")
            .arg(module, mdbReaderFolder());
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

inline MdbReaderTable readByMdbReader(const QString& path, QString* error = nullptr) {
    MdbReaderTable result;
    const QByteArray out =
        runTool(QStringLiteral("node"),
                {QStringLiteral(KORV_SOURCE_DIR "/tests/readers/mdb-reader-rows.mjs"),
                 mdbReaderFolder(), path},
                error);
    if (out.isEmpty())
        return result;
    const QList<QByteArray> lines = out.split('\n');
    const QJsonObject head = QJsonDocument::fromJson(lines.first()).object();
    result.rowCount = head.value(QStringLiteral("rowCount")).toInteger(-1);
    for (const QJsonValue& c : head.value(QStringLiteral("columns")).toArray())
        result.columns << c.toObject().value(QStringLiteral("name")).toString() + u' ' +
                              c.toObject().value(QStringLiteral("type")).toString();
    for (const QJsonValue& t : head.value(QStringLiteral("tables")).toArray())
        result.tables << t.toString();
    result.rows.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QJsonArray a = QJsonDocument::fromJson(lines[i]).array();
        const auto number = [](const QJsonValue& v) {
            return v.isNull() ? QVariant() : QVariant(v.toInt());
        };
        result.rows << StoredRow{number(a[0]), number(a[1]), number(a[2]),
                                 a[3].isNull() ? QVariant() : QVariant(a[3].toString())};
    }
    return result;
}

// The row as mdb-export shows it: an empty text as a null, each surrogate as "?".
inline StoredRow mdbExportShows(StoredRow row) {
    if (!row.text.isNull()) {
        QString text = row.text.toString();
        for (QChar& c : text) {
            if (c.isSurrogate())
                c = u'?';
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

// The first difference between rows and expected, or an empty text.
inline QString firstDifference(const QString& reader, const QList<StoredRow>& rows,
                               const QList<StoredRow>& expected) {
    for (qsizetype i = 0; i < std::min(rows.size(), expected.size()); ++i) {
        if (!(rows[i] == expected[i]))
            return QStringLiteral("%1, row %2: %3, expected %4")
                .arg(reader)
                .arg(i)
                .arg(describeRow(rows[i]), describeRow(expected[i]));
    }
    if (rows.size() != expected.size())
        return QStringLiteral("%1: %2 rows, expected %3")
            .arg(reader)
            .arg(rows.size())
            .arg(expected.size());
    return {};
}

// The first difference between the rows of the Jet file at path as both outside readers
// read them (mdb-export as far as it can show them) and expected, in stored order; also
// mdb-count's and mdb-reader's row counts. Empty when they agree.
inline QString jetRowsDiffer(const QString& path, const QList<StoredRow>& expected) {
    QString error;
    const QList<StoredRow> exported = rowsByMdbExport(path, &error);
    if (!error.isEmpty())
        return error;
    QList<StoredRow> shown;
    shown.reserve(expected.size());
    for (const StoredRow& row : expected)
        shown << mdbExportShows(row);
    if (QString d = firstDifference(QStringLiteral("mdb-export"), exported, shown); !d.isEmpty())
        return d;
    const QByteArray count =
        runTool(QStringLiteral("mdb-count"), {path, QStringLiteral("bible")}, &error).trimmed();
    if (!error.isEmpty())
        return error;
    if (count.toLongLong() != expected.size())
        return QStringLiteral("mdb-count: %1 rows, expected %2")
            .arg(QString::fromLatin1(count))
            .arg(expected.size());
    const MdbReaderTable table = readByMdbReader(path, &error);
    if (!error.isEmpty())
        return error;
    if (table.rowCount != expected.size())
        return QStringLiteral("mdb-reader: the table says %1 rows, expected %2")
            .arg(table.rowCount)
            .arg(expected.size());
    return firstDifference(QStringLiteral("mdb-reader"), table.rows, expected);
}

// ---- SQLite ----------------------------------------------------------------------------------

inline QList<StoredRow> rowsBySqlite(const QString& path, const QString& where = QString()) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("outside-read-%1").arg(++counter);
    QList<StoredRow> rows;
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
            rows << StoredRow{value(0), value(1), value(2), value(3)};
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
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
