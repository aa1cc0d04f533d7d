#include "sources/SourceFolder.h"

#include "base/FileNames.h"
#include "sources/BookNameFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace korv {

namespace {

// The entries whose shown names match the wildcard pattern, letters compared without case
// (every entry for an empty pattern). Names that are not UTF-8 are listed too.
QStringList entriesMatching(const QString& folder, const QString& pattern) {
    if (folder.isEmpty())
        return {};
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const FolderEntry& entry : readFolderEntries(folder))
        if ((pattern.isEmpty() || match.match(entry.name).hasMatch()) &&
            !isUnpackingFolderName(entry.name))
            names.append(entry.name);
    return names;
}

const QString kUnpackingMark = QStringLiteral("-unpacking-");
constexpr qsizetype kUnpackingRandom = 6; // the XXXXXX of the pattern

} // namespace

bool isUnpackingFolderName(const QString& name) {
    const qsizetype mark = name.size() - kUnpackingRandom - kUnpackingMark.size();
    // the six characters are whatever the temporary folder was given
    return name.startsWith(u'.') && mark >= 2 &&
           QStringView(name).sliced(mark, kUnpackingMark.size()) == kUnpackingMark;
}

QString unpackingFolderPattern(const QString& base) {
    return u'.' + base + kUnpackingMark + QString(kUnpackingRandom, u'X');
}

QStringList listFolderEntries(const QString& folder) {
    return entriesMatching(folder, QString());
}

QStringList listFilesMatching(const QString& folder, const QString& pattern) {
    auto names = entriesMatching(folder, pattern);
    names.removeAll(QStringLiteral("."));
    names.removeAll(QStringLiteral(".."));
    return names;
}

bool folderHoldsBookNames(const QString& folder) {
    if (folder.isEmpty()) // no folder at all, not the current one
        return false;
    // found as the book lists will find it, whatever the case of its letters
    const QDir dir(folder);
    const QStringList found = findBookNameFiles(folder);
    return std::any_of(found.begin(), found.end(),
                       [&](const QString& name) { return QFileInfo(dir.filePath(name)).isFile(); });
}

QString firstSubFolder(const QString& folder, const std::function<bool(const QString&)>& holds) {
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : names) {
        if (!isUnpackingFolderName(name) && holds(dir.filePath(name)))
            return name;
    }
    return {};
}

} // namespace korv
