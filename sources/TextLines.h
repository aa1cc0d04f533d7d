#pragma once
// Decoded text walked line by line, by the rules of the program's plain text files.

#include <QString>
#include <QStringList>

#include <vector>

namespace korv {

// Walks decoded text line by line: a line ends at LF or CR LF, a CR on its own is dropped and
// the character 26 (Ctrl-Z) ends the text. Text after the last line end is one more line;
// a final line end does not start an empty line. Lines are handed out one at a time, so a
// large file is never held twice as a list of strings.
class TextLineReader {
public:
    TextLineReader() = default;
    explicit TextLineReader(QString text);

    // The next line without its line end; false when the text is used up.
    bool next(QString& line);
    // 1-based number of the line handed out last (0 before the first).
    qsizetype lineNumber() const { return lineNumber_; }
    // How far the walk has come, in characters of the text, and the text's length (up to a
    // Ctrl-Z), for progress displays.
    qsizetype position() const { return pos_; }
    qsizetype size() const { return end_; }

    // What the line rules did to this text, for the run to tell: a Ctrl-Z that ends the text
    // early ("the file ends at a Ctrl-Z on line 11; 39 further lines were not read"), and
    // CRs on their own that were dropped (so lines that a Mac or an old editor ended with CR
    // alone run together). Empty when neither happened (the CR part once the walk has come
    // to the end).
    QStringList notices() const;

private:
    QString text_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qsizetype lineNumber_ = 0;
    qsizetype loneCrCount_ = 0;
    std::vector<qsizetype> loneCrLines_; // the first few lines that held one
};

// Splits decoded text into lines with the rules of TextLineReader.
QStringList splitTextLines(const QString& text);

} // namespace korv
