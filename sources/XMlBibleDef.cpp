/*
 * Connects a parsed XML bible model to the handle classes through which callers read it.
 * LoadXmlBibleDocument parses the file into one model, then numbers the books and chapters, then
 * makes the handles; the later steps run over the finished book and chapter lists, so the order
 * matters. BindXMLBIBLE wraps the model in the root binding. The handles below the root hold a
 * plain pointer to the model and mostly an index into its flat lists, so they are valid only while
 * the model lives. A number attribute that cannot be used does not stop the numbering; it throws
 * when a caller asks for that attribute.
 */
#include "sources/XMlBibleDef.h"

#include "sources/TextFile.h"

#include "base/Errors.h"
#include "sources/XmlBibleModel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

using korv::Error;
using korv::ErrorKind;
using korv::ErrorText;
using korv::ErrorValue;
using korv::XmlBibleModel;
using korv::XmlInteger;

namespace korv {

// Sorts the attribute's text into a state instead of throwing, so that loading can go on. For
// NotNumber, TooLarge and TooSmall, value is not a number but the index of the trimmed text in
// unusable, where numberText looks it up; the vector passed in must therefore be the model's
// unusableNumbers. " 12 " gives Ok with 12, "12a" gives NotNumber, blanks alone give Empty.
XmlInteger XmlInteger::parse(const char* text, qsizetype length, std::vector<QString>& unusable) {
    XmlInteger result;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    qsizetype begin = 0;
    qsizetype end = length;
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin == end) {
        result.state = State::Empty;
        return result;
    }
    qsizetype pos = begin;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    // A sign with nothing after it, such as "+", has no digit and ends as NotNumber.
    bool digits = pos < end;
    qint64 magnitude = 0;
    bool overflow = false;
    for (qsizetype i = pos; i < end && digits; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            digits = false;
            break;
        }
        // After an overflow the sum stops growing, so 64 bits are enough for a text of any length,
        // but the loop still looks at the remaining characters: "99999999999x" must end as
        // NotNumber and not as TooLarge.
        if (!overflow) {
            magnitude = magnitude * 10 + (c - '0');
            // The bound is 2147483648, one more than the largest qint32, because "-2147483648" is
            // a valid value. The same digits without the minus pass here and become TooLarge in
            // the test on value below.
            if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
                overflow = true;
        }
    }
    if (!digits) {
        result.state = State::NotNumber;
    } else {
        const qint64 value = negative ? -magnitude : magnitude;
        if (overflow || value > std::numeric_limits<qint32>::max())
            result.state = negative ? State::TooSmall : State::TooLarge;
        else if (value < std::numeric_limits<qint32>::min())
            result.state = State::TooSmall;
        else {
            result.state = State::Ok;
            result.value = qint32(value);
            return result;
        }
    }
    // Read before the push, so that it is the index the new text is about to get.
    result.value = qint32(unusable.size());
    unusable.push_back(QString::fromUtf8(text + begin, end - begin));
    return result;
}

// Appends the text to the last block and returns block number, offset and length. A Ref holds no
// pointer, so it stays right when further blocks are added. A block is never filled past its
// reserved capacity: a text that does not fit opens a new block of 1 MiB, or of its own size when
// it is longer, and the rest of the old block stays unused.
XmlTextPool::Ref XmlTextPool::add(std::string_view text) {
    constexpr size_t kBlock = size_t(1) << 20;
    // A Ref stores its three parts in 32 bits, so a longer text could not be described. A
    // bad_alloc during loading reaches the caller as the out-of-memory Error of
    // LoadXmlBibleDocument.
    if (text.size() > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
        if (blocks_.size() >= std::numeric_limits<quint32>::max())
            throw std::bad_alloc();
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlock, text.size()));
    }
    std::string& block = blocks_.back();
    // The offset is taken before the append: with 100 bytes in the block, a text of 20 bytes gets
    // offset 100 and length 20.
    const Ref ref{quint32(blocks_.size() - 1), quint32(block.size()), quint32(text.size())};
    block.append(text);
    return ref;
}

