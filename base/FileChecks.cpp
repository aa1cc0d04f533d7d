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
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return u"it is a folder"_s;
    if (S_ISFIFO(mode))
        return u"it is a named pipe (FIFO), not a file"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"it is a device, not a file"_s;
    if (S_ISSOCK(mode))
        return u"it is a socket, not a file"_s;
    if (S_ISLNK(mode))
        return u"it is a symbolic link"_s;
    if (!S_ISREG(mode))
        return u"it is not a regular file"_s;
    return {};
}
#endif

QString sizeText(qint64 bytes) {
    return u"%1 MiB"_s.arg(double(bytes) / double(1 << 20), 0, 'f', 0);
}

} // namespace

QString unwritableEntryReason(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(fileSystemPath(path).constData(), &st) != 0)
        return {}; // nothing there (or a folder on the way is missing: opening will say so)
    if (S_ISLNK(st.st_mode))
        return u"it is a symbolic link, and nothing is written through a link"_s;
    return kindOf(st.st_mode);
#else
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return u"it is a symbolic link, and nothing is written through a link"_s;
    if (!info.exists())
        return {};
    if (info.isDir())
        return u"it is a folder"_s;
    if (!info.isFile())
        return u"it is not a regular file"_s;
    return {};
#endif
}

void checkWritableEntry(const QString& path, const QString& what) {
    const QString reason = unwritableEntryReason(path);
    if (reason.isEmpty())
        return;
    throw Error(ErrorKind::File,
                u"Cannot write %1 \"%2\": %3. Remove it or move it away, then try again."_s.arg(
                    what, native(path), reason));
}

QString unreadableFileReason(const QString& path, qint64 maxSize) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(fileSystemPath(path).constData(), &st) != 0) {
        if (errno == ENOENT) {
            struct stat link {};
            if (::lstat(fileSystemPath(path).constData(), &link) == 0)
                return u"it is a symbolic link to a file that does not exist"_s;
            return u"the file does not exist"_s;
        }
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (const QString kind = kindOf(st.st_mode); !kind.isEmpty())
        return kind;
    const qint64 size = qint64(st.st_size);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return u"the file does not exist"_s;
    if (info.isDir())
        return u"it is a folder"_s;
    if (!info.isFile())
        return u"it is not a regular file"_s;
    const qint64 size = info.size();
#endif
    if (size > maxSize)
        return u"it holds %1, more than the %2 a bible file may have"_s.arg(sizeText(size),
                                                                            sizeText(maxSize));
    return {};
}

void checkReadableFile(const QString& path, qint64 maxSize) {
    const QString reason = unreadableFileReason(path, maxSize);
    if (reason.isEmpty())
        return;
    throw Error(ErrorKind::File, u"Cannot read the file \"%1\": %2."_s.arg(native(path), reason));
}

} // namespace korv
