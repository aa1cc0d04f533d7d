/*
 * Hands the verses of Unbound files, XML bibles and bible databases to a run through one
 * interface, VerseSource. The functions at the end each build one kind of source, and its rules()
 * tell the run how to treat the rows. Sources that read a file themselves open it in begin(),
 * which has to come before next(); next() then fills the caller's record until it returns End. The
 * Unbound sources also return NoVerse for a line without a verse. The XML sources share their
 * notes and text handling in XmlBibleVerses, whether the bible is held or streamed.
 */
#include "conversion/VerseSource.h"

#include "conversion/NumberTexts.h"

#include "sources/BibleDbReader.h"
#include "sources/TextDecoding.h"
#include "sources/UnboundReader.h"
#include "sources/VerseTextFolding.h"
#include "sources/XmlBibleBinding.h"
#include "sources/XmlBibleModel.h"

#include "base/Errors.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace korv {

QString SourceNote::logLine() const {
    const QString english = text.english();
    return line > 0 ? u"%1 (line %2)"_s.arg(english).arg(line) : english;
}

QStringList VerseSource::logNotes() const {
    QStringList lines;
    for (const SourceNote& note : sourceNotes())
        lines << note.logLine();
    return lines;
}

namespace {

// Walks by index through lines already held in a store. The store is kept by reference and has to
// outlive this object, and its line count is taken once, at construction.
class UnboundVerses final : public VerseSource {
public:
    UnboundVerses(const UnboundLineStore& lines, QString path)
        : lines_(lines), path_(std::move(path)), count_(lines.lineCount()) {}

    VerseRowRules rules() const override {
        return {.textMode = RowTextMode::AsLines,
                .duplicatesLogged = true,
                .errorsNameLine = true,
                .splitVersesJoined = true};
    }
    std::optional<QString> title() const override { return readUnboundTitle(path_); }

    Read next(VerseRecord& verse) override {
        bool asBytes = false;
        return read(verse, nullptr, asBytes);
    }
    Read nextAsBytes(VerseRecord& verse, Utf8Verse& bytes, bool& asBytes) override {
        return read(verse, &bytes, asBytes);
    }
    double fractionRead() const override { return double(next_) / double(count_); }
    QStringList notices() const override { return lines_.notices(); }

private:
    // The next line into verse, or with bytes into those.
    Read read(VerseRecord& verse, Utf8Verse* bytes, bool& asBytes) {
        asBytes = false;
        if (next_ >= count_)
            return Read::End;
        // Moves on before the line is looked at, so a line without data is not met again. The
        // index counts from 0 and the line numbers handed on count from 1, hence index + 1 below.
        const qsizetype index = next_++;
        const QByteArrayView line = lines_.lineBytes(index);
        if (!isUnboundDataLine(line))
            return Read::NoVerse;
        // With bytes given, only those are filled and verse is left alone; asBytes tells the
        // caller which of the two to read.
        if (bytes) {
            readUnboundUtf8Line(line, index + 1, lines_.fileName(), *bytes, lines_.fieldsNeeded(),
                                lines_.columns());
            asBytes = true;
            return Read::Verse;
        }
        readUnboundUtf8LineInto(line, index + 1, lines_.fileName(), verse, lines_.fieldsNeeded(),
                                lines_.columns());
        return Read::Verse;
    }

    const UnboundLineStore& lines_;
    QString path_;
    qsizetype count_ = 0;
    qsizetype next_ = 0;
};

// Read from the file in pieces: only one piece of the file is held at a time.
class UnboundFileVerses final : public VerseSource {
public:
    UnboundFileVerses(std::shared_ptr<const UnboundFileFacts> facts, QString path,
                      std::optional<SourceStamp> chosen)
        : facts_(std::move(facts)), path_(std::move(path)), chosen_(std::move(chosen)) {}

    VerseRowRules rules() const override {
        return {.textMode = RowTextMode::AsLines,
                .duplicatesLogged = true,
                .errorsNameLine = true,
                .readsFileItself = true,
                .splitVersesJoined = true};
    }
    std::optional<QString> title() const override { return facts_->title; }

