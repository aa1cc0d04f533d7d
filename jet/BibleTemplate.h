#pragma once
// The table bible of a template, found and checked: exactly BOOK, CHAPTER, VERSE (Long
// Integer) and BIBLETEXT (Memo), no index, no rows.

#include "jet/JetReader.h"

namespace korv::jet {

struct BibleTemplate {
    std::uint32_t tdefPage = 0;
    TableDefinition table;
    std::size_t book = 0, chapter = 0, verse = 0, text = 0; // places in table.columns
};

// Throws korv::Error naming the file and what differs.
BibleTemplate readBibleTemplate(JetReader& reader, const QString& path);

} // namespace korv::jet
