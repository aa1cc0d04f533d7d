#include "sources/XmlTagScan.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

bool XmlTagScan::feed(QByteArrayView bytes) {
    if (!problem_.isEmpty())
        return false;
    if (bytes.isEmpty())
        return true;
    if (!declarationSeen_ && head_.size() < 512) {
        head_.append(bytes.first(std::min<qsizetype>(bytes.size(), 512 - head_.size())));
        if (head_.size() >= 512 || head_.contains("?>"))
            takeDeclaration();
    }
    if (!started_) {
        // the encoding shows in the first four bytes, which may come in more than one piece
        const qsizetype take = std::min<qsizetype>(4 - start_.size(), bytes.size());
        const qsizetype held = start_.size();
        start_.append(bytes.first(take));
        if (start_.size() < 4)
            return true; // kept in start_ until there are four
        started_ = true;
        const QByteArrayView first(start_);
        if (first.startsWith("\xFF\xFE") || first.startsWith(QByteArrayView("<\0?\0", 4))) {
            unitBytes_ = 2;
        } else if (first.startsWith("\xFE\xFF") || first.startsWith(QByteArrayView("\0<\0?", 4))) {
            unitBytes_ = 2;
            bigEndian_ = true;
        }
        if (held > 0)
            scan(QByteArrayView(start_).first(held));
    }
    scan(bytes);
    return problem_.isEmpty();
}

void XmlTagScan::scan(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    if (!problem_.isEmpty() || size == 0)
        return;
    if (unitBytes_ == 1) {
        feedBytes(data, size);
        return;
    }
    qsizetype i = 0;
    if (havePending_) {
        const uchar a = pending_, b = data[0];
        const char16_t c = bigEndian_ ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
        if (c == u'\n')
            ++line_;
        unit(c);
        havePending_ = false;
        i = 1;
    }
    for (; i + 1 < size && problem_.isEmpty(); i += 2) {
        const uchar a = data[i], b = data[i + 1];
        const char16_t c = bigEndian_ ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
        if (c == u'\n')
            ++line_;
        unit(c);
    }
    if (i < size && problem_.isEmpty()) {
        pending_ = data[i];
        havePending_ = true;
    }
}

namespace {

// The first of those bytes, or null. The mark looked for is often near (the "<" after a line
// end and its indentation, the end of a short verse): the first 64 bytes are looked at here,
// sixteen at a time, before memchr is called for the rest.
const uchar* findByte(const uchar* from, const uchar* end, uchar byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(char(byte));
    for (const uchar* near = end - from > 64 ? from + 64 : end; near - from >= 16; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (const unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted))))
            return from + std::countr_zero(found);
    }
#endif
    return static_cast<const uchar*>(std::memchr(from, byte, size_t(end - from)));
}

// The same for a mark that is usually a few bytes away (the quote after a verse number, the
// ">" of "</VERS>"): those bytes are looked at before memchr is called.
const uchar* findNearByte(const uchar* from, const uchar* end, uchar byte) {
    for (const uchar* near = std::min(end, from + 8); from < near; ++from)
        if (*from == byte)
            return from;
    return from < end ? findByte(from, end, byte) : nullptr;
}

// The bytes that end a name or a blank inside a start tag.
constexpr auto kTagMark = [] {
    std::array<bool, 256> mark{};
    mark['"'] = mark['\''] = mark['='] = mark['>'] = true;
    return mark;
}();

// The first of the bytes that end a name or a blank inside a start tag, or end.
const uchar* findTagMark(const uchar* from, const uchar* end) {
    if (from < end && kTagMark[*from])
        return from; // the quote after "=", the ">" after a value's closing quote
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''),
                  equals = _mm_set1_epi8('='), close = _mm_set1_epi8('>');
    for (; end - from >= 16; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apostrophe)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, equals), _mm_cmpeq_epi8(v, close)));
        if (const unsigned found = unsigned(_mm_movemask_epi8(marks)))
            return from + std::countr_zero(found);
    }
#endif
    while (from < end && !kTagMark[*from])
        ++from;
    return from;
}

