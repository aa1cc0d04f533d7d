/*
 * Writes rows into the table bible and answers from memory whether a verse is stored. BibleTable
 * hands each row to the BibleRows it owns and then notes the row's key in keys_, which exists()
 * reads, so a lookup also sees rows that are still held back. QtBibleRows sends rows through
 * prepared INSERT statements, one at a time or, when grouping, 64 to a statement. It sends held
 * rows only on a full group or a flush, so flush() or finish() has to follow the last append.
 */
#include "conversion/BibleTable.h"

#include "base/Errors.h"
#include "sources/TextDecoding.h"
#include "sources/VerseRecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

constexpr size_t rowsPerGroup = 64;

// Named placeholders: binding by name costs a lookup, binding by position builds a text.
const QList<QString>& placeholders() {
    // Built on first use in the order b, c, v, t for each row, so the four names of row i start at
    // 4 * i: for row 2, names[8] is :b2 and names[11] is :t2. insertStatement and sendRows both
    // rely on this layout.
    static const QList<QString> names = [] {
        QList<QString> list;
        for (size_t i = 0; i < rowsPerGroup; ++i) {
            for (const char* column : {"b", "c", "v", "t"})
                list << u":%1%2"_s.arg(QLatin1StringView(column)).arg(i);
        }
        return list;
    }();
    return names;
}

// rows may be at most rowsPerGroup, as the list holds names for no more. Two rows give VALUES
// (:b0, :c0, :v0, :t0), (:b1, :c1, :v1, :t1).
QString insertStatement(size_t rows) {
    QString sql = u"INSERT INTO bible (BOOK, CHAPTER, VERSE, BIBLETEXT) VALUES "_s;
    const QList<QString>& names = placeholders();
    for (size_t i = 0; i < rows; ++i) {
        if (i > 0)
            sql += u", "_s;
        sql += u"(%1, %2, %3, %4)"_s.arg(names[4 * i], names[4 * i + 1], names[4 * i + 2],
                                         names[4 * i + 3]);
    }
    return sql;
}

// A missing number becomes a null that still has the type Int, so that the column receives NULL
// and not 0.
QVariant variantOf(ColumnValue value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

// The rows through Qt's query: the way for every driver Qt offers.
class QtBibleRows final : public BibleRows {
public:
    QtBibleRows(const QSqlDatabase& db, bool groupRows, const QString& databaseName)
        : name_(databaseName), db_(db), single_(db), group_(db), grouping_(groupRows) {
        // The one-row statement is needed with grouping as well, because flush() sends an
        // incomplete group with it.
        if (!single_.prepare(insertStatement(1)))
            fail(single_, "DbCannotWrite");
        if (grouping_ && !group_.prepare(insertStatement(rowsPerGroup)))
            fail(group_, "DbCannotWrite");
        pending_.reserve(rowsPerGroup);
    }

    void append(ColumnValue book, ColumnValue chapter, ColumnValue verse, const QString& text,
                bool lineEnd) override {
        QString stored = lineEnd ? text + u"\r\n"_s : text;
        // An empty text is stored as an empty text: the drivers write a null QString as NULL.
        if (stored.isNull())
            stored = u""_s;
        Row row{variantOf(book), variantOf(chapter), variantOf(verse), std::move(stored)};
        // Without grouping a database error is thrown by the append of the row concerned; with
        // grouping it comes from the append that fills the group, or from flush().
        if (!grouping_) {
            sendRows(single_, &row, 1);
            return;
        }
        pending_.push_back(std::move(row));
        if (pending_.size() == rowsPerGroup) {
            sendRows(group_, pending_.data(), rowsPerGroup);
            pending_.clear();
        }
    }

    void flush() override {
        // The group statement has placeholders for exactly 64 rows, so fewer rows go one by one:
        // after 130 appends two groups are stored and 2 rows are left for here.
        for (const Row& row : pending_)
            sendRows(single_, &row, 1);
        pending_.clear();
    }

    void forEachKey(const std::function<void(int, int, int)>& f) override {
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        // Rows with a null are left out because exists() answers false for a null anyway, and
        // toInt() would turn it into 0.
        if (!query.exec(u"SELECT BOOK, CHAPTER, VERSE FROM bible WHERE BOOK IS NOT NULL AND "
                        "CHAPTER IS NOT NULL AND VERSE IS NOT NULL"_s))
            fail(query, "DbCannotSearch");
        while (query.next())
            f(query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt());
    }

    qint64 rowCount() override {
        QSqlQuery query(db_);
        if (!query.exec(u"SELECT COUNT(*) FROM bible"_s) || !query.next())
            fail(query, "DbCannotSearch");
        return query.value(0).toLongLong();
    }

private:
    struct Row {
        QVariant book, chapter, verse;
        QString text;
    };

    // count must equal the number of rows the query was prepared for: 1 with single_, rowsPerGroup
    // with group_.
    void sendRows(QSqlQuery& query, const Row* rows, size_t count) {
        const QList<QString>& names = placeholders();
        for (size_t i = 0; i < count; ++i) {
            query.bindValue(names[4 * i], rows[i].book);
            query.bindValue(names[4 * i + 1], rows[i].chapter);
            query.bindValue(names[4 * i + 2], rows[i].verse);
            query.bindValue(names[4 * i + 3], rows[i].text);
        }
        if (!query.exec())
            fail(query, "DbCannotWriteRows");
    }

    // what: the key of the message, which names the database and gives the reason
    [[noreturn]] void fail(const QSqlQuery& query, const char* what) const {
        const QString reason = query.lastError().text().trimmed();
        throw Error(ErrorKind::Database,
                    ErrorText(what, {name_, reason.isEmpty() ? ErrorValue(ErrorText("DbNoReason"))
                                                             : ErrorValue(reason)}));
    }

    QString name_;
    QSqlDatabase db_;
    QSqlQuery single_;
    QSqlQuery group_;
    bool grouping_ = false;
    std::vector<Row> pending_;
};

} // namespace

