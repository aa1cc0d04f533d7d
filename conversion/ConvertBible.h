#pragma once
// The conversion run: a new target database with its information rows, its book-name rows
// and one row per verse of the chosen source bible, and the conversion log beside the source.

#include "conversion/SourceFormat.h"
#include "conversion/TargetDatabase.h"
#include "sources/VerseRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>

class BoundXmlBible;

namespace korv {

class MarkupBible;
struct UnboundFileFacts;

// What a bible file was like when it was chosen: a run that reads the file itself refuses
// a file that has changed since (cut short, replaced, emptied).
struct SourceStamp {
    qint64 size = -1;
    QDateTime modified;
    static SourceStamp of(const QString& path);
    bool operator==(const SourceStamp&) const = default;
};

struct ConversionInput {
    SourceFormat format = SourceFormat::Unbound;
    QString sourceFolder;       // the source folder, no trailing separator
    QString fileName;           // the bible file, as listed in the source folder
    QString bibleKey;           // the target's name: HolyBibles/<bibleKey>.mdb
    QString abbreviation;       // the bible's abbreviation (information row 1)
    QString language;           // its language (information row 2)
    QString copyright;          // its copyright text (row 3, after the title)
    bool noSpaces = false;      // no spaces between words in this translation (row 20)
    QStringList userBookNames;  // the translation's names of the books, book b is entry b - 1
    QStringList availableBooks; // the books the source offers
    std::shared_ptr<const UnboundFileFacts> unboundFile; // Unbound: its header, its decoding
    std::shared_ptr<BoundXmlBible> xmlBible;             // XML: the bible as it was read
    std::shared_ptr<const MarkupBible> markupBible;      // OSIS, USFX, USFM: the bible as read
    QString bibleDbTitle;                                // bible database: the bible's title
    std::optional<SourceStamp> chosenSource;             // the file as it was when chosen
    QString dataFolder;                                  // the data folder, ends in a separator
    QString templatePath;                                // the template database structure.mdb
    QString hostWebAddress;                              // the host's web address, for the notice
    QString previousBibleTitle;                          // the title the previous run left
    DatabaseSettings database;

    // The bible file: the source folder and the file name joined.
    QString sourcePath() const;
};

// One verse row written, as the progress shows it. Its texts are made only when asked for.
// It looks at the run's verse, which is the run's only while the sink is called; a copy holds
// the verse's texts itself (shared strings), so a sink may keep the latest one and ask later.
class WrittenVerse {
public:
    WrittenVerse() = default;
    WrittenVerse(const VerseRecord& verse, const QStringList& userBookNames)
        : record_(&verse), userBookNames_(&userBookNames) {}
    WrittenVerse(const WrittenVerse& other) { *this = other; }
    WrittenVerse& operator=(const WrittenVerse& other);

    // The user's name of the book, or the number when the list has no entry for it.
    QString bookName() const;
    QString chapter4() const; // the chapter in the four-wide form
    QString verse4() const;   // the verse in the four-wide form
    // (a text the source handed out as UTF-8 is decoded when it is first asked for)
    const QString& text() const;

private:
    const QString& book() const { return record_ ? record_->book : book_; }
    const QString& chapter() const { return record_ ? record_->chapter : chapter_; }
    const QString& verse() const { return record_ ? record_->verse : verse_; }

    const VerseRecord* record_ = nullptr;           // the run's verse, or null for a copy
    const QStringList* userBookNames_ = &ownNames_; // the run's list, or ownNames_
    QString book_, chapter_, verse_;                // a copy's
    mutable QString text_;                          // a copy's text, or the decoded one
    mutable bool textMade_ = false;                 // text_ holds the run's verse's text
    QStringList ownNames_;
};

// What a front end (the window, the command line) shows while a run goes on.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Called after every verse row written; return false to cancel the run. By default it
    // passes the row's text to verseText and its book name, chapter and verse to rowWritten.
    // A sink that shows only some of the rows (a display repainted twenty times a second)
    // overrides this one and asks verse for its texts only when it shows them: making them
    // for every row would cost the run more than storing the row.
    virtual bool verseWritten(const WrittenVerse& verse) {
        verseText(verse.text());
        return rowWritten(verse.bookName(), verse.chapter4(), verse.verse4());
    }
    // Called by the default verseWritten. bookName is the user's name of the book, or the
    // number when the list has no entry for it; chapter and verse are in the four-wide form.
    // Return false to cancel the run.
    virtual bool rowWritten(const QString& bookName, const QString& chapter4,
                            const QString& verse4) {
        Q_UNUSED(bookName);
        Q_UNUSED(chapter4);
        Q_UNUSED(verse4);
        return keepGoing();
    }
    // Called after every information row and book-name row, and between verse lines that
    // write no row (headers, duplicates); return false to cancel.
    virtual bool keepGoing() { return true; }
    // How much of the source bible has been read, from 0 to 1; called before verseWritten.
    virtual void fractionDone(double fraction) { Q_UNUSED(fraction); }
    // The run's bible title, once it is known (before the log is started); a run that fails
    // later keeps it all the same.
    virtual void titleKnown(const QString& bibleTitle) { Q_UNUSED(bibleTitle); }
    // The text of the verse row about to be reported by rowWritten.
    virtual void verseText(const QString& text) { Q_UNUSED(text); }
};

struct ConversionResult {
    QString targetPath;
    QString logPath;
    QString bibleTitle;     // the bible's title after the run
    qint64 rowsWritten = 0; // information rows, book-name rows and verse rows
    qint64 versesWritten = 0;
    qint64 bookNamesWritten = 0;
    qint64 duplicatesLogged = 0;
    qint64 splitVersePartsJoined = 0; // further parts of split verses joined to their verse
    // Control characters (C0 but tab, DEL) in verse texts, each run stored as one blank; the
    // log names each verse with its codes.
    qint64 controlCharactersBlanked = 0;
    bool replacedEarlier = false; // an earlier bible of that name was replaced
    // What the run tells about the source beside the duplicates (also in the log): lines
    // that hold U+FFFD for bytes that did not fit, dropped CRs, a Ctrl-Z that ended the file.
    QStringList notices;
    bool duplicatesFound() const { return duplicatesLogged > 0; }
};

// Four blanks followed by the text, of which the last four characters remain.
QString fourWide(const QString& text);

// The information-row notices.
QString UnboundNotice();
QString XmlNotice();
QString LiabilityNotice(const QString& hostWebAddress);
QString NoSpacesNotice();

// The text of row 0/0/4 for a format, as lines (each is stored followed by CR LF).
QStringList notices(SourceFormat format, const QString& hostWebAddress);

class VerseSource;
// The verses of the input's bible as the run reads them (the check reads them the same way).
// Throws Error when the bible has not been loaded.
std::unique_ptr<VerseSource> verseSourceFor(const ConversionInput& input);

// Runs the whole conversion. Throws Error with a message a user can act on, saying what went
// wrong; a failed or cancelled run (Error(Cancelled)) leaves the earlier bible of that name as
// it was and writes nothing else into HolyBibles. The log beside the source keeps what was
// written to it before the failure. What stands after a failure, with the book names the
// steps before the run had saved, is said by the front end (see ImportJob::stopped).
ConversionResult ConvertBible(const ConversionInput& input, ProgressSink& progress);

} // namespace korv