// The line ends (LF) among those bytes, sixteen at a time: each of sixteen byte counters
// goes up by one for an LF in its place (a compare gives -1 there), and the counters are
// summed before they can reach 256. (No popcount: without POPCNT in the build it would be a
// call for each sixteen bytes.)
qsizetype countLines(const uchar* from, const uchar* end) {
    qsizetype lines = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const auto ends = [&](const uchar* at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), lf);
    };
    while (end - from >= 16) {
        __m128i counts = zero;
        // 64 bytes a round add at most 4 to a counter: 63 rounds stay below 256
        for (int round = 0; round < 63 && end - from >= 64; ++round, from += 64) {
            const __m128i four = _mm_add_epi8(_mm_add_epi8(ends(from), ends(from + 16)),
                                              _mm_add_epi8(ends(from + 32), ends(from + 48)));
            counts = _mm_sub_epi8(counts, four);
        }
        if (end - from < 64) {
            for (; end - from >= 16; from += 16) // at most 3 more
                counts = _mm_sub_epi8(counts, ends(from));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero); // two sums of eight counters
        lines += qsizetype(_mm_cvtsi128_si32(sums)) +
                 qsizetype(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; from < end; ++from)
        lines += *from == '\n';
    return lines;
}

} // namespace

// One byte is one character here. Most bytes lie between the marks a state waits for (the
// "<" of the next tag, the closing quote of a value, the ">" of an end tag or a comment): they
// are skipped sixteen at a time, and the lines are counted once per piece, not byte by byte.
void XmlTagScan::feedBytes(const uchar* data, qsizetype size) {
    const uchar* p = data;
    const uchar* const end = data + size;
    // The two characters before "at", the earlier ones of this piece or those kept from before.
    auto before = [&](const uchar* at, char16_t& p1, char16_t& p2) {
        p1 = at > p ? at[-1] : last1_;
        p2 = at - p >= 2 ? at[-2] : at > p ? last1_ : last2_;
    };
    auto keepLast = [&](const uchar* to) {
        char16_t p1 = 0, p2 = 0;
        before(to, p1, p2);
        last1_ = p1;
        last2_ = p2;
    };
    auto lineOfTag = [&] {
        return tagIndex_ >= 0 ? line_ + countLines(data, data + tagIndex_) : tagLine_;
    };
    while (p < end && problem_.isEmpty()) {
        switch (state_) {
        case State::Text: {
            const uchar* open = findByte(p, end, '<');
            if (!open) {
                keepLast(end);
                p = end;
                break;
            }
            tagIndex_ = open - data;
            state_ = State::Open;
            last2_ = open > p ? open[-1] : last1_;
            last1_ = u'<';
            p = open + 1;
            // the usual tags at once: an end tag or a start tag (not "<!", "<?" or "<>")
            if (p < end && *p != '!' && *p != '?' && *p != '>') {
                if (*p == '/') {
                    state_ = State::OtherTag;
                } else {
                    state_ = State::StartTag;
                    tagLength_ = 2;
                    attributes_ = 0;
                }
                last2_ = u'<';
                last1_ = *p++;
            }
            break;
        }
        case State::StartTag:
        case State::Quoted: {
            // the start tag to its ">", as far as this piece holds it; counted in locals (the
            // members would be stored and loaded again around each read of a byte, which might
            // be one of theirs as far as the compiler knows)
            bool quoted = state_ == State::Quoted;
            auto quote = uchar(quote_);
            qsizetype length = tagLength_;
            qsizetype count = attributes_;
            bool closed = false;
            while (true) {
                if (quoted) {
                    const uchar* close = findNearByte(p, end, quote);
                    const uchar* next = close ? close + 1 : end;
                    length += next - p;
                    p = next;
                    if (length > kMaxStartTag) {
                        refuse(ErrorText("XmlTagTooLong"), lineOfTag());
                        return;
                    }
                    if (!close)
                        break;
                    quoted = false;
                }
                // names and blanks: skipped to the next quote, "=" or ">"
                const uchar* mark = findTagMark(p, end);
                length += mark - p;
                p = mark;
                if (length > kMaxStartTag) {
                    refuse(ErrorText("XmlTagTooLong"), lineOfTag());
                    return;
                }
                if (p == end)
                    break;
                const uchar c = *p++;
                ++length;
                if (c == '>') {
                    closed = true;
                    break;
                }
                if (c == '=' && ++count > kMaxAttributes) {
                    refuse(ErrorText("XmlTooManyAttributes", {kMaxAttributes}), lineOfTag());
                    return;
                }
                if (c == '"' || c == '\'') {
                    quote = c;
                    quoted = true;
                }
                if (length > kMaxStartTag) {
                    refuse(ErrorText("XmlTagTooLong"), lineOfTag());
                    return;
                }
            }
            state_ = closed ? State::Text : quoted ? State::Quoted : State::StartTag;
            quote_ = quote;
            tagLength_ = length;
            attributes_ = count;
            break;
        }
        case State::OtherTag:
        case State::Comment:
        case State::Cdata:
        case State::Pi: {
            const uchar* close = findNearByte(p, end, '>');
            if (!close) {
                keepLast(end);
                p = end;
                break;
            }
            char16_t p1 = 0, p2 = 0;
            before(close, p1, p2);
            const bool ends = state_ == State::OtherTag ||
                              (state_ == State::Comment && p1 == u'-' && p2 == u'-') ||
                              (state_ == State::Cdata && p1 == u']' && p2 == u']') ||
                              (state_ == State::Pi && p1 == u'?');
            if (ends)
                state_ = State::Text;
            last2_ = p1;
            last1_ = u'>';
            p = close + 1;
            break;
        }
        default: // just after "<" or "<!", and declarations: looked at one by one
            unit(*p++);
            break;
        }
    }
    if (state_ != State::Text && tagIndex_ >= 0)
        tagLine_ = lineOfTag(); // the tag goes on in the next piece
    tagIndex_ = -1;
    line_ += countLines(data, end);
}

