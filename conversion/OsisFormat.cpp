// OSIS 2.1 bibles: one XML file a bible, root element osis.
#include "conversion/ConvertBible.h"
#include "conversion/ImportJob.h"
#include "conversion/MarkupFormat.h"
#include "sources/MarkupBible.h"
#include "sources/OsisReader.h"

using namespace Qt::StringLiterals;

namespace korv {

namespace {

class OsisFormat final : public MarkupFormat {
public:
    OsisFormat()
        : MarkupFormat({u"osis"_s, "FormatOsis", "TxtExpectedFilesOsis", u"Osis"_s,
                        u"https://ebible.org/download.php"_s, u"*.xml"_s,
                        SourceKind::OsisDocument}) {}

protected:
    std::shared_ptr<MarkupBible> read(const LoadedBible& bible,
                                      qsizetype heldTextLimit) const override {
        return readOsisBible(bible.path, heldTextLimit);
    }
    std::unique_ptr<MarkupStream> stream(const ConversionInput& input) const override {
        return streamOsisBible(input.sourcePath());
    }
};

} // namespace

const FormatDescriptor& osisFormat() {
    static const OsisFormat format;
    return format;
}

} // namespace korv
