/*
 * Does the file work around a bible database: telling a template's kind, copying it, probing
 * whether a bible is held open, moving a finished file into place and judging file names. A
 * temporary database and its lock share one base name behind the prefix, and holding the lock is
 * what separates a live run from a dead one. Template and copy failures are thrown as Error, while
 * the probe, the move and the name test return an empty text when there is nothing to report.
 */
#include "conversion/DatabaseFiles.h"
#include "base/DataLayout.h"
#include "base/Paths.h"

#include "base/Errors.h"
#include "base/FileChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// The length is given as 16 so that the closing zero byte, which belongs to the header, takes part
// in the comparison.
constexpr QByteArrayView sqliteHeader("SQLite format 3\0", 16);

// A Jet database's first page: a version word, then the engine's name (Jet 3 and Jet 4 alike).
constexpr QByteArrayView jetName("Standard Jet DB\0", 16);

DatabaseKind kindOf(QByteArrayView start) {
    if (start.startsWith(sqliteHeader))
        return DatabaseKind::Sqlite;
    // The name stands behind the four-byte version word, so 4 + 16 = 20 bytes are needed. The size
    // is tested first because sliced must not reach past the end; a shorter or empty file falls
    // through to Other.
    if (start.size() >= 20 && start.sliced(4, 16) == jetName)
        return DatabaseKind::Jet;
    return DatabaseKind::Other;
}

bool startsLikeSqlite(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == sqliteHeader;
}

// Opens the template for reading, or throws naming it.
void openTemplate(QFile& source) {
    const QString& templatePath = source.fileName();
    const QFileInfo info(templatePath);
    // The tests run from the general to the particular, so a missing path, a folder and a file
    // without read permission each get their own message.
    if (!info.exists())
        throw Error(ErrorKind::File, ErrorText("TemplateMissing", {native(templatePath)}));
    if (!info.isFile())
        throw Error(ErrorKind::File, ErrorText("TemplateNotAFile", {native(templatePath)}));
    if (!source.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::File,
                    ErrorText("TemplateUnreadable", {native(templatePath), source.errorString()}));
}

bool isControlCharacter(QChar c) {
    return c.unicode() < 32 || c.unicode() == 127;
}

// The characters that cannot stand in a file name on Windows, and the separator here.
bool isForbiddenInFileName(QChar c) {
    return QStringView(u"\\/:*?\"<>|").contains(c);
}

bool isBusyError(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    // SQLITE_BUSY and SQLITE_LOCKED, with or without extended codes
    bool ok = false;
    const int value = code.toInt(&ok);
    // Extended codes keep the primary code in the low byte: 261 is 0x105, and 0x105 & 0xff gives
    // 5, busy. The message text is searched only when the number does not settle it.
    if (ok && ((value & 0xff) == 5 || (value & 0xff) == 6))
        return true;
    const QString text = error.text();
    return text.contains(u"locked"_s, Qt::CaseInsensitive) ||
           text.contains(u"busy"_s, Qt::CaseInsensitive);
}

} // namespace

QString temporaryPrefix() {
    return DataLayout::temporaryPrefix();
}

QString lockPathFor(const QString& targetPath) {
    return DataLayout::lockBeside(targetPath);
}

