/*
 * Feeds the verses of an OSIS, USFX or USFM bible to the run one record at a time, by one of two
 * routes. When the bible holds its verses in memory, they are handed out by index. Otherwise the
 * source is read again in pieces, and each piece's verses are queued and given out before the next
 * is read. Both routes shape their records through the same helper, so the run sees the same
 * fields either way. The streamed route needs begin() before next(), and after its last verse it
 * compares what it read with the bible counted earlier.
 */
#include "conversion/MarkupVerseSource.h"

#include "conversion/NumberTexts.h"
#include "sources/MarkupBible.h"

#include "base/Errors.h"

#include <QDir>

#include <algorithm>

namespace korv {

namespace {

// A verse of the bible as the run takes it.
void fill(VerseRecord& record, const MarkupBible::Verse& verse, const MarkupBible& bible,
          NumberTexts& numberText) {
    // verse.book is an index into books(), not the book's number, so the bible passed in must be
    // the one the verse came from.
    const int book = bible.books()[size_t(verse.book)].number;
    numberText.assign(record.book, book);
    numberText.assign(record.chapter, verse.chapter);
    numberText.assign(record.verse, verse.verse);
    record.setNumbers(book, verse.chapter, verse.verse);
    record.text = verse.text;
    record.textWithoutControls = verse.withoutControls;
    record.line = verse.line;
    // a range stands for the verses up to its last, for the check
    record.lastVerse = verse.lastVerse != verse.verse ? verse.lastVerse : 0;
}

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
        fill(record, verses[next_++], *bible_, numberText);
        return Read::Verse;
    }
    double fractionRead() const override {
        // The divisor is at least 1, so a bible without verses gives 0 and not a division by zero;
        // 50 of 200 verses given is 0.25.
        return double(next_) / double(std::max<size_t>(bible_->verses().size(), 1));
    }

private:
    std::shared_ptr<const MarkupBible> bible_;
    size_t next_ = 0;
    NumberTexts numberText;
};

// Holds two bibles: counted_, which supplies title and notes and is the measure for the final
// check, and the one stream_ builds up as it reads.
class StreamedMarkupVerses final : public VerseSource {
public:
    StreamedMarkupVerses(std::shared_ptr<const MarkupBible> counted,
                         std::function<std::unique_ptr<MarkupStream>()> open, QString path,
                         bool fileItself)
        : counted_(std::move(counted)), open_(std::move(open)), path_(std::move(path)),
          fileItself_(fileItself) {}

    VerseRowRules rules() const override {
        return {.textMode = RowTextMode::AsLines,
                .duplicatesLogged = true,
                .readsFileItself = fileItself_};
    }
    // Taken from the counted bible because MarkupFormat::look puts the file's base name there when
    // the source gives no title.
    std::optional<QString> title() const override { return counted_->title; }
    QStringList logNotes() const override { return counted_->notes(); }

    // Opens a fresh stream and resets all progress, so a second call starts again from the first
    // verse.
    void begin() override {
        stream_ = open_();
        taken_.clear();
        next_ = 0;
        ended_ = checked_ = false;
    }

    Read next(VerseRecord& record) override {
        if (!stream_)
            return Read::End;
        // A piece may complete no verse, so reading goes on until one is queued or the source
        // ends.
        while (next_ >= taken_.size()) {
            if (ended_) {
                // The flag is set before the check runs, so the check happens once even if it
                // throws; a later call returns End.
                if (!std::exchange(checked_, true))
                    checkComplete();
                return Read::End;
            }
            taken_.clear();
            next_ = 0;
            // At the end takeVerses still runs, now with ended_ true, which releases the verse
            // held back; the completeness check waits until those verses are given out.
            ended_ = !stream_->readMore();
            // the last verse waits for the next piece, which may hold a further part of it
            stream_->bible().takeVerses(taken_, ended_);
        }
        fill(record, taken_[next_++], stream_->bible(), numberText);
        return Read::Verse;
    }
    double fractionRead() const override { return stream_ ? stream_->fractionRead() : 0.0; }

private:
    // The source read again holds the books and the verses that were counted, from the same
    // files.
    void checkComplete() const {
        const MarkupBible& read = stream_->bible();
        const auto& books = read.books();
        const auto& counted = counted_->books();
        // The four-iterator form also yields false when one list is longer, and the order of the
        // books counts too.
        const bool sameBooks =
            std::equal(books.begin(), books.end(), counted.begin(), counted.end(),
                       [](const MarkupBible::Book& a, const MarkupBible::Book& b) {
                           return a.number == b.number && a.code == b.code;
                       });
        // a folder's files as they were when they were counted (a verse's text may change
        // without any count): the first that changed is named
        const auto& files = read.filesRead();
        const auto& countedFiles = counted_->filesRead();
        const auto differs =
            std::mismatch(files.begin(), files.end(), countedFiles.begin(), countedFiles.end());
        if (differs.first != files.end() || differs.second != countedFiles.end()) {
            // If the files read are A and B but A, B and C were counted, the first list runs out
            // and C is named from the second.
            const QString& name =
                differs.first != files.end() ? differs.first->name : differs.second->name;
            throw Error(
                ErrorKind::File,
                ErrorText("SourceChanged", {QDir::toNativeSeparators(QDir(path_).filePath(name))}));
        }
        // Comes after the file comparison, so that a changed file is named where possible and the
        // whole source only otherwise.
        if (!sameBooks || read.verseTotal() != counted_->verseTotal())
            throw Error(ErrorKind::File,
                        ErrorText("SourceChanged", {QDir::toNativeSeparators(path_)}));
    }

    std::shared_ptr<const MarkupBible> counted_;
    std::function<std::unique_ptr<MarkupStream>()> open_;
    QString path_;
    bool fileItself_ = false;
    std::unique_ptr<MarkupStream> stream_;
    std::vector<MarkupBible::Verse> taken_;
    size_t next_ = 0;
    bool ended_ = false;
    bool checked_ = false;
    NumberTexts numberText;
};

} // namespace

// open is only stored here and first called in begin(); path serves the error texts and, for a
// folder, is the base of the file names in them.
std::unique_ptr<VerseSource>
streamedMarkupVerseSource(std::shared_ptr<const MarkupBible> counted,
                          std::function<std::unique_ptr<MarkupStream>()> open, QString path,
                          bool fileItself) {
    return std::make_unique<StreamedMarkupVerses>(std::move(counted), std::move(open),
                                                  std::move(path), fileItself);
}

std::unique_ptr<VerseSource> markupVerseSource(std::shared_ptr<const MarkupBible> bible) {
    return std::make_unique<MarkupVerses>(std::move(bible));
}

} // namespace korv