    // The decoding and the header were found in the file as it was chosen: a file changed
    // since is refused, for the run and the check alike.
    void begin() override {
        if (chosen_ && SourceStamp::of(path_) != *chosen_)
            throw Error(ErrorKind::File,
                        ErrorText("SourceChanged", {QDir::toNativeSeparators(path_)}));
        lines_ = std::make_unique<UnboundFileLines>(path_, *facts_);
    }
    Read next(VerseRecord& verse) override {
        bool asBytes = false;
        return read(verse, nullptr, asBytes);
    }
    Read nextAsBytes(VerseRecord& verse, Utf8Verse& bytes, bool& asBytes) override {
        return read(verse, &bytes, asBytes);
    }
    double fractionRead() const override { return lines_ ? lines_->fractionRead() : 0.0; }
    QStringList notices() const override { return lines_ ? lines_->notices() : QStringList(); }

private:
    // The next line into verse, or (but for a long line, decoded as it was read) with bytes
    // into those.
    Read read(VerseRecord& verse, Utf8Verse* bytes, bool& asBytes) {
        asBytes = false;
        QByteArrayView line;
        QString longLine;
        // Uses lines_ without a check, so begin() must have run; fractionRead() and notices() may
        // be asked earlier and then answer 0 and an empty list.
        if (!lines_->next(line, longLine))
            return Read::End;
        // A longLine still null, as it was constructed, means that the line came as bytes. A long
        // line goes into verse even when bytes were asked for, and asBytes stays false to say so.
        if (!longLine.isNull()) { // decoded as it was read: it becomes the verse's text
            if (!isUnboundDataLine(longLine))
                return Read::NoVerse;
            readUnboundLongLineInto(std::move(longLine), lines_->lineNumber(), facts_->fileName,
                                    verse, facts_->fieldsNeeded(), facts_->columns);
            return Read::Verse;
        }
        if (!isUnboundDataLine(line))
            return Read::NoVerse;
        if (bytes) {
            readUnboundUtf8Line(line, lines_->lineNumber(), facts_->fileName, *bytes,
                                facts_->fieldsNeeded(), facts_->columns);
            asBytes = true;
            return Read::Verse;
        }
        readUnboundUtf8LineInto(line, lines_->lineNumber(), facts_->fileName, verse,
                                facts_->fieldsNeeded(), facts_->columns);
        return Read::Verse;
    }

    std::shared_ptr<const UnboundFileFacts> facts_;
    QString path_;
    std::optional<SourceStamp> chosen_;
    std::unique_ptr<UnboundFileLines> lines_;
};

// What the XML bible's verses share, held or read again from the file.
class XmlBibleVerses : public VerseSource {
public:
    explicit XmlBibleVerses(const BoundXmlBible& bible)
        : bible_(bible), books_(bible.BIBLEBOOK()), bookCount_(books_.count()) {}

    VerseRowRules rules() const override {
        return {.textMode = RowTextMode::AsLines, .duplicatesLogged = true};
    }
    std::optional<QString> title() const override { return bible_.INFORMATION().title(); }

    // Each book whose number the standard list lacks, with the number it is stored under,
    // then what the numbering decided.
    QStringList logNotes() const override {
        QStringList notes;
        QList<int> noted;
        for (int b = 0; b < bookCount_; ++b) {
            const BoundXmlBook& book = books_.item(b);
            // One note for each stored number: a further book with a number already noted is
            // passed over.
            if (!book.numberedAfterStandardList() || noted.contains(book.bookNumber()))
                continue;
            noted << book.bookNumber();
            const QString name =
                book.bname().isEmpty() ? QString() : u" \"%1\""_s.arg(book.bname());
            notes << u"Book not on the standard list: the book%1 with bnumber %2 is stored as "
                     "book %3"_s.arg(name, book.bnumberText())
                         .arg(book.bookNumber());
        }
        notes << VerseSource::logNotes();
        return notes;
    }

    std::vector<SourceNote> sourceNotes() const override {
        std::vector<SourceNote> notes;
        for (const XmlBibleDecision& decision : bible_.decisions())
            notes.push_back({decision.text, decision.book, decision.line});
        return notes;
    }

    // Applies to the verses read after the call, so it belongs before the first next(); true tells
    // the caller that the request is met.
    bool handTextsAsUtf8() override {
        utf8_ = true;
        return true;
    }

protected:
    // The verse's text: as UTF-8 where it was asked for so, else decoded into text.
    void setText(VerseRecord& verse, std::string_view utf8) {
        // Set for each verse, since only one of utf8Text and text is written here and the other
        // keeps whatever a reused record held before.
        verse.textIsUtf8 = utf8_;
        if (utf8_)
            verse.utf8Text = utf8;
        else
            decodeUtf8Into(QByteArrayView(utf8.data(), qsizetype(utf8.size())), verse.text,
                           LeadingMark::Dropped);
    }

    // The verse's numbers, as texts and as the numbers themselves.
    void setNumbers(VerseRecord& verse, int book, int chapter, int number) {
        // Only the verse's own text is made here; the book and chapter texts change seldom, so the
        // derived classes keep them and set them.
        numberText.assign(verse.verse, number);
        verse.setNumbers(book, chapter, number);
    }

