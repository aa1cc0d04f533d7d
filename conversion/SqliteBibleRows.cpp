// The rows of table bible straight through SQLite's own interface, on the connection that
// Qt's SQLite driver opened: integers bound as integers and the text as UTF-8, 64 rows per
// INSERT. Qt's query would bind every value through a QVariant, by name, and hand the text
// to SQLite as UTF-16, which SQLite converts again: that costs more than storing the row.
#include "conversion/BibleTable.h"

#include "base/Errors.h"

#include <QSqlDriver>
#include <QStringEncoder>
#include <QVariant>

#include <array>
#include <cstring>
#include <string>

#if KORV_SQLITE_DIRECT
#include <sqlite3.h>
#endif

using namespace Qt::StringLiterals;

namespace korv {

#if KORV_SQLITE_DIRECT

namespace {

constexpr int rowsPerGroup = 64;

class SqliteBibleRows final : public BibleRows {
public:
    SqliteBibleRows(sqlite3* db, const QString& databaseName) : db_(db), name_(databaseName) {
        try {
            group_ = prepare(insertStatement(rowsPerGroup), "DbCannotWrite");
            single_ = prepare(insertStatement(1), "DbCannotWrite");
            lookup_ = prepare("SELECT COUNT(*) FROM bible WHERE BOOK = ?1 AND CHAPTER = ?2 AND "
                              "VERSE = ?3",
                              "DbCannotSearch");
        } catch (...) {
            finalize();
            throw;
        }
    }

    ~SqliteBibleRows() override { finalize(); }

    void append(ColumnValue book, ColumnValue chapter, ColumnValue verse, const QString& text,
                bool lineEnd) override {
        Row& row = pending_[size_t(held_)];
        row.book = book;
        row.chapter = chapter;
        row.verse = verse;
        const qsizetype end = lineEnd ? 2 : 0;
        row.text.resize(size_t(encoder_.requiredSpace(text.size()) + end));
        char* out = encoder_.appendToBuffer(row.text.data(), text);
        if (lineEnd) {
            *out++ = '\r';
            *out++ = '\n';
        }
        row.text.resize(size_t(out - row.text.data()));
        if (++held_ == rowsPerGroup) {
            send(group_, pending_.data(), rowsPerGroup);
            held_ = 0;
        }
    }

    void flush() override {
        for (int i = 0; i < held_; ++i)
            send(single_, &pending_[size_t(i)], 1);
        held_ = 0;
    }

    bool stored(int book, int chapter, int verse) override {
        sqlite3_bind_int(lookup_, 1, book);
        sqlite3_bind_int(lookup_, 2, chapter);
        sqlite3_bind_int(lookup_, 3, verse);
        const int step = sqlite3_step(lookup_);
        const bool found = step == SQLITE_ROW && sqlite3_column_int64(lookup_, 0) > 0;
        const QString reason = step == SQLITE_ROW ? QString() : errorText();
        sqlite3_reset(lookup_);
        if (step != SQLITE_ROW)
            fail("DbCannotSearch", reason);
        return found;
    }

    void forEachKey(const std::function<void(int, int, int)>& f) override {
        sqlite3_stmt* query = prepare("SELECT BOOK, CHAPTER, VERSE FROM bible WHERE BOOK IS NOT "
                                      "NULL AND CHAPTER IS NOT NULL AND VERSE IS NOT NULL",
                                      "DbCannotSearch");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(query)) == SQLITE_ROW)
            f(sqlite3_column_int(query, 0), sqlite3_column_int(query, 1),
              sqlite3_column_int(query, 2));
        sqlite3_finalize(query);
        if (step != SQLITE_DONE)
            fail("DbCannotSearch");
    }

    qint64 rowCount() override {
        sqlite3_stmt* query = prepare("SELECT COUNT(*) FROM bible", "DbCannotSearch");
        const int step = sqlite3_step(query);
        const qint64 count = step == SQLITE_ROW ? sqlite3_column_int64(query, 0) : 0;
        sqlite3_finalize(query);
        if (step != SQLITE_ROW)
            fail("DbCannotSearch");
        return count;
    }

private:
    // The statements are finalized before Qt closes the connection, which it could not
    // while they are open.
    void finalize() noexcept {
        for (sqlite3_stmt* s : {group_, single_, lookup_})
            sqlite3_finalize(s);
        group_ = single_ = lookup_ = nullptr;
    }

    struct Row {
        ColumnValue book, chapter, verse;
        std::string text; // UTF-8
    };

    static std::string insertStatement(int rows) {
        std::string sql = "INSERT INTO bible (BOOK, CHAPTER, VERSE, BIBLETEXT) VALUES ";
        for (int i = 0; i < rows; ++i)
            sql += i == 0 ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
        return sql;
    }

    sqlite3_stmt* prepare(const std::string& sql, const char* what) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail(what);
        return statement;
    }

    static void bind(sqlite3_stmt* statement, int index, ColumnValue value) {
        if (value)
            sqlite3_bind_int(statement, index, *value);
        else
            sqlite3_bind_null(statement, index);
    }

    void send(sqlite3_stmt* statement, const Row* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const Row& row = rows[i];
            bind(statement, 4 * i + 1, row.book);
            bind(statement, 4 * i + 2, row.chapter);
            bind(statement, 4 * i + 3, row.verse);
            // Never a null pointer: that would store a null instead of an empty text.
            sqlite3_bind_text(statement, 4 * i + 4, row.text.c_str(), int(row.text.size()),
                              SQLITE_STATIC);
        }
        const int step = sqlite3_step(statement);
        const QString reason = step == SQLITE_DONE ? QString() : errorText();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (step != SQLITE_DONE)
            fail("DbCannotWriteRows", reason);
    }

    QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(db_)).trimmed(); }

    // what: the key of the message, which names the database and gives the reason
    [[noreturn]] void fail(const char* what) const { fail(what, errorText()); }
    [[noreturn]] void fail(const char* what, const QString& reason) const {
        throw Error(ErrorKind::Database,
                    ErrorText(what, {name_, reason.isEmpty() ? ErrorValue(ErrorText("DbNoReason"))
                                                             : ErrorValue(reason)}));
    }

    sqlite3* db_;
    QString name_;
    sqlite3_stmt* group_ = nullptr;
    sqlite3_stmt* single_ = nullptr;
    sqlite3_stmt* lookup_ = nullptr;
    QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::array<Row, rowsPerGroup> pending_;
    int held_ = 0;
};

} // namespace

std::unique_ptr<BibleRows> sqliteBibleRows(const QSqlDatabase& db, const QString& databaseName) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return nullptr;
    return std::make_unique<SqliteBibleRows>(connection, databaseName);
}

#else

std::unique_ptr<BibleRows> sqliteBibleRows(const QSqlDatabase&, const QString&) {
    return nullptr;
}

#endif

} // namespace korv
