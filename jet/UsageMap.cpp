/*
 * Turns a sorted list of page numbers into the bytes of a map row and back. Encoding tries the
 * inline bitmap first and falls back to pointers, filling one bitmap page for each slot that has
 * pages in it. Both directions number bits from the lowest of each byte, so decoding an encoded
 * row gives the same ascending list. The caller supplies page numbers and page contents through
 * callbacks, and has to store the returned map pages itself.
 */
#include "jet/UsageMap.h"

#include "jet/JetBytes.h"
#include "jet/JetFormat.h"

#include <stdexcept>

namespace korv::jet {

EncodedUsageMap encodeUsageMap(const std::vector<std::uint32_t>& pages, std::size_t rowLength,
                               const std::function<std::uint32_t()>& newPage,
                               bool preferReference) {
    EncodedUsageMap map;
    map.row.assign(rowLength, 0);
    // Five bytes go to the type and the start page; a row of 69 bytes leaves 64 * 8 = 512 bits.
    const std::size_t inlineBits = (rowLength - 5) * 8;
    if (pages.empty() && !preferReference) {
        map.row[0] = kMapInline;
        return map;
    }
    if (!pages.empty()) {
        const std::uint32_t start = pages.front() / 8 * 8;
        // Only the first and last page are looked at, which is why the input must be ascending.
        // With pages 1003 to 1500 the start is 1000, and page 1003 sets bit 3 of row[5].
        if (pages.back() - start < inlineBits) {
            map.row[0] = kMapInline;
            put32(map.row.data() + 1, start);
            for (std::uint32_t page : pages) {
                const std::uint32_t bit = page - start;
                map.row[5 + bit / 8] |= std::uint8_t(1u << (bit % 8));
            }
            return map;
        }
    }
    map.row[0] = kMapReference;
    const std::size_t slotCount = (rowLength - 1) / 4;
    std::size_t i = 0;
    while (i < pages.size()) {
        // The slot follows from the page number alone: page 40000 falls in slot 1, at bit 40000 -
        // 32736 = 7264.
        const std::uint32_t slot = pages[i] / kPagesPerMapPage;
        if (slot >= slotCount)
            throw std::runtime_error("the usage map cannot cover so many pages");
        std::vector<std::uint8_t> page(kPageSize, 0);
        page[0] = kUsageMapPage;
        page[1] = 0x01;
        const std::uint32_t first = slot * kPagesPerMapPage;
        for (; i < pages.size() && pages[i] / kPagesPerMapPage == slot; ++i) {
            const std::uint32_t bit = pages[i] - first;
            page[kMapPageBitmapOffset + bit / 8] |= std::uint8_t(1u << (bit % 8));
        }
        // Asked for once per slot in use; slots without pages keep pointer 0, which decoding
        // skips.
        const std::uint32_t number = newPage();
        put32(map.row.data() + 1 + slot * 4, number);
        map.mapPages.emplace_back(number, std::move(page));
    }
    return map;
}

std::vector<std::uint32_t>
decodeUsageMap(const std::uint8_t* row, std::size_t rowLength,
               const std::function<std::vector<std::uint8_t>(std::uint32_t)>& readPage) {
    std::vector<std::uint32_t> pages;
    if (rowLength < 1)
        return pages;
    if (row[0] == kMapInline) {
        if (rowLength < 5)
            return pages;
        const std::uint32_t start = get32(row + 1);
        for (std::size_t byte = 5; byte < rowLength; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                if (row[byte] & (1u << bit))
                    pages.push_back(start + std::uint32_t((byte - 5) * 8 + std::size_t(bit)));
        return pages;
    }
    if (row[0] != kMapReference)
        throw std::runtime_error("a usage map of an unknown kind");
    for (std::size_t slot = 0; 1 + slot * 4 + 4 <= rowLength; ++slot) {
        const std::uint32_t number = get32(row + 1 + slot * 4);
        // The slot still counts, since its position fixes the first page of its range.
        if (number == 0)
            continue;
        const std::vector<std::uint8_t> page = readPage(number);
        if (page.size() < std::size_t(kPageSize) || page[0] != kUsageMapPage)
            throw std::runtime_error("a usage map points at a page that is no usage map page");
        const std::uint32_t first = std::uint32_t(slot) * kPagesPerMapPage;
        for (std::size_t byte = kMapPageBitmapOffset; byte < std::size_t(kPageSize); ++byte)
            for (int bit = 0; bit < 8; ++bit)
                if (page[byte] & (1u << bit))
                    pages.push_back(first + std::uint32_t((byte - kMapPageBitmapOffset) * 8 +
                                                          std::size_t(bit)));
    }
    return pages;
}

} // namespace korv::jet
