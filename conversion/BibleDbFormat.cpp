// The bible database text format: one file b_*.txt a bible, a verse a line.
#include "conversion/ConvertBible.h"
#include "conversion/ImportJob.h"
#include "conversion/SourceFormat.h"
#include "conversion/VerseSource.h"

using namespace Qt::StringLiterals;

namespace korv {

namespace {

class BibleDbFormat final : public FormatDescriptor {
public:
    QString optionName() const override { return u"bibledb"_s; }
    const char* nameText() const override { return "FormatBibleDatabase"; }
    const char* instructionsText() const override { return "TxtExpectedFilesBibleDb"; }
    QString downloadSetting() const override { return u"BibleDatabase"_s; }
    QString defaultDownloadAddress() const override { return u"https://www.bibledatabase.net/"_s; }

    QString filePattern() const override { return u"b_*.txt"_s; }
    SourceKind kind() const override { return SourceKind::BibleDatabase; }

    // Named by its entry, which the user may edit; no language. The run reads the file.
    void look(LoadedBible& bible) const override {
        bible.name = bible.fileName;
        bible.shownLanguage = QString();
    }
    void confirm(LoadedBible& bible, const LoadedBible* shown) const override {
        Q_UNUSED(bible);
        Q_UNUSED(shown);
    }

    std::unique_ptr<VerseSource> verses(const ConversionInput& input) const override {
        return bibleDbVerseSource(input.sourcePath(), input.bibleDbTitle);
    }
};

} // namespace

const FormatDescriptor& bibleDbFormat() {
    static const BibleDbFormat format;
    return format;
}

} // namespace korv
