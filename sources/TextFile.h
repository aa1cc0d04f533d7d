#pragma once
// Reading and writing the small text files of the program (book-name files, verse files
// read line by line, the conversion log).

#include "base/Paths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace korv {

// The name of the code page that stands for "the ANSI code page": the system code page on
// Windows ("windows-<number>"), windows-1252 elsewhere.
QString ansiCodePageName();

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut at the end).
bool isValidUtf8(QByteArrayView bytes);

// The bytes after the UTF-8 byte-order mark at their start. A mark repeated there (by a tool
// that added one to a file that had one already) is skipped as well.
QByteArrayView withoutUtf8ByteOrderMarks(QByteArrayView bytes);

// Decodes bytes as windows-1252, whatever the system's code page (by an exact table).
QString decodeWindows1252(QByteArrayView bytes);

// Decodes bytes in the ANSI code page (windows-1252 outside Windows, by an exact table).
QString decodeAnsi(QByteArrayView bytes);

// Decodes the bytes of a text file: as UTF-8 when they are valid UTF-8 (leading byte-order
// marks are skipped), otherwise in the ANSI code page.
QString decodeTextBytes(const QByteArray& bytes);

// Walks decoded text line by line: a line ends at LF or CR LF, a CR on its own is dropped and
// the character 26 (Ctrl-Z) ends the text. Text after the last line end is one more line;
// a final line end does not start an empty line. Lines are handed out one at a time, so a
// large file is never held twice as a list of strings.
class TextLineReader {
public:
    TextLineReader() = default;
    explicit TextLineReader(QString text);

    // The next line without its line end; false when the text is used up.
    bool next(QString& line);
    // 1-based number of the line handed out last (0 before the first).
    qsizetype lineNumber() const { return lineNumber_; }
    // How far the walk has come, in characters of the text, and the text's length (up to a
    // Ctrl-Z), for progress displays.
    qsizetype position() const { return pos_; }
    qsizetype size() const { return end_; }

private:
    QString text_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qsizetype lineNumber_ = 0;
};

// Splits decoded text into lines with the rules of TextLineReader.
QStringList splitTextLines(const QString& text);

// Reads the whole content of a file. Throws Error(File) naming the file and what failed.
QByteArray readFileBytes(const QString& path);

// Reads a whole text file (decodeTextBytes) and splits it as above. Throws Error(File) naming
// the file.
QStringList readTextFileLines(const QString& path);

// Replaces a file atomically with the given lines, each followed by CR LF, in UTF-8 without
// byte-order mark. Throws Error(File) naming the file; the old file then stays as it was.
void writeTextFileLines(const QString& path, const QStringList& lines);

// The same for a text that already holds its line ends.
void writeTextFile(const QString& path, const QString& text);

// The last part of a path (after the last / or \), for messages that name a file.
QString bareFileName(const QString& path);

} // namespace korv
