#include "conversion/MarkupVerseSource.h"

#include "conversion/NumberTexts.h"
#include "sources/MarkupBible.h"

#include <algorithm>

namespace korv {

namespace {

class MarkupVerses final : public VerseSource {
public:
    explicit MarkupVerses(std::shared_ptr<const MarkupBible> bible) : bible_(std::move(bible)) {}

    // Each verse once: a verse given again is logged as a duplicate, as for an XML bible.
    VerseRowRules rules() const override {
        return {.textMode = RowTextMode::AsLines, .duplicatesLogged = true};
    }
    std::optional<QString> title() const override { return bible_->title; }
    QStringList logNotes() const override { return bible_->notes(); }

    Read next(VerseRecord& record) override {
        const std::vector<MarkupBible::Verse>& verses = bible_->verses();
        if (next_ >= verses.size())
            return Read::End;
        const MarkupBible::Verse& verse = verses[next_++];
        record.book = numberText(bible_->books()[size_t(verse.book)].number);
        record.chapter = numberText(verse.chapter);
        record.verse = numberText(verse.verse);
        record.text = verse.text;
        record.line = verse.line;
        // a range stands for the verses up to its last, for the check
        record.lastVerse = verse.lastVerse != verse.verse ? verse.lastVerse : 0;
        return Read::Verse;
    }
    double fractionRead() const override {
        return double(next_) / double(std::max<size_t>(bible_->verses().size(), 1));
    }

private:
    std::shared_ptr<const MarkupBible> bible_;
    size_t next_ = 0;
    NumberTexts numberText;
};

} // namespace

std::unique_ptr<VerseSource> markupVerseSource(std::shared_ptr<const MarkupBible> bible) {
    return std::make_unique<MarkupVerses>(std::move(bible));
}

} // namespace korv
