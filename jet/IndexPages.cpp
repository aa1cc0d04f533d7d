/*
 * Turns column values into keys that sort correctly as plain bytes, and packs keys with their row
 * pointers into a single leaf page. A key of several columns is made by appending them in index
 * order to the same vector. Characters without a code and entries beyond one page throw
 * std::logic_error.
 */
#include "jet/IndexPages.h"

#include "jet/JetBytes.h"
#include "jet/JetFormat.h"

#include <algorithm>
#include <stdexcept>

namespace korv::jet {

namespace {

constexpr std::uint8_t kAscendingFlag = 0x7f;
constexpr int kEntryMaskOffset = 27;
// One bit for each possible end of an entry: the 3616 bytes after the mask need bits 0 to 3616,
// hence 453 bytes.
constexpr int kEntryMaskSize = 453;
constexpr int kEntriesOffset = kEntryMaskOffset + kEntryMaskSize; // 0x1e0

// The "General" (Access 2000) sort codes of the printable ASCII characters, from the blank
// (0x20) to the tilde (0x7E); letters of either case share their code.
constexpr std::uint16_t kSortCodes[] = {
    0x07, 0x09, 0x0a, 0x0c, 0x0e, 0x10, 0x12,   0x0000, 0x14,   0x16,   0x18,  0x2c, 0x1a, 0x0000,
    0x1c, 0x1e, 0x36, 0x38, 0x3a, 0x3c, 0x3e,   0x40,   0x42,   0x44,   0x46,  0x48, 0x20, 0x22,
    0x2e, 0x30, 0x32, 0x24, 0x26, 0x4a, 0x4c,   0x4d,   0x4f,   0x51,   0x53,  0x55, 0x57, 0x59,
    0x5b, 0x5c, 0x5e, 0x60, 0x62, 0x64, 0x66,   0x68,   0x69,   0x6b,   0x6d,  0x6f, 0x71, 0x73,
    0x75, 0x76, 0x78, 0x27, 0x29, 0x2a, 0x2b02, 0x2b03, 0x2b07, 0x4a,   0x4c,  0x4d, 0x4f, 0x51,
    0x53, 0x55, 0x57, 0x59, 0x5b, 0x5c, 0x5e,   0x60,   0x62,   0x64,   0x66,  0x68, 0x69, 0x6b,
    0x6d, 0x6f, 0x71, 0x73, 0x75, 0x76, 0x78,   0x2b09, 0x2b0b, 0x2b0d, 0x2b0f};

} // namespace

void appendIndexLong(std::vector<std::uint8_t>& key, std::int32_t value) {
    // Flipping the sign bit puts negative values first in byte order: -1 becomes 7FFFFFFF, 0
    // becomes 80000000.
    const std::uint32_t v = std::uint32_t(value) ^ 0x80000000u;
    key.push_back(kAscendingFlag);
    key.push_back(std::uint8_t(v >> 24));
    key.push_back(std::uint8_t(v >> 16));
    key.push_back(std::uint8_t(v >> 8));
    key.push_back(std::uint8_t(v));
}

void appendIndexText(std::vector<std::uint8_t>& key, QStringView text) {
    key.push_back(kAscendingFlag);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Code 0 means no code, which also refuses the apostrophe and the hyphen.
        const std::uint16_t code = u >= 0x20 && u <= 0x7e ? kSortCodes[u - 0x20] : 0;
        if (code == 0)
            throw std::logic_error("a name with a character the index codes do not cover");
        if (code > 0xff)
            key.push_back(std::uint8_t(code >> 8));
        key.push_back(std::uint8_t(code));
    }
    // This is lower than every sort code, so a text sorts before its own extensions; "Ab" gives 7F
    // 4A 4C 01 00.
    key.push_back(0x01); // end of the text
    key.push_back(0x00); // end of its extra codes (none)
}

std::vector<std::uint8_t> indexLeafPage(std::vector<IndexEntry> entries, std::uint32_t tdefPage) {
    std::sort(entries.begin(), entries.end(),
              [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
    std::vector<std::uint8_t> page(kPageSize, 0);
    page[0] = kIndexLeafPage;
    page[1] = 0x01;
    put32(page.data() + 4, tdefPage);
    std::size_t at = kEntriesOffset;
    std::size_t total = 0;
    for (const IndexEntry& e : entries) {
        const std::size_t size = e.key.size() + 4;
        if (at + size > std::size_t(kPageSize))
            throw std::logic_error("index entries that do not fit one page");
        std::copy(e.key.begin(), e.key.end(), page.begin() + std::ptrdiff_t(at));
        at += e.key.size();
        page[at++] = std::uint8_t(e.row.page >> 16); // the row's page, big-endian, then its row
        page[at++] = std::uint8_t(e.row.page >> 8);
        page[at++] = std::uint8_t(e.row.page);
        page[at++] = e.row.row;
        total += size;
        // The bit marks where the entry ends, counted from the first entry: a Long key takes 5 + 4
        // bytes, so the first sets bit 9, which is bit 1 of mask byte 1.
        page[kEntryMaskOffset + total / 8] |= std::uint8_t(1u << (total % 8));
    }
    put16(page.data() + 2, unsigned(kPageSize - int(at)));
    return page;
}

} // namespace korv::jet