// The number as a message or caller shows it. An unusable one comes back as the file wrote it,
// without outer blanks; a usable one is written anew, so "+07" reads "7". The remaining states,
// Missing and Empty, give an empty string.
QString XmlBibleModel::numberText(const XmlInteger& number) const {
    switch (number.state) {
    case XmlInteger::State::NotNumber:
    case XmlInteger::State::TooLarge:
    case XmlInteger::State::TooSmall:
        return unusableNumbers[size_t(number.value)];
    case XmlInteger::State::Ok:
        return QString::number(number.value);
    default:
        return {};
    }
}

// A binary search, so chapters must be ordered by firstVerse. With chapters starting at 0, 31, 31
// and 56, verse 31 finds the fourth as the first one after it and returns index 2, passing over
// the empty chapter at index 1.
int XmlBibleModel::chapterOfVerse(int verse) const {
    // the last chapter that starts at or before the verse (an empty one starts where the next does)
    const auto after = std::upper_bound(chapters.begin(), chapters.end(), verse,
                                        [](int v, const Chapter& c) { return v < c.firstVerse; });
    return int(after - chapters.begin()) - 1;
}

// Verse handles are made on request and returned by value, unlike those of books and chapters,
// which makeHandles stores in the model. The index runs through the whole document and is not
// checked here; VERS checks its own before calling.
TXMLVERSType XmlBibleModel::verseHandle(int verse) const {
    TXMLVERSType handle;
    handle.model_ = this;
    handle.index_ = verse;
    return handle;
}

namespace {

// The deuterocanonical books as these files number them, and their standard numbers.
struct Deuterocanonical {
    qint32 bnumber;
    int standard;
};
// The bnumbers 74 and 84 to 86 have no row here, so books that carry them are numbered after the
// standard list.
constexpr Deuterocanonical kDeuterocanonical[] = {
    {67, 68}, // Judith
    {68, 70}, // Wisdom
    {69, 67}, // Tobit
    {70, 71}, // Sirach
    {71, 72}, // Baruch
    {72, 77}, // 1 Maccabees
    {73, 78}, // 2 Maccabees
    {75, 69}, // Additions to Esther
    {76, 83}, // Prayer of Manasseh
    {77, 79}, // 3 Maccabees
    {78, 80}, // 4 Maccabees
    {79, 73}, // Letter of Jeremiah
    {80, 81}, // 1 Esdras
    {81, 82}, // 2 Esdras
    {82, 86}, // Odes
    {83, 85}, // Psalms of Solomon
    {87, 75}, // Susanna
    {88, 76}, // Bel and the Dragon
    {89, 84}, // Psalm 151
};

// The standard number of a deuterocanonical book; 0 for any other bnumber.
int standardNumberOfDeuterocanonical(qint32 bnumber) {
    for (const Deuterocanonical& book : kDeuterocanonical)
        if (book.bnumber == bnumber)
            return book.standard;
    // Zero can mean "not found" because no row maps to it; the caller uses the result directly as
    // a condition.
    return 0;
}

constexpr int kStandardBooks = 86;

} // namespace

// Gives books and chapters the numbers the program works with and leaves bnumber and cnumber as
// they were read. A bnumber from 1 to 66 is kept, a deuterocanonical one is translated by the
// table, and another whole number, 0 and negative ones included, goes after the standard list.
void XmlBibleModel::numberBooksAndChapters() {
    // The place in this list decides the number, so equal bnumbers share one: books with 90, 200
    // and 90 get 87, 88 and 87.
    std::vector<QString> numbersAfterList; // the bnumbers given 87, 88, ... in that order
    for (size_t b = 0; b < books.size(); ++b) {
        Book& book = books[b];
        const XmlInteger& n = book.bnumber;
        // The position in the file is the fallback and remains for a bnumber that is missing,
        // empty or not a whole number.
        book.number = int(b) + 1;
        book.numberAfterStandardList = false;
        QString other;
        if (n.state == XmlInteger::State::Ok) {
            if (n.value >= 1 && n.value <= 66)
                book.number = n.value;
            else if (const int standard = standardNumberOfDeuterocanonical(n.value))
                book.number = standard;
            else
                other = QString::number(n.value);
        } else if (n.state == XmlInteger::State::TooLarge ||
                   n.state == XmlInteger::State::TooSmall) {
            other = numberText(n); // a whole number all the same, only too long for 32 bits
        }
        // An empty text means that the number is settled already, by bnumber, table or position.
        if (!other.isEmpty()) {
            auto it = std::find(numbersAfterList.begin(), numbersAfterList.end(), other);
            if (it == numbersAfterList.end())
                it = numbersAfterList.insert(numbersAfterList.end(), other);
            book.number = kStandardBooks + 1 + int(it - numbersAfterList.begin());
            book.numberAfterStandardList = true;
        }
        for (int c = 0; c < book.chapterCount; ++c) {
            Chapter& chapter = chapters[size_t(book.firstChapter + c)];
            const XmlInteger& cn = chapter.cnumber;
            // A cnumber below 1 or not usable is replaced by the chapter's position in its book:
            // the third chapter with cnumber 0 becomes 3.
            chapter.number = cn.state == XmlInteger::State::Ok && cn.value >= 1 ? cn.value : c + 1;
        }
    }
}

