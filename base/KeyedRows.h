#pragma once
// Rows of a text table looked up by their key (a `const char* key` member): the rows are kept in
// the order given and the index by key is made once, with them.

#include <QByteArray>
#include <QHash>

#include <cstring>
#include <span>
#include <vector>

namespace korv {

template <class Row> class KeyedRows {
public:
    explicit KeyedRows(std::vector<Row> rows) : rows_(std::move(rows)) {
        for (qsizetype i = 0; i < qsizetype(rows_.size()); ++i)
            index_.insert(QByteArray(rows_[size_t(i)].key), i);
    }

    std::span<const Row> rows() const { return {rows_.data(), rows_.size()}; }

    // The row of key, or null when there is none.
    const Row* find(const char* key) const {
        if (!key)
            return nullptr;
        const auto found =
            index_.constFind(QByteArray::fromRawData(key, qsizetype(std::strlen(key))));
        return found == index_.cend() ? nullptr : &rows_[size_t(*found)];
    }

private:
    std::vector<Row> rows_;
    QHash<QByteArray, qsizetype> index_;
};

} // namespace korv
