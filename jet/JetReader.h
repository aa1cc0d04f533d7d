#pragma once
// Just enough reading of a Jet 4 file to check a template and to append to it: the header,
// table definitions, rows of data pages, usage maps and the catalog's tables. Errors are
// korv::Error naming the file (a Jet 3 file, a file that is no Jet database, a damaged one).

#include "jet/PageFiles.h"
#include "jet/RowEncoder.h"
#include "jet/TableDefinition.h"

#include <QString>

#include <optional>
#include <vector>

namespace korv::jet {

class JetReader {
public:
    // Reads and checks the header: a Jet 4 file of 4 KiB pages without page encoding.
    explicit JetReader(PageFile& file);

    TableDefinition readTable(std::uint32_t tdefPage);
    // The stored bytes of a row (following a row that points elsewhere); empty for a deleted
    // row.
    std::vector<std::uint8_t> readRow(RowPointer pointer);
    std::vector<std::uint8_t> readRow(const std::vector<std::uint8_t>& page, int row);
    // The rows of a data page that belong to the table at tdefPage (none for another page).
    std::vector<std::vector<std::uint8_t>> rowsOn(std::uint32_t page, std::uint32_t tdefPage);
    std::vector<std::uint32_t> mapPages(RowPointer map);
    // The stored values of a row, one per column of table (nullopt for a null).
    static std::vector<StoredValue> decodeRow(const TableDefinition& table,
                                              const std::vector<std::uint8_t>& row);
    // The definition page of the catalog's table of that name (names compare without case).
    std::optional<std::uint32_t> findTable(const QString& name);

    [[noreturn]] void damaged(const QString& why) const;

private:
    PageFile& file_;
};

} // namespace korv::jet
