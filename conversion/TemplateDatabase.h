#pragma once
// The template structure.mdb that every run copies: an SQLite database with the table
// bible(BOOK INTEGER, CHAPTER INTEGER, VERSE INTEGER, BIBLETEXT TEXT), nulls allowed, and
// an index on BOOK, CHAPTER, VERSE for the duplicate lookup.

#include <QString>

namespace korv {

// Writes a fresh template at path, replacing a file that is there. Throws Error(File) or
// Error(Database) naming the file; an earlier file at path then stays as it was.
void makeTemplateDatabase(const QString& path);

// The template a run copies: structure.mdb beside the program (in programFolder, where an
// unpacked or installed copy keeps it), else in currentFolder (where the program was started).
// Throws Error(File) naming both places when neither holds it as a file.
QString findTemplateDatabase(const QString& programFolder, const QString& currentFolder);

} // namespace korv
