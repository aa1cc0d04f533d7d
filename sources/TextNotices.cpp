/*
 * Builds the sentences that tell a user what reading did to a text file. Character positions of
 * replaced bytes become line numbers, the numbers become a short list, and the list is set into a
 * notice whose wording follows the counts. Dropped CRs come with their line numbers already known
 * and join at the list step. The functions keep no state between calls.
 */
#include "sources/TextNotices.h"

#include <QStringList>

#include <algorithm>

namespace korv {

std::vector<qsizetype> lineNumbersAt(QStringView text, const std::vector<qsizetype>& positions,
                                     bool loneCrEndsLine) {
    std::vector<qsizetype> lines;
    qsizetype line = 1;
    qsizetype at = 0;
    for (const qsizetype position : positions) {
        // The character at the position itself is not counted yet, so a line end belongs to the
        // line it ends. A position past the text is held to its size.
        const qsizetype stop = std::min(position, text.size());
        for (; at < stop; ++at) {
            const char16_t c = text[at].unicode();
            if (c == u'\n' ||
                (loneCrEndsLine && c == u'\r' && (at + 1 >= text.size() || text[at + 1] != u'\n')))
                ++line;
        }
        // Line numbers never fall here, so comparing with the last one is enough to drop
        // duplicates.
        if (lines.empty() || lines.back() != line)
            lines.push_back(line);
    }
    return lines;
}

QString lineListText(const std::vector<qsizetype>& lines, qsizetype shown) {
    const qsizetype count = qsizetype(lines.size());
    if (count == 0)
        return {};
    if (count == 1)
        return QStringLiteral("line %1").arg(lines.front());
    QStringList numbers;
    const qsizetype listed = std::min(count, shown);
    for (qsizetype i = 0; i < listed; ++i)
        numbers << QString::number(lines[size_t(i)]);
    if (count > listed)
        return QStringLiteral("lines %1 and %2 more").arg(numbers.join(u", ")).arg(count - listed);
    // At least two numbers are left here and none was cut off, so the last can be taken out to
    // follow the "and".
    const QString last = numbers.takeLast();
    return QStringLiteral("lines %1 and %2").arg(numbers.join(u", "), last);
}

QString replacementNoticeFor(const QString& fileName, const QString& encoding, qsizetype count,
                             const std::vector<qsizetype>& lines) {
    return QStringLiteral("%1 is read as %2, but %3 %4 not: %5 now %6 the character \uFFFD in "
                          "%7 place; check the text there")
        .arg(fileName, encoding,
             count == 1 ? QStringLiteral("one byte") : QStringLiteral("%1 bytes").arg(count),
             count == 1 ? QStringLiteral("is") : QStringLiteral("are"), lineListText(lines),
             lines.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
             count == 1 ? QStringLiteral("its") : QStringLiteral("their"));
}

QString loneCrNotice(qsizetype count, const std::vector<qsizetype>& lines) {
    return QStringLiteral("%1 %2 %3 (a line end of CR alone, which does not end a line here): "
                          "%4, so the text around %5 was read as one line")
        .arg(lineListText(lines, 3),
             lines.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
             count == 1 ? QStringLiteral("a CR") : QStringLiteral("%1 CRs").arg(count),
             count == 1 ? QStringLiteral("it was dropped") : QStringLiteral("they were dropped"),
             count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QString replacementNotice(const QString& fileName, QStringView text, const TextDecoding& how,
                          bool loneCrEndsLine) {
    if (how.replacements.empty())
        return {};
    const bool utf16 = how.encoding == TextDecoding::Encoding::Utf16LE ||
                       how.encoding == TextDecoding::Encoding::Utf16BE;
    // Each entry of replacements counts as one byte in the notice, while several on one line give
    // a single line number.
    return replacementNoticeFor(
        fileName, utf16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8"),
        qsizetype(how.replacements.size()), lineNumbersAt(text, how.replacements, loneCrEndsLine));
}

QString quotedForMessage(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == 0)
            out += QStringLiteral("\\0");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}
} // namespace korv
