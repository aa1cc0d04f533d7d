#pragma once
// The error log of a run: "BibleConversion " + the bible's title + ".log" beside the source bible.
// UTF-8 without byte-order mark, every line ending in CR LF. Line 1 is "Error log " and the
// title, line 2 is empty, then notes on how the source was stored and one line per duplicate
// verse.

#include <QFile>
#include <QString>

namespace korv {

class ConversionLog {
public:
    ConversionLog() = default;
    ConversionLog(const ConversionLog&) = delete;
    ConversionLog& operator=(const ConversionLog&) = delete;

    // The title as it names the log: every character that cannot stand in a file name on
    // Windows or here (\ / : * ? " < > | and control characters) becomes "_".
    static QString safeTitle(const QString& bibleTitle);
    // "BibleConversion " + bibleTitle + ".log", the title cut at its end as far as needed
    // for the name to fit in a file name (255 bytes).
    static QString logFileName(const QString& bibleTitle);
    // sourceFolder + separator + logFileName(bibleTitle)
    static QString logPath(const QString& sourceFolder, const QString& bibleTitle);
    // "Duplicate verse found: " + book name + " " + chapter and verse four wide with ":"
    static QString duplicateLine(const QString& bookName, const QString& chapter,
                                 const QString& verse);

    // Creates or empties the log and writes its two head lines. bibleTitle is used as
    // given (pass it through safeTitle first). Throws Error(File) naming the log.
    void start(const QString& sourceFolder, const QString& bibleTitle);
    // Appends the line for one duplicate verse. Throws Error(File) naming the log.
    void logDuplicate(const QString& bookName, const QString& chapter, const QString& verse);
    // Appends a line that tells how something of the source was stored (not a duplicate).
    void logNote(const QString& line);
    // Appends "Note: " and a notice about the source (a decoding repair, a Ctrl-Z).
    void logNotice(const QString& notice);
    void close();

    const QString& path() const { return path_; }
    qint64 duplicates() const { return duplicates_; }

private:
    void writeLine(const QString& line);

    QFile file_;
    QString path_;
    qint64 duplicates_ = 0;
};

} // namespace korv
