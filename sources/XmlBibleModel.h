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
    std::string_view view(Ref ref) const {
        if (ref.length == 0)
            return std::string_view("", 0); // empty, not null: an empty verse is no NULL text
        return std::string_view(blocks_[ref.block].data() + ref.offset, ref.length);
    }

private:
    std::vector<std::string> blocks_;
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

} // namespace korv
