/*
 * Finds the table bible through a JetReader and refuses the file with a Database error at the
 * first mismatch, testing column names, then column types, indexes and rows. What passes comes
 * back as the table's definition, its page number and the place of each wanted column.
 * BibleTableAppender takes its row layout from that result, while checkBibleTemplate runs the same
 * tests and keeps nothing.
 */
#include "jet/BibleTemplate.h"

#include "base/Errors.h"
#include "base/Paths.h"
#include "jet/JetBibleFile.h"
#include "jet/JetFormat.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace korv::jet {

namespace {

QString typeName(std::uint8_t type) {
    switch (type) {
    case 0x01:
        return u"Yes/No"_s;
    case 0x02:
        return u"Byte"_s;
    case 0x03:
        return u"Integer"_s;
    case 0x04:
        return u"Long Integer"_s;
    case 0x05:
        return u"Currency"_s;
    case 0x06:
        return u"Single"_s;
    case 0x07:
        return u"Double"_s;
    case 0x08:
        return u"Date/Time"_s;
    case 0x09:
        return u"Binary"_s;
    case 0x0a:
        return u"Text"_s;
    case 0x0b:
        return u"OLE Object"_s;
    case 0x0c:
        return u"Memo"_s;
    case 0x0f:
        return u"Replication ID"_s;
    case 0x10:
        return u"Decimal"_s;
    default:
        return u"type %1"_s.arg(type);
    }
}

[[noreturn]] void differs(const QString& path, ErrorText what) {
    throw Error(ErrorKind::Database, ErrorText("JetBibleDiffers", {native(path), std::move(what)}));
}

} // namespace

BibleTemplate readBibleTemplate(JetReader& reader, const QString& path) {
    const std::optional<std::uint32_t> page = reader.findTable(u"bible"_s);
    if (!page)
        throw Error(ErrorKind::Database, ErrorText("JetNoBibleTable", {native(path)}));
    BibleTemplate t;
    t.tdefPage = *page;
    t.table = reader.readTable(*page);

    const struct {
        QString name;
        std::uint8_t type;
        std::size_t BibleTemplate::*place;
    } wanted[] = {{u"BOOK"_s, kTypeLong, &BibleTemplate::book},
                  {u"CHAPTER"_s, kTypeLong, &BibleTemplate::chapter},
                  {u"VERSE"_s, kTypeLong, &BibleTemplate::verse},
                  {u"BIBLETEXT"_s, kTypeMemo, &BibleTemplate::text}};
    QStringList names;
    for (const Column& c : t.table.columns)
        names << c.name;
    // Four columns in all, with each of the four wanted names found, leaves no room for an extra
    // one; their order is free. The type loop below dereferences its lookups without a null test
    // because of this check.
    bool sameNames = t.table.columns.size() == 4;
    for (const auto& w : wanted)
        if (!t.table.column(w.name))
            sameNames = false;
    if (!sameNames)
        differs(path, ErrorText("JetBibleColumns", {names.join(u", "_s)}));
    for (const auto& w : wanted) {
        const Column* c = t.table.column(w.name);
        if (c->type != w.type)
            differs(path, ErrorText("JetBibleColumnType",
                                    {c->name, typeName(c->type), typeName(w.type)}));
        // The place is an index, not a pointer, so it stays valid when the template is copied or
        // moved.
        t.*(w.place) = std::size_t(c - t.table.columns.data());
    }
    // The name list in the message is empty when only realIndexCount is above zero.
    if (!t.table.indexes.empty() || t.table.realIndexCount > 0) {
        QStringList indexNames;
        for (const Index& index : t.table.indexes)
            indexNames << index.name;
        differs(path, ErrorText("JetBibleIndex", {indexNames.join(u", "_s)}));
    }
    // A stored count of 0 is not taken as proof: the rows found on the owned pages are added up,
    // so pages with 3 and 2 rows give 5 and the file is refused.
    qint64 rows = t.table.rowCount;
    if (rows == 0) {
        for (std::uint32_t owned : reader.mapPages(t.table.ownedMap))
            rows += qint64(reader.rowsOn(owned, t.tdefPage).size());
    }
    if (rows > 0)
        differs(path, ErrorText("JetBibleRows", {rows}));
    return t;
}

void checkBibleTemplate(const QString& path) {
    PageFile file(path);
    JetReader reader(file);
    readBibleTemplate(reader, path);
}

} // namespace korv::jet
