#include "conversion/ConversionLog.h"

#include "base/Errors.h"
#include "conversion/ConvertBible.h"
#include "conversion/DatabaseFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace korv {

QString ConversionLog::safeTitle(const QString& bibleTitle) {
    return fileNameSafe(bibleTitle);
}

QString ConversionLog::logPath(const QString& sourceFolder, const QString& bibleTitle) {
    return QDir::cleanPath(sourceFolder + u"/BibleConversion "_s + bibleTitle + u".log"_s);
}

QString ConversionLog::duplicateLine(const QString& bookName, const QString& chapter,
                                     const QString& verse) {
    return u"Duplicate verse found: "_s + bookName + u' ' + fourWide(chapter) + u':' +
           fourWide(verse);
}

void ConversionLog::start(const QString& sourceFolder, const QString& bibleTitle) {
    close();
    duplicates_ = 0;
    path_ = logPath(sourceFolder, bibleTitle);
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(ErrorKind::File, u"Cannot create the conversion log \"%1\": %2"_s.arg(
                                         QDir::toNativeSeparators(path_), file_.errorString()));
    writeLine(u"Error log "_s + bibleTitle);
    writeLine(QString());
}

void ConversionLog::logDuplicate(const QString& bookName, const QString& chapter,
                                 const QString& verse) {
    writeLine(duplicateLine(bookName, chapter, verse));
    ++duplicates_;
}

void ConversionLog::close() {
    if (file_.isOpen())
        file_.close();
}

void ConversionLog::writeLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // flushed line by line, so the log is complete even when the run ends abruptly
    if (!file_.isOpen() || file_.write(bytes) != bytes.size() || !file_.flush())
        throw Error(ErrorKind::File, u"Cannot write the conversion log \"%1\": %2"_s.arg(
                                         QDir::toNativeSeparators(path_), file_.errorString()));
}

} // namespace korv
