#pragma once
// A bible read from one of the markup formats (OSIS, USFX, USFM): what its header proposes,
// its books under their standard numbers and its verses in the order the source gives them.
// A reader fills it in one pass over the source; the run, the check and the preview take its
// verses one by one. A verse costs its text and about 50 bytes.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace korv {

class MarkupBible {
public:
    struct Book {
        int number = 0; // standard number 1 to 86; 87 and up for a book the list lacks
        QString code;   // as the source writes it: "Gen", "GEN", "1Macc"
        QString name;   // the source's own name for it; empty when it gives none
        QString file;   // the file that holds it (a USFM folder's book file), bare name
        int line = 0;   // where it begins
    };
    struct Verse {
        int book = 0; // index into books()
        int chapter = 0;
        int verse = 0;
        int lastVerse = 0; // the last verse it stands for: a range "3-4" gives 4; else verse
        int line = 0;      // in the book's file
        // The reader found no control character in the text (see holdsVerseControl); false
        // where it does not look.
        bool withoutControls = false;
        QString text;
    };

    explicit MarkupBible(QString sourceName = {}) : sourceName_(std::move(sourceName)) {}

    const QString& sourceName() const { return sourceName_; } // file or folder, for messages

    // What the source says of itself; empty where it says nothing.
    QString title;
    QString language;
    QString rights;
    QString identifier;

    const std::vector<Book>& books() const { return books_; }
    // The verses held: all of them, unless the texts passed the limit of holdVersesUpTo (then
    // the last one alone), or those not taken yet (takeVerses).
    const std::vector<Verse>& verses() const { return verses_; }
    // The verses added, each part joined to its verse counted once; held or not.
    qint64 verseTotal() const { return verseTotal_; }
    // Holds the verses only while their texts take at most that many bytes (UTF-16); from
    // then on only the last verse is held (a further part may follow, its text empty where
    // none is wanted) and versesHeld() is false; with 0 none is held from the start. Called
    // before the first verse is added.
    void holdVersesUpTo(qsizetype textBytes) {
        heldTextLimit_ = textBytes;
        versesHeld_ = textBytes != 0;
    }
    // Makes room for the verses of a source of that many bytes while they are held, as many
    // as a bible has at most; more are still added as they come.
    void reserveVersesFor(qint64 sourceBytes);
    // While false, a reader need not make the verses' texts: none is kept.
    bool versesHeld() const { return versesHeld_; }
    // Moves out the verses added so far but the last (a further part of it may follow, or
    // all of them once the source is read to its end).
    void takeVerses(std::vector<Verse>& into, bool all);
    // The files of a bible made of several (a USFM folder's book files), each with its size
    // and time as they were when it was read, in the order they were read.
    struct FileRead {
        QString name;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileRead&) const = default;
    };
    const std::vector<FileRead>& filesRead() const { return filesRead_; }
    void fileRead(FileRead file) { filesRead_.push_back(std::move(file)); }

    // Lines for the conversion log about how the source was read: books numbered after the
    // standard list, parts left out, a book given in two files.
    const QStringList& notes() const { return notes_; }

    // The book of that code, made at the first use: its standard number (standardBookOfCode)
    // or the next number after the standard list, which is noted. Returns
    // its index in books().
    int bookFor(QStringView code, const QString& file, int line);
    Book& book(int index) { return books_[size_t(index)]; }
    // Adds a verse; a further part of the verse added last ("3b" after "3a": part) is joined
    // to it with a blank instead.
    void addVerse(Verse verse, bool part = false);
    Verse& lastVerse() { return verses_.back(); }
    void note(QString line) { notes_ << std::move(line); }

    // The available books of page 2 by number: entry n - 1 holds the name the source gives
    // book n (empty where it gives none, or has no such book); as many entries as the highest
    // book number.
    QStringList bookNamesByNumber() const;

private:
    QString sourceName_;
    std::vector<Book> books_;
    int lastFound_ = -1; // the book bookFor found by its code last
    // The books by their codes in lower case, while every code is ASCII (where the lower case
    // of a code is what a comparison without case compares); a source of many books (several
    // bibles in one file) would otherwise compare its code with each book's.
    QHash<QString, int> booksByAsciiCode_;
    bool nonAsciiCode_ = false;
    std::vector<Verse> verses_;
    std::vector<FileRead> filesRead_;
    qint64 verseTotal_ = 0;
    qsizetype heldTextLimit_ = -1; // -1: no limit
    qsizetype heldTextBytes_ = 0;
    bool versesHeld_ = true;
    QStringList notes_;
};

// One markup bible read a piece at a time: each readMore() reads the next piece of its source
// into bible(). For a bible too large to hold, read again for its run.
class MarkupStream {
public:
    virtual ~MarkupStream() = default;
    virtual MarkupBible& bible() = 0;
    // Reads the next piece; false once the source is read to its end (every verse added).
    virtual bool readMore() = 0;
    // How much of the source has been read, from 0 to 1.
    virtual double fractionRead() const = 0;
};

// Reads the stream to its end, holding the verses while their texts take at most
// heldTextLimit bytes (see MarkupBible::holdVersesUpTo); the bible it filled.
std::shared_ptr<MarkupBible> readWholeBible(MarkupStream& stream, qsizetype heldTextLimit);

// A verse number as USFM and USFX write it: "3", a range "3-4", a part "3a" (of verse 3).
struct VerseNumber {
    int first = 0;
    int last = 0; // the range's end; first when it is no range
    bool part = false;
};
// False when the text does not begin with a whole number.
bool parseVerseNumber(QStringView text, VerseNumber& number);

// True for a USFM code of a part that is no bible book: front and back matter, an
// introduction, a glossary, an index ("FRT", "BAK", "INT", "GLO", "XXA" ...).
bool isPeripheralBookCode(QStringView code);

} // namespace korv
