/*
 * Keeps the text log of one conversion beside the source bible. start() works out the path,
 * empties the file and writes the head; the log functions then add lines through writeLine(),
 * which throws when no file is open, so start() has to come first. path_ and duplicates_ stay
 * readable after close() and are set anew by the next start().
 */
#include "conversion/ConversionLog.h"

#include "base/Errors.h"
#include "base/FileChecks.h"
#include "conversion/ConvertBible.h"
#include "conversion/DatabaseFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace korv {

QString ConversionLog::safeTitle(const QString& bibleTitle) {
    return fileNameSafe(bibleTitle);
}

QString ConversionLog::logFileName(const QString& bibleTitle) {
    // A file name holds at most 255 bytes here (UTF-8) and 255 UTF-16 units on Windows: a
    // long title is cut, keeping its start and never half a character.
    const QString head = u"BibleConversion "_s;
    const QString tail = u".log"_s;
    QString title = bibleTitle;
    // Both limits count head and tail, 20 characters together, which leaves 235 bytes for the
    // title: 100 Hangul syllables of 3 bytes each are cut to 78, or 234 bytes.
    const auto fits = [&](const QString& t) {
        const QString name = head + t + tail;
        return name.size() <= 255 && name.toUtf8().size() <= 255;
    };
    while (!title.isEmpty() && !fits(title)) {
        title.chop(1);
        // chop(1) may have taken the low half of a surrogate pair; the high half now at the end
        // goes too.
        if (!title.isEmpty() && title.back().isHighSurrogate())
            title.chop(1);
    }
    return head + title + tail;
}

QString ConversionLog::logPath(const QString& sourceFolder, const QString& bibleTitle) {
    return QDir::cleanPath(sourceFolder + u'/' + logFileName(bibleTitle));
}

QString ConversionLog::duplicateLine(const QString& bookName, const QString& chapter,
                                     const QString& verse) {
    // fourWide pads on the left and keeps the last four characters, so 3 becomes three blanks and
    // a 3.
    return u"Duplicate verse found: "_s + bookName + u' ' + fourWide(chapter) + u':' +
           fourWide(verse);
}

void ConversionLog::start(const QString& sourceFolder, const QString& bibleTitle) {
    close();
    duplicates_ = 0;
    path_ = logPath(sourceFolder, bibleTitle);
    // Checked before the open, because opening with Truncate already empties an existing file.
    checkWritableEntry(path_, ErrorText("TheConversionLog"));
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(ErrorKind::File, ErrorText("LogNotCreated", {QDir::toNativeSeparators(path_),
                                                                 writeFailureReason(file_)}));
    writeLine(u"Error log "_s + bibleTitle);
    writeLine(QString());
}

void ConversionLog::logDuplicate(const QString& bookName, const QString& chapter,
                                 const QString& verse) {
    writeLine(duplicateLine(bookName, chapter, verse));
    // Counted only once the line is written, since writeLine() throws on failure.
    ++duplicates_;
}

void ConversionLog::logNote(const QString& line) {
    writeLine(line);
}

void ConversionLog::logNotice(const QString& notice) {
    writeLine(u"Note: "_s + notice);
}

void ConversionLog::close() {
    if (file_.isOpen())
        file_.close();
}

void ConversionLog::writeLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // flushed line by line, so the log is complete even when the run ends abruptly
    if (!file_.isOpen() || file_.write(bytes) != bytes.size() || !file_.flush())
        throw Error(ErrorKind::File, ErrorText("LogNotWritten", {QDir::toNativeSeparators(path_),
                                                                 writeFailureReason(file_)}));
}

} // namespace korv
