#pragma once
// The tables of an empty Access 2000 database, and our table bible, as definitions to lay out:
// the catalog MSysObjects, the access control entries MSysACEs, the stored queries
// MSysQueries, the relationships MSysRelationships and Access's own MSysAccessObjects.

#include "jet/TableDefinition.h"

namespace korv::jet {

TableDefinition catalogTable();       // MSysObjects
TableDefinition accessControlTable(); // MSysACEs
TableDefinition queriesTable();       // MSysQueries
TableDefinition relationshipsTable(); // MSysRelationships
TableDefinition accessObjectsTable(); // MSysAccessObjects
TableDefinition bibleTable();         // bible(BOOK, CHAPTER, VERSE, BIBLETEXT)

// Catalog object types and flags.
inline constexpr std::int16_t kObjectTable = 1;
inline constexpr std::int16_t kObjectDatabase = 2;
inline constexpr std::int16_t kObjectContainer = 3;
inline constexpr std::int16_t kObjectDatabaseDocument = -32757;
inline constexpr std::int32_t kTopParentId = 0x0f000000;
inline constexpr std::uint32_t kSystemObjectFlag = 0x80000000u;
inline constexpr std::uint32_t kAccessSystemObjectFlag = 0x00000002u;

} // namespace korv::jet
