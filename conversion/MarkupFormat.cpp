#include "conversion/MarkupFormat.h"

#include "base/Errors.h"
#include "conversion/ConvertBible.h"
#include "conversion/ImportJob.h"
#include "conversion/MarkupVerseSource.h"
#include "sources/MarkupBible.h"

#include <QDir>
#include <QFileInfo>

namespace korv {

namespace {

// A proposal only where the bible says something: an empty one leaves the field as it is.
std::optional<QString> said(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

void MarkupFormat::look(LoadedBible& bible) const {
    bible.lookedAt = SourceStamp::of(bible.path);
    std::shared_ptr<MarkupBible> read = this->read(bible.path, heldVerseTextLimit(bible.path));
    if (read->title.isEmpty())
        read->title = QFileInfo(bible.fileName).completeBaseName();
    bible.name = read->title;
    bible.shownLanguage = read->language;
    bible.language = said(read->language);
    bible.copyright = said(read->rights);
    bible.abbreviation = said(read->identifier);
    bible.bookNamesLanguage = said(read->language);
    // one entry per book number, so that the two lists' rows stand for the same book
    bible.availableBooks = read->bookNamesByNumber();
    bible.markup = std::move(read);
}

// A bible shown whole is converted as it was shown; one whose verses are read again only while
// the file is as it was when it was shown.
void MarkupFormat::confirm(LoadedBible& bible, const LoadedBible* shown) const {
    if (shown && shown->markup &&
        (shown->markup->versesHeld() || shown->lookedAt == SourceStamp::of(bible.path)))
        bible.markup = shown->markup;
    else
        look(bible);
}

std::unique_ptr<VerseSource> MarkupFormat::verses(const ConversionInput& input) const {
    if (!input.markupBible)
        throw Error(ErrorKind::File,
                    ErrorText("VersesNotLoaded", {QDir::toNativeSeparators(input.sourcePath())}));
    if (input.markupBible->versesHeld())
        return markupVerseSource(input.markupBible);
    const QString path = bibleIsOneFile() ? input.sourcePath() : input.sourceFolder;
    return streamedMarkupVerseSource(
        input.markupBible, [this, path] { return stream(path); }, path, bibleIsOneFile());
}

} // namespace korv
