#include "conversion/ConvertBible.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/PlainText.h"
#include "conversion/ConversionLog.h"
#include "conversion/VerseSource.h"
#include "sources/TextDecoding.h"
#include "sources/VerseRecord.h"
#include "sources/VerseTextFolding.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace korv {

SourceStamp SourceStamp::of(const QString& path) {
    const EntryFacts facts = entryFacts(path);
    if (!facts.isFile)
        return {};
    return {facts.size, facts.modified};
}

QString fourWide(const QString& text) {
    return (u"    "_s + text).right(4);
}

namespace {

// The user's name of the book; the number itself when the list has no entry for it.
QString bookNameIn(const QStringList& userBookNames, const QString& book) {
    bool ok = false;
    const int number = book.trimmed().toInt(&ok);
    if (ok && number >= 1 && number <= userBookNames.size())
        return oneLine(userBookNames[number - 1]);
    return book;
}

// The title row: the title, " - " and the copyright; the title alone when no copyright is
// given, so that the row does not end in a dangling dash.
QString titleRow(const QString& title, const QString& copyright) {
    return copyright.isEmpty() ? title : title + u" - "_s + copyright;
}

// Whether a and b are the same column value; a null counts as 0, as QVariant compares them.
bool sameValue(const ColumnValue& a, const ColumnValue& b) {
    return a.value_or(0) == b.value_or(0);
}

} // namespace

WrittenVerse& WrittenVerse::operator=(const WrittenVerse& other) {
    if (this == &other)
        return *this;
    book_ = other.book();
    chapter_ = other.chapter();
    verse_ = other.verse();
    text_ = other.text();
    ownNames_ = *other.userBookNames_;
    userBookNames_ = &ownNames_;
    record_ = nullptr;
    textMade_ = false;
    return *this;
}

QString WrittenVerse::bookName() const {
    return bookNameIn(*userBookNames_, book());
}

const QString& WrittenVerse::text() const {
    if (!record_)
        return text_;
    if (!record_->textIsUtf8)
        return record_->text;
    if (!textMade_) {
        const std::string_view utf8 = record_->utf8Text;
        decodeUtf8Into(QByteArrayView(utf8.data(), qsizetype(utf8.size())), text_);
        textMade_ = true;
    }
    return text_;
}

QString WrittenVerse::chapter4() const {
    return fourWide(chapter());
}

QString WrittenVerse::verse4() const {
    return fourWide(verse());
}

QString UnboundNotice() {
    return u"Automatically converted from the UBoundbible and formatted to be used with  "
           "Korvanelle software."_s;
}

QString XmlNotice() {
    return u"Automatically converted from the XMLbible and formatted to be used with  "
           "Korvanelle software."_s;
}

QString LiabilityNotice(const QString& hostWebAddress) {
    return u"The limits of liability for using this Bible is contained in the EULA in the "
           "Korvanelle Software to be downloaded from the website. ("_s +
           hostWebAddress + u')';
}

QString NoSpacesNotice() {
    return u"This entry indicates there are normally no space between each character/word"_s;
}

QStringList notices(SourceFormat format, const QString& hostWebAddress) {
    QStringList lines;
    if (const std::optional<QString> notice = format->conversionNotice())
        lines << *notice;
    lines << LiabilityNotice(hostWebAddress);
    return lines;
}

QString ConversionInput::sourcePath() const {
    return QDir::cleanPath(sourceFolder + u'/' + fileName);
}

namespace {

class Run {
public:
    Run(const ConversionInput& input, ProgressSink& progress)
        : in_(input), sink_(progress), db_(input.database), sourcePath_(input.sourcePath()) {}

