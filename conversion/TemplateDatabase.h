#pragma once
// The template structure.mdb that every run copies: an SQLite database with the table
// bible(BOOK INTEGER, CHAPTER INTEGER, VERSE INTEGER, BIBLETEXT TEXT), nulls allowed, and
// an index on BOOK, CHAPTER, VERSE for the duplicate lookup.

#include <QString>

namespace korv {

// Writes a fresh template at path, replacing a file that is there. Throws Error(File) or
// Error(Database) naming the file; an earlier file at path then stays as it was.
void makeTemplateDatabase(const QString& path);

} // namespace korv
