#pragma once
// What a folder or a file holds, recognised from the files' names and first bytes, so that a
// bible chosen under the wrong format can be named: "This folder holds an XML bible ...".

#include "sources/SourceFormat.h"

#include <QString>

#include <optional>

namespace korv {

enum class SourceKind {
    UnboundBible,      // book_names.txt or *_utf8.txt with Unbound verse lines
    XmlBible,          // root element XMLBIBLE
    BibleDatabase,     // b_*.txt with "<field>\t<book>\t<chapter>\t<verse>\t<text>" lines
    OsisDocument,      // root element osis
    UsfmFile,          // a USFM book, starting with \id
    ZefaniaDictionary, // root element dictionary
};

struct RecognisedSource {
    SourceKind kind = SourceKind::XmlBible;
    QString fileName; // the file that shows it, bare name
};

// The format this program reads for a kind; nullopt for the kinds it does not read.
std::optional<SourceFormat> formatOfKind(SourceKind kind);

// The names of a kind's and a format's texts: "KindXmlBible", "FormatXml" ...
const char* sourceKindName(SourceKind kind);
const char* sourceFormatName(SourceFormat format);
// The --format value of bible-import for a format: "unbound", "xml", "bibledb".
const char* formatOptionName(SourceFormat format);

// What the file is, from its name and first bytes; nullopt when it is none of the kinds.
std::optional<RecognisedSource> recogniseFile(const QString& path);

// What the folder holds besides the chosen format: the first of its files (by name) that is a
// bible of another format, else the first of the kinds this program does not read. Files
// recognised as the chosen format itself are passed over; a bible of a format this program
// reads counts only when its name is one that format lists. nullopt when nothing is found or
// the folder cannot be read.
std::optional<RecognisedSource> recogniseFolder(const QString& folder, SourceFormat chosen);

} // namespace korv
