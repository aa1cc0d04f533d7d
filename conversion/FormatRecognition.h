#pragma once
// What a file or a folder holds, as the formats this program reads see their files: a bible
// of a format counts only when its name is one that format lists.

#include "conversion/SourceFormat.h"
#include "sources/SourceRecognition.h"

#include <optional>

namespace korv {

// What the file is, from its name and first bytes; nullopt when it is none of the kinds.
std::optional<RecognisedSource> recogniseFile(const QString& path);

// What the folder holds besides the chosen format: the first of its files (by name) that is a
// bible of another format, else the first of the kinds this program does not read. Files
// recognised as the chosen format itself are passed over. nullopt when nothing is found or the
// folder cannot be read.
std::optional<RecognisedSource> recogniseFolder(const QString& folder, SourceFormat chosen);

// The text key of the format that reads what was recognised ("FormatXml"); nullptr when none
// of the formats reads it.
const char* formatTextOf(const RecognisedSource& found);

} // namespace korv
