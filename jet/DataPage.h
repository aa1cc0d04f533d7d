#pragma once
// A data page being filled: rows are placed from the end of the page towards its header, the
// row offset table grows after the header. Long-value pages have the same layout with "LVAL"
// in place of the owning table.

#include <array>
#include <cstdint>
#include <cstring>

namespace korv::jet {

class DataPage {
public:
    static constexpr std::uint32_t kLongValueOwner = 0x4c41564c; // "LVAL" as stored

    void start(std::uint32_t owner);
    bool fits(std::size_t rowSize) const;
    // Copies the row in; returns its row number. The row must fit.
    int add(const std::uint8_t* row, std::size_t size);
    // Room for a row of size bytes, to be written by the caller; returns its row number.
    int reserve(std::size_t size, std::uint8_t** at);
    int rows() const { return rows_; }
    int freeSpace() const { return freeSpace_; }
    const std::uint8_t* bytes() const { return page_.data(); }
    std::uint8_t* bytes() { return page_.data(); }

private:
    std::array<std::uint8_t, 4096> page_{};
    int rows_ = 0;
    int rowEnd_ = 4096;
    int freeSpace_ = 0;
};

} // namespace korv::jet
