#pragma once
// The compact model of an XML bible that the binding of XmlBibleBinding.h reads: the root's names
// and attributes, the INFORMATION fields, and books, chapters and verses in flat arrays in
// document order. Verse texts are kept as UTF-8 in a pool of blocks. Filled by XmlBibleParser.
// A verse costs its text and 24 bytes, so a large bible takes about its text's size.

#include "base/ErrorTexts.h"
#include "sources/XmlBibleBinding.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// An integer attribute as read: its value when it is a whole number, otherwise why not. The
// error is raised only when the value is asked for.
struct XmlInteger {
    // Implied: the attribute is missing and the value follows from the items before it.
    enum class State : quint8 { Missing, Empty, NotNumber, TooLarge, TooSmall, Ok, Implied };
    // A value that is no usable number is kept in "unusable", for the message; value is then
    // its index there.
    static XmlInteger parse(const char* text, qsizetype length, std::vector<QString>& unusable);

    qint32 value = 0;
    State state = State::Missing;
};

// Verse texts, UTF-8, in blocks of 1 MiB that never move once made: the pool grows without
// copying what it holds (a single string would, at twice its size for a moment). A text
// never spans two blocks; one longer than a block gets a block of its own.
class XmlTextPool {
public:
    struct Ref {
        quint32 block = 0;
        quint32 offset = 0;
        quint32 length = 0;
    };
    Ref add(std::string_view text); // throws std::bad_alloc
    // The bytes its blocks take.
    qsizetype heldBytes() const { return held_; }
    // Lets go of every text and block.
    void clear() {
        std::vector<std::string>().swap(blocks_);
        held_ = 0;
    }
    std::string_view view(Ref ref) const {
        if (ref.length == 0)
            return std::string_view("", 0); // empty, not null: an empty verse is no NULL text
        return std::string_view(blocks_[ref.block].data() + ref.offset, ref.length);
    }

private:
    std::vector<std::string> blocks_;
    qsizetype held_ = 0;
};

// One of the fourteen INFORMATION children.
struct XmlInfoField {
    enum class State : quint8 { Missing, Text, NotSingleText };
    State state = State::Missing;
    QString text;
};

// The fourteen INFORMATION children, in the order of the accessors.
inline constexpr std::array<const char*, 14> kInformationFields = {
    "title",  "creator",      "subject",   "description", "format", "identifier", "language",
    "rights", "contributors", "publisher", "date",        "type",   "source",     "coverage"};

class XmlBibleModel {
public:
    struct Verse {
        XmlInteger vnumber;
        XmlTextPool::Ref text;
        int line = 0;
        qint32 lastVerse = 0; // its e attribute: the verse stands for vnumber to e; 0 for none
    };
    struct Chapter {
        XmlInteger cnumber;
        int firstVerse = 0;
        int verseCount = 0;
        int book = 0;
        int line = 0;
        int number = 0; // the chapter number it is stored under (numberBooksAndChapters)
    };
    struct Book {
        QString bname;
        QString bsname;
        XmlInteger bnumber;
        int firstChapter = 0;
        int chapterCount = 0;
        int line = 0;
        int number = 0; // the standard book number it is stored under (numberBooksAndChapters)
        bool numberAfterStandardList = false; // its bnumber has no standard counterpart
    };

    QString fileName; // bare name, for messages

    // What the numbering decided where the file's numbers could not say (a book found by its
    // name, a number two books claim, a chapter given twice), for the log and the check.
    std::vector<XmlBibleDecision> decisions;

    QString rootQualifiedName;
    QString rootLocalName;
    QString rootNamespace;
    bool rootIsXmlBible = false;
    QString version, status, biblename, type;
    XmlInteger revision;

    bool hasInformation = false;
    std::array<XmlInfoField, kInformationFields.size()> information;

