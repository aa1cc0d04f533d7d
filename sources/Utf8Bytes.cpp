/*
 * Scans raw bytes for ASCII runs and tabs, and checks and decodes them as UTF-8. Where SSE2 is
 * available the scans and the ASCII part of the decoding take sixteen bytes or more at a time,
 * with plain loops for what remains. Decoding has two ways: fromUtf8Text tries decodeUtf8Units and
 * leaves the whole text to Qt when that gives up, while decodeUtf8Repairing steps through the text
 * with utf8SequenceLength, which utf8Census also uses to decide what is well-formed. Nothing is
 * kept between calls.
 */
#include "sources/Utf8Bytes.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

// The result is the same with and without SSE2, as the larger steps are multiples of eight: of 20
// ASCII bytes both skip 16, and the caller looks at the last 4 itself.
const uchar* skipAsciiWords(const uchar* p, const uchar* end) {
#if defined(__SSE2__)
    // sixty-four bytes at a time, then sixteen
    const auto loaded = [](const uchar* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    while (end - p >= 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(loaded(p), loaded(p + 16)),
                                         _mm_or_si128(loaded(p + 32), loaded(p + 48)));
        // The mask collects the top bit of each byte, which ASCII leaves clear.
        if (_mm_movemask_epi8(any) != 0)
            break;
        p += 64;
    }
    while (end - p >= 16 && _mm_movemask_epi8(loaded(p)) == 0)
        p += 16;
#endif
    while (end - p >= 8) {
        quint64 word;
        // Copied rather than read through a pointer, since p need not be aligned.
        std::memcpy(&word, p, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            break;
        p += 8;
    }
    return p;
}

LineTabs findTabs(QByteArrayView line, qsizetype wanted) {
    LineTabs tabs;
    // true once the last one wanted is found
    const auto found = [&](qsizetype at) {
        if (tabs.count < qsizetype(tabs.first.size()))
            tabs.first[size_t(tabs.count)] = at;
        tabs.last = at;
        // The count is at least 1 here, so a wanted of -1 matches no count and the whole line is
        // searched.
        return ++tabs.count == wanted;
    };
    const char* const p = line.data();
    const qsizetype n = line.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const auto tabBits = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)));
    };
    for (; n - i >= 16; i += 16) {
        // Takes the set bits from the lowest up, so tabs are found in the order of the line.
        for (unsigned bits = tabBits(i); bits != 0; bits &= bits - 1) {
            if (found(i + std::countr_zero(bits)))
                return tabs;
        }
    }
    if (i > 0 && i < n) {
        // the last few: the sixteen bytes up to the end, without those looked at already
        for (unsigned bits = tabBits(n - 16) >> (16 - (n - i)); bits != 0; bits &= bits - 1) {
            if (found(i + std::countr_zero(bits)))
                return tabs;
        }
        return tabs;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\t' && found(i))
            return tabs;
    }
    return tabs;
}

// Each sequence gives no more units than it has bytes, so o never passes i and the sixteen-unit
// writes stay within out.
qsizetype decodeUtf8Units(QByteArrayView bytes, char16_t* out) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    qsizetype o = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
#if defined(__SSE2__)
            // a run of ASCII, sixteen bytes at a time
            const __m128i zero = _mm_setzero_si128();
            while (n - i >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                if (_mm_movemask_epi8(v) != 0)
                    break;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + 8),
                                 _mm_unpackhi_epi8(v, zero));
                i += 16;
                o += 16;
            }
            if (n - i < 16 && n >= 16) {
                // The last few with the sixteen bytes up to the end: when all of them are
                // ASCII, those before i among them gave one unit each just before o, which are
                // written again.
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
                if (_mm_movemask_epi8(v) == 0) {
                    // For a two-byte letter and 18 ASCII bytes, n is 20 and the loop above ends
                    // with i 18 and o 17. The last sixteen bytes start at byte 4, which is unit 3,
                    // and 17 - (16 - 2) gives 3; o becomes 19.
                    char16_t* const at = out + o - (16 - (n - i));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi8(v, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8),
                                     _mm_unpackhi_epi8(v, zero));
                    o += n - i;
                    i = n;
                    continue;
                }
            }
#endif
            while (i < n && p[i] < 0x80)
                out[o++] = p[i++];
            continue;
        }
        if ((c & 0xF0) == 0xE0) {
            // The exclusive or with 0x80 clears the top two bits of a continuation byte and of no
            // other, so one test covers both bytes.
            if (n - i < 3 || ((p[i + 1] ^ 0x80) | (p[i + 2] ^ 0x80)) & 0xC0)
                return -1; // cut short, or not followed by two continuations
            const auto u = char16_t((c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
            // overlong forms (E0), surrogates (ED), the byte-order mark and noncharacters (EF):
            // Qt's to judge
            if ((c == 0xE0 && u < 0x800) || (c == 0xED && u >= 0xD800) ||
                (c == 0xEF && (u == 0xFEFF || (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE)))
                return -1;
            out[o++] = u;
            i += 3;
            // the letters of a script of three bytes a letter come in runs
            while (n - i >= 3 && (p[i] & 0xF0) == 0xE0 && p[i] != 0xE0 && p[i] != 0xED &&
                   p[i] != 0xEF && (((p[i + 1] ^ 0x80) | (p[i + 2] ^ 0x80)) & 0xC0) == 0) {
                out[o++] =
                    char16_t((p[i] & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
                i += 3;
            }
            continue;
        }
        // C0 and C1 could only start overlong forms, so they fall through to the refusal.
        if (c >= 0xC2 && c <= 0xDF && n - i >= 2 && (p[i + 1] & 0xC0) == 0x80) {
            out[o++] = char16_t((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        return -1; // four bytes, or not well-formed
    }
    return o;
}

QString fromUtf8Text(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized); // never more UTF-16 units than bytes
    const qsizetype units = decodeUtf8Units(bytes, reinterpret_cast<char16_t*>(text.data()));
    // What was decoded so far is dropped, and Qt starts again from the first byte.
    if (units < 0)
        return QString::fromUtf8(bytes);
    text.truncate(units);
    return text;
}

// Reads *p at once, so p must be before end.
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
    // The sequence takes need + 1 bytes, so having just need left means it is cut short.
    if (end - p <= need)
        return 0;
    for (qsizetype i = 1; i <= need; ++i) {
        const uchar cc = p[i];
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    // The lead byte alone does not settle these: E0 80 80 gives 0, below 0x800; ED A0 80 gives the
    // surrogate D800; F4 90 80 80 gives 110000, above the last code point.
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
            // Steps over one byte, so the rest of a broken sequence is judged anew: E2 82 followed
            // by a letter counts as two invalid bytes.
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
    // Start of the well-formed stretch not yet written; it is decoded in one piece when a bad byte
    // or the end is reached.
    const auto* run = begin;
    const auto* p = begin;
    while (p < end) {
        const qsizetype length = *p < 0x80 ? 1 : utf8SequenceLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
        // Taken before the character is added, so it is its index in UTF-16 units: the bytes 61 FF
        // 62 record 1. The list is added to, not cleared first.
        replacements.push_back(out.size());
        out += QChar(QChar::ReplacementCharacter);
        run = ++p;
    }
    out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
    return out;
}

} // namespace korv
