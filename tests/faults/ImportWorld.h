#pragma once
// A whole installation in a temporary folder for the fault tests: a private copy of
// bible-import with its own settings file, a source folder, a Korvanelle data folder and a
// template database, plus the snapshots that show nothing was lost.

#include "tests/OutsideReaders.h"
#include "tests/support/BibleImportRun.h"
#include "tests/support/HostInstallation.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace korv::faults {

// The number of verse rows (BOOK > 0) of a bible database, or -1 when it cannot be read.
inline qint64 verseRows(const QString& database) {
    qint64 rows = -1;
    const QString name = QStringLiteral("count-") + database;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(korv::test::sqliteView(database));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM bible WHERE BOOK > 0")) && q.next())
                rows = q.value(0).toLongLong();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The arguments with the value of option replaced.
inline QStringList replacedOption(QStringList args, const QString& option, const QString& value) {
    args[args.indexOf(option) + 1] = value;
    return args;
}

// Every entry of a folder, with the bytes of each file ("<folder>" for a folder, and
// "<missing>" for the folder itself when it is gone or "<file>" + bytes when it is a file).
using Snapshot = QMap<QString, QByteArray>;

inline Snapshot snapshotOf(const QString& folder) {
    Snapshot shot;
    const QFileInfo info(folder);
    if (!info.exists()) {
        shot.insert(QStringLiteral("."), QByteArray("<missing>"));
        return shot;
    }
    if (!info.isDir()) {
        shot.insert(QStringLiteral("."), QByteArray("<file>") + readBytes(folder));
        return shot;
    }
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        shot.insert(entry.fileName(),
                    entry.isDir() ? QByteArray("<folder>") : readBytes(entry.filePath()));
    return shot;
}

// Names of the entries that differ between two snapshots, for a readable failure.
inline QString describeChange(const Snapshot& before, const Snapshot& after) {
    QStringList changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changes << QStringLiteral("removed ") + it.key();
        else if (after.value(it.key()) != it.value())
            changes << QStringLiteral("changed ") + it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changes << QStringLiteral("added ") + it.key();
    }
    return changes.join(QStringLiteral(", "));
}

using ImportRun = korvtest::ImportRun;

class ImportWorld {
public:
    ImportWorld() {
        if (!dir_.isValid())
            return;
        root = dir_.path();
        bin = root + QStringLiteral("/bin");
        source = root + QStringLiteral("/source");
        data = root + QStringLiteral("/data/");
        holyBibles = data + QStringLiteral("HolyBibles");
        templatePath = root + QStringLiteral("/structure.mdb");
        importer = bin + QStringLiteral("/bible-import") + executableSuffix();
        settingsFile = bin + QStringLiteral("/bible-convertor.INI");
        QDir top(root);
        ok_ = top.mkpath(QStringLiteral("bin")) && top.mkpath(QStringLiteral("source"));
        korvtest::makeHostInstallation(root, QStringLiteral("data"));
        // A private copy of the program, so that its settings file is this world's own.
        ok_ = ok_ && QFile::copy(korvtest::builtBibleImport(), importer) &&
              QFile::setPermissions(importer, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        korvtest::copyBuiltTemplate(templatePath);
        settingsBytes = "[Settings]\r\nTaal=NL\r\nKorvanelleDataFolder=" +
                        QDir::toNativeSeparators(data).toUtf8() + "\r\n";
        ok_ = ok_ && writeBytes(settingsFile, settingsBytes);
    }

    bool isValid() const { return ok_; }

    // Every later run writes an SQLite file (from the Jet template, whose table the SQLite
    // store makes itself), as the settings file's [Database] Driver=QSQLITE says.
    bool useSqliteStore() {
        settingsBytes += "[Database]\r\nDriver=QSQLITE\r\n";
        return writeBytes(settingsFile, settingsBytes);
    }

    static QString executableSuffix() {
#ifdef Q_OS_WIN
        return QStringLiteral(".exe");
#else
        return QString();
#endif
    }

    // Copies a fixture of tests/fixtures/faults into the source folder.
    bool addFixture(const QString& relative, const QString& asName = QString()) const {
        const QString from = QStringLiteral(KORV_FIXTURES_DIR "/faults/") + relative;
        const QString to =
            source + u'/' + (asName.isEmpty() ? QFileInfo(relative).fileName() : asName);
        QFile::remove(to);
        return QFile::copy(from, to) &&
               QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // An Unbound verse file of the given number of verses, all in book 1.
    static QByteArray unboundBible(int verses, const QByteArray& title = "Generated Bible") {
        QByteArray text = "#name\t" + title + "\r\n#language\teng\r\n";
        text.reserve(verses * 120);
        for (int i = 0; i < verses; ++i) {
            text += "01O\t" + QByteArray::number(i / 50 + 1) + '\t' +
                    QByteArray::number(i % 50 + 1) + "\t\t" + QByteArray::number(i * 10) +
                    "\tAnd the word went on, verse after verse, as far as the eye could see.\r\n";
        }
        return text;
    }

    QStringList arguments(const QString& format, const QString& file) const {
        return {QStringLiteral("--format"),       format,
                QStringLiteral("--source"),       source,
                QStringLiteral("--file"),         file,
                QStringLiteral("--data-folder"),  data,
                QStringLiteral("--template"),     templatePath,
                QStringLiteral("--abbreviation"), QStringLiteral("TST")};
    }

    // Runs the private bible-import to its end. modifier runs in the child before exec.
    ImportRun run(const QStringList& args, std::function<void()> modifier = {},
                  int timeoutMs = 300000) const {
        korvtest::ImportRunOptions options;
        options.program = importer;
        options.workingFolder = root;
        options.timeoutMs = timeoutMs;
        options.childModifier = std::move(modifier);
        ImportRun result = korvtest::runBibleImport(args, options);
        result.out = result.out.trimmed();
        result.err = result.err.trimmed();
        return result;
    }

    QString root, bin, source, data, holyBibles, templatePath, importer, settingsFile;
    QByteArray settingsBytes;

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

} // namespace korv::faults
