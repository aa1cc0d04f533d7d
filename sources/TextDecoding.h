#pragma once
// Decoding the bytes of a text file by one rule for the whole file: a byte-order mark, else
// UTF-8 (repaired where a few bytes are not), else the ANSI code page.

#include "base/AnsiCodePage.h" // ansiCodePageName, decodeAnsi, decodeWindows1252

#include <QByteArray>
#include <QString>

#include <vector>

namespace korv {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut at the end).
bool isValidUtf8(QByteArrayView bytes);

// The bytes after the UTF-8 byte-order mark at their start. A mark repeated there (by a tool
// that added one to a file that had one already) is skipped as well.
QByteArrayView withoutUtf8ByteOrderMarks(QByteArrayView bytes);

// What becomes of a byte-order mark at the start of the bytes: a text file's line keeps it as
// U+FEFF (a mark inside the file is a character), a verse text read by the XML parser drops it,
// as QString::fromUtf8 does.
enum class LeadingMark : bool { Kept, Dropped };

// QString::fromUtf8(bytes) into out, whose storage is used again when it is out's alone; a
// byte-order mark at the start kept or dropped as mark says.
void decodeUtf8Into(QByteArrayView bytes, QString& out, LeadingMark mark = LeadingMark::Kept);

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

} // namespace korv
