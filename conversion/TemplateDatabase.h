#pragma once
// The template structure.mdb that every run copies. By default a blank Jet 4 database (the
// host's format) made by our own code, with the empty table bible(BOOK, CHAPTER, VERSE Long
// Integer, BIBLETEXT Memo). The SQLite store may use an SQLite template instead: table
// bible(BOOK INTEGER, CHAPTER INTEGER, VERSE INTEGER, BIBLETEXT TEXT), nulls allowed, an
// index on BOOK, CHAPTER, VERSE.

#include <QString>
#include <QStringList>

namespace korv {

// Writes a fresh Jet template at path, replacing a file that is there. Throws Error naming
// the file; an earlier file at path then stays as it was.
void makeTemplateDatabase(const QString& path);

// The same for an SQLite template.
void makeSqliteTemplateDatabase(const QString& path);

// The statements that make the SQLite template's table and index.
QStringList sqliteTemplateStatements();

// The template a run copies: structure.mdb beside the program (in programFolder, where an
// unpacked or installed copy keeps it), else in currentFolder (where the program was started).
// Throws Error(File) naming both places when neither holds it as a file.
QString findTemplateDatabase(const QString& programFolder, const QString& currentFolder);

} // namespace korv
