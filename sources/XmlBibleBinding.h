#pragma once
// Read-only binding of an XML bible of the Zefania kind: XMLBIBLE, INFORMATION, BIBLEBOOK,
// CHAPTER, VERS, BR. Collections count only their own item elements, in document order;
// other elements (captions, notes, markup) never shift positions.
//
// An element is bound when its local name equals the tag exactly (so a prefixed XMLBIBLE is
// accepted, a lower-case xmlbible is not) and, where its parent has a namespace, it carries
// the same namespace.
//
// Missing items: a missing text attribute, INFORMATION or INFORMATION child reads as empty
// text. Errors: "Interface not supported" for a root that is not XMLBIBLE; Error(Conversion)
// for an integer attribute that is missing, empty or not a whole number; Error(ListIndex) for
// an index outside a collection; Error(SingleTextNode) for an INFORMATION child with mixed
// content or child elements. Every message names the file and the book/chapter/verse position
// (1-based, as shown to users) where it applies.
//
// Verse text: a VERS without child elements gives its text unchanged (empty when it holds
// none or only white space). A VERS with child elements gives all its text in document order,
// descendants included, leaving out the content of NOTE, XREF, xref, DIV, CAPTION, REMARK,
// PROLOG and MEDIA, each BR one blank; runs of space, tab, CR and LF fold to one blank and the
// result is trimmed. CDATA is text. Comments, processing instructions and references to
// entities other than the predefined ones are never verse text.
//
// The handles returned by reference stay valid as long as the root binding (or the document)
// is held; a verse is handed out by value, and reads its document as long as that is held.

#include "base/ErrorTexts.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

namespace korv {
class XmlBibleModel; // the parsed document, filled by one streaming pass
}

// What the numbering of books and chapters decided where the file's numbers could not say.
struct XmlBibleDecision {
    korv::ErrorText text;
    int book = 0; // the number the book is stored under
    int line = 0; // the line of the element in the file
};

class BoundXmlBreak;
class BoundXmlVerse;
class BoundXmlChapter;
class BoundXmlBook;
class BoundXmlBooks;
class BoundXmlInformation;
class BoundXmlBible;

// A parsed XML bible file. Throws Error(Xml) with the parser's message, file and line, or
// Error(File) when the file cannot be read. No DTD, no external entity, no network.
std::shared_ptr<korv::XmlBibleModel> LoadXmlBibleDocument(const QString& path);
// The same, holding the verses only while their texts take at most heldTextLimit bytes; a
// larger bible keeps its books, chapters and the count of their verses, and its verses are
// read from the file again when they are needed (XmlVerseStream). With a limit of 0 no verse
// is held, whatever the bible.
std::shared_ptr<korv::XmlBibleModel> LoadXmlBibleDocument(const QString& path,
                                                          qsizetype heldTextLimit);

// The available books of page 2 aligned by book number: entry n - 1 holds the bname of the
// first book numbered n and is empty where the bible has no book of that number; as many
// entries as the highest book number.
QStringList BookNamesByNumber(const BoundXmlBible& bible);

// The root binding; throws Error(InterfaceNotSupported, "Interface not supported") when the
// document element is not XMLBIBLE (qualified or local name, exact case).
std::shared_ptr<BoundXmlBible> BindXmlBible(std::shared_ptr<korv::XmlBibleModel> document);

class BoundXmlInformation {
public:
    QString title() const;
    QString creator() const;
    QString subject() const;
    QString description() const;
    QString format() const;
    QString identifier() const;
    QString language() const;
    QString rights() const;
    QString contributors() const;
    QString publisher() const;
    QString date() const;
    QString type() const;
    QString source() const;
    QString coverage() const;

    BoundXmlInformation() = default; // detached; the document hands out bound ones

private:
    friend class korv::XmlBibleModel;
    QString field(int which) const;
    const korv::XmlBibleModel* model_ = nullptr;
};

class BoundXmlVerse {
public:
    int vnumber() const; // a missing vnumber: the verse after the one before it
    // The e attribute (the verse stands for vnumber to e), 0 when it has none.
    int lastVerse() const;
    QString text() const; // the verse text, see above
    // The same text made in text's own storage where it has room (see decodeUtf8Into).
    void textInto(QString& text) const;
    std::string_view utf8Text() const; // the same as UTF-8, valid while the bible is

    BoundXmlVerse() = default;

private:
    friend class korv::XmlBibleModel;
    const korv::XmlBibleModel* model_ = nullptr;
    int index_ = 0; // among all verses of the document
};

class BoundXmlChapter {
public:
    int count() const; // verses
    int cnumber() const;
    // The number the chapter is stored under: cnumber when it is a whole number of 1 or more,
    // else the chapter's position (from 1) within its BIBLEBOOK element.
    int chapterNumber() const;
    BoundXmlVerse VERS(int index) const;

    BoundXmlChapter() = default;

private:
    friend class korv::XmlBibleModel;
    const korv::XmlBibleModel* model_ = nullptr;
    int index_ = 0; // among all chapters of the document
};

class BoundXmlBook {
public:
    int count() const; // chapters
    int bnumber() const;
    // The standard book number the book is stored under (see the model's numbering): its
    // bnumber for 1 to 66, the standard number of a deuterocanonical book, 87 and up for a
    // number the standard list lacks, its position (from 1) when bnumber is no whole number.
    // Two BIBLEBOOK elements with the same number are one book.
    int bookNumber() const;
    // True when bnumber is a whole number without a standard counterpart (numbered from 87).
    bool numberedAfterStandardList() const;
    // The bnumber as the file gives it, without surrounding blanks, for messages.
    QString bnumberText() const;
    QString bname() const;
    QString bsname() const;
    const BoundXmlChapter& CHAPTER(int index) const;

    BoundXmlBook() = default;

private:
    friend class korv::XmlBibleModel;
    const korv::XmlBibleModel* model_ = nullptr;
    int index_ = 0;
};

class BoundXmlBooks {
public:
    int count() const;
    const BoundXmlBook& item(int index) const;

    BoundXmlBooks() = default;

private:
    friend class korv::XmlBibleModel;
    const korv::XmlBibleModel* model_ = nullptr;
};

class BoundXmlBreak {
public:
    QString art() const { return art_; }

private:
    QString art_;
};

class BoundXmlBible {
public:
    QString version() const;
    QString status() const;
    QString biblename() const;
    QString type() const;
    int revision() const;
    const BoundXmlInformation& INFORMATION() const;
    const BoundXmlBooks& BIBLEBOOK() const;
    QString fileName() const; // bare name of the file it was loaded from
    // Books found by their names, numbers two books claim, chapters given twice.
    const std::vector<XmlBibleDecision>& decisions() const;
    // False for a bible too large to hold: its verses are read from the file again (VERS
    // then throws Error(Xml)).
    bool versesHeld() const;
    // The verses the document holds (VERS elements in chapters), held or not.
    qint64 verseTotal() const;
    // The parsed document, for reading its verses again.
    std::shared_ptr<const korv::XmlBibleModel> document() const { return document_; }

private:
    friend std::shared_ptr<BoundXmlBible> BindXmlBible(std::shared_ptr<korv::XmlBibleModel>);
    explicit BoundXmlBible(std::shared_ptr<const korv::XmlBibleModel> document)
        : document_(std::move(document)) {}
    std::shared_ptr<const korv::XmlBibleModel> document_;
};
