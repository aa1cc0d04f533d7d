#pragma once
// Bible databases in the Jet 4 format (Access 2000, 4 KiB pages), the format the host program
// opens with its Jet engine: a blank database made by our own code, the check of a template
// and the appending of verse rows to its table bible.

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <string_view>

namespace korv::jet {

// Writes a blank Access 2000 database (Jet 4, 4 KiB pages) at path (a new file; replaced
// atomically when one exists) holding the system tables Access needs and the empty table
// bible(BOOK Long Integer, CHAPTER Long Integer, VERSE Long Integer, BIBLETEXT Memo), no index.
// Throws korv::Error naming the file when it cannot be written.
void writeBlankBibleDatabase(const QString& path);

// Checks that path is a Jet 4 database whose table bible has exactly those four columns of
// those types, no index and no rows; throws korv::Error naming the file and what differs
// (Jet 3 file, not a Jet file, bible missing, other columns or types, an index, N rows).
void checkBibleTemplate(const QString& path);

// Appends rows to table bible of path (a copy of a template: ours, or a Jet 4 structure.mdb a
// user brings that passes checkBibleTemplate). Rows are stored in the order given. Nothing is
// visible to a reader until finish(): it writes the last pages, the table's row count and usage
// maps and the database's page map, and flushes the file to disk (one fdatasync).
class BibleTableAppender {
public:
    explicit BibleTableAppender(const QString& path); // throws like checkBibleTemplate
    ~BibleTableAppender();                            // an unfinished file is left unfinished
    BibleTableAppender(const BibleTableAppender&) = delete;
    BibleTableAppender& operator=(const BibleTableAppender&) = delete;

    // nullopt stores a null; an empty text is a zero-length text, never a null. Throws
    // korv::Error before the file would pass Jet's 2 GB limit (a clear refusal) or on a write
    // error.
    void append(std::optional<int> book, std::optional<int> chapter, std::optional<int> verse,
                std::string_view utf8Text);
    void append(std::optional<int> book, std::optional<int> chapter, std::optional<int> verse,
                QStringView text);
    // The text followed by suffix (a line end), stored as one value.
    void append(std::optional<int> book, std::optional<int> chapter, std::optional<int> verse,
                QStringView text, QStringView suffix);
    qint64 rowCount() const;
    void finish(); // throws korv::Error on a write error

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korv::jet
