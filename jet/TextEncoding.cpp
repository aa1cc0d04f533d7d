#include "jet/TextEncoding.h"

#include "jet/JetFormat.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv::jet {

namespace {

// The helpers of the compressed form run once for every stretch of a text: a call each would
// cost more than the work for the short ones.
#if defined(__GNUC__)
#define KORV_INLINE [[gnu::always_inline]] inline
#else
#define KORV_INLINE inline
#endif

void appendUtf16(QStringView text, std::vector<std::uint8_t>& out) {
    const std::size_t at = out.size();
    const std::size_t size = std::size_t(text.size()) * 2;
    out.resize(at + size);
    std::uint8_t* p = out.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
        if (size > 0)
            std::memcpy(p, text.utf16(), size);
        return;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *p++ = std::uint8_t(u);
        *p++ = std::uint8_t(u >> 8);
    }
}

// A character of 0x01 to 0xff takes one byte in the compressed form ("small"), any other two
// ("wide"); one whose low byte is zero cannot be stored compressed at all.
struct CharacterMix {
    bool lowByteZero = false;
    bool wide = false;
};

CharacterMix mixOf(const char16_t* units, qsizetype n) {
    qsizetype i = 0;
    CharacterMix mix;
#if defined(__SSE2__)
    const __m128i lowMask = _mm_set1_epi16(0x00ff);
    const __m128i highMask = _mm_set1_epi16(std::int16_t(0xff00));
    const __m128i zero = _mm_setzero_si128();
    __m128i lowZero = zero;
    __m128i highSet = zero;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        lowZero = _mm_or_si128(lowZero, _mm_cmpeq_epi16(_mm_and_si128(v, lowMask), zero));
        highSet = _mm_or_si128(highSet, _mm_and_si128(v, highMask));
    }
    mix.lowByteZero = _mm_movemask_epi8(lowZero) != 0;
    mix.wide = _mm_movemask_epi8(_mm_cmpeq_epi16(highSet, zero)) != 0xffff;
#endif
    for (; i < n; ++i) {
        mix.lowByteZero |= (units[i] & 0xff) == 0;
        mix.wide |= units[i] > 0xff;
    }
    return mix;
}

// The first small character from i on (n when there is none), or with wide, the first wide one.
KORV_INLINE qsizetype nextOfKind(const char16_t* units, qsizetype i, qsizetype n, bool wide) {
    // runs are often short (a letter with a caron among Latin ones): the next few first
    for (const qsizetype near = std::min(n, i + 8); i < near; ++i) {
        if ((units[i] > 0xff) == wide)
            return i;
    }
#if defined(__SSE2__)
    const __m128i highMask = _mm_set1_epi16(std::int16_t(0xff00));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // two bits per character, set for a small one
        int small = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, highMask), zero));
        if (wide)
            small ^= 0xffff;
        if (small != 0)
            return i + std::countr_zero(unsigned(small)) / 2;
    }
#endif
    while (i < n && (units[i] > 0xff) != wide)
        ++i;
    return i;
}

// Writes the low bytes of n small characters.
KORV_INLINE std::uint8_t* putNarrow(std::uint8_t* p, const char16_t* units, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i)
        p[i] = std::uint8_t(units[i]);
    return p + n;
}

