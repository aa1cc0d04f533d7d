#pragma once
// The bytes of UTF-8 as the text decoding looks at them: sequences checked one by one, a census
// of a text's non-ASCII bytes, decoding that repairs what is not UTF-8, and the tabs of a line.
// For the decoders and the text-format readers of this folder (TextDecoding,
// TextFileLineReader, UnboundReader, BibleDbReader).

#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

namespace korv {

// Skips whole words of eight ASCII bytes; returns the first byte of a word holding a byte of
// 0x80 or more, or of the last few bytes.
const uchar* skipAsciiWords(const uchar* p, const uchar* end);

// The length of the well-formed UTF-8 sequence at p (1 for ASCII), or 0 when the byte at p
// starts none: a continuation byte first, C0/C1 overlong leads, F5..FF, a sequence cut short,
// an overlong form, a surrogate or a value above U+10FFFF.
qsizetype utf8SequenceLength(const uchar* p, const uchar* end);

struct Utf8Census {
    qsizetype multiByte = 0; // well-formed sequences of two to four bytes
    qsizetype nonAscii = 0;  // bytes of those sequences plus invalid bytes
    qsizetype invalid = 0;   // bytes that start no well-formed sequence
};

Utf8Census utf8Census(QByteArrayView bytes);

// The tabs of a line's bytes (a tab never stands inside a character of several bytes), found
// sixteen bytes at a time.
struct LineTabs {
    qsizetype count = 0;              // how many were found
    std::array<qsizetype, 4> first{}; // where the first four of them stand
    qsizetype last = -1;              // where the last one found stands; -1 without any
};
// All tabs of line, or the first `wanted` of them when there are as many (the rest of the
// line is not looked at then).
LineTabs findTabs(QByteArrayView line, qsizetype wanted = -1);

// UTF-8 but for a few bytes: at least 10 well-formed multi-byte sequences, with invalid bytes
// at most 1 % of the non-ASCII bytes.
inline bool mostlyUtf8(const Utf8Census& census) {
    return census.multiByte >= 10 && census.invalid * 100 <= census.nonAscii;
}

// The UTF-16 units of the text of those bytes as QString::fromUtf8 gives it, written to out
// (room for as many units as there are bytes): how many, or -1 for a text left to Qt (see
// fromUtf8Text), when out holds nothing of use.
qsizetype decodeUtf8Units(QByteArrayView bytes, char16_t* out);

// The text of those bytes exactly as QString::fromUtf8 gives it. Text of one- to three-byte
// sequences that are well-formed, with no byte-order mark and no noncharacter, is decoded here,
// several times faster for scripts outside Latin; any other is left to Qt.
QString fromUtf8Text(QByteArrayView bytes);

// UTF-8 with each byte that starts no well-formed sequence as U+FFFD; replacements receives
// where each U+FFFD stands in the text.
QString decodeUtf8Repairing(QByteArrayView bytes, std::vector<qsizetype>& replacements);

} // namespace korv