    ConversionResult go() {
        // A bible that was not loaded is refused before anything is written.
        const std::unique_ptr<VerseSource> source = verseSourceFor(in_);
        db_.CreateTargetDatabase(in_.dataFolder, in_.templatePath, in_.bibleKey);
        info(u"0"_s, in_.bibleKey);
        info(u"1"_s, oneLine(in_.abbreviation));
        info(u"2"_s, oneLine(in_.language));

        std::optional<QString> title = source->title();
        if (title)
            title = oneLine(*title); // a file name may hold a line break, too
        info(u"3"_s, title ? titleRow(*title, oneLine(in_.copyright)) : QString());
        result_.bibleTitle = ConversionLog::safeTitle(title.value_or(in_.previousBibleTitle));
        sink_.titleKnown(result_.bibleTitle);

        log_.start(in_.sourceFolder, result_.bibleTitle);
        result_.logPath = log_.path();

        db_.AppendBibleRow(u"0"_s, u"0"_s, u"4"_s, notices(in_.format, in_.hostWebAddress));
        checkGoing();
        if (in_.noSpaces) {
            db_.AppendBibleRow(u"0"_s, u"0"_s, u"20"_s, QStringList{NoSpacesNotice()});
            checkGoing();
        }
        const qsizetype names = std::min(in_.userBookNames.size(), in_.availableBooks.size());
        for (qsizetype n = 1; n <= names; ++n) {
            db_.AppendBibleRow(u"0"_s, u"10"_s, QString::number(n),
                               oneLine(in_.userBookNames[n - 1]), RowTextMode::ViaClipboard);
            checkGoing();
        }
        result_.bookNamesWritten = names;

        verses(*source);
        result_.notices = source->notices();
        for (const QString& notice : std::as_const(result_.notices))
            log_.logNotice(notice);
        if (result_.versesWritten == 0)
            throw Error(ErrorKind::Conversion,
                        ErrorText("NoVerses", {QDir::toNativeSeparators(sourcePath_)}));

        log_.close();
        result_.rowsWritten = db_.rowsWritten();
        result_.duplicatesLogged = log_.duplicates();
        db_.finish();
        result_.targetPath = db_.path();
        return result_;
    }

private:
    [[noreturn]] void cancelled() const {
        throw Error(ErrorKind::Cancelled, u"The conversion was stopped."_s);
    }

    // A file the run reads itself must still be the one chosen.
    void checkSourceUnchanged() const {
        if (!in_.chosenSource || SourceStamp::of(sourcePath_) == *in_.chosenSource)
            return;
        throw Error(ErrorKind::File,
                    ErrorText("SourceChanged", {QDir::toNativeSeparators(sourcePath_)}));
    }

    void checkGoing() const {
        if (!sink_.keepGoing())
            cancelled();
    }

    void info(const QString& verse, const QString& text) {
        db_.AppendBibleRow(u"0"_s, u"0"_s, verse, text, RowTextMode::ViaClipboard);
        checkGoing();
    }

    // The user's name of the book; the number itself when the list has no entry for it.
    QString bookName(const QString& book) const { return bookNameIn(in_.userBookNames, book); }

    [[noreturn]] static void rethrowAt(const Error& e, const ErrorText& where) {
        throw Error(e.kind(), ErrorText("At", {where, e.text()}));
    }

    ErrorText lineWhere(qsizetype line) const {
        return ErrorText("FileLine", {QDir::toNativeSeparators(sourcePath_), line});
    }

    void verseWritten(const VerseRecord& verse, double fraction) {
        sink_.fractionDone(fraction);
        if (!sink_.verseWritten(WrittenVerse(verse, in_.userBookNames)))
            cancelled();
    }

    // One verse as the source gave it, with its columns read once for the join, the
    // duplicate lookup and the row.
    struct KeyedVerse {
        VerseRecord record;
        VerseKey key;
        double fraction = 0; // of the source read when it came
    };

    // The verse rows: every verse of the source, stored or logged as its rules say. Where
    // split verses are joined, the verse stored last is held back until a line that is not
    // one of its further parts comes.
    void verses(VerseSource& source) {
        const VerseRowRules rules = source.rules();
        if (!rules.duplicatesLogged)
            db_.forgoVerseLookups();
        if (rules.readsFileItself)
            checkSourceUnchanged();
        source.begin();
        // The texts as UTF-8 where the source holds them so: a store of UTF-8 then takes them
        // as they are. Not where a verse is held back while the source reads on.
        if (!rules.splitVersesJoined)
            source.handTextsAsUtf8();
        for (const QString& note : source.logNotes())
            log_.logNote(note);
        KeyedVerse verse;
        std::optional<KeyedVerse> held;
        for (;;) {
            const VerseSource::Read read = source.next(verse.record);
            if (read == VerseSource::Read::End)
                break;
            if (read == VerseSource::Read::NoVerse) {
                checkGoing();
                continue;
            }
            verse.key = keyOf(verse.record, rules);
            if (held && !verse.record.subverse.isEmpty() && sameVerse(held->key, verse.key)) {
                decodeText(held->record);
                decodeText(verse.record);
                held->record.text.append(u' ').append(verse.record.text);
                held->record.textWithoutControls =
                    held->record.textWithoutControls && verse.record.textWithoutControls;
                ++result_.splitVersePartsJoined;
                checkGoing();
                continue;
            }
            if (isDuplicate(verse, rules, held ? &*held : nullptr)) {
                log_.logDuplicate(bookName(verse.record.book), verse.record.chapter,
                                  verse.record.verse);
                checkGoing();
                continue;
            }
            verse.fraction = source.fractionRead();
            if (!rules.splitVersesJoined) {
                store(verse, rules);
                continue;
            }
            if (held) {
                store(*held, rules);
                std::swap(*held, verse); // the next read fills verse again, in its storage
            } else {
                held = std::move(verse);
            }
        }
        if (held)
            store(*held, rules);
        if (rules.readsFileItself)
            checkSourceUnchanged();
    }

