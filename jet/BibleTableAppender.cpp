// Appending rows to table bible. New pages go after the end of the file, in order: data pages
// for the rows, long-value pages for texts too long to stay in their row, and at finish() the
// usage map pages. Finished pages wait in a staging area of 256 KiB and go to the file in
// sequential writes of that size (a larger area saves few writes and costs a page fault for
// each of its pages); the table's definition, its usage maps and the database's usage map are
// written only by finish(), so a reader sees the rows only when all are there.

#include "jet/JetBibleFile.h"

#include "base/Errors.h"
#include "base/Paths.h"
#include "jet/BibleTemplate.h"
#include "jet/DataPage.h"
#include "jet/JetBytes.h"
#include "jet/JetFormat.h"
#include "jet/JetReader.h"
#include "jet/PageFiles.h"
#include "jet/TextEncoding.h"
#include "jet/UsageMap.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace korv::jet {

namespace {

constexpr std::uint32_t kStagingPages = 64; // 256 KiB
constexpr std::uint32_t kGlobalMapPage = 1;
// Pages kept free for the usage map pages finish() writes: two maps of the table, two of the
// long-value column, the database's map, each at most 17 pages.
constexpr std::uint32_t kReservedMapPages = 5 * 17;

void putLongValuePointer(std::uint8_t* p, std::uint32_t page, int row) {
    put8(p, unsigned(row));
    put24(p + 1, page);
}

} // namespace

struct BibleTableAppender::Impl {
    PageFile file;
    JetReader reader;
    BibleTemplate bible;
    bool compress = false;
    qint64 rows = 0;
    bool finished = false;

    std::uint32_t firstNewPage = 0;
    std::uint32_t nextPage = 0;
    // Not cleared when made: a slot is written to the file only once a whole page was copied
    // into it, so a run of a few pages touches only those.
    std::unique_ptr<std::uint8_t[]> staging;
    std::vector<bool> staged;
    std::uint32_t stagingFirst = 0;

    DataPage dataPage;
    std::uint32_t dataPageNumber = 0;
    bool dataOpen = false;
    DataPage lvalPage;
    std::uint32_t lvalPageNumber = 0;
    bool lvalOpen = false;
    std::vector<std::uint32_t> dataPages;
    std::vector<std::uint32_t> lvalPages;

    // The row layout of bible.
    int fixedLength = 0;
    unsigned columnsInRow = 0;
    unsigned varColumns = 0;
    unsigned textVarIndex = 0;
    std::uint16_t offsets[3] = {};
    unsigned numbers[4] = {};

    std::vector<std::uint8_t> text; // the stored text of the row being appended
    // or, for a text too long for the compressed form, the text and its suffix themselves:
    // their UTF-16 is the stored form, copied into the pages straight from them
    bool direct = false;
    QStringView directText, directSuffix;
    QString joined; // a short text and its suffix, kept from row to row
    std::vector<std::uint8_t> row;

    std::size_t storedLength() const {
        return direct ? std::size_t(directText.size() + directSuffix.size()) * 2 : text.size();
    }

    // Copies size bytes of the stored text from byte from on to out; in direct form from and
    // size are even (whole characters).
    void copyStored(std::size_t from, std::size_t size, std::uint8_t* out) const {
        if (!direct) {
            std::copy(text.begin() + std::ptrdiff_t(from),
                      text.begin() + std::ptrdiff_t(from + size), out);
            return;
        }
        qsizetype at = qsizetype(from / 2);
        qsizetype count = qsizetype(size / 2);
        for (const QStringView piece : {directText, directSuffix}) {
            if (at >= piece.size()) {
                at -= piece.size();
                continue;
            }
            const qsizetype n = std::min(count, piece.size() - at);
            out = putUtf16(piece.sliced(at, n), out);
            count -= n;
            at = 0;
            if (count == 0)
                break;
        }
    }

