/*
 * Finds a table by name and turns page bytes into rows and column values, each step building on
 * the one before. The constructor turns away other kinds of file before any table is read.
 * findTable then reads the catalog's definition, follows its usage map to its pages, and decodes
 * the rows there until a name matches. Pages come through a PageFile held by reference, which must
 * outlive the reader. A page or row that contradicts the format ends in damaged(), while a value
 * that does not fit inside its row is left null.
 */
#include "jet/JetReader.h"

#include "base/Errors.h"
#include "base/Paths.h"
#include "jet/HeaderPage.h"
#include "jet/JetBytes.h"
#include "jet/JetFormat.h"
#include "jet/TextEncoding.h"
#include "jet/UsageMap.h"

#include <cstring>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace korv::jet {

namespace {
constexpr std::uint32_t kCatalogPage = 2;
}

JetReader::JetReader(PageFile& file) : file_(file) {
    const QString name = native(file.path());
    if (file.size() < kPageSize)
        throw Error(ErrorKind::Database, ErrorText("JetNotJetFile", {name}));
    std::vector<std::uint8_t> header = file.readPage(0);
    if (header[0] != kDatabaseDefinitionPage || header[1] != 0x01 ||
        std::memcmp(header.data() + 4, "Standard Jet DB", 15) != 0)
        throw Error(ErrorKind::Database, ErrorText("JetNotJetFile", {name}));
    // The version lies at 0x14, before the masked block that starts at 0x18, so it can be read
    // first. It is judged before the size check below because Jet 3 uses 2 KiB pages: such a file
    // should be reported by its version, not as damaged.
    const std::uint32_t version = get32(header.data() + kHeaderVersionOffset);
    if (version == 0)
        throw Error(ErrorKind::Database, ErrorText("JetVersion3", {name}));
    if (version != 1)
        throw Error(ErrorKind::Database, ErrorText("JetLaterVersion", {name}));
    if (file.size() % kPageSize != 0)
        damaged(u"its size is no whole number of 4 KiB pages"_s);
    // The encoding key at 0x3e is inside the masked block and means nothing until this has run.
    // Only the copy in memory is changed.
    unmaskHeaderPage(header.data());
    if (get32(header.data() + kHeaderEncodingKeyOffset) != 0)
        throw Error(ErrorKind::Database, ErrorText("JetEncrypted", {name}));
}

void JetReader::damaged(const QString& why) const {
    throw Error(ErrorKind::Database,
                ErrorText("JetDamaged", {native(file_.path()), ErrorText::verbatim(why)}));
}

TableDefinition JetReader::readTable(std::uint32_t tdefPage) {
    std::vector<std::uint8_t> bytes = file_.readPage(tdefPage);
    if (bytes[0] != kTableDefinitionPage)
        damaged(u"page %1 should hold a table definition and does not"_s.arg(tdefPage));
    std::uint32_t next = get32(bytes.data() + kTdefNextPageOffset);
    // The bound ends a chain of pages that loops back on itself.
    for (int guard = 0; next != 0 && guard < 64; ++guard) {
        const std::vector<std::uint8_t> more = file_.readPage(next);
        if (more[0] != kTableDefinitionPage)
            damaged(u"page %1 should hold a table definition and does not"_s.arg(next));
        // A continuation page repeats an 8-byte header, which is dropped so that the definition
        // runs on without a gap. The first page keeps its header, since the kTdef offsets count
        // from the page's start: two pages join to 4096 + 4088 = 8184 bytes.
        bytes.insert(bytes.end(), more.begin() + 8, more.end());
        next = get32(more.data() + kTdefNextPageOffset);
    }
    try {
        return TableDefinition::decode(bytes);
    } catch (const std::runtime_error& e) {
        damaged(QString::fromUtf8(e.what()));
    }
}

std::vector<std::uint8_t> JetReader::readRow(const std::vector<std::uint8_t>& page, int row) {
    const int rows = int(get16(page.data() + kDataRowCountOffset));
    if (row >= rows || kDataRowTableOffset + rows * 2 > kPageSize)
        damaged(u"a row is missing from its page"_s);
    const unsigned entry = get16(page.data() + kDataRowTableOffset + row * 2);
    if (entry & kRowDeletedFlag)
        return {};
    const unsigned start = entry & kRowOffsetMask;
    // Rows fill a page from its end downwards, so a row stops where the one before it starts. With
    // row 0 at 4000 and row 1 at 3900, row 0 is bytes 4000 to 4095 and row 1 is 3900 to 3999. A
    // deleted neighbour still marks the boundary, hence the mask on its entry.
    const unsigned end =
        row == 0 ? kPageSize
                 : get16(page.data() + kDataRowTableOffset + (row - 1) * 2) & kRowOffsetMask;
    if (start > end || end > unsigned(kPageSize))
        damaged(u"a row lies outside its page"_s);
    std::vector<std::uint8_t> bytes(page.begin() + start, page.begin() + end);
    if (entry & kRowLookupFlag) {
        if (bytes.size() < 4)
            damaged(u"a row points nowhere"_s);
        // The row that moved left a pointer behind: one byte of row number, then three bytes of
        // page number.
        return readRow(RowPointer{get24(bytes.data() + 1), bytes[0]});
    }
    return bytes;
}

std::vector<std::uint8_t> JetReader::readRow(RowPointer pointer) {
    const std::vector<std::uint8_t> page = file_.readPage(pointer.page);
    if (page[0] != kDataPage)
        damaged(u"page %1 should hold rows and does not"_s.arg(pointer.page));
    return readRow(page, pointer.row);
}

