#pragma once
// The pages of a blank bible database, as writeBlankBibleDatabase writes them.

#include "jet/TableDefinition.h"

#include <cstdint>
#include <vector>

namespace korv::jet {

std::vector<std::vector<std::uint8_t>> blankBibleDatabasePages();
// The same database with another user table in place of bible (laid out already); for the
// tests of the template check.
std::vector<std::vector<std::uint8_t>> blankDatabasePages(const TableDefinition& userTable);

} // namespace korv::jet
