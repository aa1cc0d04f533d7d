#pragma once
// Texts that stand on one line: book names, titles, languages, copyright texts.

#include <QString>
#include <QStringView>

namespace korv {

// A character that breaks a one-line text: U+0000..U+001F except the tab, U+007F, U+0085
// (next line), U+2028 (line separator) and U+2029 (paragraph separator).
inline bool breaksLine(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The text with every run of line-breaking characters (a CR LF, say) as one blank; a tab
// stays. A text without such characters comes back unchanged.
inline QString oneLine(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && !breaksLine(text[i]))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.first(i);
    out.reserve(text.size());
    bool inRun = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (breaksLine(c)) {
            if (!inRun)
                out += u' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

} // namespace korv
