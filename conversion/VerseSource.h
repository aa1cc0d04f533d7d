#pragma once
// The verses of a source bible as the run reads them: one small interface with a reader per
// format behind it, and what the run does differently per format written down as data.

#include "base/ErrorTexts.h"
#include "conversion/ConvertBible.h"
#include "conversion/TargetDatabase.h"
#include "sources/VerseRecord.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class BoundXmlBible;

namespace korv {

class UnboundLineStore;
struct UnboundFileFacts;

// How the run stores the verses of one source.
struct VerseRowRules {
    RowTextMode textMode = RowTextMode::AsLines;
    // A verse whose book, chapter and verse are stored already is logged as a duplicate
    // instead of being stored again.
    bool duplicatesLogged = false;
    // A verse without a book number is refused (the progress shows the book by its number).
    bool bookRequired = false;
    // A verse the database refuses is reported with the bible file and its line.
    bool errorsNameLine = false;
    // The source reads its bible file during the run, so the file must still be the one
    // chosen before the verses begin and after they end.
    bool readsFileItself = false;
    // A verse with a sub-verse whose book, chapter and verse are those of the verse stored
    // last is a further part of that verse: its text is joined to the stored one.
    bool splitVersesJoined = false;
};

// What a source decided about its bible where the file itself could not say (a book found
// by its name, a number two books claim, a chapter given twice): a log line, and a finding of
// the check. book is the number the book is stored under (0 for the whole bible).
struct SourceNote {
    ErrorText text;
    int book = 0;
    qsizetype line = 0; // 1-based line of the source file, 0 when not known
    // The log's line: the English text, with the line where there is one.
    QString logLine() const;
};

class VerseSource {
public:
    enum class Read {
        Verse,   // verse holds the next verse
        NoVerse, // a line that gives no verse (a header line, an empty line)
        End,
    };

    virtual ~VerseSource() = default;

    virtual VerseRowRules rules() const = 0;
    // The bible's title, for information row 3; nullopt when the source gives none.
    virtual std::optional<QString> title() const = 0;
    // Called once when the verse rows begin: a source that reads its file opens it here.
    virtual void begin() {}
    // The same for a walk that can start again: a source that reads a text file may read it
    // once, its encoding found while its lines are read, and throw
    // TextFileLineReader::ReadAgain when lines it handed out would have been decoded
    // otherwise. The walk then starts again from begin().
    virtual void beginReadingOnce() { begin(); }
    // Lines for the conversion log about how the source's verses are stored, written before
    // the verses: by default the log lines of sourceNotes().
    virtual QStringList logNotes() const;
    // The decisions the source made about its bible (none by default).
    virtual std::vector<SourceNote> sourceNotes() const { return {}; }
    virtual Read next(VerseRecord& verse) = 0;
    // Asks for the verses' texts as UTF-8 (VerseRecord::textIsUtf8) where the source holds
    // them so, from the next verse on; true when it will hand them so. By default it will not.
    virtual bool handTextsAsUtf8() { return false; }
    // The same, but a verse the source reads as the valid UTF-8 of its line may be handed out
    // as those bytes (Read::Verse with asBytes true, verse then left as it was) for a reader
    // that needs no record of each verse. By default every verse is a record.
    virtual Read nextAsBytes(VerseRecord& verse, Utf8Verse& /*bytes*/, bool& asBytes) {
        asBytes = false;
        return next(verse);
    }
    // How much of the source has been read, from 0 to 1.
    virtual double fractionRead() const = 0;
    // What the run tells about the source once its verses are read: bytes that did not fit
    // its encoding, line ends that were dropped, a Ctrl-Z that ended it early.
    virtual QStringList notices() const { return {}; }
};

// The verse lines of an Unbound verse file held in a line store; path is the file, whose
// title line is read again when the title is asked for.
std::unique_ptr<VerseSource> unboundVerseSource(const UnboundLineStore& lines, QString path);
// The verse lines of an Unbound verse file read from the file at path in pieces, decoded as
// facts (read when the file was confirmed) say; the title is the one facts found. A file
// that is no longer as chosen (its size and time) is refused when the verses begin.
std::unique_ptr<VerseSource> unboundFileVerseSource(std::shared_ptr<const UnboundFileFacts> facts,
                                                    QString path,
                                                    std::optional<SourceStamp> chosen);
// The verses of an XML bible, book by book and chapter by chapter, under the book and chapter
// numbers the binding gives them.
std::unique_ptr<VerseSource> xmlVerseSource(const BoundXmlBible& bible);
// The same for a bible too large to hold (its versesHeld() false): its verses read again from
// the file at path in pieces; a file that no longer holds the verses counted is refused.
std::unique_ptr<VerseSource> streamedXmlVerseSource(std::shared_ptr<const BoundXmlBible> bible,
                                                    QString path);
// The verse lines of a bible database text file, read during the run.
std::unique_ptr<VerseSource> bibleDbVerseSource(QString path, QString title);

} // namespace korv
