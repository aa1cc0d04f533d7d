/*
 * Fills one page in memory, keeping the offset table, free space and row count stored in it
 * current after each row. start must come first, because it clears the page and sets the counters
 * that add and reserve go on from.
 */
#include "jet/DataPage.h"

#include "jet/JetBytes.h"
#include "jet/JetFormat.h"

namespace korv::jet {

void DataPage::start(std::uint32_t owner) {
    page_.fill(0);
    page_[0] = kDataPage;
    page_[1] = 0x01;
    put32(page_.data() + kDataOwnerOffset, owner);
    rows_ = 0;
    rowEnd_ = kPageSize;
    freeSpace_ = kDataInitialFreeSpace;
    put16(page_.data() + kDataFreeSpaceOffset, unsigned(freeSpace_));
}

bool DataPage::fits(std::size_t rowSize) const {
    return rows_ < kMaxRowsPerPage && int(rowSize) + 2 <= freeSpace_;
}

// Each row costs its size plus 2 bytes for its offset entry, as fits reckons: after start, a row
// of 100 bytes lands at 3996.
int DataPage::reserve(std::size_t size, std::uint8_t** at) {
    rowEnd_ -= int(size);
    put16(page_.data() + kDataRowTableOffset + rows_ * 2, unsigned(rowEnd_));
    freeSpace_ -= int(size) + 2;
    put16(page_.data() + kDataFreeSpaceOffset, unsigned(freeSpace_));
    put16(page_.data() + kDataRowCountOffset, unsigned(rows_ + 1));
    *at = page_.data() + rowEnd_;
    return rows_++;
}

int DataPage::add(const std::uint8_t* row, std::size_t size) {
    std::uint8_t* at = nullptr;
    const int number = reserve(size, &at);
    if (size > 0)
        std::memcpy(at, row, size);
    return number;
}

} // namespace korv::jet
