// XML bibles of the Zefania kind: one file *.xml a bible, root element XMLBIBLE.
#include "conversion/ConvertBible.h"
#include "conversion/ImportJob.h"
#include "conversion/SourceFormat.h"
#include "conversion/VerseSource.h"

#include "base/Errors.h"
#include "sources/XmlBibleBinding.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

class XmlFormat final : public FormatDescriptor {
public:
    QString optionName() const override { return u"xml"_s; }
    const char* nameText() const override { return "FormatXml"; }
    const char* instructionsText() const override { return "TxtExpectedFilesXml"; }
    QString downloadSetting() const override { return u"Xml"_s; }
    QString defaultDownloadAddress() const override {
        return u"https://sourceforge.net/projects/zefania-sharp/files/"
               u"Zefania%20XML%20Modules%20%28new%29/"_s;
    }

    QString filePattern() const override { return u"*.xml"_s; }
    SourceKind kind() const override { return SourceKind::XmlBible; }

    // The bible is read whole when it is selected and proposes its title, language, rights,
    // identifier and books. Its verses are kept for the check and the run unless their texts
    // pass heldVerseTextLimit; those of a larger bible are read from the file again.
    void look(LoadedBible& bible) const override {
        bible.lookedAt = SourceStamp::of(bible.path);
        bible.xml = BindXmlBible(LoadXmlBibleDocument(bible.path, heldVerseTextLimit(bible.path)));
        const BoundXmlInformation& information = bible.xml->INFORMATION();
        bible.name = information.title();
        bible.shownLanguage = information.language();
        bible.copyright = information.rights();
        bible.language = information.language();
        bible.abbreviation = information.identifier();
        // one entry per book number, so that the two lists' rows stand for the same book
        bible.availableBooks = BookNamesByNumber(*bible.xml);
        bible.bookNamesLanguage = information.language();
    }
    // The file shown may have failed to load when it was selected: it is read now, so the
    // run converts exactly the file confirmed here, with its own details; a file shown whole
    // is converted as it was shown, unless its verses are read again and the file has changed
    // since it was shown.
    void confirm(LoadedBible& bible, const LoadedBible* shown) const override {
        if (shown && shown->xml &&
            (shown->xml->versesHeld() || shown->lookedAt == SourceStamp::of(bible.path)))
            bible.xml = shown->xml;
        else
            look(bible);
    }

    std::unique_ptr<VerseSource> verses(const ConversionInput& input) const override {
        if (!input.xmlBible)
            throw Error(ErrorKind::Xml,
                        ErrorText("XmlNotLoaded", {QDir::toNativeSeparators(input.sourcePath())}));
        if (!input.xmlBible->versesHeld())
            return streamedXmlVerseSource(input.xmlBible, input.sourcePath());
        return xmlVerseSource(*input.xmlBible);
    }
    std::optional<QString> conversionNotice() const override { return XmlNotice(); }
};

} // namespace

const FormatDescriptor& xmlFormat() {
    static const XmlFormat format;
    return format;
}

} // namespace korv
