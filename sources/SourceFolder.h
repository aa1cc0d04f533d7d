#pragma once
// What a source folder holds: its entries, the files matching a format's pattern, the
// book-name file and the sub-folders a download may have unpacked the bible into. The rules of
// each format are its descriptor's (conversion/SourceFormat.h).

#include <QString>
#include <QStringList>

#include <functional>

namespace korv {

// True for the name of the hidden folder a zip is unpacked into before it takes its name
// (".kjv-unpacking-Ab12Cd"): what an unpacking that was killed leaves. Such a folder is never
// listed, proposed or taken as a source.
bool isUnpackingFolderName(const QString& name);
// The name of that folder for the unpack folder name base, with its six random characters
// as the pattern "XXXXXX".
QString unpackingFolderPattern(const QString& base);

// Every entry of the folder (files, folders, hidden and system entries, "." and ".."), bare
// names in the order the directory yields them, unpacking folders left out. A missing or
// unreadable folder gives none.
QStringList listFolderEntries(const QString& folder);

// The entries matching the wildcard pattern (letters compared without case), bare names in
// directory order, without "." and "..". A missing or unreadable folder, or none, gives none.
QStringList listFilesMatching(const QString& folder, const QString& pattern);

// True when the folder holds a file book_names.txt, its name in any case.
bool folderHoldsBookNames(const QString& folder);

// The first sub-folder of folder (by name, ignoring case; one level down) for which holds is
// true, as its bare name; empty when none is or the folder cannot be read.
QString firstSubFolder(const QString& folder, const std::function<bool(const QString&)>& holds);

} // namespace korv
