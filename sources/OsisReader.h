#pragma once
// OSIS 2.1 bibles: the root element osis (with the OSIS namespace or none), books and chapters
// named by the osisID of each verse ("Gen.1.1"), verses as containers (<verse osisID="...">
// text </verse>) or as milestones (<verse sID="..."/> text <verse eID="..."/>, the text
// spanning lines, line groups and paragraphs).
//
// A verse whose osisID is a range or a list ("Gen.1.1-Gen.1.3", "Gen.1.1 Gen.1.2") is stored
// as its first verse, standing for the others of its chapter. Verse text: notes, titles and
// variant readings (<rdg>) are left out; words, added words, the divine name, quotations,
// highlighting and foreign words are kept as text; lines, paragraphs and line breaks give a
// blank (see VerseTextFolding). The header's first work gives the title, language (else the
// xml:lang of osisText), rights and identifier.

#include "sources/MarkupBible.h"

#include <QString>

#include <memory>

namespace korv {

// Reads the file in one streaming pass (XmlStream's rules). Throws Error(File) or Error(Xml)
// naming the file and line: not well-formed, not an OSIS document, a verse whose osisID names
// no book, chapter and verse.
// The verses are held while their texts take at most heldTextLimit bytes (-1: no limit; see
// MarkupBible::holdVersesUpTo).
std::shared_ptr<MarkupBible> readOsisBible(const QString& path, qsizetype heldTextLimit = -1);
// The same file read a piece at a time, for the run of a bible too large to hold.
std::unique_ptr<MarkupStream> streamOsisBible(const QString& path);

} // namespace korv
