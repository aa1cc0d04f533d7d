#pragma once
// Files whose names are bytes that are not UTF-8, as a zip made on Windows leaves them when it
// is unpacked on Linux. Qt cannot make such a name, so the tests write them by their bytes.

#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvtest {

// "SF_2009_FRE_LS_(LOUIS SEGOND FRAN\xC7AISE).xml": the name of a downloaded bible, with the
// letter Ç written in windows-1252.
inline const QByteArray kAnsiBibleName = "SF_2009_FRE_LS_(LOUIS SEGOND FRAN\xC7"
                                         "AISE).xml";
// The same name as the program shows it.
inline const QString kShownBibleName =
    QStringLiteral("SF_2009_FRE_LS_(LOUIS SEGOND FRANÇAISE).xml");

// Writes content to the file at path, given by its bytes. False where names are text
// (Windows) or the file cannot be written.
inline bool writeRawPath(const QByteArray& path, const QByteArray& content) {
#ifdef Q_OS_UNIX
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
    return ::close(fd) == 0 && written;
#else
    Q_UNUSED(path);
    Q_UNUSED(content);
    return false;
#endif
}

// Writes content to folder/name, name given by its bytes.
inline bool writeRawNamedFile(const QString& folder, const QByteArray& name,
                              const QByteArray& content) {
    return writeRawPath(QFile::encodeName(folder) + '/' + name, content);
}

// A file written by its bytes that is removed again when it goes (QTemporaryDir cannot remove
// what Qt cannot list).
class RawNamedFile {
public:
    RawNamedFile(const QString& folder, const QByteArray& name, const QByteArray& content)
        : RawNamedFile(QFile::encodeName(folder) + '/' + name, content) {}
    RawNamedFile(const QByteArray& path, const QByteArray& content)
        : path_(path), written_(writeRawPath(path_, content)) {}
    ~RawNamedFile() {
#ifdef Q_OS_UNIX
        ::unlink(path_.constData());
#endif
    }
    RawNamedFile(const RawNamedFile&) = delete;
    RawNamedFile& operator=(const RawNamedFile&) = delete;
    bool written() const {
        return written_;
    }

private:
    QByteArray path_;
    bool written_ = false;
};

} // namespace korvtest