std::vector<std::vector<std::uint8_t>> JetReader::rowsOn(std::uint32_t pageNumber,
                                                         std::uint32_t tdefPage) {
    std::vector<std::vector<std::uint8_t>> rows;
    const std::vector<std::uint8_t> page = file_.readPage(pageNumber);
    // The owner is compared as well as the page kind, because long-value pages share this layout
    // but carry "LVAL" there.
    if (page[0] != kDataPage || get32(page.data() + kDataOwnerOffset) != tdefPage)
        return rows;
    const int count = int(get16(page.data() + kDataRowCountOffset));
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> row = readRow(page, i);
        if (!row.empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::uint32_t> JetReader::mapPages(RowPointer map) {
    const std::vector<std::uint8_t> row = readRow(map);
    try {
        // The callback lets the decoder fetch the map pages that a reference map names; an inline
        // map has its bitmap in the row itself.
        return decodeUsageMap(row.data(), row.size(),
                              [&](std::uint32_t page) { return file_.readPage(page); });
    } catch (const std::runtime_error& e) {
        damaged(QString::fromUtf8(e.what()));
    }
}

// Works from both ends of the row: fixed values are found from the front, the null mask and the
// variable-length table from the back. A row too short for its own mask gives nulls throughout.
std::vector<StoredValue> JetReader::decodeRow(const TableDefinition& table,
                                              const std::vector<std::uint8_t>& row) {
    std::vector<StoredValue> values(table.columns.size());
    if (row.size() < 3)
        return values;
    const std::uint8_t* p = row.data();
    const std::size_t size = row.size();
    const unsigned columns = get16(p);
    const std::size_t maskSize = (columns + 7) / 8;
    if (maskSize + 2 > size)
        return values;
    const std::uint8_t* mask = p + size - maskSize;
    // The row's own column count decides, not the table's, so a column numbered beyond it reads as
    // null. Column 9 is bit 1 of mask byte 1.
    auto notNull = [&](unsigned number) {
        return number < columns && (mask[number / 8] & (1u << (number % 8))) != 0;
    };
    unsigned varCount = 0;
    std::vector<unsigned> offsets;
    unsigned eod = 0;
    if (table.varColumns > 0 && size >= maskSize + 4) {
        varCount = get16(p + size - maskSize - 2);
        if (size >= maskSize + 4 + std::size_t(varCount) * 2) {
            // The offsets are stored backwards, just before the count. In a 40-byte row with a
            // 1-byte mask and two variable columns, the count is at 37, the offsets at 35 and 33,
            // and the end of the data at 31.
            for (unsigned i = 0; i < varCount; ++i)
                offsets.push_back(get16(p + size - maskSize - 4 - i * 2));
            eod = get16(p + size - maskSize - 4 - varCount * 2);
        } else {
            varCount = 0;
        }
    }
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const Column& c = table.columns[i];
        // A Yes/No column has no bytes in the row: its mask bit is the value, so it is never null
        // here.
        if (c.type == 0x01) {
            values[i] = std::vector<std::uint8_t>{std::uint8_t(notNull(c.number) ? 1 : 0)};
            continue;
        }
        if (!notNull(c.number))
            continue;
        if (c.isFixed()) {
            // Fixed offsets count from behind the 2-byte column count.
            const std::size_t start = 2 + std::size_t(c.fixedOffset);
            if (start + c.length <= size)
                values[i] = std::vector<std::uint8_t>(p + start, p + start + c.length);
        } else if (c.varIndex < varCount) {
            const unsigned start = offsets[c.varIndex];
            const unsigned end =
                unsigned(c.varIndex) + 1 < varCount ? offsets[c.varIndex + 1] : eod;
            if (start <= end && end <= size)
                values[i] = std::vector<std::uint8_t>(p + start, p + end);
        }
    }
    return values;
}

std::optional<std::uint32_t> JetReader::findTable(const QString& name) {
    const TableDefinition catalog = readTable(kCatalogPage);
    const Column* id = catalog.column(u"Id"_s);
    const Column* objectName = catalog.column(u"Name"_s);
    const Column* type = catalog.column(u"Type"_s);
    if (!id || !objectName || !type || id->type != kTypeLong || type->type != kTypeInteger ||
        objectName->type != kTypeText)
        damaged(u"its catalog MSysObjects lacks the columns Id, Name and Type"_s);
    // decodeRow returns values in the order of catalog.columns, so a column's place in that vector
    // is also the place of its value.
    auto indexOf = [&](const Column* c) { return std::size_t(c - catalog.columns.data()); };
    for (std::uint32_t page : mapPages(catalog.ownedMap)) {
        for (const auto& row : rowsOn(page, kCatalogPage)) {
            const std::vector<StoredValue> values = decodeRow(catalog, row);
            const StoredValue& typeValue = values[indexOf(type)];
            const StoredValue& nameValue = values[indexOf(objectName)];
            const StoredValue& idValue = values[indexOf(id)];
            if (!typeValue || !nameValue || !idValue || get16(typeValue->data()) != 1)
                continue;
            const QString found = decodeStoredText(nameValue->data(), nameValue->size());
            // Only the low 24 bits of the Id are the definition page's number, the width page
            // numbers also have in row pointers.
            if (found.compare(name, Qt::CaseInsensitive) == 0)
                return get32(idValue->data()) & 0x00ffffff;
        }
    }
    return std::nullopt;
}

} // namespace korv::jet
