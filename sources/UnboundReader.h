#pragma once
// The Unbound Bible text format: a verse file "*_utf8.txt" beside its book_names.txt.

#include "sources/VerseRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace korv {

// The whole verse file decoded as UTF-8 (a byte-order mark skipped), held as one text with
// the positions of its lines. A line ends at CR LF, LF or a CR alone.
class UnboundLineStore {
public:
    UnboundLineStore() = default;
    // Throws Error(File) naming the file.
    static UnboundLineStore load(const QString& path);
    static UnboundLineStore fromText(QString text, QString fileName);

    const QString& fileName() const { return fileName_; } // bare file name, for messages
    qsizetype lineCount() const { return qsizetype(lines_.size()); }
    QStringView line(qsizetype index) const; // 0-based
    bool isEmpty() const { return lines_.empty(); }

    // The value after the first tab of the first "#language" line (any case), its ASCII
    // letters upper-cased; nullopt when there is no such line. A line without a tab: "".
    std::optional<QString> languageCode() const;

private:
    QString text_;
    QString fileName_;
    std::vector<std::pair<qsizetype, qsizetype>> lines_; // start, length
};

// The title of an Unbound verse file: the text after the last tab of the first line whose
// first five characters, upper-cased, are "#NAME". The file is read from the start, decoded
// like the line store, until that line. nullopt when the file has no title line or the
// title line has no tab. Throws Error(File) when the file cannot be read.
std::optional<QString> readUnboundTitle(const QString& path);

// Fills fieldList with the tab-separated fields of line (k tabs give k + 1 fields).
void SplitVerseLine(QStringView line, QStringList& fieldList);

// A data line is a line that is not empty and does not begin with "#".
bool isUnboundDataLine(QStringView line);

// BOOK from the first two characters (decimal, written back without leading zeros),
// CHAPTER field 2, VERSE field 3, text the last field. Throws Error(Conversion) or
// Error(ListIndex) with the file name, the 1-based line number and what is wrong.
VerseRecord readUnboundDataLine(QStringView line, qsizetype lineNumber, const QString& fileName,
                                QStringList& fieldList);

} // namespace korv
