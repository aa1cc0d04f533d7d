#pragma once
// The bytes of one row of a table as Jet 4 stores it on a data page: the column count, the
// fixed-length values, the variable-length values, their offsets (last first) and the null
// mask (a set bit: not null; for a Yes/No column its value).

#include "jet/TableDefinition.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korv::jet {

// The stored bytes of one value: for a fixed column exactly its length, for Yes/No one byte
// 0 or 1, for a variable column its bytes (a long value: its 12-byte field and what follows).
using StoredValue = std::optional<std::vector<std::uint8_t>>;

class RowEncoder {
public:
    explicit RowEncoder(const TableDefinition& table);
    // values[i] belongs to table.columns[i]. Appends the row to out.
    void encode(const std::vector<StoredValue>& values, std::vector<std::uint8_t>& out) const;

private:
    const TableDefinition& table_;
    int fixedLength_ = 0;
};

std::vector<std::uint8_t> storedLong(std::int32_t v);
std::vector<std::uint8_t> storedInteger(std::int16_t v);
std::vector<std::uint8_t> storedByte(std::uint8_t v);
std::vector<std::uint8_t> storedDate(double oleDate);

} // namespace korv::jet
