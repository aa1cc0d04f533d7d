/*
 * Describes the system tables and the bible table as column lists and turns them into laid-out
 * definitions. column() fills in the sizes that follow from a type, and table() calls layOut(),
 * which gives the columns their numbers and places. Indexes are added only after that, because
 * they refer to columns by number. The order in the lists is therefore part of the result: moving
 * a column changes its number and can move the stored place of others.
 */
#include "jet/SystemTables.h"

#include "jet/JetFormat.h"

using namespace Qt::Literals::StringLiterals;

namespace korv::jet {

namespace {

// A length of 0 means the size follows from the type. Text and Binary have no case here, so their
// callers pass a maximum in bytes; Memo and OLE keep 0.
Column column(QString name, std::uint8_t type, std::uint16_t length = 0) {
    Column c;
    c.name = std::move(name);
    c.type = type;
    if (length == 0) {
        switch (type) {
        case kTypeBoolean:
        case kTypeByte:
            length = 1;
            break;
        case kTypeInteger:
            length = 2;
            break;
        case kTypeLong:
            length = 4;
            break;
        case kTypeDateTime:
            length = 8;
            break;
        default:
            break;
        }
    }
    c.length = length;
    return c;
}

TableDefinition table(QString name, bool system, std::vector<Column> columns) {
    TableDefinition t;
    t.name = std::move(name);
    t.system = system;
    t.columns = std::move(columns);
    // Needs the final column list. A column added later would have no number or offset of its own.
    t.layOut();
    return t;
}

} // namespace

// The 17 columns give a fixed area of 30 bytes and 11 variable places. ForeignName, Name, Owner
// and RmtInfoShort take places 0 to 3; the Memo and OLE columns follow from 4, so Connect, though
// column 0, has place 4. The 510 bytes of a name hold 255 UTF-16 units.
TableDefinition catalogTable() {
    TableDefinition t = table(
        u"MSysObjects"_s, true,
        {column(u"Connect"_s, kTypeMemo), column(u"Database"_s, kTypeMemo),
         column(u"DateCreate"_s, kTypeDateTime), column(u"DateUpdate"_s, kTypeDateTime),
         column(u"Flags"_s, kTypeLong), column(u"ForeignName"_s, kTypeText, 510),
         column(u"Id"_s, kTypeLong), column(u"Lv"_s, kTypeOle), column(u"LvExtra"_s, kTypeOle),
         column(u"LvModule"_s, kTypeOle), column(u"LvProp"_s, kTypeOle),
         column(u"Name"_s, kTypeText, 510), column(u"Owner"_s, kTypeBinary, 255),
         column(u"ParentId"_s, kTypeLong), column(u"RmtInfoLong"_s, kTypeOle),
         column(u"RmtInfoShort"_s, kTypeBinary, 255), column(u"Type"_s, kTypeInteger)});
    // Jet finds objects by their id and by parent and name; both keys are unique.
    auto number = [&](const QString& name) { return t.column(name)->number; };
    Index id;
    id.name = u"Id"_s;
    id.columns = {{number(u"Id"_s), true}};
    id.flags = kIndexUnique | kIndexAccess2000;
    Index parentIdName;
    parentIdName.name = u"ParentIdName"_s;
    // The order here is the order of the key, not of the table: ParentId is column 13 and Name is
    // column 11, yet the parent comes first so that the children of one parent sort together.
    parentIdName.columns = {{number(u"ParentId"_s), true}, {number(u"Name"_s), true}};
    parentIdName.flags = kIndexUnique | kIndexAccess2000;
    t.indexes = {id, parentIdName};
    return t;
}

// FInheritable takes a column number but no room in the fixed area, so ACM is at offset 0 and
// ObjectId at 4.
TableDefinition accessControlTable() {
    TableDefinition t =
        table(u"MSysACEs"_s, true,
              {column(u"ACM"_s, kTypeLong), column(u"FInheritable"_s, kTypeBoolean),
               column(u"ObjectId"_s, kTypeLong), column(u"SID"_s, kTypeBinary, 255)});
    // Jet looks up the entries of an object by its id.
    Index objectId;
    objectId.name = u"ObjectId"_s;
    objectId.columns = {{t.column(u"ObjectId"_s)->number, true}};
    // Not unique, since one object can have several entries.
    objectId.flags = kIndexAccess2000;
    t.indexes = {objectId};
    return t;
}

// Fixed columns are packed without padding: Attribute is at offset 0, Flag at 1 and ObjectId at 3,
// 7 bytes in all. Order is the only variable column that is not a long value, so it takes place 0
// although it is listed last.
TableDefinition queriesTable() {
    return table(u"MSysQueries"_s, true,
                 {column(u"Attribute"_s, kTypeByte), column(u"Expression"_s, kTypeMemo),
                  column(u"Flag"_s, kTypeInteger), column(u"LvExtra"_s, kTypeOle),
                  column(u"Name1"_s, kTypeMemo), column(u"Name2"_s, kTypeMemo),
                  column(u"ObjectId"_s, kTypeLong), column(u"Order"_s, kTypeBinary, 255)});
}

// The 128 bytes of each name hold 64 UTF-16 units.
TableDefinition relationshipsTable() {
    return table(u"MSysRelationships"_s, true,
                 {column(u"ccolumn"_s, kTypeLong), column(u"grbit"_s, kTypeLong),
                  column(u"icolumn"_s, kTypeLong), column(u"szColumn"_s, kTypeText, 128),
                  column(u"szObject"_s, kTypeText, 128),
                  column(u"szReferencedColumn"_s, kTypeText, 128),
                  column(u"szReferencedObject"_s, kTypeText, 128),
                  column(u"szRelationship"_s, kTypeText, 128)});
}

TableDefinition accessObjectsTable() {
    return table(u"MSysAccessObjects"_s, true,
                 {column(u"Data"_s, kTypeOle), column(u"ID"_s, kTypeLong)});
}

TableDefinition bibleTable() {
    TableDefinition t = table(u"bible"_s, false,
                              {column(u"BOOK"_s, kTypeLong), column(u"CHAPTER"_s, kTypeLong),
                               column(u"VERSE"_s, kTypeLong), column(u"BIBLETEXT"_s, kTypeMemo)});
    // Index 3 is BIBLETEXT and must follow it if the list changes. The mark can be set after
    // layOut() because it affects neither numbers nor offsets. It only goes into the definition;
    // whether a text is really compressed is chosen when its value is made.
    t.columns[3].compressedUnicode = true;
    return t;
}

} // namespace korv::jet
