/*
 * Wraps text and long values as stored bytes for RowEncoder; empty input gives a present, empty
 * value rather than a null.
 */
#include "jet/StoredValues.h"

#include "jet/JetBytes.h"
#include "jet/JetFormat.h"
#include "jet/TextEncoding.h"

namespace korv::jet {

StoredValue storedText(QStringView text, bool compress) {
    std::vector<std::uint8_t> bytes;
    appendStoredText(text, compress, bytes);
    return bytes;
}

StoredValue storedInlineLongValue(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> field(kLongValueFieldSize + bytes.size(), 0);
    // The length counts only the bytes after the field and fills its first three bytes, with the
    // kind in the fourth. The rest of the field stays zero.
    put24(field.data(), std::uint32_t(bytes.size()));
    field[3] = kLongValueInline;
    std::copy(bytes.begin(), bytes.end(), field.begin() + kLongValueFieldSize);
    return field;
}

} // namespace korv::jet