// Must run after the lists are complete, since the handle lists take their sizes from them. The
// handles keep the address of this model, so it must not be copied or moved elsewhere afterwards;
// they would go on pointing at the old object.
void XmlBibleModel::makeHandles() {
    informationHandle.model_ = this;
    bookListHandle.model_ = this;
    bookHandles.resize(books.size());
    for (size_t i = 0; i < books.size(); ++i) {
        bookHandles[i].model_ = this;
        bookHandles[i].index_ = int(i);
    }
    chapterHandles.resize(chapters.size());
    for (size_t i = 0; i < chapters.size(); ++i) {
        chapterHandles[i].model_ = this;
        chapterHandles[i].index_ = int(i);
    }
}

ErrorText XmlBibleModel::bookPosition(int book) const {
    const QString& name = books[size_t(book)].bname;
    if (name.isEmpty())
        return ErrorText("XmlBookAt", {fileName, book + 1});
    return ErrorText("XmlNamedBookAt", {fileName, book + 1, name});
}

ErrorText XmlBibleModel::chapterPosition(int chapter) const {
    const Chapter& c = chapters[size_t(chapter)];
    // Chapter indices run through the whole document: index 52 in a book whose firstChapter is 50
    // is its third chapter.
    const int inBook = chapter - books[size_t(c.book)].firstChapter;
    return ErrorText("XmlChapterAt", {bookPosition(c.book), inBook + 1});
}

ErrorText XmlBibleModel::versePosition(int verse) const {
    const int chapter = chapterOfVerse(verse);
    const int inChapter = verse - chapters[size_t(chapter)].firstVerse;
    return ErrorText("XmlVerseAt", {chapterPosition(chapter), inChapter + 1});
}

// Returns the value of a usable number; in any other state it throws a Conversion error whose
// reason follows from the state. A line of 0 means that no line is known, and the message then
// gives the position alone.
qint32 XmlBibleModel::integerOrThrow(const XmlInteger& number, const ErrorValue& position,
                                     const char* attribute, int line) const {
    if (number.state == XmlInteger::State::Ok)
        return number.value;
    const QString name = QString::fromLatin1(attribute);
    ErrorText what;
    switch (number.state) {
    case XmlInteger::State::Missing:
        what = ErrorText("XmlNumberMissing", {name});
        break;
    case XmlInteger::State::Empty:
        what = ErrorText("XmlNumberEmpty", {name});
        break;
    case XmlInteger::State::NotNumber:
        what = ErrorText("XmlNumberNotWhole", {name, numberText(number)});
        break;
    case XmlInteger::State::TooLarge:
        what = ErrorText("XmlNumberTooLarge", {name, numberText(number)});
        break;
    case XmlInteger::State::TooSmall:
        what = ErrorText("XmlNumberTooSmall", {name, numberText(number)});
        break;
    case XmlInteger::State::Ok:
        break;
    }
    const ErrorValue where =
        line > 0 ? ErrorValue(ErrorText("PositionLine", {position, line})) : position;
    throw Error(ErrorKind::Conversion, ErrorText("At", {where, what}));
}

} // namespace korv

namespace {

// key names the message for a list of several items, keyOfOne the one for a list of one.
[[noreturn]] void throwNoItem(const ErrorValue& where, const char* key, int index, int count,
                              const char* keyOfOne) {
    // The index is shown counted from 1; it is widened first, so that adding 1 to the largest int
    // does not overflow.
    throw Error(ErrorKind::ListIndex,
                ErrorText(count == 1 ? keyOfOne : key, {where, qint64(index) + 1, count}));
}

} // namespace

