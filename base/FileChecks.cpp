/*
 * Looks at the entry behind a path, decides whether the program may write there or read from it,
 * and words the refusal. The two reason functions answer with an empty ErrorText for "go ahead",
 * and the two check functions turn any other answer into an Error of kind File. On Unix the paths
 * go through fileSystemPath, so the entry looked at is found by the same bytes that openForReading
 * uses.
 */
#include "base/FileChecks.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Paths.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace korv {

namespace {

#ifdef Q_OS_UNIX
// An empty result stands for a regular file. The kinds with a name of their own come first, so the
// last test catches only what is left over.
ErrorText kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return ErrorText("ReasonIsFolder");
    if (S_ISFIFO(mode))
        return ErrorText("ReasonIsPipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return ErrorText("ReasonIsDevice");
    if (S_ISSOCK(mode))
        return ErrorText("ReasonIsSocket");
    if (S_ISLNK(mode))
        return ErrorText("ReasonIsLink");
    if (!S_ISREG(mode))
        return ErrorText("ReasonNotRegular");
    return {};
}
#endif

// Rounded to whole MiB: 3000000 bytes / 1048576 = 2.86, shown as "3 MiB".
QString sizeText(qint64 bytes) {
    return u"%1 MiB"_s.arg(double(bytes) / double(1 << 20), 0, 'f', 0);
}

} // namespace

ErrorText unwritableEntryReason(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(fileSystemPath(path).constData(), &st) != 0)
        return {}; // nothing there (or a folder on the way is missing: opening will say so)
    // lstat describes the link itself, so a link to a regular file is refused too, and so is one
    // whose target is gone.
    if (S_ISLNK(st.st_mode))
        return ErrorText("ReasonLinkNotWritten");
    return kindOf(st.st_mode);
#else
    const QFileInfo info(path);
    // Must come before exists(), which follows a link: a link to a missing target would otherwise
    // pass as nothing there.
    if (info.isSymLink() || info.isJunction())
        return ErrorText("ReasonLinkNotWritten");
    if (!info.exists())
        return {};
    if (info.isDir())
        return ErrorText("ReasonIsFolder");
    if (!info.isFile())
        return ErrorText("ReasonNotRegular");
    return {};
#endif
}

void checkWritableEntry(const QString& path, const ErrorText& what) {
    const ErrorText reason = unwritableEntryReason(path);
    if (reason.isEmpty())
        return;
    throw Error(ErrorKind::File, ErrorText("CannotWriteEntry", {what, native(path), reason}));
}

ErrorText unreadableFileReason(const QString& path, qint64 maxSize) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(fileSystemPath(path).constData(), &st) != 0) {
        // stat reports ENOENT both for a missing name and for a link whose target is missing;
        // lstat succeeds only for the second.
        if (errno == ENOENT) {
            struct stat link {};
            if (::lstat(fileSystemPath(path).constData(), &link) == 0)
                return ErrorText("ReasonDanglingLink");
            return ErrorText("ReasonNoFile");
        }
        return ErrorText::verbatim(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (ErrorText kind = kindOf(st.st_mode); !kind.isEmpty())
        return kind;
    const qint64 size = qint64(st.st_size);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return ErrorText("ReasonNoFile");
    if (info.isDir())
        return ErrorText("ReasonIsFolder");
    if (!info.isFile())
        return ErrorText("ReasonNotRegular");
    const qint64 size = info.size();
#endif
    // A file of exactly maxSize bytes is still accepted.
    if (size > maxSize)
        return ErrorText("ReasonTooLarge", {sizeText(size), sizeText(maxSize)});
    return {};
}

void checkReadableFile(const QString& path, qint64 maxSize) {
    const ErrorText reason = unreadableFileReason(path, maxSize);
    if (reason.isEmpty())
        return;
    throw Error(ErrorKind::File, ErrorText("CannotReadFile", {native(path), reason}));
}

ErrorText writeFailureReason(const QFileDevice& file) {
    // Saved before any other call, since later calls may change errno.
    const int code = errno;
#ifdef Q_OS_WIN
    const DWORD last = GetLastError();
    if (last == ERROR_DISK_FULL || last == ERROR_HANDLE_DISK_FULL)
        return ErrorText("ReasonDiskFull");
#endif
    if (code == ENOSPC)
        return ErrorText("ReasonDiskFull");
#ifdef EDQUOT
    if (code == EDQUOT)
        return ErrorText("ReasonQuotaFull");
#endif
    const QString said = file.errorString();
    // Qt's text says nothing useful here, so the saved errno supplies the reason, unless it is 0
    // and has none to give.
    if (said.isEmpty() || said == u"Unknown error"_s)
        return ErrorText::verbatim(code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : said);
    return ErrorText::verbatim(said);
}

QString shortenedForMessage(const QString& name) {
    constexpr qsizetype head = 60, tail = 20;
    QString shortened;
    qsizetype start = 0;
    // Appends the part from start up to end. The limit is the length of the shortened form, 60 + 1
    // + 20 = 81: a part of 82 characters loses two and gains the ellipsis, while one of 81 stays
    // whole.
    const auto take = [&](qsizetype end) {
        const QStringView part = QStringView(name).sliced(start, end - start);
        if (part.size() > head + tail + 1)
            shortened += part.first(head).toString() + u'\u2026' + part.last(tail).toString();
        else
            shortened += part;
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'/' || name[i] == u'\\') {
            take(i);
            shortened += name[i];
            start = i + 1;
        }
    }
    // The last part has no separator after it to trigger the loop; after a trailing separator it
    // is empty and adds nothing.
    take(name.size());
    return shortened;
}

} // namespace korv
