#include "sources/TextDecoding.h"

#include "sources/Utf8Bytes.h"

#include <QStringDecoder>

namespace korv {

namespace {

QString decodeUtf16(QByteArrayView bytes, bool bigEndian, std::vector<qsizetype>& replacements) {
    QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (bytes.size() % 2 != 0 && !out.endsWith(QChar(QChar::ReplacementCharacter)))
        out += QChar(QChar::ReplacementCharacter); // a byte on its own at the end
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
            ++i; // a pair
            continue;
        }
        if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter); // half a pair
        if (out[i] == QChar(QChar::ReplacementCharacter))
            replacements.push_back(i);
    }
    return out;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        p = skipAsciiWords(p, end);
        if (p >= end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const qsizetype length = utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

QByteArrayView withoutUtf8ByteOrderMarks(QByteArrayView bytes) {
    while (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes;
}

void decodeUtf8Into(QByteArrayView bytes, QString& out, LeadingMark mark) {
    const qsizetype n = bytes.size();
    if (n == 0) {
        // resize(0) lets an empty string's storage go, and so would ask for it again each time
        if (!out.isEmpty() || out.isNull())
            out.resize(0);
        return;
    }
    // A UTF-8 byte never gives more than one UTF-16 unit. (A number of the same length as the
    // one before it needs no resize.)
    if (out.size() != n || !out.isDetached())
        out.resize(n);
    auto* const units = reinterpret_cast<char16_t*>(out.data());
    if (n < 16) {
        // a number or a short text: ASCII byte by byte
        qsizetype i = 0;
        for (; i < n && uchar(bytes[i]) < 0x80; ++i)
            units[i] = char16_t(uchar(bytes[i]));
        if (i == n)
            return;
    }
    if (const qsizetype decoded = decodeUtf8Units(bytes, units); decoded >= 0) {
        if (decoded != n)
            out.truncate(decoded);
        return;
    }
    // (the hand decoding leaves a byte-order mark to Qt)
    QStringDecoder decoder(QStringConverter::Utf8,
                           mark == LeadingMark::Kept
                               ? QStringConverter::Flag::Stateless |
                                     QStringConverter::Flag::ConvertInitialBom
                               : QStringConverter::Flags(QStringConverter::Flag::Stateless));
    const QChar* end = decoder.appendToBuffer(out.data(), bytes);
    out.truncate(end - out.constData());
}

QString decodeText(QByteArrayView bytes, TextDecoding* how) {
    TextDecoding local;
    TextDecoding& d = how ? *how : local;
    d = TextDecoding{};
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool bigEndian = bytes.startsWith("\xFE\xFF");
        d.encoding = bigEndian ? TextDecoding::Encoding::Utf16BE : TextDecoding::Encoding::Utf16LE;
        d.byteOrderMark = true;
        QString text = decodeUtf16(bytes.sliced(2), bigEndian, d.replacements);
        qsizetype marks = 0;
        while (marks < text.size() && text[marks] == QChar(0xFEFF))
            ++marks; // a mark repeated by a tool
        if (marks > 0) {
            text.remove(0, marks);
            for (qsizetype& at : d.replacements)
                at -= marks;
        }
        return text;
    }
    const QByteArrayView body = withoutUtf8ByteOrderMarks(bytes);
    if (body.size() != bytes.size()) {
        d.byteOrderMark = true; // marked as UTF-8: decoded so, whatever else it holds
        QString text = decodeUtf8Repairing(body, d.replacements);
        if (!d.replacements.empty())
            d.encoding = TextDecoding::Encoding::Utf8Repaired;
        return text;
    }
    if (isValidUtf8(body))
        return QString::fromUtf8(body);
    const Utf8Census census = utf8Census(body);
    if (mostlyUtf8(census)) {
        d.encoding = TextDecoding::Encoding::Utf8Repaired;
        return decodeUtf8Repairing(body, d.replacements);
    }
    // Not UTF-8: a file of an earlier version or of another program, in the ANSI code page.
    d.encoding = TextDecoding::Encoding::Ansi;
    return decodeAnsi(bytes);
}

QString decodeTextBytes(const QByteArray& bytes) {
    return decodeText(bytes);
}
} // namespace korv
