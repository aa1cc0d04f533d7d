#pragma once
// Shared helpers of the target tests: a data folder as an installation has it, a template,
// the rows of a bible database, and a snapshot of a folder to prove it did not change.

#include "base/DatabaseSettings.h"
#include "conversion/TemplateDatabase.h"
#include "tests/OutsideReaders.h"
#include "tests/support/BibleImportRun.h"
#include "tests/support/HostInstallation.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QMap>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <QVariant>

#include <atomic>

namespace korv::test {

struct Row {
    QVariant book, chapter, verse;
    QString text;
    bool operator==(const Row& other) const {
        return book == other.book && chapter == other.chapter && verse == other.verse &&
               text == other.text;
    }
};

inline QVariant null() {
    return QVariant(QMetaType(QMetaType::Int));
}

inline Row row(QVariant book, QVariant chapter, QVariant verse, QString text) {
    return Row{std::move(book), std::move(chapter), std::move(verse), std::move(text)};
}

inline QString describe(const Row& r) {
    const auto number = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("null") : v.toString();
    };
    return QStringLiteral("%1/%2/%3 \"%4\"")
        .arg(number(r.book), number(r.chapter), number(r.verse), r.text);
}

// Every row of table bible in the order it was written (a Jet file as mdb-export reads it).
inline QList<Row> readRows(const QString& databasePath, const QString& where = QString()) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("test-read-%1").arg(++counter);
    QList<Row> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(sqliteView(databasePath));
        if (!db.open())
            qWarning() << "cannot open" << databasePath << db.lastError().text();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT BOOK, CHAPTER, VERSE, BIBLETEXT FROM bible %1 ORDER BY "
                                   "rowid")
                        .arg(where)))
            qWarning() << "cannot read" << databasePath << q.lastError().text();
        while (q.next()) {
            const auto integer = [&](int i) {
                const QVariant v = q.value(i);
                return v.isNull() ? null() : QVariant(v.toInt());
            };
            rows << Row{integer(0), integer(1), integer(2), q.value(3).toString()};
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Name -> SHA-1 of the content of every file below folder (folders as "<dir>").
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            result[name] = "<dir>";
            continue;
        }
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            result[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        else
            result[name] = "<unreadable>";
    }
    return result;
}

// The ODBC path runs through unixODBC with the SQLite3 ODBC driver registered.
// On Windows the SQLite3 ODBC driver must be installed in Windows itself: under wine, odbc32
// hands the connection to the build machine's unixODBC, whose driver cannot open a Windows path.
inline bool odbcSqliteAvailable() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return false;
#ifdef Q_OS_WIN
    return QSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\SQLite3"),
                     QSettings::NativeFormat)
        .contains(QStringLiteral("Driver"));
#else
    QFile ini(QStringLiteral("/etc/odbcinst.ini"));
    return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[SQLite3]");
#endif
}

using korvtest::consoleText;

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A data folder as an installation has it: Admin/Database with its marker, HolyBibles, utils.
inline QString makeDataFolder(const QString& root) {
    return korvtest::makeHostInstallation(root, QStringLiteral("data"));
}

// The template the build makes: a blank Jet database.
inline QString makeTemplate(const QString& root) {
    const QString path = root + QStringLiteral("/structure.mdb");
    makeTemplateDatabase(path);
    return path;
}

// An SQLite template, for the tests of the SQLite and ODBC stores.
inline QString makeSqliteTemplate(const QString& root) {
    const QString path = root + QStringLiteral("/structure-sqlite.mdb");
    makeSqliteTemplateDatabase(path);
    return path;
}

inline DatabaseSettings sqliteStore() {
    return DatabaseSettings{DatabaseSettings::sqliteDriver(), {}};
}

// The settings of a store named as the tests' data rows name it: "JET", "QSQLITE", or
// "QODBC" (through the SQLite3 ODBC driver), and the template it takes.
inline DatabaseSettings storeNamed(const QString& driver) {
    if (driver == DatabaseSettings::odbcDriver())
        return DatabaseSettings{driver, QStringLiteral("DRIVER={SQLite3};Database=%1")};
    return DatabaseSettings{driver, {}};
}

inline QString templateFor(const QString& driver, const QString& root) {
    return driver == DatabaseSettings::jetDriver() ? makeTemplate(root) : makeSqliteTemplate(root);
}

// Copies the files of a fixture folder into destination (made when missing).
inline void copyFixture(const QString& fixture, const QString& destination) {
    QDir().mkpath(destination);
    const QDir source(QStringLiteral(KORV_FIXTURES_DIR "/conversion/") + fixture);
    for (const QString& name : source.entryList(QDir::Files)) {
        QFile::remove(destination + u'/' + name);
        QVERIFY2(QFile::copy(source.filePath(name), destination + u'/' + name),
                 qPrintable(source.filePath(name)));
        QFile::setPermissions(destination + u'/' + name,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace korv::test