KORV_INLINE std::uint8_t* putWide(std::uint8_t* p, const char16_t* units, qsizetype n) {
    if constexpr (std::endian::native == std::endian::little) {
        if (n > 4) {
            std::memcpy(p, units, std::size_t(n) * 2);
            return p + n * 2;
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        *p++ = std::uint8_t(units[i]);
        *p++ = std::uint8_t(units[i] >> 8);
    }
    return p;
}

// The modes of a text with both kinds of characters, at the least size: wide characters in
// two-byte mode; a run of small ones in compressed mode when it opens or closes the text or
// is at least three long, else (one or two between wide ones) in two-byte mode, where the
// switches would cost as much as they save. Where two choices cost the same, this is the one
// taken: staying in the mode of the wide characters for a run of two, switching for a run at
// either end. Calls run(from, to, wide) for each stretch of one mode, in order.
template <typename Run> void forEachModeRun(const char16_t* units, qsizetype n, Run&& run) {
    qsizetype i = 0;
    while (i < n) {
        const qsizetype wideAt = nextOfKind(units, i, n, true);
        const qsizetype small = wideAt - i;
        if (small > 0)
            run(i, wideAt, !(i > 0 && wideAt < n && small < 3));
        if (wideAt == n)
            break;
        const qsizetype smallAt = nextOfKind(units, wideAt, n, false);
        run(wideAt, smallAt, false);
        i = smallAt;
    }
}

// Appends the compressed form when it is shorter than UTF-16 (or, when forced, whenever it
// is possible); false when it is not possible or would not save room.
bool appendCompressed(QStringView text, std::vector<std::uint8_t>& out, bool forced) {
    const qsizetype n = text.size();
    if (!forced && (n < 3 || n > kMaxCompressedChars))
        return false;
    const char16_t* const units = text.utf16();
    const CharacterMix mix = mixOf(units, n);
    if (mix.lowByteZero)
        return false; // its low byte would read as a switch
    if (!mix.wide) {
        const std::size_t at = out.size();
        out.resize(at + std::size_t(n) + 2);
        std::uint8_t* p = out.data() + at;
        *p++ = 0xff;
        *p++ = 0xfe;
        putNarrow(p, units, n);
        return true;
    }
    // Written once into a buffer of the most it can take (two bytes a character and a switch
    // before each run), then kept when it is the shorter form. The form starts in compressed
    // mode; each switch costs a zero byte.
    constexpr qsizetype kOnStack = 3 * kMaxCompressedChars + 2;
    std::uint8_t onStack[kOnStack]; // not cleared: only what is written is read
    std::vector<std::uint8_t> onHeap;
    std::uint8_t* const buffer = 3 * n + 2 <= kOnStack ? onStack : nullptr;
    std::uint8_t* p = buffer;
    if (!p) { // only a forced text may be this long
        onHeap.resize(std::size_t(3 * n + 2));
        p = onHeap.data();
    }
    std::uint8_t* const start = p;
    *p++ = 0xff;
    *p++ = 0xfe;
    bool twoBytes = false;
    forEachModeRun(units, n, [&](qsizetype from, qsizetype to, bool compressed) {
        if (compressed == twoBytes) {
            *p++ = 0x00;
            twoBytes = !compressed;
        }
        p = compressed ? putNarrow(p, units + from, to - from)
                       : putWide(p, units + from, to - from);
    });
    const qsizetype total = p - start;
    if (total >= n * 2 && !forced)
        return false;
    out.insert(out.end(), start, p);
    return true;
}

} // namespace

void appendStoredText(QStringView text, bool compress, std::vector<std::uint8_t>& out) {
    // A text starting with U+FEFF would begin with the bytes that mark the compressed form:
    // it is stored compressed (switching to two bytes per character) so that it reads back.
    const bool forced = !text.isEmpty() && text.front().unicode() == 0xfeff;
    if ((compress || forced) && appendCompressed(text, out, forced))
        return;
    if (forced) {
        // Neither form can hold it (it also holds a character whose low byte is zero): the
        // leading zero-width no-break space is stored as the word joiner U+2060, the character
        // Unicode gives that meaning now; both show as nothing.
        QString joined = text.toString();
        joined[0] = QChar(char16_t(0x2060));
        appendUtf16(joined, out);
        return;
    }
    appendUtf16(text, out);
}

bool appendStoredTextInParts(QStringView text, QStringView suffix, bool compress,
                             std::vector<std::uint8_t>& out) {
    if (suffix.isEmpty() || text.isEmpty()) {
        appendStoredText(text.isEmpty() ? suffix : text, compress, out);
        return true;
    }
    if (text.front().unicode() == 0xfeff)
        return false; // stored compressed whatever its characters
    if (!compress) {
        appendUtf16(text, out);
        appendUtf16(suffix, out);
        return true;
    }
    const qsizetype n = text.size() + suffix.size();
    if (n < 3 || n > kMaxCompressedChars)
        return false;
    const CharacterMix first = mixOf(text.utf16(), text.size());
    const CharacterMix second = mixOf(suffix.utf16(), suffix.size());
    if (first.lowByteZero || second.lowByteZero || first.wide || second.wide)
        return false;
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n) + 2);
    std::uint8_t* p = out.data() + at;
    *p++ = 0xff;
    *p++ = 0xfe;
    putNarrow(putNarrow(p, text.utf16(), text.size()), suffix.utf16(), suffix.size());
    return true;
}

QString decodeStoredText(const std::uint8_t* data, std::size_t size) {
    QString text;
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        bool compressed = true;
        for (std::size_t i = 2; i < size;) {
            if (data[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text.append(QChar(char16_t(data[i++])));
            } else if (i + 1 < size) {
                text.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    text.reserve(qsizetype(size / 2));
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
    return text;
}

} // namespace korv::jet