    static std::uint8_t* putUtf16(QStringView units, std::uint8_t* out) {
        if constexpr (std::endian::native == std::endian::little) {
            if (!units.isEmpty())
                std::memcpy(out, units.utf16(), std::size_t(units.size()) * 2);
            return out + units.size() * 2;
        }
        for (const QChar c : units) {
            *out++ = std::uint8_t(c.unicode());
            *out++ = std::uint8_t(c.unicode() >> 8);
        }
        return out;
    }

    explicit Impl(const QString& path)
        : file(path, true), reader(file), bible(readBibleTemplate(reader, path)) {
        const TableDefinition& t = bible.table;
        compress = t.columns[bible.text].compressedUnicode;
        fixedLength = t.fixedAreaLength();
        columnsInRow = t.maxColumns;
        varColumns = t.varColumns;
        textVarIndex = t.columns[bible.text].varIndex;
        const std::size_t places[4] = {bible.book, bible.chapter, bible.verse, bible.text};
        for (int i = 0; i < 4; ++i)
            numbers[i] = t.columns[places[i]].number;
        for (int i = 0; i < 3; ++i)
            offsets[i] = t.columns[places[i]].fixedOffset;
        if (varColumns == 0 || textVarIndex >= varColumns || columnsInRow < 4)
            reader.damaged(u"the definition of its table bible does not add up"_s);
        firstNewPage = nextPage = file.pageCount();
        stagingFirst = nextPage;
        staging =
            std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(kStagingPages) * kPageSize);
        staged.assign(kStagingPages, false);
    }

    [[noreturn]] void tooLarge() const {
        throw Error(ErrorKind::Database, ErrorText("JetTooLarge", {native(file.path())}));
    }

    std::uint32_t allocate(std::uint32_t reserve = kReservedMapPages) {
        if (std::uint64_t(nextPage) + 1 + reserve > kMaxPages)
            tooLarge();
        return nextPage++;
    }

    void flushStaging(std::uint32_t newFirst) {
        std::uint32_t i = 0;
        while (i < kStagingPages) {
            if (!staged[i]) {
                ++i;
                continue;
            }
            std::uint32_t j = i;
            while (j < kStagingPages && staged[j])
                ++j;
            file.writePages(stagingFirst + i, staging.get() + std::size_t(i) * kPageSize, j - i);
            i = j;
        }
        std::fill(staged.begin(), staged.end(), false);
        stagingFirst = newFirst;
    }

    void complete(std::uint32_t number, const std::uint8_t* bytes) {
        if (number >= stagingFirst && number - stagingFirst >= kStagingPages)
            flushStaging(number);
        if (number < stagingFirst) {
            file.writePages(number, bytes, 1);
            return;
        }
        const std::uint32_t slot = number - stagingFirst;
        std::copy(bytes, bytes + kPageSize, staging.get() + std::ptrdiff_t(slot) * kPageSize);
        staged[slot] = true;
    }

    void closeDataPage() {
        if (!dataOpen)
            return;
        complete(dataPageNumber, dataPage.bytes());
        dataOpen = false;
    }

    void closeLvalPage() {
        if (!lvalOpen)
            return;
        complete(lvalPageNumber, lvalPage.bytes());
        lvalOpen = false;
    }

    void openLvalPage() {
        closeLvalPage();
        lvalPageNumber = allocate();
        lvalPage.start(DataPage::kLongValueOwner);
        lvalPages.push_back(lvalPageNumber);
        lvalOpen = true;
    }

    // Writes the text's field (12 bytes, and the text itself when it stays in the row).
    void appendTextField(std::vector<std::uint8_t>& out) {
        const std::size_t length = storedLength();
        if (length > 0x3fffffff)
            tooLarge();
        const std::size_t at = out.size();
        if (direct && length <= std::size_t(kMaxLongValueRow))
            throw std::logic_error("a text short enough for one page stored from its characters");
        if (length <= std::size_t(kMaxInlineLongValue)) {
            out.resize(at + kLongValueFieldSize, 0);
            put32(out.data() + at, std::uint32_t(length) | std::uint32_t(kLongValueInline) << 24);
            out.insert(out.end(), text.begin(), text.end());
            return;
        }
        out.resize(at + kLongValueFieldSize, 0);
        if (length <= std::size_t(kMaxLongValueRow)) {
            if (!lvalOpen || !lvalPage.fits(length))
                openLvalPage();
            const int rowNumber = lvalPage.add(text.data(), length);
            put32(out.data() + at, std::uint32_t(length) | std::uint32_t(kLongValueOnePage) << 24);
            putLongValuePointer(out.data() + at + 4, lvalPageNumber, rowNumber);
            return;
        }
        // A chain: each part on a page of its own, led by a pointer to the next part.
        constexpr std::size_t part = std::size_t(kMaxLongValueRow) - 4;
        const std::size_t parts = (length + part - 1) / part;
        closeLvalPage();
        std::vector<std::uint32_t> pages(parts);
        for (std::uint32_t& page : pages)
            page = allocate();
        for (std::size_t k = 0; k < parts; ++k) {
            const std::size_t size = std::min(part, length - k * part);
            DataPage& page = lvalPage;
            page.start(DataPage::kLongValueOwner);
            std::uint8_t* rowAt = nullptr;
            page.reserve(size + 4, &rowAt);
            if (k + 1 < parts)
                putLongValuePointer(rowAt, pages[k + 1], 0);
            else
                put32(rowAt, 0);
            copyStored(k * part, size, rowAt + 4);
            lvalPages.push_back(pages[k]);
            if (k + 1 < parts) {
                complete(pages[k], page.bytes());
            } else {
                lvalPageNumber = pages[k]; // the last part's page takes later texts too
                lvalOpen = true;
            }
        }
        put32(out.data() + at, std::uint32_t(length) | std::uint32_t(kLongValueChain) << 24);
        putLongValuePointer(out.data() + at + 4, pages[0], 0);
    }

    void appendRow(std::optional<int> book, std::optional<int> chapter, std::optional<int> verse) {
        if (finished)
            throw std::logic_error("rows appended after finish()");
        row.clear();
        const std::size_t maskSize = (columnsInRow + 7) / 8;
        std::uint8_t mask[32] = {};
        auto notNull = [&](unsigned number) {
            mask[number / 8] |= std::uint8_t(1u << (number % 8));
        };
        row.resize(2 + std::size_t(fixedLength), 0);
        put16(row.data(), columnsInRow);
        const std::optional<int> numbersGiven[3] = {book, chapter, verse};
        for (int i = 0; i < 3; ++i) {
            if (!numbersGiven[i])
                continue;
            put32(row.data() + 2 + offsets[i], std::uint32_t(*numbersGiven[i]));
            notNull(numbers[i]);
        }
        const unsigned start = unsigned(row.size());
        appendTextField(row);
        notNull(numbers[3]);
        const unsigned eod = unsigned(row.size());
        const std::size_t at = row.size();
        row.resize(at + 2 + std::size_t(varColumns) * 2 + 2 + maskSize);
        std::uint8_t* p = row.data() + at;
        put16(p, eod);
        for (unsigned k = 0; k < varColumns; ++k) {
            const unsigned slot = varColumns - 1 - k; // the offsets are stored last first
            put16(p + 2 + k * 2, slot <= textVarIndex ? start : eod);
        }
        put16(p + 2 + varColumns * 2, varColumns);
        std::copy(mask, mask + maskSize, p + 4 + varColumns * 2);

        if (!dataOpen || !dataPage.fits(row.size())) {
            closeDataPage();
            dataPageNumber = allocate();
            dataPage.start(bible.tdefPage);
            dataPages.push_back(dataPageNumber);
            dataOpen = true;
        }
        dataPage.add(row.data(), row.size());
        ++rows;
    }

    // Rewrites the map rows of the table and its long-value column, grouped by page.
    void writeMaps() {
        struct MapUpdate {
            RowPointer where;
            std::vector<std::uint32_t> addPages;
        };
        std::vector<MapUpdate> updates;
        const TableDefinition& t = bible.table;
        std::vector<std::uint32_t> lastData, lastLval;
        if (!dataPages.empty())
            lastData.push_back(dataPages.back());
        if (!lvalPages.empty())
            lastLval.push_back(lvalPages.back());
        updates.push_back({t.ownedMap, dataPages});
        updates.push_back({t.freeMap, lastData});
        for (const ColumnMaps& maps : t.columnMaps) {
            if (maps.columnNumber != numbers[3])
                continue;
            updates.push_back({maps.owned, lvalPages});
            updates.push_back({maps.free, lastLval});
        }
        std::map<std::uint32_t, std::vector<std::uint8_t>> pages;
        for (const MapUpdate& u : updates) {
            if (u.addPages.empty())
                continue;
            if (!pages.count(u.where.page))
                pages[u.where.page] = file.readPage(u.where.page);
            std::vector<std::uint8_t>& page = pages[u.where.page];
            const std::vector<std::uint8_t> old = reader.readRow(page, u.where.row);
            std::vector<std::uint32_t> all = reader.mapPages(u.where);
            all.insert(all.end(), u.addPages.begin(), u.addPages.end());
            std::sort(all.begin(), all.end());
            all.erase(std::unique(all.begin(), all.end()), all.end());
            EncodedUsageMap map;
            try {
                map = encodeUsageMap(all, old.size(), [&] { return allocate(0); });
            } catch (const std::runtime_error&) {
                tooLarge();
            }
            const unsigned start =
                get16(page.data() + kDataRowTableOffset + u.where.row * 2) & kRowOffsetMask;
            std::copy(map.row.begin(), map.row.end(), page.begin() + start);
            for (const auto& [number, bytes] : map.mapPages)
                complete(number, bytes.data());
        }
        for (const auto& [number, bytes] : pages)
            complete(number, bytes.data());
    }

    // The database's map of free pages: the pages that were free stay free, every page of the
    // file from now on is in use, the pages past its end count as free.
    void writeGlobalMap() {
        std::vector<std::uint8_t> page = file.readPage(kGlobalMapPage);
        if (page[0] != kDataPage)
            return; // no map to keep up to date
        const std::vector<std::uint8_t> old = reader.readRow(page, 0);
        if (old.size() < 5)
            return;
        std::vector<std::uint32_t> freePages = reader.mapPages(RowPointer{kGlobalMapPage, 0});
        freePages.erase(std::remove_if(freePages.begin(), freePages.end(),
                                       [&](std::uint32_t p) { return p >= firstNewPage; }),
                        freePages.end());
        const std::size_t inlineBits = (old.size() - 5) * 8;
        std::vector<std::uint8_t> rowBytes(old.size(), 0);
        auto setBit = [](std::uint8_t* bits, std::uint32_t bit) {
            bits[bit / 8] |= std::uint8_t(1u << (bit % 8));
        };
        if (nextPage <= inlineBits) {
            rowBytes[0] = kMapInline;
            for (std::uint32_t p : freePages)
                setBit(rowBytes.data() + 5, p);
            for (std::uint32_t p = nextPage; p < inlineBits; ++p)
                setBit(rowBytes.data() + 5, p);
        } else {
            const std::size_t slotCount = (old.size() - 1) / 4;
            std::uint32_t need = (nextPage + kPagesPerMapPage - 1) / kPagesPerMapPage;
            std::vector<std::uint32_t> mapPages;
            while (mapPages.size() < need) {
                mapPages.push_back(allocate(0));
                need = (nextPage + kPagesPerMapPage - 1) / kPagesPerMapPage;
            }
            if (mapPages.size() > slotCount)
                tooLarge();
            rowBytes[0] = kMapReference;
            for (std::size_t s = 0; s < mapPages.size(); ++s) {
                std::vector<std::uint8_t> bitmap(kPageSize, 0);
                bitmap[0] = kUsageMapPage;
                bitmap[1] = 0x01;
                const std::uint32_t first = std::uint32_t(s) * kPagesPerMapPage;
                for (std::uint32_t p : freePages)
                    if (p >= first && p - first < kPagesPerMapPage)
                        setBit(bitmap.data() + kMapPageBitmapOffset, p - first);
                for (std::uint32_t p = std::max(first, nextPage); p < first + kPagesPerMapPage; ++p)
                    setBit(bitmap.data() + kMapPageBitmapOffset, p - first);
                put32(rowBytes.data() + 1 + s * 4, mapPages[s]);
                complete(mapPages[s], bitmap.data());
            }
        }
        const unsigned start = get16(page.data() + kDataRowTableOffset) & kRowOffsetMask;
        std::copy(rowBytes.begin(), rowBytes.end(), page.begin() + start);
        complete(kGlobalMapPage, page.data());
    }

    void finish() {
        if (finished)
            return;
        closeDataPage();
        closeLvalPage();
        writeMaps();
        writeGlobalMap();
        std::vector<std::uint8_t> tdef = file.readPage(bible.tdefPage);
        put32(tdef.data() + kTdefRowCountOffset, std::uint32_t(bible.table.rowCount + rows));
        complete(bible.tdefPage, tdef.data());
        flushStaging(nextPage);
        file.sync();
        finished = true;
    }
};

