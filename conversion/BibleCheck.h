#pragma once
// The check of a loaded bible before anything is written: a summary of what it holds and the
// findings that deserve a look (verses given twice, gaps, empty verses, leftover markup, broken
// characters, a text without spaces, merged verses), and three verses as they will be stored.
// It reads the verses from the same source the run reads.

#include "base/ErrorTexts.h"
#include "sources/VerseRecord.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace korv {

class VerseSource;

struct CheckOptions {
    bool noSpaces = false; // the no-spaces box is ticked
    QStringList bookNames; // the user's names: book b is entry b - 1 (a standard entry's
                           // prefix is left out)
};

// One finding. book is the book's name (its number when the list has none, empty for a
// finding about the whole bible); chapter, verse and line are 0 where there is no such
// position. rule names the rule, and so the text that says what was found; arguments fill it.
// At most the first thousand findings of one rule found are listed (the source's notes all);
// the rest are one finding of the rule "More" after all others, its arguments the number not
// listed and the rule's name.
struct CheckFinding {
    QString book;
    int chapter = 0;
    int verse = 0;
    qsizetype line = 0;
    const char* rule = "";
    QStringList arguments;
    // Where the finding sorts: the book's number (-1 for the whole bible), the chapter and
    // verse where it begins.
    int bookNumber = -1;
    int sortChapter = 0;
    int sortVerse = 0;
    // Why a verse could not be read (rule "Unreadable"), to be shown in the window's language;
    // arguments hold its English text.
    ErrorText reason = {};
};

struct CheckedBook {
    int number = 0;
    QString name;
    int chapters = 0;
    qint64 verses = 0;
};

struct BibleCheckResult {
    std::vector<CheckedBook> books; // in the order of their numbers
    qint64 chapters = 0;
    qint64 verses = 0;
    std::vector<CheckFinding> findings; // about the whole bible first, then by position
    bool suggestNoSpaces = false;       // a text without spaces while the box is not ticked
    std::vector<VerseRecord> preview;   // up to three verses, as they will be stored

    // The findings of the listed rules counted one by one, those not listed included; with
    // skipNoSpaces a finding of the rule NoSpaces does not count.
    qint64 findingCount(bool skipNoSpaces = false) const;
};

// Takes the verses one by one, then gives the result.
class BibleCheck {
public:
    explicit BibleCheck(CheckOptions options);
    ~BibleCheck();
    BibleCheck(const BibleCheck&) = delete;
    BibleCheck& operator=(const BibleCheck&) = delete;

    void add(const VerseRecord& verse);
    // The same for a verse as its line's bytes: the check makes a record of it only where it
    // needs one, and looks at its text as the record's text.
    void add(const Utf8Verse& verse);
    // A verse line the source could not read; reason says why.
    void unreadable(qsizetype line, const ErrorText& reason);
    // What the source decided about book (its number, 0 for the whole bible) where the file
    // could not say, such as a book found by its name (rule "Note").
    void decided(int book, qsizetype line, const ErrorText& text);
    BibleCheckResult finish();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Walks the source from its start (begin(), then next() to the end) through a BibleCheck. A
// verse the source cannot read becomes a finding and the walk goes on; a source that cannot
// be opened throws its Error.
BibleCheckResult checkBible(VerseSource& source, const CheckOptions& options);

} // namespace korv