void removeDatabaseFiles(const QString& path) noexcept {
    for (const QString& suffix : {QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        const QString file = path + suffix;
        // The empty suffix stands for the database itself. A folder that happens to have one of
        // these names is left alone.
        if (QFileInfo(file).isFile())
            QFile::remove(file);
    }
}

void removeStaleTemporaries(const QString& folder) noexcept {
    const QDir dir(folder);
    const QString prefix = temporaryPrefix();
    QStringList bases;
    // Both endings are listed, so a lock without its database, or a database without its lock, is
    // found too; a pair yields one base.
    const QStringList entries =
        dir.entryList({prefix + u"*.mdb"_s, prefix + u"*.lock"_s}, QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        // With the prefix "~$", "~$Luther.mdb" loses 4 characters at the end and "~$Luther.lock"
        // 5, and both give "Luther".
        const QString base = entry.chopped(entry.endsWith(u".mdb"_s) ? 4 : 5).mid(prefix.size());
        if (!bases.contains(base))
            bases << base;
    }
    for (const QString& base : bases) {
        QLockFile lock(dir.filePath(prefix + base + u".lock"_s));
        // Zero switches off staleness by age. Otherwise the lock of a long run could be taken for
        // abandoned after the default 30 seconds; now only a lock whose process is gone counts as
        // stale.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // a run that is still alive
        // The database goes while the lock is still held, so no new run can claim the name in
        // between. Unlocking then removes the lock file itself.
        removeDatabaseFiles(dir.filePath(prefix + base + u".mdb"_s));
        lock.unlock();
    }
}

DatabaseKind templateKind(const QString& templatePath) {
    QFile source(templatePath);
    openTemplate(source);
    return kindOf(source.read(20));
}

void copyTemplate(const QString& templatePath, const QString& destination) {
    QFile source(templatePath);
    openTemplate(source);

    // Unbuffered, so that a failed write reports its own reason (a full disk, say).
    QFile target(destination);
    // NewOnly makes the open fail when the destination exists, so a file already there is never
    // overwritten, nor removed by the cleanup below.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw Error(ErrorKind::File, ErrorText("TargetNotCreated",
                                               {native(destination), writeFailureReason(target)}));
    const auto fail = [&](ErrorText message) {
        // Closed first because Windows does not delete a file that is open. The lambda always
        // throws, so the copy loop never continues after it.
        target.close();
        QFile::remove(destination);
        throw Error(ErrorKind::File, message);
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(buffer.data(), buffer.size());
        if (got < 0)
            fail(ErrorText("TemplateUnreadable", {native(templatePath), source.errorString()}));
        if (got == 0)
            break;
        if (target.write(buffer.constData(), got) != got)
            fail(ErrorText("TemplateNotCopied",
                           {native(QFileInfo(destination).path()), writeFailureReason(target)}));
    }
    target.close();
}

ErrorText databaseInUse(const QString& path) {
    if (!QFileInfo(path).isFile() || !startsLikeSqlite(path) ||
        !QSqlDatabase::isDriverAvailable(u"QSQLITE"_s))
        return {};
    // Connection names are global to the process, so each probe takes a fresh number; the counter
    // is atomic for calls from several threads.
    static std::atomic<quint64> counter{0};
    const QString name = u"korv-probe-%1"_s.arg(++counter);
    ErrorText message;
    {
        // The connection and its query must be destroyed before removeDatabase below, hence the
        // inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        // mode=rw: never creates a file when the bible was removed meanwhile
        db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=250"_s);
        // The full encoding keeps characters such as # or % in the path from being read as URI
        // syntax.
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            u"?mode=rw"_s);
        if (db.open()) {
            QSqlQuery q(db);
            // An exclusive transaction fails as busy while another connection holds a conflicting
            // lock, after waiting up to 250 ms. Any other failure leaves the message empty.
            if (!q.exec(u"BEGIN EXCLUSIVE"_s)) {
                if (isBusyError(q.lastError()))
                    message = ErrorText("BibleInUse", {native(path)});
            } else {
                q.exec(u"ROLLBACK"_s);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return message;
}

QString replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    // Both paths must lie on one volume; a move across volumes comes back as an error text.
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(),
                            QFileInfo(to).filesystemFilePath(), error);
    if (!error)
        return {};
    return QString::fromStdString(error.message());
}

ErrorText unusableFileNameReason(const QString& name, const QString& extension) {
    if (name.isEmpty())
        return ErrorText("NameEmpty");
    for (QChar c : name) {
        if (isControlCharacter(c))
            return ErrorText("NameControlCharacter");
        if (isForbiddenInFileName(c))
            return ErrorText("NameForbiddenCharacter", {c});
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return ErrorText("NameEndsInDot");
    // Windows reserves device names whatever follows the first dot, so "nul.old.mdb" is judged by
    // its stem "NUL".
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = [] {
        QStringList list{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
        for (int i = 1; i <= 9; ++i)
            list << u"COM%1"_s.arg(i) << u"LPT%1"_s.arg(i);
        return list;
    }();
    if (devices.contains(stem))
        return ErrorText("NameOfDevice", {stem});
    // The name is measured with the prefix because the temporary file carries it, and in UTF-8
    // bytes, where "ä" counts as two.
    if ((temporaryPrefix() + name + extension).toUtf8().size() > 255)
        return ErrorText("NameTooLong");
    return {};
}

QString fileNameSafe(const QString& name) {
    QString result = name;
    for (QChar& c : result) {
        if (isControlCharacter(c) || isForbiddenInFileName(c))
            c = u'_';
    }
    return result;
}

} // namespace korv
