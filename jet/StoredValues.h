#pragma once
// Stored forms of the values the catalog rows and the bible rows hold.

#include "jet/RowEncoder.h"

#include <QStringView>

namespace korv::jet {

// A Text column's value.
StoredValue storedText(QStringView text, bool compress);
// A Memo or OLE column's value held in the row itself (its 12-byte field, then the bytes).
StoredValue storedInlineLongValue(const std::vector<std::uint8_t>& bytes);

} // namespace korv::jet
