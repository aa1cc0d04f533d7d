#pragma once
// Index pages of a small table: every entry of an index on one leaf page (the index's root),
// each entry the key of a row followed by where the row is. Keys as Jet 4 sorts them: per
// column a flag byte (0x7F ascending, not null), then a Long Integer big-endian with its top
// bit flipped, or a text as its "General" sort codes ending in 0x01 0x00.

#include "jet/TableDefinition.h"

#include <QStringView>

#include <cstdint>
#include <vector>

namespace korv::jet {

void appendIndexLong(std::vector<std::uint8_t>& key, std::int32_t value);
// Names of letters, digits, blanks and the usual punctuation; throws std::logic_error for a
// character outside them (the names we index are ours).
void appendIndexText(std::vector<std::uint8_t>& key, QStringView text);

struct IndexEntry {
    std::vector<std::uint8_t> key;
    RowPointer row;
};

// The leaf page holding entries (sorted here) of an index of the table at tdefPage; throws
// std::logic_error when they do not fit one page.
std::vector<std::uint8_t> indexLeafPage(std::vector<IndexEntry> entries, std::uint32_t tdefPage);

} // namespace korv::jet
