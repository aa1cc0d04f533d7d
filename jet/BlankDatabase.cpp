// The blank bible database: every page made here, none taken from elsewhere.
//
//   page 0  the database definition page
//   page 1  the database's usage map (its free pages)
//   page 2  MSysObjects' definition (Jet looks for it there)
//   page 3  MSysObjects' rows
//   page 4  the usage maps of every table
//   page 5… the definitions of MSysACEs, MSysQueries, MSysRelationships, MSysAccessObjects, bible

#include "jet/BlankDatabase.h"
#include "jet/JetBibleFile.h"

#include "jet/DataPage.h"
#include "jet/HeaderPage.h"
#include "jet/IndexPages.h"
#include "jet/JetBytes.h"
#include "jet/JetFormat.h"
#include "jet/PageFiles.h"
#include "jet/RowEncoder.h"
#include "jet/StoredValues.h"
#include "jet/SystemTables.h"
#include "jet/TextEncoding.h"
#include "jet/UsageMap.h"

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace korv::jet {

namespace {

constexpr std::uint32_t kGlobalMapPage = 1;
constexpr std::uint32_t kCatalogPage = 2;
constexpr std::uint32_t kCatalogDataPage = 3;
constexpr std::uint32_t kMapsPage = 4;
constexpr std::uint32_t kFirstTablePage = 5;
constexpr std::size_t kGlobalMapRowLength = 5 + 512;
// The security id of the user Admin, the user every unsecured Jet database is opened as.
constexpr std::uint8_t kAdminSid[] = {0xa6, 0x33};
constexpr std::int32_t kFullAccess = 1048575; // every permission (DAO's dbSecFullAccess)

struct CatalogObject {
    std::int32_t id;
    std::int32_t parentId;
    QString name;
    std::int16_t type;
    std::uint32_t flags;
};

// The property blob ("MR2" and its blocks) of the database object: the Access version that
// made the file, 08.50 for Access 2000.
std::vector<std::uint8_t> databaseProperties() {
    const QString name = u"AccessVersion"_s;
    const QString value = u"08.50"_s;
    std::vector<std::uint8_t> out = {'M', 'R', '2', 0};
    auto block = [&](std::uint16_t type, const std::vector<std::uint8_t>& body) {
        const std::size_t at = out.size();
        out.resize(at + 6);
        put32(out.data() + at, std::uint32_t(6 + body.size()));
        put16(out.data() + at + 4, type);
        out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<std::uint8_t> names;
    appendName(names, name);
    block(0x0080, names);                                  // the property names
    std::vector<std::uint8_t> values = {6, 0, 0, 0, 0, 0}; // the map's name: none
    std::vector<std::uint8_t> text;
    for (const QChar c : value) {
        text.push_back(std::uint8_t(c.unicode()));
        text.push_back(std::uint8_t(c.unicode() >> 8));
    }
    const std::size_t at = values.size();
    values.resize(at + 8);
    put16(values.data() + at, unsigned(8 + text.size()));
    values[at + 2] = 0;               // not a DDL property
    values[at + 3] = kTypeText;       // its type
    put16(values.data() + at + 4, 0); // the first name
    put16(values.data() + at + 6, unsigned(text.size()));
    values.insert(values.end(), text.begin(), text.end());
    block(0x0000, values); // the values of the object itself
    return out;
}

using StoredRow = std::vector<StoredValue>;

// A catalog row: its values by column name.
StoredRow catalogRow(const TableDefinition& catalog, const CatalogObject& o, double now) {
    StoredRow values(catalog.columns.size());
    for (std::size_t i = 0; i < catalog.columns.size(); ++i) {
        const QString& name = catalog.columns[i].name;
        if (name == u"Id"_s)
            values[i] = storedLong(o.id);
        else if (name == u"ParentId"_s)
            values[i] = storedLong(o.parentId);
        else if (name == u"Name"_s)
            values[i] = storedText(o.name, false);
        else if (name == u"Type"_s)
            values[i] = storedInteger(o.type);
        else if (name == u"Flags"_s)
            values[i] = storedLong(std::int32_t(o.flags));
        else if (name == u"DateCreate"_s || name == u"DateUpdate"_s)
            values[i] = storedDate(now);
        else if (name == u"Owner"_s)
            values[i] = std::vector<std::uint8_t>(kAdminSid, kAdminSid + sizeof kAdminSid);
        else if (name == u"LvProp"_s && o.type == kObjectDatabase)
            values[i] = storedInlineLongValue(databaseProperties());
    }
    return values;
}

// An access control entry: the user Admin may do everything with the object; on a
// container the entry is inherited by the objects made in it.
StoredRow accessControlRow(const TableDefinition& aces, const CatalogObject& o) {
    StoredRow values(aces.columns.size());
    for (std::size_t i = 0; i < aces.columns.size(); ++i) {
        const QString& name = aces.columns[i].name;
        if (name == u"ObjectId"_s)
            values[i] = storedLong(o.id);
        else if (name == u"SID"_s)
            values[i] = std::vector<std::uint8_t>(kAdminSid, kAdminSid + sizeof kAdminSid);
        else if (name == u"ACM"_s)
            values[i] = storedLong(kFullAccess);
        else if (name == u"FInheritable"_s)
            values[i] = storedByte(o.type == kObjectContainer ? 1 : 0);
    }
    return values;
}

// The key of a row in an index of Long Integer and Text columns.
std::vector<std::uint8_t> indexKey(const TableDefinition& table, const Index& index,
                                   const StoredRow& values) {
    std::vector<std::uint8_t> key;
    for (const IndexColumn& ic : index.columns) {
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (table.columns[i].number != ic.columnNumber)
                continue;
            const std::vector<std::uint8_t>& v = *values[i];
            if (table.columns[i].type == kTypeLong)
                appendIndexLong(key, std::int32_t(get32(v.data())));
            else
                appendIndexText(key, decodeStoredText(v.data(), v.size()));
        }
    }
    return key;
}

} // namespace

std::vector<std::vector<std::uint8_t>> blankBibleDatabasePages() {
    return blankDatabasePages(bibleTable());
}

std::vector<std::vector<std::uint8_t>> blankDatabasePages(const TableDefinition& userTable) {
    const double now = oleDateNow();
    std::vector<TableDefinition> tables = {catalogTable(),       accessControlTable(),
                                           queriesTable(),       relationshipsTable(),
                                           accessObjectsTable(), userTable};
    std::vector<std::uint32_t> tdefPages = {kCatalogPage};
    for (std::size_t i = 1; i < tables.size(); ++i)
        tdefPages.push_back(kFirstTablePage + std::uint32_t(i - 1));
    // After the table definitions: the data page of the access control entries, then the
    // index root pages.
    std::uint32_t pageCount = kFirstTablePage + std::uint32_t(tables.size() - 1);
    const std::uint32_t dataPages[2] = {kCatalogDataPage, pageCount++};
    for (TableDefinition& table : tables)
        for (Index& index : table.indexes)
            index.rootPage = pageCount++;
    std::vector<std::vector<std::uint8_t>> pages(pageCount);
    pages[0] = makeHeaderPage(now);

    // The catalog: the containers, the database object and its documents, the tables.
    constexpr std::int32_t tablesId = kTopParentId + 1, databasesId = kTopParentId + 2,
                           relationshipsId = kTopParentId + 3;
    std::vector<CatalogObject> objects = {
        {tablesId, kTopParentId, u"Tables"_s, kObjectContainer, 0},
        {databasesId, kTopParentId, u"Databases"_s, kObjectContainer, 0},
        {relationshipsId, kTopParentId, u"Relationships"_s, kObjectContainer, 0},
        {kTopParentId + 4, kTopParentId, u"Forms"_s, kObjectContainer, 0},
        {kTopParentId + 5, kTopParentId, u"Reports"_s, kObjectContainer, 0},
        {kTopParentId + 6, kTopParentId, u"Scripts"_s, kObjectContainer, 0},
        {kTopParentId + 7, kTopParentId, u"Modules"_s, kObjectContainer, 0},
        {kTopParentId + 8, kTopParentId, u"DataAccessPages"_s, kObjectContainer, 0},
        {kTopParentId + 9, databasesId, u"MSysDb"_s, kObjectDatabase, 0},
        {kTopParentId + 10, databasesId, u"SummaryInfo"_s, kObjectDatabaseDocument, 0},
        {kTopParentId + 11, databasesId, u"UserDefined"_s, kObjectDatabaseDocument, 0},
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        std::uint32_t flags = tables[i].system ? kSystemObjectFlag : 0;
        if (tables[i].name == u"MSysAccessObjects"_s)
            flags |= kAccessSystemObjectFlag;
        objects.push_back(
            {std::int32_t(tdefPages[i]), tablesId, tables[i].name, kObjectTable, flags});
    }

    // The usage maps of every table, on one page: owned and free pages of each table, then
    // those of bible's long-value column.
    DataPage maps;
    maps.start(0);
    auto addMap = [&](const std::vector<std::uint32_t>& mapPages) {
        const EncodedUsageMap map =
            encodeUsageMap(mapPages, kMapRowLength, []() -> std::uint32_t { return 0; });
        return RowPointer{kMapsPage, std::uint8_t(maps.add(map.row.data(), map.row.size()))};
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const std::vector<std::uint32_t> owned =
            i < 2 ? std::vector<std::uint32_t>{dataPages[i]} : std::vector<std::uint32_t>{};
        tables[i].ownedMap = addMap(owned);
        tables[i].freeMap = addMap(owned);
        for (Index& index : tables[i].indexes)
            index.usageMap = addMap({index.rootPage});
        for (const Column& c : tables[i].columns)
            if (c.isLongValue() && !tables[i].system)
                tables[i].columnMaps.push_back({c.number, addMap({}), addMap({})});
    }
    pages[kMapsPage].assign(maps.bytes(), maps.bytes() + kPageSize);

    // The rows of the catalog and of the access control entries, each table's on a data page
    // of its own, and their indexes.
    std::vector<std::vector<StoredRow>> rows(tables.size());
    for (const CatalogObject& o : objects) {
        rows[0].push_back(catalogRow(tables[0], o, now));
        rows[1].push_back(accessControlRow(tables[1], o));
    }
    for (std::size_t t = 0; t < 2; ++t) {
        const std::uint32_t dataPage = dataPages[t];
        const RowEncoder encoder(tables[t]);
        DataPage data;
        data.start(tdefPages[t]);
        std::vector<RowPointer> where;
        for (const StoredRow& values : rows[t]) {
            std::vector<std::uint8_t> row;
            encoder.encode(values, row);
            where.push_back({dataPage, std::uint8_t(data.add(row.data(), row.size()))});
        }
        tables[t].rowCount = std::uint32_t(rows[t].size());
        pages[dataPage].assign(data.bytes(), data.bytes() + kPageSize);
        for (Index& index : tables[t].indexes) {
            std::vector<IndexEntry> entries;
            for (std::size_t r = 0; r < rows[t].size(); ++r)
                entries.push_back({indexKey(tables[t], index, rows[t][r]), where[r]});
            index.entryCount = std::uint32_t(entries.size());
            pages[index.rootPage] = indexLeafPage(std::move(entries), tdefPages[t]);
        }
    }

    for (std::size_t i = 0; i < tables.size(); ++i) {
        std::vector<std::uint8_t> tdef = tables[i].encode();
        tdef.resize(kPageSize, 0);
        pages[tdefPages[i]] = std::move(tdef);
    }

    // The database's usage map: no page of the file is free; pages past its end count as free.
    DataPage global;
    global.start(0);
    std::vector<std::uint8_t> globalRow(kGlobalMapRowLength, 0);
    globalRow[0] = kMapInline;
    for (std::uint32_t page = pageCount; page < (kGlobalMapRowLength - 5) * 8; ++page)
        globalRow[5 + page / 8] |= std::uint8_t(1u << (page % 8));
    global.add(globalRow.data(), globalRow.size());
    pages[kGlobalMapPage].assign(global.bytes(), global.bytes() + kPageSize);
    return pages;
}

void writeBlankBibleDatabase(const QString& path) {
    writeWholeFile(path, blankBibleDatabasePages());
}

} // namespace korv::jet
