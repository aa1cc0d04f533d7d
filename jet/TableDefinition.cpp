/*
 * Lays out a table's columns and converts the table to and from the bytes of its definition page.
 * For a new table, layOut() comes first, then the indexes and map pointers are filled in, and
 * encode() writes them all. decode() goes through the same blocks in the same order: header, index
 * entry counts, columns, column names, real indexes, logical indexes, index names and column maps.
 * The two must change together, since a block has no mark of its own and is found only by the
 * sizes of those before it.
 */
#include "jet/TableDefinition.h"

#include "jet/JetBytes.h"
#include "jet/JetFormat.h"

#include <algorithm>
#include <stdexcept>

namespace korv::jet {

namespace {

// Works by exclusion: a type not named here counts as fixed, so a further variable-length type has
// to be added to the list.
bool isFixedType(std::uint8_t type) {
    return type != kTypeBinary && type != kTypeText && type != kTypeOle && type != kTypeMemo;
}

// Four bytes: the row number first, then the page number in three bytes, which limits it to 24
// bits.
void putPointer(std::uint8_t* p, RowPointer pointer) {
    put8(p, pointer.row);
    put24(p + 1, pointer.page);
}

RowPointer getPointer(const std::uint8_t* p) {
    return {get24(p + 1), p[0]};
}

} // namespace

// The length counts bytes, not characters: BOOK is written as 8 followed by 8 bytes. There is no
// terminator, so a reader depends on the length to find the next name.
void appendName(std::vector<std::uint8_t>& out, const QString& name) {
    const auto units = name.size();
    const std::size_t at = out.size();
    out.resize(at + 2 + std::size_t(units) * 2);
    put16(out.data() + at, unsigned(units * 2));
    for (qsizetype i = 0; i < units; ++i)
        put16(out.data() + at + 2 + std::size_t(i) * 2, name[i].unicode());
}

void TableDefinition::layOut() {
    std::uint16_t number = 0;
    std::uint16_t fixedOffset = 0;
    std::uint16_t varIndex = 0;
    for (Column& c : columns) {
        c.number = number++;
        c.flags = kColumnUpdatable;
        // The fixed flag must be set in this first loop, because isFixed() reads it and both loops
        // below depend on it to pick out the variable columns.
        if (isFixedType(c.type)) {
            c.flags |= kColumnFixed;
            if (c.type == kTypeBoolean) // kept in the null mask, not in the fixed area
                continue;
            // For bible, BOOK, CHAPTER and VERSE get offsets 0, 4 and 8.
            c.fixedOffset = fixedOffset;
            fixedOffset = std::uint16_t(fixedOffset + c.length);
        }
    }
    // Two passes over the columns share one counter, which puts the long values last while each
    // group keeps its column order.
    for (Column& c : columns)
        if (!c.isFixed() && !c.isLongValue())
            c.varIndex = varIndex++;
    for (Column& c : columns)
        if (!c.isFixed() && c.isLongValue())
            c.varIndex = varIndex++;
    maxColumns = std::uint16_t(columns.size());
    varColumns = varIndex;
}

// Takes the furthest end rather than the sum of lengths, so it also holds for a table read from a
// page whose fixed columns leave gaps or are not in offset order.
int TableDefinition::fixedAreaLength() const {
    int end = 0;
    for (const Column& c : columns)
        if (c.isFixed() && c.type != kTypeBoolean)
            end = std::max(end, c.fixedOffset + c.length);
    return end;
}

// The result points into columns and is no longer valid once that vector grows or is replaced. It
// is null when no name matches.
const Column* TableDefinition::column(const QString& wanted) const {
    for (const Column& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

std::vector<std::uint8_t> TableDefinition::encode() const {
    std::vector<std::uint8_t> out(kTdefHeaderSize, 0);
    std::uint8_t* h = out.data();
    h[0] = kTableDefinitionPage;
    h[1] = 0x01;
    put32(h + 12, kTdefMagic);
    put32(h + kTdefRowCountOffset, rowCount);
    h[24] = 0x01; // lets autonumbers work in Access
    h[kTdefTableTypeOffset] = system ? kTableTypeSystem : kTableTypeUser;
    put16(h + kTdefMaxColumnsOffset, maxColumns);
    put16(h + kTdefVarColumnsOffset, varColumns);
    put16(h + kTdefColumnsOffset, unsigned(columns.size()));
    // Both counts come from the one list, as a logical index is written for each real one. The
    // counts kept by decode() are not used here.
    put32(h + kTdefLogicalIndexesOffset, std::uint32_t(indexes.size()));
    put32(h + kTdefRealIndexesOffset, std::uint32_t(indexes.size()));
    putPointer(h + kTdefOwnedMapOffset, ownedMap);
    putPointer(h + kTdefFreeMapOffset, freeMap);

    // The entry counts of the indexes (12 bytes each).
    out.resize(out.size() + indexes.size() * kTdefRealIndexEntrySize, 0);
    // The resize may have moved the buffer, so h must not be used from here on.
    for (std::size_t i = 0; i < indexes.size(); ++i)
        put32(out.data() + kTdefHeaderSize + i * kTdefRealIndexEntrySize + 4,
              indexes[i].entryCount);

    for (const Column& c : columns) {
        std::uint8_t b[kTdefColumnSize] = {};
        b[0] = c.type;
        put32(b + 1, kTdefMagic);
        put16(b + 5, c.number);
        put16(b + 7, c.varIndex);
        put16(b + 9, c.number);
        // The sort order only applies to text, so these bytes stay zero for other types.
        if (c.type == kTypeText || c.type == kTypeMemo) {
            put16(b + 11, kGeneralSortOrder); // sort order, then 0 and its version 0
        }
        b[15] = c.flags;
        b[16] = c.compressedUnicode ? kColumnExtCompressedUnicode : 0;
        put16(b + 21, c.isFixed() ? c.fixedOffset : 0);
        // A long value has no maximum length of its own in the definition, so 0 is written even if
        // the column carries a length.
        put16(b + 23, c.isLongValue() ? 0 : c.length);
        out.insert(out.end(), b, b + kTdefColumnSize);
    }
    for (const Column& c : columns)
        appendName(out, c.name);

    for (const Index& index : indexes) {
        std::uint8_t b[kTdefRealIndexDefinitionSize] = {};
        put32(b, 1923); // a constant Access writes before each index
        // Ten slots of three bytes, a column number and a direction. For the catalog's
        // ParentIdName the first two hold 13 and 11, and the other eight hold 0xffff, which
        // decode() skips.
        for (int i = 0; i < 10; ++i) {
            std::uint8_t* slot = b + 4 + i * 3;
            if (std::size_t(i) < index.columns.size()) {
                put16(slot, index.columns[std::size_t(i)].columnNumber);
                slot[2] = index.columns[std::size_t(i)].ascending ? 0x01 : 0x00;
            } else {
                put16(slot, 0xffff);
            }
        }
        putPointer(b + 34, index.usageMap);
        put32(b + 38, index.rootPage);
        b[46] = index.flags;
        out.insert(out.end(), b, b + kTdefRealIndexDefinitionSize);
    }
    // A second list, after all real indexes. The number at offset 8 says which real index is
    // meant, and decode() follows that one.
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        std::uint8_t b[kTdefLogicalIndexSize] = {};
        put32(b, kTdefMagic);
        put32(b + 4, std::uint32_t(i));
        put32(b + 8, std::uint32_t(i));
        put32(b + 13, 0xffffffff); // no related index
        b[23] = indexes[i].type;
        out.insert(out.end(), b, b + kTdefLogicalIndexSize);
    }
    // Names come in the order of the logical indexes, after the last of them, and decode() hands
    // them out in the same order.
    for (const Index& index : indexes)
        appendName(out, index.name);

    for (const ColumnMaps& maps : columnMaps) {
        std::uint8_t b[10];
        put16(b, maps.columnNumber);
        putPointer(b + 2, maps.owned);
        putPointer(b + 6, maps.free);
        out.insert(out.end(), b, b + 10);
    }
    // 0xffff in place of a column number ends the map list. Without it, decode() would take the
    // rest of the page for further entries.
    out.push_back(0xff);
    out.push_back(0xff);

    if (out.size() > std::size_t(kPageSize))
        throw std::logic_error("a table definition larger than a page");
    // The length and the free space are known only now, so they are filled into the header last.
    put32(out.data() + kTdefLengthOffset, std::uint32_t(out.size()));
    put16(out.data() + kTdefFreeSpaceOffset, unsigned(kPageSize - int(out.size()) - 8));
    return out;
}

// The table's name stays empty, because it is not among these bytes. Input longer than the
// definition, such as a full page, is fine.
TableDefinition TableDefinition::decode(const std::vector<std::uint8_t>& bytes) {
    // Takes the end of the range about to be read and must be called before the read, since the
    // getters get a bare pointer without a size.
    auto need = [&](std::size_t end) {
        if (end > bytes.size())
            throw std::runtime_error("its table definition ends early");
    };
    need(kTdefHeaderSize);
    const std::uint8_t* p = bytes.data();
    if (p[0] != kTableDefinitionPage)
        throw std::runtime_error("a page that should hold a table definition holds none");
    TableDefinition t;
    t.rowCount = get32(p + kTdefRowCountOffset);
    t.system = p[kTdefTableTypeOffset] == kTableTypeSystem;
    t.maxColumns = std::uint16_t(get16(p + kTdefMaxColumnsOffset));
    t.varColumns = std::uint16_t(get16(p + kTdefVarColumnsOffset));
    const unsigned columnCount = get16(p + kTdefColumnsOffset);
    t.logicalIndexCount = get32(p + kTdefLogicalIndexesOffset);
    t.realIndexCount = get32(p + kTdefRealIndexesOffset);
    // Checked before sizes are computed from these counts: damaged bytes could give values in the
    // billions. The column count has only 16 bits and is checked against the input below.
    if (t.logicalIndexCount > 1000 || t.realIndexCount > 1000)
        throw std::runtime_error("its table definition counts too many indexes");
    t.ownedMap = getPointer(p + kTdefOwnedMapOffset);
    t.freeMap = getPointer(p + kTdefFreeMapOffset);

    std::size_t at = kTdefHeaderSize + std::size_t(t.realIndexCount) * kTdefRealIndexEntrySize;
    // Covers all column entries at once, so the loop needs no check of its own.
    need(at + std::size_t(columnCount) * kTdefColumnSize);
    for (unsigned i = 0; i < columnCount; ++i) {
        const std::uint8_t* b = p + at;
        Column c;
        c.type = b[0];
        c.number = std::uint16_t(get16(b + 5));
        c.varIndex = std::uint16_t(get16(b + 7));
        c.flags = b[15];
        c.compressedUnicode = (b[16] & kColumnExtCompressedUnicode) != 0;
        c.fixedOffset = std::uint16_t(get16(b + 21));
        c.length = std::uint16_t(get16(b + 23));
        t.columns.push_back(c);
        at += kTdefColumnSize;
    }
    // Each call moves at past one name, so the calls must follow the stored order. An odd length
    // drops its last byte from the text but still skips it.
    auto readName = [&]() {
        need(at + 2);
        const unsigned length = get16(p + at);
        at += 2;
        need(at + length);
        QString name;
        for (unsigned i = 0; i + 1 < length; i += 2)
            name.append(QChar(char16_t(get16(p + at + i))));
        at += length;
        return name;
    };
    for (Column& c : t.columns)
        c.name = readName();

    // Kept apart from t.indexes because logical indexes refer to real ones by number, and two of
    // them may share one.
    std::vector<Index> real;
    for (std::uint32_t i = 0; i < t.realIndexCount; ++i) {
        need(at + kTdefRealIndexDefinitionSize);
        const std::uint8_t* b = p + at;
        Index index;
        for (int k = 0; k < 10; ++k) {
            const unsigned number = get16(b + 4 + k * 3);
            if (number != 0xffff)
                index.columns.push_back({std::uint16_t(number), b[4 + k * 3 + 2] != 0});
        }
        index.usageMap = getPointer(b + 34);
        index.rootPage = get32(b + 38);
        index.flags = b[46];
        // real.size() is still the number of the current index here, so this has to come before
        // the push_back.
        index.entryCount = get32(p + kTdefHeaderSize + real.size() * kTdefRealIndexEntrySize + 4);
        real.push_back(index);
        at += kTdefRealIndexDefinitionSize;
    }
    for (std::uint32_t i = 0; i < t.logicalIndexCount; ++i) {
        need(at + kTdefLogicalIndexSize);
        const std::uint32_t realNumber = get32(p + at + 8);
        // A number without a real index gives an empty one instead of being skipped; otherwise the
        // names read below would go to the wrong indexes.
        Index index = realNumber < real.size() ? real[realNumber] : Index{};
        index.type = p[at + 23];
        t.indexes.push_back(index);
        at += kTdefLogicalIndexSize;
    }
    for (Index& index : t.indexes)
        index.name = readName();
    // Bytes that end without the closing 0xffff end the list too, but an entry cut short is an
    // error.
    while (at + 2 <= bytes.size() && get16(p + at) != 0xffff) {
        need(at + 10);
        ColumnMaps maps;
        maps.columnNumber = std::uint16_t(get16(p + at));
        maps.owned = getPointer(p + at + 2);
        maps.free = getPointer(p + at + 6);
        t.columnMaps.push_back(maps);
        at += 10;
    }
    // Must wait until here: the names were matched to the columns in stored order. Afterwards a
    // column's position can still differ from its number, for example when deleted columns leave
    // gaps.
    std::sort(t.columns.begin(), t.columns.end(),
              [](const Column& a, const Column& b) { return a.number < b.number; });
    return t;
}

} // namespace korv::jet
