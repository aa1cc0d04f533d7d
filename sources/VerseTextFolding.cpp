#include "sources/VerseTextFolding.h"

#include <QChar>

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

namespace {

constexpr auto kXmlBlank = [] {
    std::array<bool, 256> blank{};
    blank[' '] = blank['\t'] = blank['\r'] = blank['\n'] = true;
    return blank;
}();

bool isBlank(char c) {
    return kXmlBlank[static_cast<unsigned char>(c)];
}

// The code point that ends the UTF-8 text, 0 for none (or for a broken sequence).
char32_t lastCodePoint(const std::string& text) {
    if (text.empty())
        return 0;
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (uchar(text[start]) & 0xC0) == 0x80)
        --start;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + start);
    const size_t n = text.size() - start;
    if (p[0] < 0x80)
        return n == 1 ? p[0] : 0;
    if ((p[0] & 0xE0) == 0xC0 && n == 2)
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if ((p[0] & 0xF0) == 0xE0 && n == 3)
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    if ((p[0] & 0xF8) == 0xF0 && n == 4)
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
               char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    return 0;
}

// The code point that starts the UTF-8 text, 0 for none.
char32_t firstCodePoint(std::string_view text) {
    if (text.empty())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    if (p[0] < 0x80)
        return p[0];
    if ((p[0] & 0xE0) == 0xC0 && n >= 2)
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if ((p[0] & 0xF0) == 0xE0 && n >= 3)
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    if ((p[0] & 0xF8) == 0xF0 && n >= 4)
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
               char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    return 0;
}

} // namespace

bool isWordCharacter(char32_t c) {
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (QChar::isLetterOrNumber(c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

void VerseTextFolding::text(std::string_view utf8) {
    if (utf8.empty())
        return;
    if (leftOut_ && isWordCharacter(lastCodePoint(text_)) && isWordCharacter(firstCodePoint(utf8)))
        text_.push_back(' ');
    leftOut_ = false;
    text_.append(utf8);
}

const std::string& VerseTextFolding::finish() {
    holdsControl_ = foldXmlWhiteSpace(text_);
    leftOut_ = false;
    return text_;
}

namespace {

bool isVerseControl(char16_t u) {
    return (u < 0x20 && u != u'\t') || u == 0x7F;
}

// The index of the first control character of the text from i on, n when it has none.
qsizetype firstVerseControl(const char16_t* p, qsizetype i, qsizetype n) {
#if defined(__SSE2__)
    const __m128i belowBlank = _mm_set1_epi16(0x1f);
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i del = _mm_set1_epi16(0x7f);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // below U+0020: nothing is left when 0x1f is taken away (unsigned, saturating)
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, belowBlank), zero);
        const __m128i control =
            _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi16(v, tab), low), _mm_cmpeq_epi16(v, del));
        if (const int mask = _mm_movemask_epi8(control); mask != 0)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    while (i < n && !isVerseControl(p[i]))
        ++i;
    return i;
}

#if defined(__SSE2__)
// Where 16 bytes hold a blank, and where a tab, CR or LF: a bit per byte.
struct BlankMasks {
    unsigned spaces = 0;
    unsigned others = 0;
};
BlankMasks blankMasks(__m128i v) {
    const __m128i others = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return {unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))),
            unsigned(_mm_movemask_epi8(others))};
}
#endif

} // namespace

QList<char16_t> blankControlCharacters(QString& text) {
    QList<char16_t> codes;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = firstVerseControl(p, 0, n);
    if (i == n)
        return codes; // the common case: nothing copied
    // In place: the text only gets shorter, so what is written never overtakes what is read.
    char16_t* const units = reinterpret_cast<char16_t*>(text.data());
    qsizetype kept = i;
    bool inRun = false;
    for (; i < n; ++i) {
        const char16_t c = units[i];
        if (isVerseControl(c)) {
            codes.append(c);
            if (!inRun)
                units[kept++] = u' ';
            inRun = true;
        } else {
            units[kept++] = c;
            inRun = false;
        }
    }
    text.truncate(kept);
    return codes;
}

