#pragma once
// What a source folder holds for each format: the check before a bible file is chosen, the list of
// bible files, and the name of the bible a file gives.

#include "sources/SourceFormat.h"

#include <QString>
#include <QStringList>

namespace korv {

// Every entry of the folder (files, folders, hidden and system entries, "." and ".."), bare
// names in the order the directory yields them. A missing or unreadable folder gives none.
QStringList listFolderEntries(const QString& folder);

// The pattern of a format's bible files: "*utf8.txt", "*.xml" or "b_*.txt".
QString bibleFilePattern(SourceFormat format);

// The entries matching the format's pattern (case-insensitive), bare names in directory order.
QStringList listBibleFiles(SourceFormat format, const QString& folder);

// True when the folder holds what the format needs: a file book_names.txt, its name in any
// case, and a verse file matching "*utf8.txt" (Unbound: book_names.txt alone is written into
// any folder whose book lists were loaded, so it says nothing of a bible), an entry matching
// "*.xml" (XML), an entry matching "b_*.txt" (bible database).
bool folderHoldsFormat(SourceFormat format, const QString& folder);
// True when the folder holds a file book_names.txt, its name in any case.
bool folderHoldsBookNames(const QString& folder);

// The first sub-folder of folder (by name, ignoring case; one level down) that holds what the
// format needs, as its bare name; empty when none does or the folder cannot be read.
QString subFolderHoldingFormat(SourceFormat format, const QString& folder);

// The name of the target database for a file-list entry: an Unbound entry without its last
// nine characters ("_utf8.txt"), any other entry without its extension (the last dot and what
// follows; a name without a dot stays whole).
QString bibleKeyFor(SourceFormat format, const QString& entry);

} // namespace korv
