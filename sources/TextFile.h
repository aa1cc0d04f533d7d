#pragma once
// Reading and writing the small text files of the program (book-name files, verse files
// read line by line, the conversion log).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korv {

// The name of the code page that stands for "the ANSI code page": the system code page on
// Windows, windows-1252 elsewhere.
QString ansiCodePageName();

// Decodes the bytes of a text file: as UTF-8 when they are valid UTF-8 (a leading byte-order
// mark is skipped), otherwise in the ANSI code page.
QString decodeTextBytes(const QByteArray& bytes);

// Splits decoded text into lines: a line ends at LF or CR LF, a CR on its own is dropped and
// the character 26 (Ctrl-Z) ends the text. Text after the last line end is one more line;
// a final line end does not start an empty line.
QStringList splitTextLines(const QString& text);

// Reads a whole text file and splits it as above. Throws Error(File) naming the file.
QStringList readTextFileLines(const QString& path);

// Replaces a file atomically with the given lines, each followed by CR LF, in UTF-8 without
// byte-order mark. Throws Error(File) naming the file; the old file then stays as it was.
void writeTextFileLines(const QString& path, const QStringList& lines);

// The same for a text that already holds its line ends.
void writeTextFile(const QString& path, const QString& text);

// folder + native separator + name, without doubling a separator the folder already ends in.
QString joinPath(const QString& folder, const QString& name);

} // namespace korv