std::shared_ptr<korv::XmlBibleModel> LoadXmlBibleDocument(const QString& path) {
    try {
        auto model = std::make_shared<XmlBibleModel>();
        model->fileName = QFileInfo(path).fileName();
        korv::parseXmlBibleFile(path, *model);
        model->numberBooksAndChapters();
        model->makeHandles();
        return model;
    } catch (const std::bad_alloc&) {
        // the bare name without QFileInfo, which would allocate again
        const QString name = QDir::fromNativeSeparators(path).section(u'/', -1);
        throw Error(ErrorKind::File, ErrorText("XmlNoMemory", {name}));
    }
}

// The root element's name is checked here and not in LoadXmlBibleDocument, so a model can load and
// still be refused.
std::shared_ptr<TXMLXMLBIBLEType> BindXMLBIBLE(std::shared_ptr<korv::XmlBibleModel> document) {
    if (!document)
        throw Error(ErrorKind::InterfaceNotSupported, ErrorText("XmlInterfaceNotSupported"));
    if (!document->rootIsXmlBible)
        throw Error(
            ErrorKind::InterfaceNotSupported,
            ErrorText("XmlNotXmlBible",
                      {document->fileName, korv::quotedForMessage(document->rootQualifiedName)}));
    return std::shared_ptr<TXMLXMLBIBLEType>(new TXMLXMLBIBLEType(std::move(document)));
}

// The root

QString TXMLXMLBIBLEType::version() const {
    return document_->version;
}
QString TXMLXMLBIBLEType::status() const {
    return document_->status;
}
QString TXMLXMLBIBLEType::biblename() const {
    return document_->biblename;
}
QString TXMLXMLBIBLEType::type() const {
    return document_->type;
}

// Converted on request, so an unusable revision fails here and not while loading.
int TXMLXMLBIBLEType::revision() const {
    return document_->integerOrThrow(document_->revision,
                                     QStringLiteral("%1, XMLBIBLE").arg(document_->fileName),
                                     "revision", 0);
}

const TXMLINFORMATIONType& TXMLXMLBIBLEType::INFORMATION() const {
    return document_->informationHandle;
}

const TXMLBIBLEBOOKTypeList& TXMLXMLBIBLEType::BIBLEBOOK() const {
    return document_->bookListHandle;
}

QString TXMLXMLBIBLEType::fileName() const {
    return document_->fileName;
}

// INFORMATION

QString TXMLINFORMATIONType::field(int which) const {
    // A document without INFORMATION reads as one whose fields are empty.
    if (!model_ || !model_->hasInformation)
        return {};
    // The index is the field's place in kInformationFields, which also supplies the name for the
    // message; the numbers in the getters below must follow that order.
    const korv::XmlInfoField& f = model_->information[size_t(which)];
    if (f.state == korv::XmlInfoField::State::NotSingleText)
        throw Error(ErrorKind::SingleTextNode,
                    ErrorText("XmlNotSingleText",
                              {model_->fileName,
                               QString::fromLatin1(korv::kInformationFields[size_t(which)])}));
    return f.text;
}

QString TXMLINFORMATIONType::title() const {
    return field(0);
}
QString TXMLINFORMATIONType::creator() const {
    return field(1);
}
QString TXMLINFORMATIONType::subject() const {
    return field(2);
}
QString TXMLINFORMATIONType::description() const {
    return field(3);
}
QString TXMLINFORMATIONType::format() const {
    return field(4);
}
QString TXMLINFORMATIONType::identifier() const {
    return field(5);
}
QString TXMLINFORMATIONType::language() const {
    return field(6);
}
QString TXMLINFORMATIONType::rights() const {
    return field(7);
}
QString TXMLINFORMATIONType::contributors() const {
    return field(8);
}
QString TXMLINFORMATIONType::publisher() const {
    return field(9);
}
QString TXMLINFORMATIONType::date() const {
    return field(10);
}
QString TXMLINFORMATIONType::type() const {
    return field(11);
}
QString TXMLINFORMATIONType::source() const {
    return field(12);
}
QString TXMLINFORMATIONType::coverage() const {
    return field(13);
}

// BIBLEBOOK collection

int TXMLBIBLEBOOKTypeList::count() const {
    return model_ ? int(model_->books.size()) : 0;
}