    std::vector<Book> books;
    std::vector<Chapter> chapters;
    std::vector<Verse> verses;
    XmlTextPool texts;
    // The verses are held (verses and texts) while their texts take at most this many bytes.
    // Past it the parse lets them go and keeps counting them (each chapter's verseCount and
    // firstVerse stay right): versesHeld is then false, and the verses are read again from
    // the file when they are needed (XmlVerseStream).
    qsizetype heldTextLimit = std::numeric_limits<qsizetype>::max();
    bool versesHeld = true;
    qint64 verseTotal = 0;                // the VERS elements read
    std::vector<QString> unusableNumbers; // see XmlInteger

    // The text an attribute that is no usable number holds.
    QString numberText(const XmlInteger& number) const;
    // The chapter a verse belongs to.
    int chapterOfVerse(int verse) const;

    // Gives every book and chapter the number it is stored under; called once the model is
    // filled. A book: its bnumber when that is 1 to 66; a deuterocanonical book in the
    // numbering of these files (67 Judith ... 89 Psalm 151) the number of that book on the
    // standard list, unless its name names exactly one other book above 66; any other whole
    // number 87, 88, ... after the standard list, one per distinct bnumber in the order they
    // first appear. A book without a whole number, or one whose number a book of another
    // name keeps (the first whose name names the number, else the first), is found by its
    // name or short name (BookIdentification) when that book is not in the file yet, else
    // numbered after the standard list. Never by its position. A chapter: its cnumber (0
    // stays 0); without a whole number the chapter after the one before it in its BIBLEBOOK
    // element. Negative numbers are refused (Error(Conversion)). Fills decisions.
    void numberBooksAndChapters();
    // How a book is named in messages: its bname, else its bsname, else its position.
    ErrorValue bookLabel(int book) const;
    // Throws Error(Conversion) for a negative number.
    void refuseNegative(const XmlInteger& number, const ErrorValue& position, const char* attribute,
                        int line) const;
    // Makes the handles the binding hands out; called once the model is filled.
    void makeHandles();

    // Messages and errors with the position of an item, 1-based as users count.
    ErrorText bookPosition(int book) const;
    ErrorText chapterPosition(int chapter) const;
    ErrorText versePosition(int verse) const;
    ErrorText versePositionIn(int chapter, int inChapter) const;
    // A verse's vnumber; throws Error(Conversion) naming its position when it has none that
    // can be stored (missing, no whole number, negative).
    qint32 verseNumber(const Verse& verse, int chapter, int inChapter) const;
    qint32 integerOrThrow(const XmlInteger& number, const ErrorValue& position,
                          const char* attribute, int line) const;

    BoundXmlInformation informationHandle;
    BoundXmlBooks bookListHandle;
    std::vector<BoundXmlBook> bookHandles;
    std::vector<BoundXmlChapter> chapterHandles;
    // a verse's handle is made when it is asked for: a stored one would cost 16 bytes a verse
    BoundXmlVerse verseHandle(int verse) const;
};

// Fills a model from the file at path in one streaming pass (XmlBibleParser.cpp).
void parseXmlBibleFile(const QString& path, XmlBibleModel& model);

// The verses of an XML bible read again from its file, a piece of the file at a time, for a
// model whose verses were not held (versesHeld false): the run's memory stays that of a few
// verses, whatever the size of the bible. The file must still hold the books, chapters and
// verses the model counted; where it does not, the stream refuses it as changed.
class XmlVerseStream {
public:
    struct Verse {
        int chapter = 0;            // among the model's chapters
        int inChapter = 0;          // among the chapter's verses
        XmlBibleModel::Verse verse; // its text unused
        std::string text;           // UTF-8, folded as the binding folds it
        bool holdsControl = false;  // holdsVerseControl(text)
    };

    // Opens the file; path is the one the model was read from. Throws Error(File) when the
    // file cannot be opened.
    XmlVerseStream(const QString& path, std::shared_ptr<const XmlBibleModel> model);
    ~XmlVerseStream();
    XmlVerseStream(const XmlVerseStream&) = delete;
    XmlVerseStream& operator=(const XmlVerseStream&) = delete;

    // The next verse in document order; false after the last. Throws Error(Xml) as the parse
    // does, and Error(File) when the file no longer holds what the model counted.
    bool next(Verse& verse);
    double fractionRead() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace korv
