#pragma once
// What the OSIS, USFX and USFM formats share: the bible is read whole when it is selected,
// proposes its title, language, rights and identifier and names its books, and the run takes
// its verses from what was read; a bible too large to hold (far beyond the few megabytes of
// real ones) keeps its books and the count of its verses, and the run reads it again.

#include "conversion/SourceFormat.h"

#include <memory>

namespace korv {

class MarkupBible;
class MarkupStream;

// The names a markup format is known by.
struct MarkupFormatNames {
    QString option;           // bible-import's --format value
    const char* name;         // the text key of its name
    const char* instructions; // the text key of page 1's instructions
    QString downloadSetting;  // its key in the settings file's [Downloads]
    QString downloadAddress;  // the address when the settings file names none
    QString filePattern;
    SourceKind kind;
};

class MarkupFormat : public FormatDescriptor {
public:
    explicit MarkupFormat(MarkupFormatNames names) : names_(std::move(names)) {}

    QString optionName() const override { return names_.option; }
    const char* nameText() const override { return names_.name; }
    const char* instructionsText() const override { return names_.instructions; }
    QString downloadSetting() const override { return names_.downloadSetting; }
    QString defaultDownloadAddress() const override { return names_.downloadAddress; }
    QString filePattern() const override { return names_.filePattern; }
    SourceKind kind() const override { return names_.kind; }

    void look(LoadedBible& bible) const override;
    void confirm(LoadedBible& bible, const LoadedBible* shown) const override;
    std::unique_ptr<VerseSource> verses(const ConversionInput& input) const override;

protected:
    // Reads the bible at path (a file, or for a folder format the folder), holding its verses
    // while their texts take at most heldTextLimit bytes.
    virtual std::shared_ptr<MarkupBible> read(const QString& path,
                                              qsizetype heldTextLimit) const = 0;
    // The same bible read a piece at a time, for the run when its verses were not held.
    virtual std::unique_ptr<MarkupStream> stream(const QString& path) const = 0;
    // Whether the bible is one file, the run's source path (not a folder of them).
    virtual bool bibleIsOneFile() const { return true; }

private:
    MarkupFormatNames names_;
};

} // namespace korv