BibleTableAppender::BibleTableAppender(const QString& path) : d(std::make_unique<Impl>(path)) {}

BibleTableAppender::~BibleTableAppender() = default;

void BibleTableAppender::append(std::optional<int> book, std::optional<int> chapter,
                                std::optional<int> verse, std::string_view utf8Text) {
    const QString text = QString::fromUtf8(utf8Text.data(), qsizetype(utf8Text.size()));
    append(book, chapter, verse, QStringView(text));
}

void BibleTableAppender::append(std::optional<int> book, std::optional<int> chapter,
                                std::optional<int> verse, QStringView text) {
    if (text.size() > kMaxCompressedChars) {
        append(book, chapter, verse, text, {});
        return;
    }
    d->text.clear();
    appendStoredText(text, d->compress, d->text);
    d->appendRow(book, chapter, verse);
}

void BibleTableAppender::append(std::optional<int> book, std::optional<int> chapter,
                                std::optional<int> verse, QStringView text, QStringView suffix) {
    const qsizetype n = text.size() + suffix.size();
    d->text.clear();
    // A text too long for the compressed form is stored as its UTF-16 (appendStoredText),
    // unless it starts with U+FEFF; a long one goes from its characters straight into the
    // pages, without a copy of its size in between.
    const auto startsWithMark = [&] {
        const QStringView first = !text.isEmpty() ? text : suffix;
        return first.front().unicode() == 0xfeff;
    };
    if (n > kMaxCompressedChars && n * 2 > kMaxLongValueRow && !startsWithMark()) {
        d->direct = true;
        d->directText = text;
        d->directSuffix = suffix;
        try {
            d->appendRow(book, chapter, verse);
        } catch (...) {
            d->direct = false;
            throw;
        }
        d->direct = false;
        return;
    }
    if (!appendStoredTextInParts(text, suffix, d->compress, d->text)) {
        d->joined.truncate(0);
        d->joined.append(text).append(suffix);
        appendStoredText(d->joined, d->compress, d->text); // short, or starting with U+FEFF
    }
    d->appendRow(book, chapter, verse);
}

qint64 BibleTableAppender::rowCount() const {
    return d->rows;
}

void BibleTableAppender::finish() {
    d->finish();
}

} // namespace korv::jet
