/*
 * Cuts one decoded string into lines with a single forward cursor. The constructor fixes where the
 * text ends, next moves the cursor past one line at a time and tallies the CRs it drops, and
 * notices turns that tally and the unread tail into messages.
 */
#include "sources/TextLines.h"

#include "sources/TextNotices.h"

#include <algorithm>

namespace korv {

TextLineReader::TextLineReader(QString text) : text_(std::move(text)) {
    const qsizetype ctrlZ = text_.indexOf(QChar(26));
    end_ = ctrlZ < 0 ? text_.size() : ctrlZ;
}

bool TextLineReader::next(QString& line) {
    if (pos_ >= end_)
        return false;
    const QStringView rest = QStringView(text_).sliced(pos_, end_ - pos_);
    const qsizetype lf = rest.indexOf(u'\n');
    const qsizetype length = lf < 0 ? rest.size() : lf;
    QStringView raw = rest.first(length);
    // Without an LF a final CR stays in raw and counts as a lone one. In "a\r\r\n" one CR goes
    // with the LF and the other is dropped below.
    if (lf >= 0 && raw.endsWith(u'\r'))
        raw.chop(1); // CR LF ends the line
    line = raw.toString();
    if (raw.contains(u'\r')) {
        const qsizetype before = line.size();
        line.remove(u'\r'); // a CR on its own is dropped
        loneCrCount_ += before - line.size();
        if (loneCrLines_.size() < 10)
            loneCrLines_.push_back(lineNumber_ + 1);
    }
    // length still includes the CR of a CR LF: for "ab\r\ncd" it is 3, so the cursor moves to 4,
    // the c.
    pos_ += lf < 0 ? length : length + 1;
    ++lineNumber_;
    return true;
}

QStringList TextLineReader::notices() const {
    QStringList out;
    if (loneCrCount_ > 0)
        out << loneCrNotice(loneCrCount_, loneCrLines_);
    // Without a Ctrl-Z end_ is the text's size, and end_ + 1 would slice past the end.
    const QStringView afterCtrlZ = QStringView(text_).sliced(std::min(end_ + 1, text_.size()));
    const bool textAfterCtrlZ =
        end_ < text_.size() && std::any_of(afterCtrlZ.begin(), afterCtrlZ.end(), [](QChar c) {
            return c != u'\r' && c != u'\n' && c != QChar(26);
        }); // a Ctrl-Z at the very end is the old end-of-file mark, and nothing is lost
    if (textAfterCtrlZ) {
        const QStringView head = QStringView(text_).first(end_);
        const qsizetype line = head.count(u'\n') + 1;
        // the lines after the one that holds the Ctrl-Z
        const qsizetype lineEnd = text_.indexOf(u'\n', end_);
        qsizetype further = 0;
        if (lineEnd >= 0) {
            const QStringView rest = QStringView(text_).sliced(lineEnd + 1);
            further = rest.count(u'\n') + (rest.isEmpty() || rest.endsWith(u'\n') ? 0 : 1);
        }
        out << QStringLiteral("the file ends at a Ctrl-Z on line %1; %2 further %3 not read")
                   .arg(line)
                   .arg(further)
                   .arg(further == 1 ? QStringLiteral("line was") : QStringLiteral("lines were"));
    }
    return out;
}

QStringList splitTextLines(const QString& text) {
    QStringList lines;
    TextLineReader reader(text);
    QString line;
    while (reader.next(line))
        lines.append(line);
    return lines;
}

} // namespace korv
