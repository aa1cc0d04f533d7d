/*
 * Builds the bytes of a table row from a list of values that runs parallel to the table's columns.
 * encode() lays down the column count and a zeroed fixed area, copies the fixed values to their
 * offsets, then appends the variable values and the table of their offsets. The null mask is
 * gathered along the way and written last. The column numbers, offsets and variable places must
 * already be set, by layOut() or by reading a definition. The small functions at the end make the
 * stored bytes of single numbers and dates.
 */
#include "jet/RowEncoder.h"

#include "jet/JetBytes.h"
#include "jet/JetFormat.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korv::jet {

// Keeps a reference, so the table must outlive the encoder. The fixed length is computed once
// here; a change of the table's layout afterwards needs a new encoder.
RowEncoder::RowEncoder(const TableDefinition& table)
    : table_(table), fixedLength_(table.fixedAreaLength()) {}

void RowEncoder::encode(const std::vector<StoredValue>& values,
                        std::vector<std::uint8_t>& out) const {
    // out may already hold other rows. Offsets inside a row count from its own first byte, so each
    // is taken relative to start.
    const std::size_t start = out.size();
    const unsigned maxColumns = table_.maxColumns;
    // One bit for each column number, rounded up to whole bytes: 17 columns take 3 bytes.
    std::vector<std::uint8_t> nullMask((maxColumns + 7) / 8, 0);
    auto markNotNull = [&](unsigned number) {
        nullMask[number / 8] |= std::uint8_t(1u << (number % 8));
    };

    // A row of bible with a 17-byte BIBLETEXT field has 2 + 12 bytes here, so the text starts at
    // offset 14 and ends at 31. Two bytes each for the end, one offset and the count, then one
    // mask byte, make 38.
    out.resize(start + 2 + std::size_t(fixedLength_), 0);
    put16(out.data() + start, maxColumns);
    for (std::size_t i = 0; i < table_.columns.size(); ++i) {
        const Column& c = table_.columns[i];
        if (!c.isFixed() || !values[i])
            continue;
        // A Yes/No value has no bytes in the fixed area. False and null both leave the bit clear,
        // so they are stored alike.
        if (c.type == kTypeBoolean) {
            if (!values[i]->empty() && (*values[i])[0] != 0)
                markNotNull(c.number);
            continue;
        }
        markNotNull(c.number);
        // A value shorter than its column leaves the rest zero, and a longer one is cut, so it
        // cannot run into the next column.
        std::memcpy(out.data() + start + 2 + c.fixedOffset, values[i]->data(),
                    std::min<std::size_t>(c.length, values[i]->size()));
    }

    if (table_.varColumns > 0) {
        std::vector<unsigned> offsets(table_.varColumns, 0);
        // Variable values in the order of their places in the offset table.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < table_.columns.size(); ++i)
            if (!table_.columns[i].isFixed())
                order.push_back(i);
        // Column order is not enough: layOut() places long values after the other variable
        // columns, so a Memo that comes first in the table can have a late place.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return table_.columns[a].varIndex < table_.columns[b].varIndex;
        });
        unsigned next = 0;
        for (std::size_t i : order) {
            const Column& c = table_.columns[i];
            const unsigned offset = unsigned(out.size() - start);
            if (values[i]) {
                markNotNull(c.number);
                out.insert(out.end(), values[i]->begin(), values[i]->end());
            }
            // A null adds no bytes, so its offset equals that of the next value. Places that no
            // column uses are filled as well: with columns at places 0 and 2, place 1 gets the
            // offset of place 2.
            while (next <= c.varIndex && next < offsets.size())
                offsets[next++] = offset;
        }
        // Places after the last column point to the end of the data, which reads as empty.
        while (next < offsets.size())
            offsets[next++] = unsigned(out.size() - start);
        const unsigned eod = unsigned(out.size() - start);
        const std::size_t at = out.size();
        out.resize(at + 2 + offsets.size() * 2 + 2);
        put16(out.data() + at, eod);
        for (std::size_t k = 0; k < offsets.size(); ++k)
            put16(out.data() + at + 2 + k * 2, offsets[offsets.size() - 1 - k]);
        put16(out.data() + at + 2 + offsets.size() * 2, table_.varColumns);
    }
    out.insert(out.end(), nullMask.begin(), nullMask.end());
    if (out.size() - start > std::size_t(kMaxRowSize))
        throw std::logic_error("a row larger than Jet allows");
}

std::vector<std::uint8_t> storedLong(std::int32_t v) {
    std::vector<std::uint8_t> b(4);
    put32(b.data(), std::uint32_t(v));
    return b;
}

std::vector<std::uint8_t> storedInteger(std::int16_t v) {
    std::vector<std::uint8_t> b(2);
    put16(b.data(), std::uint16_t(v));
    return b;
}

std::vector<std::uint8_t> storedByte(std::uint8_t v) {
    return {v};
}

std::vector<std::uint8_t> storedDate(double oleDate) {
    std::vector<std::uint8_t> b(8);
    putDouble(b.data(), oleDate);
    return b;
}

} // namespace korv::jet
