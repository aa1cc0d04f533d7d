#pragma once
// Reading and writing the small text files of the program (book-name files, verse files
// read line by line, the conversion log).

#include "base/AnsiCodePage.h" // ansiCodePageName, decodeAnsi, decodeWindows1252
#include "base/Paths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace korv {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut at the end).
bool isValidUtf8(QByteArrayView bytes);

// The bytes after the UTF-8 byte-order mark at their start. A mark repeated there (by a tool
// that added one to a file that had one already) is skipped as well.
QByteArrayView withoutUtf8ByteOrderMarks(QByteArrayView bytes);

// QString::fromUtf8(bytes) into out, whose storage is used again when it is out's alone.
void decodeUtf8Into(QByteArrayView bytes, QString& out);

// How the bytes of one text file were decoded; decided once for the whole file.
struct TextDecoding {
    enum class Encoding {
        Utf8,         // valid UTF-8 (or marked so; invalid bytes then repaired as below)
        Utf8Repaired, // UTF-8 but for a few bytes, each of which became U+FFFD
        Utf16LE,      // marked by the byte-order mark FF FE
        Utf16BE,      // marked by the byte-order mark FE FF
        Ansi,         // the ANSI code page
    };
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    // Where the decoded text holds a U+FFFD put in place of bytes that did not fit the
    // encoding (positions in the decoded text, in order).
    std::vector<qsizetype> replacements;
};

// Decodes the bytes of a text file, by one rule for the whole file:
//  - a byte-order mark says the encoding: UTF-8 (repeated marks skipped), UTF-16 LE or BE;
//  - else valid UTF-8 is UTF-8;
//  - else bytes holding at least 10 well-formed multi-byte UTF-8 sequences, with invalid
//    bytes at most 1 % of their non-ASCII bytes, are UTF-8 with each invalid byte as U+FFFD;
//  - only else the ANSI code page.
// how (when given) receives what was decided and where characters were replaced.
QString decodeText(QByteArrayView bytes, TextDecoding* how = nullptr);

// decodeText without the report.
QString decodeTextBytes(const QByteArray& bytes);

// The 1-based numbers of the lines that hold the given positions of text (positions in
// order). A line ends at LF; with loneCrEndsLine a CR not followed by LF ends one as well.
std::vector<qsizetype> lineNumbersAt(QStringView text, const std::vector<qsizetype>& positions,
                                     bool loneCrEndsLine);

// "line 7" / "lines 3, 9 and 12" / "lines 3, 9, 12 and 41 more": line numbers for a message.
QString lineListText(const std::vector<qsizetype>& lines, qsizetype shown = 10);

// What a run says about a file whose decoding replaced bytes ("" when none was): which lines
// now hold U+FFFD and why.
QString replacementNotice(const QString& fileName, QStringView text, const TextDecoding& how,
                          bool loneCrEndsLine);

// A text as a message quotes it: control characters written as \n, \t, \0 or \x.., so a
// quote is never cut or broken over lines.
QString quotedForMessage(QStringView text);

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

    // What the line rules did to this text, for the run to tell: a Ctrl-Z that ends the text
    // early ("the file ends at a Ctrl-Z on line 11; 39 further lines were not read"), and
    // CRs on their own that were dropped (so lines that a Mac or an old editor ended with CR
    // alone run together). Empty when neither happened (the CR part once the walk has come
    // to the end).
    QStringList notices() const;

private:
    QString text_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qsizetype lineNumber_ = 0;
    qsizetype loneCrCount_ = 0;
    std::vector<qsizetype> loneCrLines_; // the first few lines that held one
};

// A text file read line by line without holding it whole: the encoding is decided first by
// one pass over all its bytes (in pieces of 64 KiB; the rule of decodeText), then one line is
// decoded at a time. The lines follow TextLineReader's rules (LF or CR LF ends a line, a CR
// alone is dropped, Ctrl-Z ends the file), or with unboundLines those of the Unbound line
// store (CR LF, LF or a CR alone ends a line; Ctrl-Z is text). A file with a UTF-16
// byte-order mark is decoded whole. Both passes may be stopped by the user (Cancelled).
class TextFileLineReader {
public:
    // Throws Error(File) naming the file when it cannot be read.
    explicit TextFileLineReader(const QString& path, bool unboundLines = false);
    ~TextFileLineReader();
    TextFileLineReader(const TextFileLineReader&) = delete;
    TextFileLineReader& operator=(const TextFileLineReader&) = delete;

    bool next(QString& line);
    qsizetype lineNumber() const;
    double fractionRead() const;
    // The decoding's notice (lines that hold U+FFFD), then the line rules' (dropped CRs, a
    // Ctrl-Z that ended the file); the ones after the decoding's start with fileName.
    QStringList notices(const QString& fileName) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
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