void XmlTagScan::refuse(ErrorText problem, qsizetype line) {
    problem_ = problem.english();
    problemText_ = std::move(problem);
    problemLine_ = line;
}

void XmlTagScan::takeDeclaration() {
    declarationSeen_ = true;
    QByteArray ascii = head_;
    ascii.removeIf([](char c) { return c == '\0'; }); // UTF-16: the ASCII letters remain
    static const QRegularExpression encoding(
        QStringLiteral("^\\s*(?:\\x{FEFF}|\\xEF\\xBB\\xBF)?<\\?xml[^>]*?\\sencoding\\s*=\\s*"
                       "[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(ascii));
    if (match.hasMatch())
        declared_ = match.captured(1);
}

// One character of a UTF-16 document, or one byte in a state feedBytes does not skip through.
void XmlTagScan::unit(char16_t c) {
    const char16_t p1 = last1_, p2 = last2_;
    last2_ = p1;
    last1_ = c;
    switch (state_) {
    case State::Text:
        if (c == u'<') {
            state_ = State::Open;
            tagLine_ = line_;
        }
        return;
    case State::Open:
        if (c == u'!') {
            state_ = State::Bang;
        } else if (c == u'?') {
            state_ = State::Pi;
        } else if (c == u'/') {
            state_ = State::OtherTag;
        } else {
            state_ = State::StartTag;
            tagLength_ = 2;
            attributes_ = 0;
            if (c == u'>')
                state_ = State::Text;
        }
        return;
    case State::Bang:
        // "<!-" starts a comment, "<![" a CDATA section, anything else a declaration
        if (c == u'-')
            state_ = State::Comment;
        else if (c == u'[')
            state_ = State::Cdata;
        else {
            state_ = State::Doctype;
            doctypeDepth_ = 0;
        }
        last1_ = last2_ = 0; // "<!--" must not end at the "--" of its own start
        return;
    case State::StartTag:
        ++tagLength_;
        if (c == u'"' || c == u'\'') {
            quote_ = c;
            state_ = State::Quoted;
        } else if (c == u'=') {
            if (++attributes_ > kMaxAttributes) {
                refuse(ErrorText("XmlTooManyAttributes", {kMaxAttributes}), tagLine_);
                return;
            }
        } else if (c == u'>') {
            state_ = State::Text;
            return;
        }
        break;
    case State::Quoted:
        ++tagLength_;
        if (c == quote_)
            state_ = State::StartTag;
        break;
    case State::OtherTag:
        if (c == u'>')
            state_ = State::Text;
        return;
    case State::Comment:
        if (c == u'>' && p1 == u'-' && p2 == u'-')
            state_ = State::Text;
        return;
    case State::Cdata:
        if (c == u'>' && p1 == u']' && p2 == u']')
            state_ = State::Text;
        return;
    case State::Pi:
        if (c == u'>' && p1 == u'?')
            state_ = State::Text;
        return;
    case State::Doctype:
        if (c == u'"' || c == u'\'') {
            quote_ = c;
            state_ = State::DoctypeQuoted;
        } else if (c == u'[') {
            ++doctypeDepth_;
        } else if (c == u']') {
            --doctypeDepth_;
        } else if (c == u'-' && p1 == u'-' && p2 == u'!') {
            state_ = State::DoctypeComment;
            last1_ = last2_ = 0;
        } else if (c == u'>' && doctypeDepth_ <= 0) {
            state_ = State::Text;
        }
        return;
    case State::DoctypeQuoted:
        if (c == quote_)
            state_ = State::Doctype;
        return;
    case State::DoctypeComment:
        if (c == u'>' && p1 == u'-' && p2 == u'-')
            state_ = State::Doctype;
        return;
    }
    if (tagLength_ > kMaxStartTag) {
        refuse(ErrorText("XmlTagTooLong"), tagLine_);
    }
}

} // namespace korv
