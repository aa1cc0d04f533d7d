#pragma once
// What a folder or a file holds, recognised from the files' names and first bytes, so that a
// bible chosen under the wrong format can be named: "This folder holds an XML bible ...".
// Which kinds the program reads, and the names their files must have, are the formats' own
// (conversion/FormatRecognition.h asks them).

#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace korv {

enum class SourceKind {
    UnboundBible,      // book_names.txt or *_utf8.txt with Unbound verse lines
    XmlBible,          // root element XMLBIBLE
    BibleDatabase,     // b_*.txt with "<field>\t<book>\t<chapter>\t<verse>\t<text>" lines
    OsisDocument,      // root element osis
    UsfxDocument,      // root element usfx
    UsfmFile,          // a USFM book, starting with \id
    ZefaniaDictionary, // root element dictionary
};

struct RecognisedSource {
    SourceKind kind = SourceKind::XmlBible;
    QString fileName; // the file that shows it, bare name
};

// The name of a kind's text: "KindXmlBible" ...
const char* sourceKindName(SourceKind kind);

// Says whether a file of this name may be a bible of the kind (a kind a format reads counts
// only when its name is one that format lists).
using KindNameFits = std::function<bool(SourceKind kind, const QString& name)>;

// What the file is, from its name and first bytes; nullopt when it is none of the kinds.
std::optional<RecognisedSource> recogniseFile(const QString& path, const KindNameFits& nameFits);

// The files of the folder to look at, bare names sorted ignoring case, at most the first 500;
// none when the folder cannot be read.
QStringList filesToRecognise(const QString& folder);

} // namespace korv
