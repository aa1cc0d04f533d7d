#pragma once
// The files around a bible database: the template copy, the temporary file a run fills,
// its lock, the replace at the end, and the test whether another program holds a
// database open.

#include "base/ErrorTexts.h"

#include <QString>

namespace korv {

// "~$": the start of the name of a run's temporary file and of its lock file.
QString temporaryPrefix();

// The lock that guards a run of the target: "~$" + base name + ".lock" beside it.
QString lockPathFor(const QString& targetPath);

// Removes a database file and the journal files SQLite may keep beside it. Never throws.
void removeDatabaseFiles(const QString& path) noexcept;

// Removes the temporary files (and their locks) that runs which are no longer alive left
// in the folder. Files of a run that is still going on stay. Never throws.
void removeStaleTemporaries(const QString& folder) noexcept;

// What a template database is, by its first bytes.
enum class DatabaseKind { Jet, Sqlite, Other };

// The kind of the template at templatePath. Throws Error(File) naming it when it is missing,
// not a file or unreadable.
DatabaseKind templateKind(const QString& templatePath);

// Copies the template to a new file at destination (which must not exist yet). Throws
// Error(File) naming the template when it is missing or unreadable, or the destination when
// it cannot be written; a partial destination is removed.
void copyTemplate(const QString& templatePath, const QString& destination);

// An empty text when path is missing, is no SQLite database, or is not in use; else the
// message that another program holds it open or locked.
ErrorText databaseInUse(const QString& path);

// Moves from over to in one step, replacing an existing file. An empty text on success,
// else the reason.
QString replaceFile(const QString& from, const QString& to);

// Why name + extension cannot be a file name here and on Windows ("" when it can).
ErrorText unusableFileNameReason(const QString& name, const QString& extension);

// name with every character that cannot stand in a file name on Windows or here
// (\ / : * ? " < > | and control characters) replaced by "_".
QString fileNameSafe(const QString& name);

} // namespace korv
