#include "jet/TextEncoding.h"

#include "jet/JetFormat.h"

#include <QString>

namespace korv::jet {

namespace {

bool compressible(char16_t c) {
    return c >= 0x01 && c <= 0xff;
}

void appendUtf16(QStringView text, std::vector<std::uint8_t>& out) {
    const std::size_t at = out.size();
    out.resize(at + std::size_t(text.size()) * 2);
    std::uint8_t* p = out.data() + at;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *p++ = std::uint8_t(u);
        *p++ = std::uint8_t(u >> 8);
    }
}

// Appends the compressed form when it is shorter than UTF-16 (or, when forced, whenever it
// is possible); false when it is not possible or would not save room.
bool appendCompressed(QStringView text, std::vector<std::uint8_t>& out, bool forced) {
    const qsizetype n = text.size();
    if (!forced && (n < 3 || n > kMaxCompressedChars))
        return false;
    bool allCompressible = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u & 0xff) == 0)
            return false; // its low byte would read as a switch
        if (!compressible(u))
            allCompressible = false;
    }
    if (allCompressible) {
        out.reserve(out.size() + std::size_t(n) + 2);
        out.push_back(0xff);
        out.push_back(0xfe);
        for (const QChar c : text)
            out.push_back(std::uint8_t(c.unicode()));
        return true;
    }
    // The cheapest choice of modes: cost[m] is the size so far ending in mode m
    // (0 compressed, 1 two bytes); the string starts in compressed mode.
    constexpr int kNone = 1 << 30;
    std::vector<std::uint8_t> from(static_cast<std::size_t>(n) * 2);
    int cost[2] = {0, 1};
    for (qsizetype i = 0; i < n; ++i) {
        const bool small = compressible(text[i].unicode());
        int next[2];
        std::uint8_t came[2];
        // ending in compressed mode
        if (small) {
            const int stay = cost[0], change = cost[1] + 1;
            next[0] = (stay <= change ? stay : change) + 1;
            came[0] = stay <= change ? 0 : 1;
        } else {
            next[0] = kNone;
            came[0] = 0;
        }
        const int stay = cost[1], change = cost[0] + 1;
        next[1] = (stay <= change ? stay : change) + 2;
        came[1] = stay <= change ? 1 : 0;
        cost[0] = next[0];
        cost[1] = next[1];
        from[std::size_t(i) * 2] = came[0];
        from[std::size_t(i) * 2 + 1] = came[1];
    }
    int mode = cost[0] <= cost[1] ? 0 : 1;
    const int total = 2 + (cost[0] <= cost[1] ? cost[0] : cost[1]);
    if (total >= n * 2 && !forced)
        return false;
    std::vector<std::uint8_t> modes(static_cast<std::size_t>(n));
    for (qsizetype i = n - 1; i >= 0; --i) {
        modes[std::size_t(i)] = std::uint8_t(mode);
        mode = from[std::size_t(i) * 2 + std::size_t(mode)];
    }
    out.reserve(out.size() + std::size_t(total));
    out.push_back(0xff);
    out.push_back(0xfe);
    int current = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (modes[std::size_t(i)] != current) {
            out.push_back(0x00);
            current = modes[std::size_t(i)];
        }
        out.push_back(std::uint8_t(u));
        if (current == 1)
            out.push_back(std::uint8_t(u >> 8));
    }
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
