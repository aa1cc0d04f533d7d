/*
 * Translates between file names as the program shows them and the bytes they have on disk. On Unix
 * a name that is not valid UTF-8 is shown as Windows-1252, so encoding the shown name again need
 * not give its bytes back; fileSystemPath instead lists the folder and compares shown names.
 * openForReading and entryFacts take shown paths and resolve them that way first. On other systems
 * Qt's file classes get the path as it is.
 */
#include "base/FileNames.h"

#include "base/Errors.h"
#include "base/Paths.h"
#include "base/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#endif

using namespace Qt::StringLiterals;

namespace korv {

namespace {

#ifdef Q_OS_UNIX
bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A name's bytes for a message: printable ASCII as it is, every other byte as \xHH.
QString escapedBytes(const QByteArray& bytes) {
    QString out;
    for (const char ch : bytes) {
        // Where char is signed, byte 0xE9 would be -23; as uchar it is 233 and is written \xE9.
        const auto b = uchar(ch);
        if (b >= 0x20 && b < 0x7F)
            out += QLatin1Char(char(b));
        else
            out += u"\\x"_s + QString::number(b, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

// An entry for a message: the name as its bytes are, and how they are written.
ErrorText describedEntry(const FolderEntry& entry) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString name = utf8.decode(entry.bytes);
    if (!utf8.hasError())
        return ErrorText("EntryInUtf8", {name});
    return ErrorText("EntryInAnsi", {escapedBytes(entry.bytes)});
}

// A folder that cannot be opened gives an empty list, not an error. The list includes "." and
// "..", as readdir delivers them.
std::vector<FolderEntry> readEntries(const QByteArray& folder) {
    std::vector<FolderEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Copied at once, because the next readdir may overwrite d_name.
        const QByteArray bytes(entry->d_name);
        entries.push_back({bytes, shownFileName(bytes)});
    }
    return entries;
}
#endif

} // namespace

QString shownFileName(QByteArrayView bytes) {
    // Stateless makes a sequence cut off at the end of the name count as an error, so such a name
    // also falls through to Windows-1252.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString name = utf8.decode(bytes);
    if (!utf8.hasError())
        return name;
    return decodeWindows1252(bytes);
}

std::vector<FolderEntry> readFolderEntries(const QString& folder) {
#ifdef Q_OS_UNIX
    return readEntries(fileSystemPath(folder.isEmpty() ? u"."_s : folder));
#else
    std::vector<FolderEntry> entries;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return entries;
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted))
        entries.push_back({name.toUtf8(), name});
    return entries;
#endif
}

// Resolves the path from its end by recursion, as a folder's bytes must be known before it can be
// listed. For "/data/Bücher/a.txt" the ASCII "/data" is encoded directly, then "Bücher" is looked
// up in it, then "a.txt" in that folder. Throws Error(File) when a shown name fits two entries.
QByteArray fileSystemPath(const QString& path) {
#ifdef Q_OS_UNIX
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    const QString name = slash < 0 ? clean : clean.sliced(slash + 1);
    // A shown name that is ASCII is its own bytes; so is a path that is only a root.
    if (isAscii(clean) || name.isEmpty() || name == u"."_s || name == u".."_s)
        return QFile::encodeName(clean);
    // "é.txt" has the parent ".", "/é.txt" has "/", and "x/é.txt" has "x".
    const QString parent = slash < 0 ? u"."_s : slash == 0 ? u"/"_s : clean.first(slash);
    const QByteArray parentBytes = fileSystemPath(parent);
    const FolderEntry* found = nullptr;
    // Has to live until the return, since found points into it.
    const std::vector<FolderEntry> entries = readEntries(parentBytes);
    for (const FolderEntry& entry : entries) {
        if (entry.name != name)
            continue;
        // Two different byte names can look alike, such as "é" stored once as UTF-8 and once as a
        // single byte. Picking either could touch the wrong file.
        if (found)
            throw Error(ErrorKind::File,
                        ErrorText("TwoFilesOneName", {native(parent), name, describedEntry(*found),
                                                      describedEntry(entry)}));
        found = &entry;
    }
    // A bare name gets no "./" in front, and the root no second slash.
    const QByteArray joined = slash < 0            ? QByteArray()
                              : parentBytes == "/" ? "/"_ba
                                                   : parentBytes + '/';
    // Without a match, as for a file yet to be created, the name gets Qt's usual encoding.
    return joined + (found ? found->bytes : QFile::encodeName(name));
#else
    return path.toUtf8();
#endif
}

// Returns an empty string on success, else the system's or Qt's reason.
QString openForReading(QFile& file, const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray bytes = fileSystemPath(path);
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // AutoCloseHandle makes file the owner of the descriptor; if this open fails, it is still ours
    // to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
#endif
}

EntryFacts entryFacts(const QString& path) {
    EntryFacts facts;
#ifdef Q_OS_UNIX
    struct stat st {};
    // Follows links, so the facts describe the target. On any failure the facts keep their initial
    // values.
    if (::stat(fileSystemPath(path).constData(), &st) != 0)
        return facts;
    facts.exists = true;
    facts.isFile = S_ISREG(st.st_mode);
    facts.isFolder = S_ISDIR(st.st_mode);
    facts.size = qint64(st.st_size);
    // Whole milliseconds: 1 s and 500000000 ns give 1000 + 500 = 1500.
    facts.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                                    qint64(st.st_mtim.tv_nsec) / 1000000);
#else
    const QFileInfo info(path);
    facts.exists = info.exists();
    facts.isFile = info.isFile();
    facts.isFolder = info.isDir();
    // QFileInfo reports size 0 for a missing file, so -1 sets it apart from an empty one.
    facts.size = facts.exists ? info.size() : -1;
    facts.modified = info.lastModified();
#endif
    return facts;
}

} // namespace korv
