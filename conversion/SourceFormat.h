#pragma once
// The source formats a downloaded bible can come in, each described by one class behind one
// interface: what its files are called, what a folder needs, what a file proposes, how its
// verses are read. The window and bible-import ask the format; neither knows the formats.
//
// A new format is one new class: derive from FormatDescriptor in a file of its own (see
// UnboundFormat.cpp), give it a function returning its one object, and add that function to
// the list in SourceFormats.cpp (the order of that list is the order page 1 offers them).

#include "sources/SourceRecognition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace korv {

struct ConversionInput;
struct LoadedBible;
class VerseSource;

class FormatDescriptor {
public:
    virtual ~FormatDescriptor() = default;

    // ---- names -----------------------------------------------------------------------------
    // bible-import's --format value: "unbound", "xml", "bibledb".
    virtual QString optionName() const = 0;
    // The text keys of the format's name ("FormatUnbound": "Unbound format") and of what a
    // bible of it is called ("KindUnboundBible": "an Unbound bible").
    virtual const char* nameText() const = 0;
    const char* kindText() const { return sourceKindName(kind()); }
    // The text key of page 1's instructions for the format ("TxtExpectedFilesUnbound").
    virtual const char* instructionsText() const = 0;
    // The key of its download page in the settings file's [Downloads] section, and the
    // address used when the file names none.
    virtual QString downloadSetting() const = 0;
    virtual QString defaultDownloadAddress() const = 0;

    // ---- the folder and its files ----------------------------------------------------------
    // The wildcard pattern of its bible files, letters matched without case: "*utf8.txt".
    virtual QString filePattern() const = 0;
    // The folder's bible files of this format, bare names in directory order (by default the
    // entries matching filePattern).
    virtual QStringList bibleFiles(const QString& folder) const;
    // True when the folder holds what the format needs (by default a bible file).
    virtual bool folderHolds(const QString& folder) const;
    // What the folder lacks when folderHolds is false and the folder exists: the key of the
    // sentence saying so (its %1 the folder, its %2 the file) and the file's name or pattern;
    // by default {"FolderNeedsFiles", filePattern()}.
    struct Lack {
        const char* text;
        QString file;
    };
    virtual Lack folderLacks(const QString& folder) const;
    // True when the folder itself is the bible (a folder of book files): it is listed as its
    // one bible file, and bible-import needs no --file.
    virtual bool folderIsTheBible() const { return false; }
    // The name of the target database for a listed entry (by default the entry without its
    // extension: the last dot and what follows; a name without a dot stays whole).
    virtual QString bibleKey(const QString& entry) const;

    // ---- recognising its files -------------------------------------------------------------
    // The kind of file the format reads (recognition names it when the format is chosen wrong).
    virtual SourceKind kind() const = 0;

    // ---- the bible file --------------------------------------------------------------------
    // Page 2 shows the bible's name and language beside the file list once a file is selected.
    virtual bool showsDetails() const { return true; }
    // The file is read when it is confirmed (page 2 holds Next meanwhile), not when selected;
    // "Next" without a file says MsgNeedBibleToConvert instead of MsgSelectBible.
    virtual bool readsOnConfirm() const { return false; }
    // What a file proposes when it is selected: fills bible (whose folder, file name, path and
    // key are set) with its proposals. Throws Error naming the file when it cannot be read.
    virtual void look(LoadedBible& bible) const = 0;
    // The file confirmed for the run: fills bible (folder, file name, path and key set) with
    // what the run needs; shown is the bible as selected, when there was one.
    virtual void confirm(LoadedBible& bible, const LoadedBible* shown) const = 0;

    // ---- the run ---------------------------------------------------------------------------
    // The verses of the input's bible as the run (and the check) reads them. Throws Error when
    // the bible has not been loaded.
    virtual std::unique_ptr<VerseSource> verses(const ConversionInput& input) const = 0;
    // The line row 0/0/4 gives before the liability notice; nullopt for none.
    virtual std::optional<QString> conversionNotice() const { return std::nullopt; }
};

// How much of a bible's verse texts a format holds from the look to the end of the run, in
// bytes of the form it holds them in: the limit the reading of the bible at path is given. A
// bible whose texts pass it keeps its books and counts, and its verses are read again; a file
// four times that size gets 0 (its counts alone are read from the start: its texts would pass
// the limit anyway, and what they took before would stay with the process).
qsizetype heldVerseTextLimit(const QString& path);

// The descriptors of the formats this program reads (each in its own file).
const FormatDescriptor& unboundFormat();
const FormatDescriptor& xmlFormat();
const FormatDescriptor& bibleDbFormat();
const FormatDescriptor& osisFormat();
const FormatDescriptor& usfxFormat();
const FormatDescriptor& usfmFormat();

// A format: a small value naming one FormatDescriptor, compared by identity, used through ->.
class SourceFormat {
public:
    using Descriptor = const FormatDescriptor& (*)();

    SourceFormat() : descriptor_(&unboundFormat) {}
    constexpr explicit SourceFormat(Descriptor descriptor) : descriptor_(descriptor) {}

    static const SourceFormat Unbound;       // Unbound Bible text: *_utf8.txt and book_names.txt
    static const SourceFormat Xml;           // an XML bible with root element XMLBIBLE
    static const SourceFormat BibleDatabase; // bible database text files b_*.txt
    static const SourceFormat Osis;          // an OSIS bible, root element osis
    static const SourceFormat Usfx;          // a USFX bible, root element usfx
    static const SourceFormat Usfm;          // a folder of USFM book files

    // Every format, in the order page 1 offers them.
    static const QList<SourceFormat>& all();
    // The format of a --format value (letters compared without case); nullopt for none.
    static std::optional<SourceFormat> fromOption(const QString& name);
    // The format that reads a kind of file; nullopt for the kinds none reads.
    static std::optional<SourceFormat> ofKind(SourceKind kind);

    const FormatDescriptor* operator->() const { return &descriptor_(); }
    const FormatDescriptor& operator*() const { return descriptor_(); }
    bool operator==(const SourceFormat&) const = default;

private:
    Descriptor descriptor_;
};

} // namespace korv
