// USFX bibles: one XML file a bible, root element usfx.
#include "conversion/ImportJob.h"
#include "conversion/MarkupFormat.h"
#include "sources/MarkupBible.h"
#include "sources/UsfxReader.h"

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// Hands MarkupFormat its descriptor and overrides just the two reading hooks, read() and stream();
// everything else, such as look() and confirm(), is the base class's behaviour.
class UsfxFormat final : public MarkupFormat {
public:
    UsfxFormat()
        : MarkupFormat({u"usfx"_s, "FormatUsfx", "TxtExpectedFilesUsfx", u"Usfx"_s,
                        u"https://ebible.org/download.php"_s, u"*.xml"_s,
                        SourceKind::UsfxDocument}) {}

protected:
    std::shared_ptr<MarkupBible> read(const QString& path, qsizetype heldTextLimit) const override {
        return readUsfxBible(path, heldTextLimit);
    }
    std::unique_ptr<MarkupStream> stream(const QString& path) const override {
        return streamUsfxBible(path);
    }
};

} // namespace

// The descriptor is built at the first call and lives until the program ends, so callers may keep
// the reference.
const FormatDescriptor& usfxFormat() {
    static const UsfxFormat format;
    return format;
}

} // namespace korv
