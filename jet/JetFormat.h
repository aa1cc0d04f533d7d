#pragma once
// The fixed numbers of the Jet 4 file format (Access 2000 and later .mdb files): page size,
// page kinds, where the fields of the pages we write sit, and the column types. Facts as the
// public format notes give them; every page we write is laid out from these.

#include <cstdint>

namespace korv::jet {

inline constexpr int kPageSize = 4096;
inline constexpr std::int64_t kMaxFileBytes = std::int64_t(2) * 1024 * 1024 * 1024; // Jet's limit
inline constexpr std::uint32_t kMaxPages = std::uint32_t(kMaxFileBytes / kPageSize);

// The first byte of a page.
enum PageKind : std::uint8_t {
    kDatabaseDefinitionPage = 0x00,
    kDataPage = 0x01,
    kTableDefinitionPage = 0x02,
    kIndexNodePage = 0x03,
    kIndexLeafPage = 0x04,
    kUsageMapPage = 0x05,
};

// The database definition page (page 0).
inline constexpr int kHeaderVersionOffset = 0x14;     // 0 for Jet 3, 1 for Jet 4
inline constexpr int kHeaderMaskedOffset = 0x18;      // start of the RC4-masked block
inline constexpr int kHeaderMaskedLength = 128;       // its length in Jet 4
inline constexpr int kHeaderCodePageOffset = 0x3c;    // 2 bytes
inline constexpr int kHeaderEncodingKeyOffset = 0x3e; // 4 bytes, 0: pages are not encoded
inline constexpr int kHeaderPasswordOffset = 0x42;    // 40 bytes, masked by the creation date
inline constexpr int kHeaderPasswordLength = 40;
inline constexpr int kHeaderSortOrderOffset = 0x6e;    // 4 bytes
inline constexpr int kHeaderCreationDateOffset = 0x72; // 8 bytes, an OLE date
inline constexpr std::uint8_t kHeaderRc4Key[4] = {0xc7, 0xda, 0x39, 0x6b};

// Data pages (and the long-value pages, which share their layout).
inline constexpr int kDataFreeSpaceOffset = 2;
inline constexpr int kDataOwnerOffset = 4; // the table definition page, or "LVAL"
inline constexpr int kDataRowCountOffset = 12;
inline constexpr int kDataRowTableOffset = 14; // 2 bytes per row, row 0 first
inline constexpr int kDataInitialFreeSpace = kPageSize - kDataRowTableOffset;
inline constexpr int kMaxRowsPerPage = 255;
inline constexpr int kMaxRowSize = 4060;
inline constexpr unsigned kRowOffsetMask = 0x1fff;
inline constexpr unsigned kRowDeletedFlag = 0x8000;
inline constexpr unsigned kRowLookupFlag = 0x4000;

// Table definition pages.
inline constexpr int kTdefFreeSpaceOffset = 2;
inline constexpr int kTdefNextPageOffset = 4;
inline constexpr int kTdefLengthOffset = 8;
inline constexpr int kTdefRowCountOffset = 16;
inline constexpr int kTdefTableTypeOffset = 40;
inline constexpr int kTdefMaxColumnsOffset = 41;
inline constexpr int kTdefVarColumnsOffset = 43;
inline constexpr int kTdefColumnsOffset = 45;
inline constexpr int kTdefLogicalIndexesOffset = 47;
inline constexpr int kTdefRealIndexesOffset = 51;
inline constexpr int kTdefOwnedMapOffset = 55; // row (1 byte) + page (3 bytes)
inline constexpr int kTdefFreeMapOffset = 59;
inline constexpr int kTdefHeaderSize = 63;
inline constexpr int kTdefRealIndexEntrySize = 12;
inline constexpr int kTdefColumnSize = 25;
inline constexpr int kTdefRealIndexDefinitionSize = 52;
inline constexpr int kTdefLogicalIndexSize = 28;
inline constexpr std::uint32_t kTdefMagic = 1625; // a constant Access writes before each column
inline constexpr std::uint8_t kTableTypeUser = 0x4e;
inline constexpr std::uint8_t kTableTypeSystem = 0x53;

// Column flags (one byte) and extended flags.
inline constexpr std::uint8_t kColumnFixed = 0x01;
inline constexpr std::uint8_t kColumnUpdatable = 0x02;
inline constexpr std::uint8_t kColumnExtCompressedUnicode = 0x01;

// Index flags.
inline constexpr std::uint8_t kIndexUnique = 0x01;
inline constexpr std::uint8_t kIndexAccess2000 = 0x80; // set on every index Access 2000 writes

// Column types.
enum ColumnType : std::uint8_t {
    kTypeBoolean = 0x01,
    kTypeByte = 0x02,
    kTypeInteger = 0x03,
    kTypeLong = 0x04,
    kTypeDateTime = 0x08,
    kTypeBinary = 0x09,
    kTypeText = 0x0a,
    kTypeOle = 0x0b,
    kTypeMemo = 0x0c,
};

inline constexpr std::uint16_t kGeneralSortOrder = 0x0409; // "General" (legacy), version 0

// Usage maps: a row on a data page, inline (a start page and a bitmap) or referring to usage
// map pages whose bitmaps cover 32736 pages each.
inline constexpr std::uint8_t kMapInline = 0x00;
inline constexpr std::uint8_t kMapReference = 0x01;
inline constexpr int kMapRowLength = 69; // 1 type byte, 4 bytes, 64 bytes of bitmap
inline constexpr int kMapPageBitmapOffset = 4;
inline constexpr std::uint32_t kPagesPerMapPage = (kPageSize - kMapPageBitmapOffset) * 8;

// Long values (Memo, OLE): a 12-byte field in the row.
inline constexpr int kLongValueFieldSize = 12;
inline constexpr std::uint8_t kLongValueInline = 0x80;
inline constexpr std::uint8_t kLongValueOnePage = 0x40;
inline constexpr std::uint8_t kLongValueChain = 0x00;
inline constexpr int kMaxLongValueRow = 4076;    // the largest row on a long-value page
inline constexpr int kMaxInlineLongValue = 64;   // longer values go to long-value pages
inline constexpr int kMaxCompressedChars = 1024; // longer texts are stored uncompressed

} // namespace korv::jet