    NumberTexts numberText;
    bool utf8_ = false; // the texts are handed out as UTF-8
    const BoundXmlBible& bible_;
    const BoundXmlBooks& books_;
    // Computed from books_ in the constructor, so it has to be declared after it: members are
    // initialised in order of declaration.
    int bookCount_ = 0;
};

// The verses of an XML bible held in memory, book by book and chapter by chapter.
class XmlVerses final : public XmlBibleVerses {
public:
    using XmlBibleVerses::XmlBibleVerses;

    // Counts the verses beforehand for fractionRead() and loads the first book's and chapter's
    // numbers, which next() expects to be ready.
    void begin() override {
        total_ = 0;
        for (int b = 0; b < bookCount_; ++b) {
            const BoundXmlBook& book = books_.item(b);
            for (int c = 0; c < book.count(); ++c)
                total_ += book.CHAPTER(c).count();
        }
        startBook(0);
    }

    // Each turn of the loop gives a verse or steps over one finished chapter or book, so empty
    // ones need no special case. In a book with two chapters of 3 and 0 verses, verse_ 3 leads to
    // chapter_ 1; its count of 0 leads to chapter_ 2, which is past the book's count and leads to
    // the next book.
    Read next(VerseRecord& verse) override {
        while (book_ < bookCount_) {
            const BoundXmlBook& book = books_.item(book_);
            if (chapter_ >= book.count()) {
                startBook(book_ + 1);
                continue;
            }
            const BoundXmlChapter& chapter = book.CHAPTER(chapter_);
            if (verse_ >= chapter.count()) {
                startChapter(chapter_ + 1);
                continue;
            }
            const BoundXmlVerse& vers = chapter.VERS(verse_++);
            verse.book = bookText_;
            verse.chapter = chapterText_;
            setNumbers(verse, bookNumber_, chapterNumber_, vers.vnumber());
            const std::string_view text = vers.utf8Text();
            verse.textWithoutControls = !holdsVerseControl(text);
            setText(verse, text);
            verse.lastVerse = vers.lastVerse();
            // XML verses carry no source line, and rules() does not ask for errors to name one; 0
            // clears what a reused record held.
            verse.line = 0;
            ++done_;
            return Read::Verse;
        }
        return Read::End;
    }
    double fractionRead() const override {
        // The floor of 1 keeps a bible without verses from dividing 0 by 0.
        return double(done_) / double(std::max<qint64>(total_, 1));
    }

private:
    // Past the last book the number and text stay as they were; next() checks book_ before it uses
    // them. startChapter(0) has to come after book_ is set, since it looks the chapter up in that
    // book.
    void startBook(int book) {
        book_ = book;
        if (book_ < bookCount_) {
            bookNumber_ = books_.item(book_).bookNumber();
            bookText_ = QString::number(bookNumber_);
        }
        startChapter(0);
    }
    // Makes the chapter's text once for all its verses. An index past the last chapter is allowed:
    // it loads nothing, and next() sees it and goes on to the next book.
    void startChapter(int chapter) {
        chapter_ = chapter;
        verse_ = 0;
        if (book_ < bookCount_ && chapter_ < books_.item(book_).count()) {
            chapterNumber_ = books_.item(book_).CHAPTER(chapter_).chapterNumber();
            chapterText_ = QString::number(chapterNumber_);
        }
    }

    int book_ = 0;
    int chapter_ = 0;
    int verse_ = 0;
    int bookNumber_ = 0;
    int chapterNumber_ = 0;
    QString bookText_;
    QString chapterText_;
    qint64 total_ = 0;
    qint64 done_ = 0;
};

// The verses of an XML bible too large to hold, read again from its file a piece at a time,
// in the same order and under the same numbers as a held one.
class StreamedXmlVerses final : public XmlBibleVerses {
public:
    // The base takes its references from *bible before the pointer is moved into keep_, as bases
    // are initialised before members; keep_ then keeps the bible alive for those references.
    StreamedXmlVerses(std::shared_ptr<const BoundXmlBible> bible, QString path)
        : XmlBibleVerses(*bible), keep_(std::move(bible)), path_(std::move(path)) {}

    VerseRowRules rules() const override {
        VerseRowRules rules = XmlBibleVerses::rules();
        rules.readsFileItself = true;
        return rules;
    }

    void begin() override {
        std::shared_ptr<const korv::XmlBibleModel> model = keep_->document();
        model_ = model.get(); // kept alive by keep_: no shared pointer copied for each verse
        stream_ = std::make_unique<XmlVerseStream>(path_, std::move(model));
        // No chapter has this index, so the first verse read loads the book and chapter numbers
        // and texts.
        chapter_ = -1;
    }

