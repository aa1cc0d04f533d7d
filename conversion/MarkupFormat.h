#pragma once
// What the OSIS, USFX and USFM formats share: the bible is read whole when it is selected (a
// few megabytes at most), proposes its title, language, rights and identifier and names its
// books, and the run takes its verses from what was read.

#include "conversion/SourceFormat.h"

#include <memory>

namespace korv {

class MarkupBible;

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
    // Reads the bible a listed entry stands for (its path, or for a folder format the folder).
    virtual std::shared_ptr<MarkupBible> read(const LoadedBible& bible) const = 0;

private:
    MarkupFormatNames names_;
};

} // namespace korv
