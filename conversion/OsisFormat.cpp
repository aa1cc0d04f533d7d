// OSIS 2.1 bibles: one XML file a bible, root element osis.
#include "conversion/ImportJob.h"
#include "conversion/MarkupFormat.h"
#include "sources/MarkupBible.h"
#include "sources/OsisReader.h"

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// Plugs the OSIS reader into the shared markup format: the constructor hands the base its names,
// address and pattern, and the two overrides forward a path to be read whole or streamed.
class OsisFormat final : public MarkupFormat {
public:
    OsisFormat()
        : MarkupFormat({u"osis"_s, "FormatOsis", "TxtExpectedFilesOsis", u"Osis"_s,
                        u"https://ebible.org/download.php"_s, u"*.xml"_s,
                        SourceKind::OsisDocument}) {}

protected:
    std::shared_ptr<MarkupBible> read(const QString& path, qsizetype heldTextLimit) const override {
        return readOsisBible(path, heldTextLimit);
    }
    std::unique_ptr<MarkupStream> stream(const QString& path) const override {
        return streamOsisBible(path);
    }
};

} // namespace

// Made at the first call and kept, so every caller gets the same object.
const FormatDescriptor& osisFormat() {
    static const OsisFormat format;
    return format;
}

} // namespace korv
