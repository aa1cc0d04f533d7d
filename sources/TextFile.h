#pragma once
// Reading and writing the small text files of the program (book-name files, verse files
// read line by line, the conversion log).

// The pieces: decoding (TextDecoding.h), the line rules (TextLines.h), the notices about lines
// (TextNotices.h) and the file read line by line (TextFileLineReader.h); included here for the
// many that read or write a whole file.
#include "sources/TextDecoding.h"
#include "sources/TextFileLineReader.h"
#include "sources/TextLines.h"
#include "sources/TextNotices.h"

#include "base/Limits.h"
#include "base/Paths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korv {

// Reads the whole content of a file of at most maxSize bytes. Throws Error(File) naming the
// file and what failed (a larger file is refused before it is read).
QByteArray readFileBytes(const QString& path, qint64 maxSize = kMaxSourceBytes);

// Reads a whole text file (decodeTextBytes) and splits it as above. Throws Error(File) naming
// the file.
QStringList readTextFileLines(const QString& path, qint64 maxSize = kMaxSourceBytes);

// Replaces a file atomically with the given lines, each followed by CR LF, in UTF-8 without
// byte-order mark. Throws Error(File) naming the file; the old file then stays as it was.
void writeTextFileLines(const QString& path, const QStringList& lines);

// The same, but leaves the file alone (neither replaced nor flushed again) when current, the
// file's bytes as read a moment ago, already holds exactly what would be written. Returns
// whether the file was replaced.
bool writeTextFileLinesIfChanged(const QString& path, const QStringList& lines,
                                 const QByteArray& current);

// The same for a text that already holds its line ends.
void writeTextFile(const QString& path, const QString& text);

// The last part of a path (after the last / or \), for messages that name a file.
QString bareFileName(const QString& path);

} // namespace korv