bool holdsVerseControl(std::string_view utf8) {
    // the control characters are ASCII, and in UTF-8 no byte of another character is below 0x80
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i belowBlank = _mm_set1_epi8(0x1f);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i del = _mm_set1_epi8(0x7f);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(v, belowBlank), zero);
        const __m128i control =
            _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, tab), low), _mm_cmpeq_epi8(v, del));
        if (_mm_movemask_epi8(control) != 0)
            return true;
    }
#endif
    for (; i < n; ++i)
        if (isVerseControl(p[i]))
            return true;
    return false;
}

bool foldXmlWhiteSpace(std::string& text) {
    // The text only shrinks, so it is folded where it stands: every run of blanks becomes one
    // blank, and the one left at the end goes (those at the start are skipped). Sixteen bytes
    // at a time where they hold no tab, CR or LF and no two blanks in a row (most of a verse):
    // they stay as they are. A control character is no blank, so the folded text holds one
    // when the text did: they are looked for in the same bytes, tab, CR and LF left aside.
    char* const d = text.data();
    const size_t n = text.size();
    size_t in = 0;
    size_t out = 0;
    while (in < n && isBlank(d[in]))
        ++in;
    bool afterBlank = false; // the byte written last is a blank
    bool control = false;
    auto fold = [&](size_t end) {
        for (; in < end; ++in) {
            const bool blank = isBlank(d[in]);
            if (!blank) {
                control = control || isVerseControl(uchar(d[in]));
                d[out++] = d[in];
            } else if (!afterBlank) {
                d[out++] = ' ';
            }
            afterBlank = blank;
        }
    };
#if defined(__SSE2__)
    const __m128i belowBlank = _mm_set1_epi8(0x1f);
    const __m128i del = _mm_set1_epi8(0x7f);
    const __m128i zero = _mm_setzero_si128();
    unsigned controls = 0; // a bit for each control character or tab, CR or LF seen
    const auto controlBits = [&](__m128i v) {
        const __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(v, belowBlank), zero);
        return unsigned(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, del))));
    };
    while (in + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + in));
        const BlankMasks m = blankMasks(v);
        controls |= controlBits(v) & ~m.others;
        if (m.others != 0 || (m.spaces & (m.spaces >> 1)) != 0 || (afterBlank && (m.spaces & 1))) {
            fold(in + 16);
            continue;
        }
        if (out != in)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + out), v);
        afterBlank = (m.spaces >> 15) & 1;
        in += 16;
        out += 16;
    }
    if (in < n && out == in && n >= 16) {
        // The last few bytes, nothing taken away before them (the usual verse): the sixteen
        // up to the end are looked at, those before in among them as they stand, so that a
        // blank there that a blank follows in the last few is seen.
        const size_t seen = in - (n - 16); // 1 to 15
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + n - 16));
        const BlankMasks m = blankMasks(v);
        const unsigned last = 0xFFFFu << seen & 0xFFFFu;
        if ((m.others & last) == 0 && (m.spaces & (m.spaces >> 1) & (last >> 1)) == 0) {
            // (those before in are the text's too, or blanks)
            controls |= controlBits(v) & ~m.others;
            afterBlank = (m.spaces >> 15) & 1;
            in = out = n;
        }
    }
    control = control || controls != 0;
#endif
    fold(n);
    if (afterBlank)
        --out; // the blank that ended the text
    text.resize(out);
    // Byte-order marks at the start go, each with the blank after it: the decoding drops a
    // leading mark and would leave the text beginning with that blank.
    size_t marks = 0;
    while (text.compare(marks, 3, "\xEF\xBB\xBF") == 0) {
        marks += 3;
        if (marks < text.size() && text[marks] == ' ')
            ++marks;
    }
    if (marks > 0)
        text.erase(0, marks);
    return control;
}

QString foldedXmlWhiteSpace(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool pending = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n') {
            pending = !out.isEmpty();
            continue;
        }
        if (pending)
            out.append(u' ');
        pending = false;
        out.append(c);
    }
    return out;
}

} // namespace korv