const TXMLBIBLEBOOKType& TXMLBIBLEBOOKTypeList::item(int index) const {
    const int n = count();
    if (index < 0 || index >= n)
        throwNoItem(model_ ? model_->fileName : QString(), "XmlNoBook", index, n, "XmlNoBookOfOne");
    return model_->bookHandles[size_t(index)];
}

// BIBLEBOOK

int TXMLBIBLEBOOKType::count() const {
    return model_->books[size_t(index_)].chapterCount;
}

// The number as the file gives it, while bookNumber is the standard one: for a bnumber of 67 this
// returns 67 and bookNumber returns 68.
int TXMLBIBLEBOOKType::bnumber() const {
    const auto& b = model_->books[size_t(index_)];
    if (b.bnumber.state == XmlInteger::State::Ok)
        return b.bnumber.value;
    return model_->integerOrThrow(b.bnumber, model_->bookPosition(index_), "bnumber", b.line);
}

int TXMLBIBLEBOOKType::bookNumber() const {
    return model_->books[size_t(index_)].number;
}

bool TXMLBIBLEBOOKType::numberedAfterStandardList() const {
    return model_->books[size_t(index_)].numberAfterStandardList;
}

QString TXMLBIBLEBOOKType::bnumberText() const {
    const XmlInteger& n = model_->books[size_t(index_)].bnumber;
    return model_->numberText(n);
}

QString TXMLBIBLEBOOKType::bname() const {
    return model_->books[size_t(index_)].bname;
}
QString TXMLBIBLEBOOKType::bsname() const {
    return model_->books[size_t(index_)].bsname;
}

const TXMLCHAPTERType& TXMLBIBLEBOOKType::CHAPTER(int index) const {
    const auto& b = model_->books[size_t(index_)];
    if (index < 0 || index >= b.chapterCount)
        throwNoItem(model_->bookPosition(index_), "XmlNoChapter", index, b.chapterCount,
                    "XmlNoChapterOfOne");
    // The index within the book becomes one into the document's chapter list by adding
    // firstChapter.
    return model_->chapterHandles[size_t(b.firstChapter + index)];
}

// CHAPTER

int TXMLCHAPTERType::count() const {
    return model_->chapters[size_t(index_)].verseCount;
}

int TXMLCHAPTERType::cnumber() const {
    const auto& c = model_->chapters[size_t(index_)];
    if (c.cnumber.state == XmlInteger::State::Ok)
        return c.cnumber.value;
    return model_->integerOrThrow(c.cnumber, model_->chapterPosition(index_), "cnumber", c.line);
}

int TXMLCHAPTERType::chapterNumber() const {
    return model_->chapters[size_t(index_)].number;
}

TXMLVERSType TXMLCHAPTERType::VERS(int index) const {
    const auto& c = model_->chapters[size_t(index_)];
    if (index < 0 || index >= c.verseCount)
        throwNoItem(model_->chapterPosition(index_), "XmlNoVerse", index, c.verseCount,
                    "XmlNoVerseOfOne");
    return model_->verseHandle(c.firstVerse + index);
}

// VERS

int TXMLVERSType::vnumber() const {
    const auto& v = model_->verses[size_t(index_)];
    if (v.vnumber.state == XmlInteger::State::Ok) // the position text is only made for a message
        return v.vnumber.value;
    return model_->integerOrThrow(v.vnumber, model_->versePosition(index_), "vnumber", v.line);
}

QString TXMLVERSType::text() const {
    const auto& v = model_->verses[size_t(index_)];
    const std::string_view text = model_->texts.view(v.text);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Places each book's name at its number less one. Books numbered 1 and 40 give a list of 40
// entries with 38 empty ones between them.
QStringList BookNamesByNumber(const TXMLXMLBIBLEType& bible) {
    const TXMLBIBLEBOOKTypeList& books = bible.BIBLEBOOK();
    QStringList names;
    // Kept apart from the names because a name may itself be empty: the first book with a number
    // settles its entry, even with an empty name.
    std::vector<bool> named;
    for (int b = 0; b < books.count(); ++b) {
        const TXMLBIBLEBOOKType& book = books.item(b);
        const qsizetype index = book.bookNumber() - 1;
        if (index >= names.size()) {
            names.resize(index + 1);
            named.resize(size_t(index) + 1, false);
        }
        if (!named[size_t(index)]) {
            names[index] = book.bname();
            named[size_t(index)] = true;
        }
    }
    return names;
}
