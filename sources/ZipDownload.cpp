#include "sources/ZipDownload.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/Limits.h"
#include "base/Paths.h"
#include "sources/SourceFolder.h"
#include "sources/TextFile.h"
#include "sources/ZipEntryNames.h"
#include "sources/ZipLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

constexpr int kMaxFolderTries = 999; // "kjv (2)" ... "kjv (999)"

// When this process started, as near as the program can tell: before any of its own
// unpacking folders was made.
const QDateTime processStart = QDateTime::currentDateTimeUtc();

// This process's unpacking folders while they are filled (never removed as leftovers, however
// the file system rounds their times).
QSet<QString>& ownUnpackingFolders() {
    static QSet<QString> folders;
    return folders;
}

// libzip, once openZip() has loaded it.
const ZipLibrary& lib() {
    return zipLibrary(QString());
}

struct Entry {
    zip_uint64_t index = 0;
    QString shownName; // as the zip names it, decoded, for messages
    QString path;      // relative, '/'-separated, cleaned
    bool isFolder = false;
    qint64 size = 0;
};

struct ZipCloser {
    void operator()(zip_t* archive) const { lib().discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { lib().close(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

ErrorText sizeText(qint64 bytes) {
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return ErrorText("SizeGiB", {bytes >> 30});
    return ErrorText("SizeBytes", {bytes});
}

QString shown(const QString& path) {
    return shortenedForMessage(native(path));
}

// The entry's name as text (see zipEntryName). libzip gives the stored bytes, and, read by
// the zip format's rule, the same bytes when the name is flagged as UTF-8 (or came from the
// Unicode path field) or pure ASCII, but their IBM 437 reading otherwise.
QString entryName(zip_t* archive, zip_uint64_t index) {
    const char* raw = lib().getName(archive, index, ZIP_FL_ENC_RAW);
    const char* strict = lib().getName(archive, index, ZIP_FL_ENC_STRICT);
    const QByteArrayView bytes(raw ? raw : "");
    const bool flaggedUtf8 = strict && bytes == QByteArrayView(strict);
    return zipEntryName(bytes, flaggedUtf8);
}

[[noreturn]] void refuse(const QString& zipPath, const QString& entry, const ErrorText& why) {
    throw Error(ErrorKind::File,
                ErrorText("ZipRefused", {shown(zipPath), shortenedForMessage(entry), why}));
}

[[noreturn]] void damaged(const QString& zipPath, const QString& entry, const ErrorValue& why) {
    throw Error(ErrorKind::File,
                ErrorText("ZipDamaged", {shown(zipPath), shortenedForMessage(entry), why}));
}

QByteArray nativeZipPath(const QString& path) {
#ifdef Q_OS_WIN
    return path.toUtf8(); // libzip takes UTF-8 names on Windows
#else
    return QFile::encodeName(path);
#endif
}

ZipHandle openZip(const QString& zipPath) {
    zipLibrary(zipPath); // refused here, naming the zip, when it cannot be loaded
    int code = 0;
    zip_t* archive =
        lib().open(nativeZipPath(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        lib().errorInitWithCode(&error, code);
        const QString why = QString::fromUtf8(lib().errorText(&error));
        lib().errorFini(&error);
        throw Error(ErrorKind::File, ErrorText("ZipUnreadable", {shown(zipPath), why}));
    }
    return ZipHandle(archive);
}

bool isLinkOrSpecial(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (lib().externalAttributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    const zip_uint32_t type = (attributes >> 16) & 0170000;
    return type != 0 && type != 0100000 && type != 0040000; // not a plain file or folder
}

// The cleaned relative path of an entry; refuses names that would leave the folder.
QString cleanEntryPath(const QString& zipPath, const QString& name) {
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':' && path[0].isLetter()))
        refuse(zipPath, name, ErrorText("ZipEntryAbsolute"));
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"."_s)
            continue;
        if (part == u".."_s)
            refuse(zipPath, name, ErrorText("ZipEntryClimbs"));
        const bool unusable = std::any_of(part.begin(), part.end(),
                                          [](QChar c) { return c.unicode() < 0x20 || c == u':'; });
        if (unusable)
            refuse(zipPath, name, ErrorText("ZipEntryBadName"));
        parts << part;
    }
    return parts.join(u'/');
}

std::vector<Entry> readEntries(zip_t* archive, const QString& zipPath, const ZipLimits& limits) {
    const zip_int64_t count = lib().entryCount(archive, 0);
    std::vector<Entry> entries;
    QSet<QString> paths;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        Entry entry;
        entry.index = index;
        entry.shownName = entryName(archive, index);
        zip_stat_t stat;
        lib().statInit(&stat);
        if (lib().statIndex(archive, index, ZIP_FL_ENC_RAW, &stat) != 0)
            damaged(zipPath, entry.shownName, QString::fromUtf8(lib().archiveError(archive)));
        entry.isFolder = entry.shownName.endsWith(u'/') || entry.shownName.endsWith(u'\\');
        entry.path = cleanEntryPath(zipPath, entry.shownName);
        if (isLinkOrSpecial(archive, index))
            refuse(zipPath, entry.shownName, ErrorText("ZipEntryLink"));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            refuse(zipPath, entry.shownName, ErrorText("ZipEntryEncrypted"));
        if (entry.path.isEmpty()) {
            if (entry.isFolder)
                continue; // "./": the folder itself
            refuse(zipPath, entry.shownName, ErrorText("ZipEntryNoName"));
        }
        if (!entry.isFolder) {
            entry.size = qint64(stat.size);
            const auto packed = qint64(stat.comp_size);
            if (entry.size > 0 && (packed <= 0 || entry.size > limits.ratio * packed))
                refuse(zipPath, entry.shownName,
                       ErrorText("ZipEntryBomb", {limits.ratio, entry.size, packed}));
            total += entry.size;
            if (entry.size < 0 || total > limits.totalBytes)
                refuse(zipPath, entry.shownName,
                       ErrorText("ZipEntryTooMuch", {sizeText(limits.totalBytes)}));
            if (paths.contains(entry.path.toCaseFolded()))
                refuse(zipPath, entry.shownName, ErrorText("ZipEntryTwice"));
            paths.insert(entry.path.toCaseFolded());
        }
        entries.push_back(entry);
    }
    return entries;
}

// Streams an entry to consume, which returns false to stop early. Checks the stated size.
template <typename Consume>
bool streamEntry(zip_t* archive, const QString& zipPath, const Entry& entry, Consume&& consume) {
    ZipFileHandle file(lib().openIndex(archive, entry.index, 0));
    if (!file)
        damaged(zipPath, entry.shownName, QString::fromUtf8(lib().archiveError(archive)));
    std::array<char, 1 << 16> buffer{};
    qint64 done = 0;
    for (;;) {
        // stopped here, an unpacking leaves nothing: its folder is a temporary one till the end
        throwIfCancelled(u"unpacking \"%1\""_s.arg(shown(zipPath)));
        const zip_int64_t got = lib().read(file.get(), buffer.data(), buffer.size());
        if (got < 0)
            damaged(zipPath, entry.shownName, QString::fromUtf8(lib().fileError(file.get())));
        if (got == 0)
            break;
        done += got;
        if (done > entry.size)
            damaged(zipPath, entry.shownName, ErrorText("ZipEntryLonger"));
        if (!consume(QByteArrayView(buffer.data(), qsizetype(got))))
            return false;
    }
    if (done != entry.size)
        damaged(zipPath, entry.shownName, ErrorText("ZipEntryShorter"));
    return true;
}

// The files an import writes beside its source: book_names.txt (when the source has none)
// and the conversion log.
bool writtenByAnImport(const QString& name) {
    return name.compare(u"book_names.txt"_s, Qt::CaseInsensitive) == 0 ||
           (name.startsWith(u"BibleConversion "_s) && name.endsWith(u".log"_s));
}

// True when folder holds exactly the zip's files and folders, each file with the content
// the zip gives it; besides them only the files an import of it wrote.
bool holdsExactly(zip_t* archive, const QString& zipPath, const QString& folder,
                  const std::vector<Entry>& entries) {
    QSet<QString> files, folders;
    for (const Entry& entry : entries) {
        (entry.isFolder ? folders : files).insert(entry.path);
        for (qsizetype slash = entry.path.indexOf(u'/'); slash > 0;
             slash = entry.path.indexOf(u'/', slash + 1))
            folders.insert(entry.path.left(slash));
    }
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    qsizetype seenFiles = 0, seenFolders = 0;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.filePath());
        if (info.isSymLink())
            return false;
        if (info.isDir()) {
            if (!folders.contains(relative))
                return false;
            ++seenFolders;
        } else if (files.contains(relative)) {
            ++seenFiles;
        } else if (!writtenByAnImport(info.fileName())) {
            return false;
        }
    }
    if (seenFiles != files.size() || seenFolders != folders.size())
        return false;
    for (const Entry& entry : entries) {
        if (entry.isFolder)
            continue;
        QFile file(root.filePath(entry.path));
        if (file.size() != entry.size || !file.open(QIODevice::ReadOnly))
            return false;
        bool same = true;
        streamEntry(archive, zipPath, entry, [&](QByteArrayView chunk) {
            same = file.read(chunk.size()) == chunk;
            return same;
        });
        if (!same)
            return false;
    }
    return true;
}

