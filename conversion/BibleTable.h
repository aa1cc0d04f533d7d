#pragma once
// Writing the table bible of a bible database, fast, and the duplicate lookup answered from
// memory: the keys of the rows the table held before the run are read once, and every row
// the run appends is remembered (VerseKeySet), so that no lookup asks the database.
//
// The rows reach the table through a BibleRows: on SQLite straight through SQLite's own
// interface on the connection Qt opened (integers and UTF-8 text bound as they are); on any
// other Qt driver (ODBC) through Qt's query, one row per statement; in a Jet file through our
// own writer of its pages.

#include "conversion/VerseKeySet.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace korv {

// An integer column's value: nullopt for a null.
using ColumnValue = std::optional<int>;

class BibleRows;

class BibleTable {
public:
    // Takes the rows' way into the table; reads the keys of the rows it holds already.
    // Throws Error(Database).
    explicit BibleTable(std::unique_ptr<BibleRows> rows);
    // The rows of a Qt SQL connection; sqlite: the connection is SQLite's. Throws
    // Error(Database) naming databaseName.
    BibleTable(const QSqlDatabase& db, bool sqlite, const QString& databaseName);
    ~BibleTable();
    BibleTable(const BibleTable&) = delete;
    BibleTable& operator=(const BibleTable&) = delete;

    // Appends a row whose BIBLETEXT is text, followed by CR LF when lineEnd is set. An empty
    // or null text is stored as an empty text, never as a null.
    void append(ColumnValue book, ColumnValue chapter, ColumnValue verse, const QString& text,
                bool lineEnd);
    // The same for a text given as UTF-8 (valid UTF-8, as the XML parser hands it out).
    void appendUtf8(ColumnValue book, ColumnValue chapter, ColumnValue verse, std::string_view text,
                    bool lineEnd);
    // True when a row with these three values is stored (a null equals nothing).
    bool exists(ColumnValue book, ColumnValue chapter, ColumnValue verse) const;
    // The caller asks exists() no more: the keys are forgotten and no longer kept, and a
    // later exists() is a fault of the caller (std::logic_error).
    void forgoLookups();
    // Sends the rows still held back. Throws Error(Database).
    void flush();
    // Sends every row and completes the table (a Jet file's last pages, its counts and
    // maps, flushed to disk). Throws Error(Database).
    void finish();

private:
    void rememberStoredKeys();

    std::unique_ptr<BibleRows> rows_;
    bool keepingKeys_ = true;
    VerseKeySet keys_;
};

// How rows reach one kind of connection.
class BibleRows {
public:
    virtual ~BibleRows() = default;
    virtual void append(ColumnValue book, ColumnValue chapter, ColumnValue verse,
                        const QString& text, bool lineEnd) = 0;
    // The same for a text given as valid UTF-8; by default decoded and appended as above. A
    // store that keeps its texts as UTF-8 takes the bytes as they are.
    virtual void appendUtf8(ColumnValue book, ColumnValue chapter, ColumnValue verse,
                            std::string_view text, bool lineEnd);
    virtual void flush() = 0;
    // Sends every row and completes the table; by default a flush.
    virtual void finish() { flush(); }
    // Calls f(book, chapter, verse) for every row of the table with three non-null values.
    virtual void forEachKey(const std::function<void(int, int, int)>& f) = 0;
    virtual qint64 rowCount() = 0;

private:
    QString decoded_; // appendUtf8's text, in storage used again row after row
};

// Rows written into the table bible of the Jet file at path (a copy of a template that
// passes jet::checkBibleTemplate); finish() completes the file and flushes it to disk.
// Throws Error naming the file.
std::unique_ptr<BibleRows> jetBibleRows(const QString& path);
// Rows through Qt's query (any driver); groupRows: 64 rows per INSERT (SQLite only).
std::unique_ptr<BibleRows> qtBibleRows(const QSqlDatabase& db, bool groupRows,
                                       const QString& databaseName);
// Rows straight through SQLite's interface; nullptr when the connection's handle cannot be
// used directly. Full groups of rows are stored by a writer thread of their own, fed through a
// queue of at most rowWriterQueueGroups groups of rowWriterGroupRows rows; a database error
// of the writer is thrown by the next append or flush.
std::unique_ptr<BibleRows> sqliteBibleRows(const QSqlDatabase& db, const QString& databaseName);
constexpr int rowWriterGroupRows = 64;
constexpr int rowWriterQueueGroups = 8;

// For tests: a function the writer thread calls before it stores each group (nullptr: none),
// so that a test can hold the writer while the run fills the queue. Returns the one it
// replaces.
using RowWriterGate = void (*)();
RowWriterGate setRowWriterGate(RowWriterGate gate);
// Whether this build stores the rows of a SQLite target by the writer thread.
bool rowWriterThreadUsed();

} // namespace korv
