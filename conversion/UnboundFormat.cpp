// The Unbound Bible text format: a verse file *_utf8.txt beside book_names.txt.
#include "conversion/ConvertBible.h"
#include "conversion/ImportJob.h"
#include "conversion/SourceFormat.h"
#include "conversion/VerseSource.h"

#include "base/Errors.h"
#include "sources/SourceFolder.h"
#include "sources/UnboundReader.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

class UnboundFormat final : public FormatDescriptor {
public:
    QString optionName() const override { return u"unbound"_s; }
    const char* nameText() const override { return "FormatUnbound"; }
    const char* instructionsText() const override { return "TxtExpectedFilesUnbound"; }
    QString downloadSetting() const override { return u"Unbound"_s; }
    QString defaultDownloadAddress() const override {
        return u"https://unbound.biola.edu/index.cfm?method=downloads.showDownloadMain"_s;
    }

    QString filePattern() const override { return u"*utf8.txt"_s; }
    // Its book_names.txt and a verse file: a book_names.txt alone (the book lists write one
    // into any folder they are filled from) is no Unbound bible.
    bool folderHolds(const QString& folder) const override {
        return folderHoldsBookNames(folder) && !bibleFiles(folder).isEmpty();
    }
    Lack folderLacks(const QString& folder) const override {
        if (!folderHoldsBookNames(folder))
            return {"FolderNeedsBookNames", u"book_names.txt"_s};
        return FormatDescriptor::folderLacks(folder);
    }
    // The entry without its last nine characters ("_utf8.txt").
    QString bibleKey(const QString& entry) const override {
        return entry.left(qMax(0, entry.size() - 9));
    }

    SourceKind kind() const override { return SourceKind::UnboundBible; }

    bool showsDetails() const override { return false; }
    bool readsOnConfirm() const override { return true; }
    void look(LoadedBible& bible) const override {
        // Only the header's language, for the book names: a file that cannot be read is
        // reported when it is confirmed, not when it is looked at.
        try {
            bible.bookNamesLanguage = readUnboundHeaderLanguageCode(bible.path);
        } catch (const Error&) {
        }
    }
    void confirm(LoadedBible& bible, const LoadedBible* shown) const override {
        Q_UNUSED(shown);
        look(bible);
        // One pass over the file finds how it is decoded, its language, title and columns;
        // the verses are read from the file again by the run (and the check).
        auto facts = std::make_shared<UnboundFileFacts>(readUnboundFileFacts(bible.path));
        // A file without a language line leaves both fields as they are.
        if (const auto& code = facts->languageCode; code && !code->isEmpty()) {
            bible.abbreviation = *code;
            bible.language = *code;
        }
        bible.unbound = std::move(facts);
    }

    std::unique_ptr<VerseSource> verses(const ConversionInput& input) const override {
        const QString path = input.sourcePath();
        if (!input.unboundFile)
            throw Error(ErrorKind::File,
                        ErrorText("VersesNotLoaded", {QDir::toNativeSeparators(path)}));
        return unboundFileVerseSource(input.unboundFile, path, input.chosenSource);
    }
    std::optional<QString> conversionNotice() const override { return UnboundNotice(); }
};

} // namespace

const FormatDescriptor& unboundFormat() {
    static const UnboundFormat format;
    return format;
}

} // namespace korv
