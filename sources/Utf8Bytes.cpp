#include "sources/Utf8Bytes.h"

#include <cstring>

namespace korv {

const uchar* skipAsciiWords(const uchar* p, const uchar* end) {
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            break;
        p += 8;
    }
    return p;
}

qsizetype utf8SequenceLength(const uchar* p, const uchar* end) {
    const uchar c = *p;
    if (c < 0x80)
        return 1;
    qsizetype need = 0;
    uint cp = 0;
    uint min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1Fu;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0Fu;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p <= need)
        return 0;
    for (qsizetype i = 1; i <= need; ++i) {
        const uchar cc = p[i];
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return need + 1;
}

Utf8Census utf8Census(QByteArrayView bytes) {
    Utf8Census census;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const qsizetype length = utf8SequenceLength(p, end);
        if (length == 0) {
            ++census.invalid;
            ++census.nonAscii;
            ++p;
        } else {
            ++census.multiByte;
            census.nonAscii += length;
            p += length;
        }
    }
    return census;
}

QString decodeUtf8Repairing(QByteArrayView bytes, std::vector<qsizetype>& replacements) {
    QString out;
    out.reserve(bytes.size());
    const auto* const begin = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* run = begin;
    const auto* p = begin;
    while (p < end) {
        const qsizetype length = *p < 0x80 ? 1 : utf8SequenceLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
        replacements.push_back(out.size());
        out += QChar(QChar::ReplacementCharacter);
        run = ++p;
    }
    out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
    return out;
}

} // namespace korv
