#include "sources/XmlTagScan.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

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
    qsizetype i = 0;
    if (!started_) {
        started_ = true;
        const QByteArrayView first = bytes.first(std::min<qsizetype>(bytes.size(), 4));
        if (first.startsWith("\xFF\xFE") || first.startsWith(QByteArrayView("<\0?\0", 4))) {
            unitBytes_ = 2;
        } else if (first.startsWith("\xFE\xFF") || first.startsWith(QByteArrayView("\0<\0?", 4))) {
            unitBytes_ = 2;
            bigEndian_ = true;
        }
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    if (unitBytes_ == 1) {
        for (; i < size && problem_.isEmpty(); ++i) {
            if (state_ == State::Text && data[i] != '<') {
                // Text between tags (most of a bible) only counts its lines until the next "<".
                const auto* next =
                    static_cast<const uchar*>(std::memchr(data + i, '<', size_t(size - i)));
                const qsizetype end = next ? next - data : size;
                for (const uchar* nl = data + i; (nl = static_cast<const uchar*>(std::memchr(
                                                      nl, '\n', size_t(data + end - nl))));
                     ++nl)
                    ++line_;
                last2_ = end - i >= 2 ? data[end - 2] : last1_;
                last1_ = data[end - 1];
                i = end;
                if (i == size)
                    break;
            }
            unit(data[i]);
        }
    } else {
        if (havePending_ && size > 0) {
            const uchar a = pending_, b = data[0];
            unit(bigEndian_ ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
            havePending_ = false;
            i = 1;
        }
        for (; i + 1 < size && problem_.isEmpty(); i += 2) {
            const uchar a = data[i], b = data[i + 1];
            unit(bigEndian_ ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
        }
        if (i < size && problem_.isEmpty()) {
            pending_ = data[i];
            havePending_ = true;
        }
    }
    return problem_.isEmpty();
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

void XmlTagScan::unit(char16_t c) {
    if (c == u'\n')
        ++line_;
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
                problem_ =
                    QStringLiteral("a start tag holds more than %1 attributes").arg(kMaxAttributes);
                problemLine_ = tagLine_;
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
        problem_ = QStringLiteral("a start tag is longer than 1 MiB");
        problemLine_ = tagLine_;
    }
}

} // namespace korv