    Read next(VerseRecord& verse) override {
        if (!stream_ || !stream_->next(read_))
            return Read::End;
        // read_.chapter is an index into model.chapters, not the chapter's number. The chapters of
        // all books share that list, so a change of book is noticed here as well.
        if (read_.chapter != chapter_) {
            // the model's numbers: the book and chapter a verse of that chapter is stored under
            chapter_ = read_.chapter;
            const korv::XmlBibleModel& model = *model_;
            const auto& chapter = model.chapters[size_t(chapter_)];
            bookNumber_ = model.books[size_t(chapter.book)].number;
            chapterNumber_ = chapter.number;
            bookText_ = numberText(bookNumber_);
            chapterText_ = numberText(chapterNumber_);
        }
        const korv::XmlBibleModel& model = *model_;
        // (the texts a verse of the same chapter was given are still there, unless the run
        // changed them)
        if (!sharesText(verse.book, bookText_))
            verse.book = bookText_;
        if (!sharesText(verse.chapter, chapterText_))
            verse.chapter = chapterText_;
        // Asks the model for the number rather than taking one straight from the stream, so that
        // the verse is numbered as the model decided.
        setNumbers(verse, bookNumber_, chapterNumber_,
                   model.verseNumber(read_.verse, read_.chapter, read_.inChapter));
        verse.textWithoutControls = !read_.holdsControl;
        setText(verse, read_.text);
        verse.lastVerse = read_.verse.lastVerse;
        verse.line = 0;
        return Read::Verse;
    }
    double fractionRead() const override { return stream_ ? stream_->fractionRead() : 0.0; }

private:
    std::shared_ptr<const BoundXmlBible> keep_;
    QString path_;
    const korv::XmlBibleModel* model_ = nullptr; // keep_'s document
    std::unique_ptr<XmlVerseStream> stream_;
    XmlVerseStream::Verse read_;
    int chapter_ = -1;
    int bookNumber_ = 0;
    int chapterNumber_ = 0;
    QString bookText_;
    QString chapterText_;
};

// A thin layer over BibleDbReader, which does the reading and fills the records. begin() or
// beginReadingOnce() has to come before next() and fractionRead(), which use reader_ unchecked.
class BibleDbVerses final : public VerseSource {
public:
    BibleDbVerses(QString path, QString title) : path_(std::move(path)), title_(std::move(title)) {}

    VerseRowRules rules() const override {
        return {.textMode = RowTextMode::Direct,
                .bookRequired = true,
                .errorsNameLine = true,
                .readsFileItself = true};
    }
    std::optional<QString> title() const override { return title_; }

    void begin() override { reader_ = std::make_unique<BibleDbReader>(path_); }
    // Differs from begin() just in the ReadOnce tag passed to the reader; a call to either
    // replaces an earlier reader with a new one.
    void beginReadingOnce() override {
        reader_ = std::make_unique<BibleDbReader>(path_, TextFileLineReader::ReadOnce{});
    }
    Read next(VerseRecord& verse) override {
        return reader_->next(verse) ? Read::Verse : Read::End;
    }
    Read nextAsBytes(VerseRecord& verse, Utf8Verse& bytes, bool& asBytes) override {
        return reader_->next(verse, bytes, asBytes) ? Read::Verse : Read::End;
    }
    double fractionRead() const override { return reader_->fractionRead(); }
    QStringList notices() const override { return reader_ ? reader_->notices() : QStringList(); }

private:
    QString path_;
    QString title_;
    std::unique_ptr<BibleDbReader> reader_;
};

} // namespace

std::unique_ptr<VerseSource> unboundVerseSource(const UnboundLineStore& lines, QString path) {
    return std::make_unique<UnboundVerses>(lines, std::move(path));
}

// The source shares ownership of facts, so the caller need not keep them. Without a chosen stamp,
// begin() skips its check for a changed file.
std::unique_ptr<VerseSource> unboundFileVerseSource(std::shared_ptr<const UnboundFileFacts> facts,
                                                    QString path,
                                                    std::optional<SourceStamp> chosen) {
    return std::make_unique<UnboundFileVerses>(std::move(facts), std::move(path),
                                               std::move(chosen));
}

// The source holds references into bible, so the caller must keep it alive; the streamed source
// below shares ownership instead.
std::unique_ptr<VerseSource> xmlVerseSource(const BoundXmlBible& bible) {
    return std::make_unique<XmlVerses>(bible);
}

std::unique_ptr<VerseSource> streamedXmlVerseSource(std::shared_ptr<const BoundXmlBible> bible,
                                                    QString path) {
    return std::make_unique<StreamedXmlVerses>(std::move(bible), std::move(path));
}

std::unique_ptr<VerseSource> bibleDbVerseSource(QString path, QString title) {
    return std::make_unique<BibleDbVerses>(std::move(path), std::move(title));
}

} // namespace korv
