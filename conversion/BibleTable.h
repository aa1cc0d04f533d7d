#pragma once
// Writing and searching the table bible of an open database, fast: prepared statements,
// rows sent in groups, and the duplicate lookup answered from the keys written in this run
// when the table held no rows before it (else by a query on the table).
//
// On SQLite the rows go straight through SQLite's own interface on the connection Qt opened
// (integers and UTF-8 text bound as they are); any other driver (ODBC) is written through
// Qt's query, one row per statement.

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace korv {

// An integer column's value: nullopt for a null.
using ColumnValue = std::optional<int>;

class BibleRows;

class BibleTable {
public:
    // sqlite: the connection is SQLite's. Throws Error(Database) naming databaseName.
    BibleTable(const QSqlDatabase& db, bool sqlite, const QString& databaseName);
    ~BibleTable();
    BibleTable(const BibleTable&) = delete;
    BibleTable& operator=(const BibleTable&) = delete;

    // Appends a row whose BIBLETEXT is text, followed by CR LF when lineEnd is set. An empty
    // or null text is stored as an empty text, never as a null.
    void append(ColumnValue book, ColumnValue chapter, ColumnValue verse, const QString& text,
                bool lineEnd);
    // True when a row with these three values is stored (a null equals nothing).
    bool exists(ColumnValue book, ColumnValue chapter, ColumnValue verse);
    // Sends the rows still held back. Throws Error(Database).
    void flush();

private:
    struct Key {
        int book, chapter, verse;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept {
            return std::hash<quint64>()((quint64(quint32(k.book)) << 40) ^
                                        (quint64(quint32(k.chapter)) << 20) ^ quint32(k.verse));
        }
    };

    void startTrackingKeys();
    void stopLookingInMemory();
    bool hasKey(const Key& key) const;
    void addKey(const Key& key);

    std::unique_ptr<BibleRows> rows_;
    // The table held no rows before this run: the lookup can be answered from the keys
    // written. They are kept only from the first lookup on, for the formats that ask.
    bool lookupInMemory_ = false;
    bool trackingKeys_ = false;
    // Keys of real bibles (book below 128, chapter and verse below 256) as one bit each, the
    // few others in a set: a megabyte at most for the bits and a few for the set, whatever
    // the size of the source. A source with more keys outside the bits than kMaxSparseKeys is
    // looked up in the table from then on.
    static constexpr size_t kMaxSparseKeys = 65536;
    std::vector<quint64> denseKeys_;
    std::unordered_set<Key, KeyHash> keys_;
};

// How rows reach one kind of connection.
class BibleRows {
public:
    virtual ~BibleRows() = default;
    virtual void append(ColumnValue book, ColumnValue chapter, ColumnValue verse,
                        const QString& text, bool lineEnd) = 0;
    virtual void flush() = 0;
    // After a flush: whether a row with these (non-null) values is stored.
    virtual bool stored(int book, int chapter, int verse) = 0;
    // Calls f(book, chapter, verse) for every row of the table with three non-null values.
    virtual void forEachKey(const std::function<void(int, int, int)>& f) = 0;
    virtual qint64 rowCount() = 0;
};

// Rows through Qt's query (any driver); groupRows: 64 rows per INSERT (SQLite only).
std::unique_ptr<BibleRows> qtBibleRows(const QSqlDatabase& db, bool groupRows,
                                       const QString& databaseName);
// Rows straight through SQLite's interface; nullptr when the connection's handle cannot be
// used directly. Full groups of rows are stored by a writer thread of their own, fed through a
// queue of at most rowWriterQueueGroups groups of rowWriterGroupRows rows; a database error
// of the writer is thrown by the next append, flush or lookup.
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
