// USFM bibles: a folder of book files (.usfm, .sfm, .ptx), one book each, read as one bible
// named after the folder.
#include "conversion/ImportJob.h"
#include "conversion/MarkupFormat.h"
#include "sources/MarkupBible.h"
#include "sources/UsfmReader.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

class UsfmFormat final : public MarkupFormat {
public:
    UsfmFormat()
        : MarkupFormat({u"usfm"_s, "FormatUsfm", "TxtExpectedFilesUsfm", u"Usfm"_s,
                        u"https://ebible.org/download.php"_s, u"*.usfm"_s, SourceKind::UsfmFile}) {}

    // The folder is the bible: it is listed once, under its own name, when it holds a book
    // file.
    QStringList bibleFiles(const QString& folder) const override {
        if (usfmBookFiles(folder).isEmpty())
            return {};
        return {QFileInfo(QDir::cleanPath(folder)).fileName()};
    }
    bool folderIsTheBible() const override { return true; }
    bool folderHolds(const QString& folder) const override {
        return !usfmBookFiles(folder).isEmpty();
    }
    QString bibleKey(const QString& entry) const override { return entry; }

    void look(LoadedBible& bible) const override {
        bible.path = bible.folder;
        MarkupFormat::look(bible);
    }
    void confirm(LoadedBible& bible, const LoadedBible* shown) const override {
        bible.path = bible.folder;
        MarkupFormat::confirm(bible, shown);
    }

protected:
    std::shared_ptr<MarkupBible> read(const QString& path, qsizetype heldTextLimit) const override {
        return readUsfmFolder(path, heldTextLimit);
    }
    std::unique_ptr<MarkupStream> stream(const QString& path) const override {
        return streamUsfmFolder(path);
    }
    bool bibleIsOneFile() const override { return false; }
};

} // namespace

const FormatDescriptor& usfmFormat() {
    static const UsfmFormat format;
    return format;
}

} // namespace korv