// Writes the entries into folder (the hidden folder of the unpacking, inside parent). A
// failure names the zip, the folder it is unpacked into and the entry: the hidden folder
// is gone by the time the message is read.
void writeEntries(zip_t* archive, const QString& zipPath, const QString& folder,
                  const QString& parent, const std::vector<Entry>& entries) {
    const QDir root(folder);
    for (const Entry& entry : entries) {
        const auto cannotWrite = [&](const ErrorValue& why) {
            throw Error(ErrorKind::File,
                        ErrorText("ZipCannotWrite", {shown(zipPath), shown(parent),
                                                     shortenedForMessage(entry.shownName), why}));
        };
        const QString path = root.filePath(entry.path);
        if (entry.isFolder) {
            if (!root.mkpath(entry.path))
                cannotWrite(ErrorText("ZipFolderNotMade"));
            continue;
        }
        if (!root.mkpath(QFileInfo(entry.path).path()))
            cannotWrite(ErrorText("ZipItsFolderNotMade"));
        // Unbuffered: a failed write says its own reason (a full disk) at once.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            cannotWrite(writeFailureReason(file));
        streamEntry(archive, zipPath, entry, [&](QByteArrayView chunk) {
            if (file.write(chunk.data(), chunk.size()) != chunk.size())
                cannotWrite(writeFailureReason(file));
            return true;
        });
        file.close();
    }
}

