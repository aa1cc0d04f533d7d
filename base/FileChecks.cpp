#include "base/FileChecks.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Paths.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#endif

using namespace Qt::StringLiterals;

namespace korv {

namespace {

#ifdef Q_OS_UNIX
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

QString sizeText(qint64 bytes) {
    return u"%1 MiB"_s.arg(double(bytes) / double(1 << 20), 0, 'f', 0);
}

} // namespace

ErrorText unwritableEntryReason(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(fileSystemPath(path).constData(), &st) != 0)
        return {}; // nothing there (or a folder on the way is missing: opening will say so)
    if (S_ISLNK(st.st_mode))
        return ErrorText("ReasonLinkNotWritten");
    return kindOf(st.st_mode);
#else
    const QFileInfo info(path);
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

} // namespace korv
