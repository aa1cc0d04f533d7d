#include "conversion/BibleTable.h"

#include "base/Errors.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

constexpr size_t rowsPerGroup = 64;

// Named placeholders: binding by name costs a lookup, binding by position builds a text.
const QList<QString>& placeholders() {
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

bool isEmptyTable(QSqlQuery& query) {
    return query.exec(u"SELECT COUNT(*) FROM bible"_s) && query.next() &&
           query.value(0).toLongLong() == 0;
}

} // namespace

BibleTable::BibleTable(const QSqlDatabase& db, bool groupRows, const QString& databaseName)
    : name_(databaseName), database_(db), single_(db), group_(db), lookup_(db),
      grouping_(groupRows) {
    {
        QSqlQuery count(db);
        lookupInMemory_ = isEmptyTable(count);
    }
    if (!single_.prepare(insertStatement(1)))
        fail(single_, u"Cannot write the table bible of"_s);
    if (grouping_ && !group_.prepare(insertStatement(rowsPerGroup)))
        fail(group_, u"Cannot write the table bible of"_s);
    lookup_.setForwardOnly(true);
    if (!lookup_.prepare(u"SELECT COUNT(*) FROM bible WHERE BOOK = :b0 AND CHAPTER = :c0 AND "
                         "VERSE = :v0"_s))
        fail(lookup_, u"Cannot search the table bible of"_s);
    pending_.reserve(rowsPerGroup);
}

void BibleTable::append(const QVariant& book, const QVariant& chapter, const QVariant& verse,
                        const QString& text) {
    if (keysFilled_ && !book.isNull() && !chapter.isNull() && !verse.isNull())
        addKey(Key{book.toInt(), chapter.toInt(), verse.toInt()});
    if (!grouping_) {
        const Row row{book, chapter, verse, text};
        sendRows(single_, &row, 1);
        return;
    }
    pending_.push_back(Row{book, chapter, verse, text});
    if (pending_.size() == rowsPerGroup) {
        sendRows(group_, pending_.data(), rowsPerGroup);
        pending_.clear();
    }
}

bool BibleTable::exists(const QVariant& book, const QVariant& chapter, const QVariant& verse) {
    if (book.isNull() || chapter.isNull() || verse.isNull())
        return false; // a null equals nothing
    if (lookupInMemory_) {
        if (!keysFilled_)
            fillKeys(); // only a source that asks pays for the set
        return hasKey(Key{book.toInt(), chapter.toInt(), verse.toInt()});
    }
    flush();
    const QList<QString>& names = placeholders();
    lookup_.bindValue(names[0], book);
    lookup_.bindValue(names[1], chapter);
    lookup_.bindValue(names[2], verse);
    if (!lookup_.exec() || !lookup_.next())
        fail(lookup_, u"Cannot search the table bible of"_s);
    const bool found = lookup_.value(0).toLongLong() > 0;
    lookup_.finish();
    return found;
}

void BibleTable::fillKeys() {
    flush();
    QSqlQuery all(database_);
    all.setForwardOnly(true);
    if (!all.exec(u"SELECT BOOK, CHAPTER, VERSE FROM bible WHERE BOOK IS NOT NULL AND CHAPTER IS "
                  "NOT NULL AND VERSE IS NOT NULL"_s))
        fail(all, u"Cannot search the table bible of"_s);
    while (all.next())
        addKey(Key{all.value(0).toInt(), all.value(1).toInt(), all.value(2).toInt()});
    keysFilled_ = true;
}

namespace {
// The bit of a key in the dense table, or -1 outside it.
qint64 denseBit(int book, int chapter, int verse) {
    if (book < 0 || book >= 128 || chapter < 0 || chapter >= 256 || verse < 0 || verse >= 256)
        return -1;
    return (qint64(book) << 16) | (qint64(chapter) << 8) | qint64(verse);
}
constexpr size_t kDenseWords = (size_t(128) << 16) / 64;
} // namespace

bool BibleTable::hasKey(const Key& key) const {
    const qint64 bit = denseBit(key.book, key.chapter, key.verse);
    if (bit < 0)
        return keys_.contains(key);
    return !denseKeys_.empty() && (denseKeys_[size_t(bit / 64)] >> (bit % 64) & 1u) != 0;
}

void BibleTable::addKey(const Key& key) {
    const qint64 bit = denseBit(key.book, key.chapter, key.verse);
    if (bit < 0) {
        keys_.insert(key);
        return;
    }
    if (denseKeys_.empty())
        denseKeys_.assign(kDenseWords, 0);
    denseKeys_[size_t(bit / 64)] |= quint64(1) << (bit % 64);
}

void BibleTable::flush() {
    for (const Row& row : pending_)
        sendRows(single_, &row, 1);
    pending_.clear();
}

void BibleTable::sendRows(QSqlQuery& query, const Row* rows, size_t count) {
    const QList<QString>& names = placeholders();
    for (size_t i = 0; i < count; ++i) {
        query.bindValue(names[4 * i], rows[i].book);
        query.bindValue(names[4 * i + 1], rows[i].chapter);
        query.bindValue(names[4 * i + 2], rows[i].verse);
        query.bindValue(names[4 * i + 3], rows[i].text);
    }
    if (!query.exec())
        fail(query, u"Cannot write rows to"_s);
}

void BibleTable::fail(const QSqlQuery& query, const QString& what) const {
    const QString reason = query.lastError().text().trimmed();
    throw Error(ErrorKind::Database,
                u"%1 \"%2\": %3"_s.arg(what, name_,
                                       reason.isEmpty() ? u"the database driver gave no reason"_s
                                                        : reason));
}

} // namespace korv