std::unique_ptr<BibleRows> qtBibleRows(const QSqlDatabase& db, bool groupRows,
                                       const QString& databaseName) {
    return std::make_unique<QtBibleRows>(db, groupRows, databaseName);
}

BibleTable::BibleTable(std::unique_ptr<BibleRows> rows) : rows_(std::move(rows)) {
    rememberStoredKeys();
}

BibleTable::BibleTable(const QSqlDatabase& db, bool sqlite, const QString& databaseName) {
    // sqliteBibleRows may return nullptr; the connection is then served by Qt's query with
    // grouping on, while other drivers get one row per INSERT.
    if (sqlite)
        rows_ = sqliteBibleRows(db, databaseName);
    if (!rows_)
        rows_ = qtBibleRows(db, sqlite, databaseName);
    rememberStoredKeys();
}

BibleTable::~BibleTable() = default;

// A template may hold rows already (the store's own checks say whether it may): their keys
// are read once.
void BibleTable::rememberStoredKeys() {
    if (rows_->rowCount() > 0)
        rows_->forEachKey([this](int b, int c, int v) { keys_.insert(b, c, v); });
}

void BibleTable::append(ColumnValue book, ColumnValue chapter, ColumnValue verse,
                        const QString& text, bool lineEnd) {
    rows_->append(book, chapter, verse, text, lineEnd);
    // Reached only when the row was accepted, so a throwing append leaves no key behind. A row
    // with a null is not remembered, as no lookup could match it.
    if (keepingKeys_ && book && chapter && verse)
        keys_.insert(*book, *chapter, *verse);
}

void BibleTable::appendUtf8(ColumnValue book, ColumnValue chapter, ColumnValue verse,
                            std::string_view text, bool lineEnd) {
    rows_->appendUtf8(book, chapter, verse, text, lineEnd);
    if (keepingKeys_ && book && chapter && verse)
        keys_.insert(*book, *chapter, *verse);
}

void BibleRows::appendUtf8(ColumnValue book, ColumnValue chapter, ColumnValue verse,
                           std::string_view text, bool lineEnd) {
    decodeUtf8Into(QByteArrayView(text.data(), qsizetype(text.size())), decoded_);
    append(book, chapter, verse, decoded_, lineEnd);
    if (decoded_.capacity() >= kLongTextChars)
        decoded_ = QString(); // a long text's storage is not kept for the rest of the run
}

bool BibleTable::exists(ColumnValue book, ColumnValue chapter, ColumnValue verse) const {
    // With the keys dropped, an answer of false would pass for a verse that is not stored, so the
    // call throws.
    if (!keepingKeys_)
        throw std::logic_error("the duplicate lookup was given up for this table");
    if (!book || !chapter || !verse)
        return false; // a null equals nothing
    return keys_.contains(*book, *chapter, *verse);
}

void BibleTable::forgoLookups() {
    keepingKeys_ = false;
    keys_.clear();
}

void BibleTable::flush() {
    rows_->flush();
}

void BibleTable::finish() {
    rows_->finish();
}

} // namespace korv