    // BOOK, CHAPTER and VERSE of a verse as the columns store them; a value they refuse ends
    // the run here, as storing the verse would.
    VerseKey keyOf(const VerseRecord& verse, const VerseRowRules& rules) {
        if (verse.numbersGiven)
            return {verse.bookNumber, verse.chapterNumber, verse.verseNumber};
        VerseKey key;
        atVerse(verse, rules, [&] {
            if (rules.bookRequired && QStringView(verse.book).trimmed().isEmpty())
                throw Error(ErrorKind::Conversion, ErrorText("BookNumberMissing"));
            key = TargetDatabase::verseKey(verse.book, verse.chapter, verse.verse);
            return true;
        });
        return key;
    }

    // True when a and b have the same book, chapter and verse as the columns store them.
    static bool sameVerse(const VerseKey& a, const VerseKey& b) {
        return sameValue(a.book, b.book) && sameValue(a.chapter, b.chapter) &&
               sameValue(a.verse, b.verse);
    }

    // True for a verse the rules log as a duplicate: one stored already, or the one held back.
    bool isDuplicate(const KeyedVerse& verse, const VerseRowRules& rules, const KeyedVerse* held) {
        if (!rules.duplicatesLogged)
            return false;
        if (held && sameVerse(held->key, verse.key))
            return true;
        return atVerse(verse.record, rules, [&] { return db_.VerseExists(verse.key); });
    }

    // Stores one verse row and reports it.
    void store(KeyedVerse& verse, const VerseRowRules& rules) {
        if (!verse.record.textWithoutControls) {
            decodeText(verse.record);
            blankControls(verse.record);
        }
        if (verse.record.textIsUtf8)
            db_.AppendBibleRowUtf8(verse.key, verse.record.utf8Text, rules.textMode);
        else
            db_.AppendBibleRow(verse.key, verse.record.text, rules.textMode);
        ++result_.versesWritten;
        verseWritten(verse.record, verse.fraction);
        // the next verse would keep a long one's storage to the end of the run
        if (verse.record.text.capacity() >= kLongTextChars)
            verse.record.text = QString();
    }

    // A text handed out as UTF-8 decoded into the verse's text, for the run to change it.
    static void decodeText(VerseRecord& verse) {
        if (!verse.textIsUtf8)
            return;
        decodeUtf8Into(QByteArrayView(verse.utf8Text.data(), qsizetype(verse.utf8Text.size())),
                       verse.text);
        verse.textIsUtf8 = false;
    }

    // Control characters in the text become one blank a run, each verse named in the log.
    void blankControls(VerseRecord& verse) {
        const QList<char16_t> codes = blankControlCharacters(verse.text);
        if (codes.isEmpty())
            return;
        result_.controlCharactersBlanked += codes.size();
        QStringList names;
        for (const char16_t code : codes) {
            const QString name = u"U+%1"_s.arg(uint(code), 4, 16, QChar(u'0')).toUpper();
            if (!names.contains(name))
                names << name;
        }
        const QString where = u"%1 %2:%3"_s.arg(bookName(verse.book), verse.chapter, verse.verse) +
                              (verse.line > 0 ? u" (line %1)"_s.arg(verse.line) : QString());
        log_.logNote(u"Control character%1 %2 in %3 stored as a blank"_s.arg(
            codes.size() == 1 ? QString() : u"s"_s, names.join(u", "_s), where));
    }

    // Runs f; a value the database refuses is reported with the verse's line where the
    // rules say so.
    template <typename F>
    bool atVerse(const VerseRecord& verse, const VerseRowRules& rules, F&& f) {
        try {
            return f();
        } catch (const Error& e) {
            if (!rules.errorsNameLine || e.kind() != ErrorKind::Conversion)
                throw;
            rethrowAt(e, lineWhere(verse.line));
        }
    }

    const ConversionInput& in_;
    ProgressSink& sink_;
    TargetDatabase db_;
    ConversionLog log_;
    ConversionResult result_;
    QString sourcePath_;
};

} // namespace

std::unique_ptr<VerseSource> verseSourceFor(const ConversionInput& input) {
    return input.format->verses(input);
}

ConversionResult ConvertBible(const ConversionInput& input, ProgressSink& progress) {
    Run run(input, progress);
    return run.go();
}

} // namespace korv
