#pragma once
// Usage maps: which pages a table (or a long-value column, or an index) owns, or which of
// them have free space; for the database, which pages are free. A map is a row on a data
// page, either inline (type 0: a start page, a multiple of 8, and a bitmap) or a reference
// map (type 1: pointers to usage map pages, each a bitmap of 32736 pages).

#include <cstdint>
#include <functional>
#include <vector>

namespace korv::jet {

struct EncodedUsageMap {
    std::vector<std::uint8_t> row; // exactly as long as asked for
    // Usage map pages the row points at, with their page numbers.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> mapPages;
};

// Encodes pages (ascending, no repeats) in a row of rowLength bytes: inline when they fit,
// else a reference map whose pages get their numbers from newPage. Throws std::runtime_error
// when even a reference map of that length cannot cover them. An empty set gives an inline
// map unless preferReference.
EncodedUsageMap encodeUsageMap(const std::vector<std::uint32_t>& pages, std::size_t rowLength,
                               const std::function<std::uint32_t()>& newPage,
                               bool preferReference = false);

// The pages a map row names; readPage gives a page's bytes (for reference maps).
std::vector<std::uint32_t>
decodeUsageMap(const std::uint8_t* row, std::size_t rowLength,
               const std::function<std::vector<std::uint8_t>(std::uint32_t)>& readPage);

} // namespace korv::jet