// The path of the zip's one file when that is a zip itself.
QString onlyZipIn(const std::vector<Entry>& entries) {
    QString only;
    for (const Entry& entry : entries) {
        if (entry.isFolder)
            continue;
        if (!only.isEmpty())
            return {};
        only = entry.path;
    }
    return only.endsWith(u".zip"_s, Qt::CaseInsensitive) ? only : QString();
}

// The zip's one top folder, when every entry lies inside it.
QString topFolder(const std::vector<Entry>& entries) {
    QString top;
    bool holdsMore = false;
    for (const Entry& entry : entries) {
        const qsizetype slash = entry.path.indexOf(u'/');
        const QString first = slash < 0 ? entry.path : entry.path.left(slash);
        if (slash < 0 && !entry.isFolder)
            return {}; // a file at the top
        if (top.isEmpty())
            top = first;
        else if (first != top)
            return {};
        holdsMore = true;
    }
    return holdsMore ? top : QString();
}

} // namespace

bool isZipFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.fileName().endsWith(u".zip"_s, Qt::CaseInsensitive);
}

QStringList listZipFiles(const QString& folder) {
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList zips;
    const QStringList names =
        dir.entryList({u"*.zip"_s}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : names) {
        if (isZipFile(dir.filePath(name)))
            zips << name;
    }
    std::sort(zips.begin(), zips.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return zips;
}

QString unpackFolderName(const QString& zipPath) {
    const QString name = QFileInfo(zipPath).fileName();
    QString base = name.endsWith(u".zip"_s, Qt::CaseInsensitive) ? name.chopped(4) : name;
    return base.isEmpty() ? u"zip"_s : base;
}

void removeUnpackingLeftovers(const QString& folder, const QString& base) noexcept {
    try {
        if (folder.isEmpty())
            return;
        const QDir dir(folder);
        const QStringList names =
            dir.entryList({base.isEmpty() ? u".*"_s : u"."_s + base + u"-unpacking-*"_s},
                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QString& name : names) {
            if (!isUnpackingFolderName(name))
                continue;
            const QString path = QDir::cleanPath(dir.filePath(name));
            const QFileInfo info(path);
            if (info.isSymLink() || !info.isDir() || ownUnpackingFolders().contains(path) ||
                info.lastModified().toUTC() >= processStart)
                continue;
            QDir(path).removeRecursively();
        }
    } catch (...) {
        // what cannot be removed now goes at a later start
    }
}

UnpackedZip unpackZip(const QString& zipPath, const QString& parentFolder,
                      const ZipLimits& limits) {
    const ZipHandle archive = openZip(zipPath);
    const std::vector<Entry> entries = readEntries(archive.get(), zipPath, limits);
    const QString parent =
        QDir::cleanPath(parentFolder.isEmpty() ? QFileInfo(zipPath).absolutePath() : parentFolder);
    const QString base = unpackFolderName(zipPath);
    const QString top = topFolder(entries);
    // What an earlier unpacking of this zip, killed on its way, left goes first.
    removeUnpackingLeftovers(parent, base);
    const QString inner = onlyZipIn(entries);
    const auto result = [&](const QString& folder, bool reused) {
        const QString source = top.isEmpty() ? folder : folder + u'/' + top;
        return UnpackedZip{native(folder), native(source), reused,
                           inner.isEmpty() ? QString() : native(folder + u'/' + inner)};
    };

    QString target;
    for (int n = 1; n <= kMaxFolderTries && target.isEmpty(); ++n) {
        const QString candidate = parent + u'/' + (n == 1 ? base : u"%1 (%2)"_s.arg(base).arg(n));
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink()) {
            target = candidate;
        } else if (info.isDir() && !info.isSymLink() &&
                   holdsExactly(archive.get(), zipPath, candidate, entries)) {
            return result(candidate, true);
        }
    }
    if (target.isEmpty())
        throw Error(ErrorKind::File, ErrorText("ZipNoFreeFolder", {shown(zipPath), shown(parent),
                                                                   base, kMaxFolderTries}));

    // Unpacked into a hidden folder first, which takes the name only when all went well.
    QTemporaryDir unpacking(parent + u'/' + unpackingFolderPattern(base));
    if (!unpacking.isValid())
        throw Error(ErrorKind::File,
                    ErrorText("ZipFolderReadOnly", {shown(zipPath), shown(parent)}));
    const QString ownFolder = QDir::cleanPath(unpacking.path());
    ownUnpackingFolders().insert(ownFolder);
    const auto forget = qScopeGuard([&] { ownUnpackingFolders().remove(ownFolder); });
    writeEntries(archive.get(), zipPath, unpacking.path(), parent, entries);
    QFile::setPermissions(unpacking.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther);
    if (!QDir().rename(unpacking.path(), target))
        throw Error(ErrorKind::File,
                    ErrorText("ZipTargetNotMade", {shown(zipPath), shown(target)}));
    unpacking.setAutoRemove(false);
    return result(target, false);
}

} // namespace korv
