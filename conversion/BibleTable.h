#pragma once
// Writing and searching the table bible of an open database, fast: prepared statements,
// rows sent to SQLite in groups, and the duplicate lookup answered from the keys written in
// this run when the table held no rows before it (else by a query on the table). The set of
// keys is made at the first lookup, so a source that never asks never fills it.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <unordered_set>
#include <vector>

namespace korv {

class BibleTable {
public:
    // Prepares the statements. groupRows: several rows per INSERT (SQLite only).
    // Throws Error(Database) naming databaseName.
    BibleTable(const QSqlDatabase& db, bool groupRows, const QString& databaseName);

    // BOOK, CHAPTER and VERSE as TargetDatabase::columnInteger gives them.
    void append(const QVariant& book, const QVariant& chapter, const QVariant& verse,
                const QString& text);
    bool exists(const QVariant& book, const QVariant& chapter, const QVariant& verse);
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
    struct Row {
        QVariant book, chapter, verse;
        QString text;
    };

    void sendRows(QSqlQuery& query, const Row* rows, size_t count);
    // The keys of the rows written so far, read back once when the first lookup comes.
    void fillKeys();
    [[noreturn]] void fail(const QSqlQuery& query, const QString& what) const;

    QString name_;
    QSqlDatabase database_;
    QSqlQuery single_;
    QSqlQuery group_;
    QSqlQuery lookup_;
    bool grouping_ = false;
    bool lookupInMemory_ = false;
    bool keysFilled_ = false;
    std::vector<Row> pending_;
    // Keys of real bibles (book below 128, chapter and verse below 256) as one bit each, the
    // few others in a set: a megabyte at most, whatever the size of the source.
    bool hasKey(const Key& key) const;
    void addKey(const Key& key);
    std::vector<quint64> denseKeys_;
    std::unordered_set<Key, KeyHash> keys_;
};

} // namespace korv
