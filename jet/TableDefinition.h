#pragma once
// A table as a Jet 4 table definition page holds it: its columns (with their numbers, fixed
// offsets and places in the variable-length table), its indexes and where its usage maps
// are. Made from a description to write a new table, or read back from a definition page.

#include <QString>

#include <cstdint>
#include <vector>

namespace korv::jet {

// A row on a page: page number and row number, as Jet points at rows.
struct RowPointer {
    std::uint32_t page = 0;
    std::uint8_t row = 0;
    bool operator==(const RowPointer&) const = default;
};

// A name as table definitions and property blocks hold it: its byte length (2 bytes), then
// UTF-16 little-endian.
void appendName(std::vector<std::uint8_t>& out, const QString& name);

struct Column {
    QString name;
    std::uint8_t type = 0;
    std::uint16_t length = 0; // bytes; 0 for Memo and OLE
    bool compressedUnicode = false;
    // Filled in by layOut() or read from the page:
    std::uint16_t number = 0;
    std::uint16_t varIndex = 0;    // place in the row's variable-length table
    std::uint16_t fixedOffset = 0; // offset in the row's fixed area
    std::uint8_t flags = 0;

    bool isFixed() const { return (flags & 0x01) != 0; }
    bool isLongValue() const { return type == 0x0b || type == 0x0c; }
};

struct IndexColumn {
    std::uint16_t columnNumber = 0;
    bool ascending = true;
};

struct Index {
    QString name;
    std::vector<IndexColumn> columns;
    std::uint8_t flags = 0; // 0x01 unique, 0x02 ignore nulls, 0x08 required, 0x80 always
    std::uint8_t type = 0;  // 0 normal, 1 primary key
    RowPointer usageMap;    // the index's usage map row
    std::uint32_t rootPage = 0;
    std::uint32_t entryCount = 0; // its distinct keys
};

// The usage maps of one long-value column.
struct ColumnMaps {
    std::uint16_t columnNumber = 0;
    RowPointer owned;
    RowPointer free;
};

struct TableDefinition {
    QString name;
    bool system = false;
    std::vector<Column> columns; // in column-number order
    std::vector<Index> indexes;  // one logical index per real index
    RowPointer ownedMap;
    RowPointer freeMap;
    std::vector<ColumnMaps> columnMaps;
    std::uint32_t rowCount = 0;
    std::uint16_t maxColumns = 0; // including deleted columns
    std::uint16_t varColumns = 0;
    std::uint32_t logicalIndexCount = 0; // as read
    std::uint32_t realIndexCount = 0;    // as read

    // Numbers the columns and gives them their fixed offsets and variable-length places
    // (long values after the other variable-length columns).
    void layOut();
    // The bytes of the definition; it must fit one page.
    std::vector<std::uint8_t> encode() const;
    // Reads a definition from its page(s); pages are joined before. Throws std::runtime_error
    // with a plain reason when the bytes do not hold a definition.
    static TableDefinition decode(const std::vector<std::uint8_t>& bytes);

    const Column* column(const QString& name) const;
    int fixedAreaLength() const;
};

} // namespace korv::jet
