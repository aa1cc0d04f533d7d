#include "sources/VerseTextFolding.h"

#include <QChar>

#include <array>
#include <cstring>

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
    foldXmlWhiteSpace(text_);
    leftOut_ = false;
    return text_;
}

namespace {
bool isVerseControl(char16_t u) {
    return (u < 0x20 && u != u'\t') || u == 0x7F;
}
} // namespace

QList<char16_t> blankControlCharacters(QString& text) {
    QList<char16_t> codes;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && !isVerseControl(p[i]))
        ++i;
    if (i == n)
        return codes; // the common case: nothing copied
    QString out = text.first(i);
    out.reserve(n);
    bool inRun = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isVerseControl(c.unicode())) {
            codes.append(c.unicode());
            if (!inRun)
                out.append(u' ');
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    text = std::move(out);
    return codes;
}

void foldXmlWhiteSpace(std::string& text) {
    // The text only shrinks, so it is folded where it stands, a run of other characters at a
    // time.
    char* const d = text.data();
    const size_t n = text.size();
    size_t in = 0;
    size_t out = 0;
    while (in < n && isBlank(d[in]))
        ++in;
    while (in < n) {
        const size_t start = in;
        while (in < n && !isBlank(d[in]))
            ++in;
        if (out != start)
            std::memmove(d + out, d + start, in - start);
        out += in - start;
        const size_t blanks = in;
        while (in < n && isBlank(d[in]))
            ++in;
        if (in < n && in > blanks)
            d[out++] = ' ';
    }
    text.resize(out);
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
