#pragma once
// USFX bibles: the root element usfx, books as <book id="GEN">, chapters and verses as
// milestones (<c id="1"/>, <v id="1"/> ... <ve/>; a verse also ends at the next verse,
// chapter or book). The elements inside follow the USFM markers they are named after: notes
// (<f>, <x>, <fe>), headings and titles (<s>, <ms>, <mr>, <r>, <d>, <h>, <toc>, <mt> ...),
// remarks, alternate and published numbers are left out; character styles (<add>, <nd>, <wj>,
// <w> ...) are kept as text; paragraphs and poetry lines (<p>, <q>, <b/> ...) give a blank.
// A book's name: its <h>, else its <toc level="2">; the language: <languageCode>.

#include "sources/MarkupBible.h"

#include <QString>

#include <memory>

namespace korv {

// Reads the file in one streaming pass (XmlStream's rules). Throws Error(File) or Error(Xml)
// naming the file and line: not well-formed, not a USFX document, a chapter or verse without
// a number.
// The verses are held while their texts take at most heldTextLimit bytes (-1: no limit; see
// MarkupBible::holdVersesUpTo).
std::shared_ptr<MarkupBible> readUsfxBible(const QString& path, qsizetype heldTextLimit = -1);
// The same file read a piece at a time, for the run of a bible too large to hold.
std::unique_ptr<MarkupStream> streamUsfxBible(const QString& path);

} // namespace korv
