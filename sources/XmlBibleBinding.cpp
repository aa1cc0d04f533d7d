/*
 * Loads an XML bible into one model, decides which standard book each BIBLEBOOK element is, and
 * serves the result through handles. The numbering weighs a book's bnumber against its name and
 * short name and notes in decisions where it had to choose, for a caller to show. The steps run in
 * a fixed order: parse, number, make handles. Handles carry a plain pointer to the model, so they
 * are valid only while it lives. A negative bnumber or cnumber already fails the load, while a
 * verse number that cannot be used fails when it is read. Verse texts may be left out of the
 * model, and VERS then refuses.
 */
#include "sources/XmlBibleBinding.h"

#include "sources/TextDecoding.h"

#include "sources/TextFile.h"

#include "sources/BookIdentification.h"
#include "sources/BookNames.h"

#include "base/Errors.h"
#include "sources/XmlBibleModel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

using korv::Error;
using korv::ErrorKind;
using korv::ErrorText;
using korv::ErrorValue;
using korv::XmlBibleModel;
using korv::XmlInteger;
using namespace Qt::StringLiterals;

namespace korv {

// Reads the usual value in one quick pass and leaves the rest to the general path below, which
// also accepts outer blanks and a sign. It does not throw: a text that is no 32-bit number is
// stored in unusable, and value becomes its index there for numberText. So unusable must be the
// vector of the model the number belongs to.
XmlInteger XmlInteger::parse(const char* text, qsizetype length, std::vector<QString>& unusable) {
    XmlInteger result;
    if (length > 0 && length <= 9) {
        // the usual value: digits only, no more than nine of them (so below 2^31)
        qint32 value = 0;
        qsizetype i = 0;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + (text[i] - '0');
        // True when the quick loop met digits alone. For "12a" it stopped at index 2, and the
        // general path starts again from the beginning.
        if (i == length) {
            result.state = State::Ok;
            result.value = value;
            return result;
        }
    }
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
    // False for a sign with nothing behind it, which makes "-" a NotNumber.
    bool digits = pos < end;
    qint64 magnitude = 0;
    bool overflow = false;
    for (qsizetype i = pos; i < end && digits; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            digits = false;
            break;
        }
        // Once too large, the magnitude is left alone so that it cannot overflow 64 bits, yet the
        // characters are still checked: one letter further on makes the whole text NotNumber.
        if (!overflow) {
            magnitude = magnitude * 10 + (c - '0');
            // Allows 2147483648, which is valid with a minus in front; without one it is caught as
            // TooLarge by the comparison of value below.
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
    result.value = qint32(unusable.size());
    unusable.push_back(QString::fromUtf8(text + begin, end - begin));
    return result;
}

// Stores the text in the last block that has room and describes it by block, offset and length,
// which stay right when more blocks follow. A text that does not fit into what is left opens a new
// block, at least 1 MiB and larger for a longer text, so appending does not make a block grow.
XmlTextPool::Ref XmlTextPool::add(std::string_view text) {
    constexpr size_t kBlock = size_t(1) << 20;
    if (text.size() > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
        if (blocks_.size() >= std::numeric_limits<quint32>::max())
            throw std::bad_alloc();
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlock, text.size()));
        // Counts the capacity reserved, not the bytes in use, and the string may reserve more than
        // was asked for.
        held_ += qsizetype(blocks_.back().capacity());
    }
    std::string& block = blocks_.back();
    const Ref ref{quint32(blocks_.size() - 1), quint32(block.size()), quint32(text.size())};
    block.append(text);
    return ref;
}

// For the three unusable states, value is an index into unusableNumbers, so it must not be printed
// as a number. Missing and Empty give an empty string.
QString XmlBibleModel::numberText(const XmlInteger& number) const {
    switch (number.state) {
    case XmlInteger::State::NotNumber:
    case XmlInteger::State::TooLarge:
    case XmlInteger::State::TooSmall:
        return unusableNumbers[size_t(number.value)];
    case XmlInteger::State::Ok:
    // An Implied number holds its value just as an Ok one does.
    case XmlInteger::State::Implied:
        return QString::number(number.value);
    default:
        return {};
    }
}

// Relies on chapters being ordered by firstVerse. For starts of 0, 10, 10 and 25, verse 10 belongs
// to index 2, since the chapter at index 1 has no verses.
int XmlBibleModel::chapterOfVerse(int verse) const {
    // the last chapter that starts at or before the verse (an empty one starts where the next does)
    const auto after = std::upper_bound(chapters.begin(), chapters.end(), verse,
                                        [](int v, const Chapter& c) { return v < c.firstVerse; });
    return int(after - chapters.begin()) - 1;
}

// Makes a handle without checking the index; VERS has checked it and has made sure that the verses
// are held.
BoundXmlVerse XmlBibleModel::verseHandle(int verse) const {
    BoundXmlVerse handle;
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
// Rows for 74 and 84 to 86 are absent. A book with such a bnumber is placed by its name if that
// names one deuterocanonical book, else after the standard list.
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
    return 0;
}

// The last standard number; books outside the list are counted from 87.
constexpr int kStandardBooks = 86;

} // namespace

namespace {

// The standard book (67 to 86) a book's name or short name names, when it names exactly one.
int deuterocanonicalNamed(const XmlBibleModel::Book& book) {
    // The name is asked before the short name. One that fits several books, or one of the first
    // 66, decides nothing here, and the search goes on to the short name.
    for (const QString* name : {&book.bname, &book.bsname}) {
        const QList<int> named = standardBooksNamed(*name);
        if (named.size() == 1 && named.first() > 66)
            return named.first();
    }
    return 0;
}

// The standard books a book's name or short name names, the name first.
QList<int> booksNamed(const XmlBibleModel::Book& book) {
    // The order matters: numberBooksAndChapters takes the first of these that is still free. A
    // book found by both names is listed once.
    QList<int> named = standardBooksNamed(book.bname);
    for (const int other : standardBooksNamed(book.bsname))
        if (!named.contains(other))
            named.append(other);
    return named;
}

// What makes two BIBLEBOOK elements one book: the same name (or, without one, the same
// short name), compared as book names are.
QString identityOf(const XmlBibleModel::Book& book) {
    const QString name = bookNameKey(book.bname);
    // The control character in front keeps short names apart from names: a book with only the
    // short name "Ex" is not the same as one with the name "Ex". It also means that the result is
    // never empty, even for a book with neither, which the search for a keeper relies on.
    return name.isEmpty() ? u"\x1f"_s + bookNameKey(book.bsname) : name;
}

// The English standard name of a book, for the log.
QString standardName(int number) {
    // The entries are indexed from 0, so book 1 is entry 0; a number outside 1 to 86 is shown as
    // digits.
    return number >= 1 && number <= 86 ? nameOfEntry(standardBookEntries()[number - 1])
                                       : QString::number(number);
}

} // namespace

// Names a book in a message by the best it has: its name, else its short name, else its position
// counted from 1.
ErrorValue XmlBibleModel::bookLabel(int book) const {
    const Book& b = books[size_t(book)];
    if (!b.bname.isEmpty())
        return u"\"%1\""_s.arg(b.bname);
    if (!b.bsname.isEmpty())
        return u"\"%1\""_s.arg(b.bsname);
    return ErrorText("XmlBookUnnamed", {book + 1});
}

// Throws for a negative number and returns for everything else, including a missing or unreadable
// one, which callers deal with themselves. "-0" was parsed as 0 and passes.
void XmlBibleModel::refuseNegative(const XmlInteger& number, const ErrorValue& position,
                                   const char* attribute, int line) const {
    // TooSmall arises only for a number with a minus, so it counts as negative although its value
    // is no more than an index.
    const bool negative = (number.state == XmlInteger::State::Ok && number.value < 0) ||
                          number.state == XmlInteger::State::TooSmall;
    if (!negative)
        return;
    const ErrorValue where =
        line > 0 ? ErrorValue(ErrorText("PositionLine", {position, line})) : position;
    throw Error(
        ErrorKind::Conversion,
        ErrorText("At", {where, ErrorText("XmlNumberNegative",
                                          {QString::fromLatin1(attribute), numberText(number)})}));
}

// Works in passes over the books because a number can be given away only when the claims of the
// whole file are known. Claims come from bnumber, rivals for one number are separated by name, and
// books left without a number are placed last. The claims and losses are kept in vectors parallel
// to books; bnumber itself is not changed.
void XmlBibleModel::numberBooksAndChapters() {
    decisions.clear();
    const size_t count = books.size();
    // 1. The number each book's bnumber claims; 0 where it claims none.
    std::vector<int> claimed(count, 0);
    std::vector<ErrorText> noNumber(count); // why a book has no number to claim
    for (size_t b = 0; b < count; ++b) {
        Book& book = books[b];
        const XmlInteger& n = book.bnumber;
        // Comes first, so that the branches below need not consider numbers under zero.
        refuseNegative(n, bookPosition(int(b)), "bnumber", book.line);
        book.numberAfterStandardList = false;
        if (n.state == XmlInteger::State::Ok && n.value >= 1 && n.value <= 66) {
            claimed[b] = n.value;
        } else if ((n.state == XmlInteger::State::Ok && n.value > 66) ||
                   n.state == XmlInteger::State::TooLarge) {
            // A TooLarge number must not reach the table, because its value is an index and not
            // the number.
            const int table =
                n.state == XmlInteger::State::Ok ? standardNumberOfDeuterocanonical(n.value) : 0;
            const int named = deuterocanonicalNamed(book);
            // Where table and name disagree, the name wins: bnumber 67 stands for 68 in the table,
            // but a book whose name means 67 alone claims 67, and the choice is noted.
            if (named && table && named != table) {
                claimed[b] = named;
                decisions.push_back({ErrorText("XmlBookNameOverNumber",
                                               {bookLabel(int(b)), numberText(n),
                                                standardName(table), standardName(named), named}),
                                     named, book.line});
            } else if (table) {
                // The name agrees or says nothing definite, so there is no choice to note.
                claimed[b] = table;
            } else if (named) {
                // The table has no row for this number, for instance 74, but the name points to
                // one deuterocanonical book.
                claimed[b] = named;
                decisions.push_back({ErrorText("XmlBookNumberUnknownNamed",
                                               {bookLabel(int(b)), numberText(n), named}),
                                     named, book.line});
            }
            // else: a number the standard list lacks, numbered after it below
        } else if (n.state == XmlInteger::State::Ok) {
            // 0: no book is numbered 0 (the bible's own rows are), numbered after the list
        } else {
            const QString attribute = u"bnumber"_s;
            switch (n.state) {
            case XmlInteger::State::Missing:
                noNumber[b] = ErrorText("XmlNumberMissing", {attribute});
                break;
            case XmlInteger::State::Empty:
                noNumber[b] = ErrorText("XmlNumberEmpty", {attribute});
                break;
            default:
                noNumber[b] = ErrorText("XmlNumberNotWhole", {attribute, numberText(n)});
                break;
            }
        }
    }

    // 2. A number claimed by books of different names: the first book whose name names that
    // number keeps it (else the first); the others are found by their names below.
    std::map<int, QString> keeperOf; // number -> identity of the book that keeps it
    std::map<int, int> firstOf;      // number -> the first book that kept it
    for (size_t b = 0; b < count; ++b) {
        const int number = claimed[b];
        // A number is decided once, at the first book that claims it.
        if (number == 0 || keeperOf.count(number))
            continue;
        QString keeper;
        int first = -1;
        // Starting at b is enough: an earlier book with the same claim would have had the number
        // decided already. If two books claim 2 and only the second has a name that names book 2,
        // the second keeps it and the first has to look elsewhere.
        for (size_t o = b; o < count; ++o) {
            if (claimed[o] != number)
                continue;
            if (first < 0)
                first = int(o);
            if (booksNamed(books[o]).contains(number)) {
                keeper = identityOf(books[o]);
                first = int(o);
                break;
            }
        }
        // Still null when none of the claimants names the number; then the first of them keeps it.
        if (keeper.isNull())
            keeper = identityOf(books[size_t(first)]);
        keeperOf[number] = keeper;
        // This book stands for the keeper when other names are compared with it and when a message
        // says who has the number.
        firstOf[number] = first;
    }
    std::vector<int> displaced(count, 0); // the number a book lost to another book
    for (size_t b = 0; b < count; ++b) {
        // a book of another name that names the same book too ("Ex", "Exodus") is that book
        if (claimed[b] != 0 && identityOf(books[b]) != keeperOf[claimed[b]] &&
            !(booksNamed(books[b]).contains(claimed[b]) &&
              booksNamed(books[size_t(firstOf[claimed[b]])]).contains(claimed[b]))) {
            // Remembers the lost number for the message and marks the book, so that the last pass
            // looks for it by name and not by its bnumber.
            displaced[b] = claimed[b];
            claimed[b] = 0;
        }
    }

    // 3. The numbers every book keeps are taken; a book without one is found by its name
    // when that book is not in the file yet, else numbered after the standard list.
    std::set<int> taken;
    // Collected before any book is placed by name, so that an early book without a number cannot
    // take one that a later book rightly keeps.
    for (size_t b = 0; b < count; ++b)
        if (claimed[b] != 0)
            taken.insert(claimed[b]);
    std::map<QString, int> afterList;   // bnumber text or identity -> 87, 88, ...
    std::map<QString, int> foundByName; // identity -> the number its name found
    int nextAfterList = kStandardBooks + 1;
    // The same key gets the same number again, and a new key gets the next one. Callers put "#"
    // before a bnumber and "@" before an identity, so a book named "90" does not share a number
    // with one whose bnumber is 90.
    const auto numberAfterList = [&](const QString& key) {
        auto it = afterList.find(key);
        if (it == afterList.end())
            it = afterList.emplace(key, nextAfterList++).first;
        return it->second;
    };
    for (size_t b = 0; b < count; ++b) {
        Book& book = books[b];
        if (claimed[b] != 0) {
            book.number = claimed[b];
            continue;
        }
        const XmlInteger& n = book.bnumber;
        const bool wholeNumber =
            n.state == XmlInteger::State::Ok || n.state == XmlInteger::State::TooLarge;
        // A displaced book also has a whole number, but one that belongs to another book, so it
        // must go on to the search by name.
        if (wholeNumber && displaced[b] == 0) {
            // a number the standard list has no book for (or 0): after the list, one per number
            book.number = numberAfterList(u"#"_s + numberText(n));
            // Set for books placed by their own bnumber. One that lands after the list by its
            // identity keeps false, and its decision tells of it.
            book.numberAfterStandardList = true;
            continue;
        }
        const QString identity = identityOf(book);
        int number = 0;
        if (auto it = foundByName.find(identity); it != foundByName.end()) {
            number = it->second; // a second element of a book placed already
        } else {
            // Takes the first book its names allow that is not yet in the file. If they are all
            // taken, or there are none, number stays 0 and the book goes after the list.
            for (const int named : booksNamed(book)) {
                if (!taken.count(named)) {
                    number = named;
                    break;
                }
            }
            // Must be noted before number is replaced, since the choice of message below depends
            // on it.
            const bool byName = number != 0;
            if (!byName)
                number = numberAfterList(u"@"_s + identity);
            // Keeps a later book of another identity from finding the same number, while
            // foundByName lets a further element of this book reuse it.
            taken.insert(number);
            foundByName.emplace(identity, number);
            ErrorText why;
            // A displaced book is told which number it lost and to whom; otherwise the reason
            // noted in the first pass explains why there was no number.
            if (displaced[b] != 0)
                why = ErrorText(
                    byName ? "XmlBookNumberTaken" : "XmlBookNumberTakenAfterList",
                    {displaced[b], bookLabel(firstOf[displaced[b]]), bookLabel(int(b)), number});
            else
                why = ErrorText(byName ? "XmlBookFoundByName" : "XmlBookAfterListUnnamed",
                                {bookLabel(int(b)), noNumber[b], number});
            decisions.push_back({why, number, book.line});
        }
        book.number = number; // its decision says where it went
    }

    // 4. Chapters: cnumber as given (0 stays 0); without a whole number the chapter after the
    // one before it in its element. A chapter given twice in one book is noted.
    for (size_t b = 0; b < count; ++b) {
        Book& book = books[b];
        // Created anew for each BIBLEBOOK element, as is before, so counting starts again with it.
        std::map<int, int> chapterAt; // chapter number -> the first chapter of this element
        int before = 0;
        for (int c = 0; c < book.chapterCount; ++c) {
            const int index = book.firstChapter + c;
            Chapter& chapter = chapters[size_t(index)];
            const XmlInteger& cn = chapter.cnumber;
            refuseNegative(cn, chapterPosition(index), "cnumber", chapter.line);
            // With cnumbers 1, none, 5 and none, the chapters become 1, 2, 5 and 6; a first
            // chapter without one becomes 1. At the largest int the count stays where it is and
            // does not overflow.
            if (cn.state == XmlInteger::State::Ok)
                chapter.number = cn.value;
            else
                chapter.number = before < std::numeric_limits<int>::max() ? before + 1 : before;
            before = chapter.number;
            // emplace leaves an existing entry alone, so a third chapter with the same number is
            // also reported against the first. The chapters keep their number; the repetition is
            // just noted.
            const auto [at, first] = chapterAt.emplace(chapter.number, index);
            if (!first) {
                const Chapter& earlier = chapters[size_t(at->second)];
                decisions.push_back(
                    {ErrorText("XmlChapterTwice",
                               {bookLabel(int(b)), chapter.number, earlier.line, chapter.line}),
                     book.number, chapter.line});
            }
        }
    }
}

// Needs the final book and chapter lists, whose sizes and indices it takes over. As the handles
// store this model's address, the model has to stay where it is from here on.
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
    // The index counts chapters through the whole document, so the book's first one is subtracted:
    // 52 less 50 gives 2, shown as chapter position 3.
    const int inBook = chapter - books[size_t(c.book)].firstChapter;
    return ErrorText("XmlChapterAt", {bookPosition(c.book), inBook + 1});
}

ErrorText XmlBibleModel::versePosition(int verse) const {
    const int chapter = chapterOfVerse(verse);
    // Finds the chapter by search first; callers who know it already use versePositionIn directly.
    return versePositionIn(chapter, verse - chapters[size_t(chapter)].firstVerse);
}

ErrorText XmlBibleModel::versePositionIn(int chapter, int inChapter) const {
    return ErrorText("XmlVerseAt", {chapterPosition(chapter), inChapter + 1});
}

// Takes the verse and its place as arguments and reads neither from the verses list, so it also
// serves a verse that is not stored there.
qint32 XmlBibleModel::verseNumber(const Verse& v, int chapter, int inChapter) const {
    if ((v.vnumber.state == XmlInteger::State::Ok && v.vnumber.value >= 0) ||
        v.vnumber.state == XmlInteger::State::Implied) // the position text is made for a message
        return v.vnumber.value;
    const ErrorText position = versePositionIn(chapter, inChapter);
    // Has to come before integerOrThrow, which would return -3 as a usable value and would report
    // a very small number as out of range instead of negative.
    refuseNegative(v.vnumber, position, "vnumber", v.line);
    return integerOrThrow(v.vnumber, position, "vnumber", v.line);
}

// Returns Ok and Implied values and throws a Conversion error for the rest, with the reason chosen
// by state. It does not refuse negative values; where they are not allowed, refuseNegative is
// called first.
qint32 XmlBibleModel::integerOrThrow(const XmlInteger& number, const ErrorValue& position,
                                     const char* attribute, int line) const {
    if (number.state == XmlInteger::State::Ok || number.state == XmlInteger::State::Implied)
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
    case XmlInteger::State::Implied:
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
    // Shows the index counted from 1, widened beforehand so that the largest int can be raised by
    // one.
    throw Error(ErrorKind::ListIndex,
                ErrorText(count == 1 ? keyOfOne : key, {where, qint64(index) + 1, count}));
}

} // namespace

std::shared_ptr<korv::XmlBibleModel> LoadXmlBibleDocument(const QString& path) {
    // The largest possible limit stands for loading without a bound on the text held.
    return LoadXmlBibleDocument(path, std::numeric_limits<qsizetype>::max());
}

std::shared_ptr<korv::XmlBibleModel> LoadXmlBibleDocument(const QString& path,
                                                          qsizetype heldTextLimit) {
    try {
        auto model = std::make_shared<XmlBibleModel>();
        // The limit and versesHeld are set before parsing, because the parser is given the model
        // and fills it.
        model->heldTextLimit = heldTextLimit;
        model->versesHeld = heldTextLimit > 0; // 0: none held, not even an empty one
        model->fileName = QFileInfo(path).fileName();
        korv::parseXmlBibleFile(path, *model);
        // Can throw for a negative number; the model is then released and the caller gets nothing
        // half finished.
        model->numberBooksAndChapters();
        model->makeHandles();
        return model;
    } catch (const std::bad_alloc&) {
        // the bare name without QFileInfo, which would allocate again
        const QString name = QDir::fromNativeSeparators(path).section(u'/', -1);
        throw Error(ErrorKind::File, ErrorText("XmlNoMemory", {name}));
    }
}

// Refuses a null document and one whose root is not XMLBIBLE; otherwise the binding takes its
// share in the model, which keeps the handles reached through it valid.
std::shared_ptr<BoundXmlBible> BindXmlBible(std::shared_ptr<korv::XmlBibleModel> document) {
    if (!document)
        throw Error(ErrorKind::InterfaceNotSupported, ErrorText("XmlInterfaceNotSupported"));
    if (!document->rootIsXmlBible)
        throw Error(
            ErrorKind::InterfaceNotSupported,
            ErrorText("XmlNotXmlBible",
                      {document->fileName, korv::quotedForMessage(document->rootQualifiedName)}));
    return std::shared_ptr<BoundXmlBible>(new BoundXmlBible(std::move(document)));
}

// The root

QString BoundXmlBible::version() const {
    return document_->version;
}
QString BoundXmlBible::status() const {
    return document_->status;
}
QString BoundXmlBible::biblename() const {
    return document_->biblename;
}
QString BoundXmlBible::type() const {
    return document_->type;
}

int BoundXmlBible::revision() const {
    // Read on request, so an unusable revision does not keep the bible from loading. A negative
    // one is returned as it is.
    return document_->integerOrThrow(document_->revision,
                                     QStringLiteral("%1, XMLBIBLE").arg(document_->fileName),
                                     "revision", 0);
}

const BoundXmlInformation& BoundXmlBible::INFORMATION() const {
    return document_->informationHandle;
}

const std::vector<XmlBibleDecision>& BoundXmlBible::decisions() const {
    return document_->decisions;
}

// Worth asking before VERS, which throws when this is false; the chapters' verse counts can be
// read either way.
bool BoundXmlBible::versesHeld() const {
    return document_->versesHeld;
}

qint64 BoundXmlBible::verseTotal() const {
    return document_->verseTotal;
}

const BoundXmlBooks& BoundXmlBible::BIBLEBOOK() const {
    return document_->bookListHandle;
}

QString BoundXmlBible::fileName() const {
    return document_->fileName;
}

// INFORMATION

QString BoundXmlInformation::field(int which) const {
    // No INFORMATION element gives empty fields, not an error.
    if (!model_ || !model_->hasInformation)
        return {};
    // The getters below pass the field's place in kInformationFields, so changing that order means
    // changing their numbers too. A field with mixed content throws when it is asked for and does
    // not affect the others.
    const korv::XmlInfoField& f = model_->information[size_t(which)];
    if (f.state == korv::XmlInfoField::State::NotSingleText)
        throw Error(ErrorKind::SingleTextNode,
                    ErrorText("XmlNotSingleText",
                              {model_->fileName,
                               QString::fromLatin1(korv::kInformationFields[size_t(which)])}));
    return f.text;
}

QString BoundXmlInformation::title() const {
    return field(0);
}
QString BoundXmlInformation::creator() const {
    return field(1);
}
QString BoundXmlInformation::subject() const {
    return field(2);
}
QString BoundXmlInformation::description() const {
    return field(3);
}
QString BoundXmlInformation::format() const {
    return field(4);
}
QString BoundXmlInformation::identifier() const {
    return field(5);
}
QString BoundXmlInformation::language() const {
    return field(6);
}
QString BoundXmlInformation::rights() const {
    return field(7);
}
QString BoundXmlInformation::contributors() const {
    return field(8);
}
QString BoundXmlInformation::publisher() const {
    return field(9);
}
QString BoundXmlInformation::date() const {
    return field(10);
}
QString BoundXmlInformation::type() const {
    return field(11);
}
QString BoundXmlInformation::source() const {
    return field(12);
}
QString BoundXmlInformation::coverage() const {
    return field(13);
}

// BIBLEBOOK collection

int BoundXmlBooks::count() const {
    // A list without a model counts as empty, so item then throws ListIndex and does not reach the
    // missing model.
    return model_ ? int(model_->books.size()) : 0;
}

const BoundXmlBook& BoundXmlBooks::item(int index) const {
    const int n = count();
    if (index < 0 || index >= n)
        throwNoItem(model_ ? model_->fileName : QString(), "XmlNoBook", index, n, "XmlNoBookOfOne");
    return model_->bookHandles[size_t(index)];
}

// BIBLEBOOK

int BoundXmlBook::count() const {
    return model_->books[size_t(index_)].chapterCount;
}

// Gives the file's own number and throws if there is none; bookNumber gives the one decided while
// loading, which can differ and exists in either case.
int BoundXmlBook::bnumber() const {
    const auto& b = model_->books[size_t(index_)];
    if (b.bnumber.state == XmlInteger::State::Ok)
        return b.bnumber.value;
    return model_->integerOrThrow(b.bnumber, model_->bookPosition(index_), "bnumber", b.line);
}

int BoundXmlBook::bookNumber() const {
    return model_->books[size_t(index_)].number;
}

bool BoundXmlBook::numberedAfterStandardList() const {
    return model_->books[size_t(index_)].numberAfterStandardList;
}

QString BoundXmlBook::bnumberText() const {
    const XmlInteger& n = model_->books[size_t(index_)].bnumber;
    return model_->numberText(n);
}

QString BoundXmlBook::bname() const {
    return model_->books[size_t(index_)].bname;
}
QString BoundXmlBook::bsname() const {
    return model_->books[size_t(index_)].bsname;
}

const BoundXmlChapter& BoundXmlBook::CHAPTER(int index) const {
    const auto& b = model_->books[size_t(index_)];
    if (index < 0 || index >= b.chapterCount)
        throwNoItem(model_->bookPosition(index_), "XmlNoChapter", index, b.chapterCount,
                    "XmlNoChapterOfOne");
    // The book's chapters lie together in the document's list from firstChapter on.
    return model_->chapterHandles[size_t(b.firstChapter + index)];
}

// CHAPTER

int BoundXmlChapter::count() const {
    return model_->chapters[size_t(index_)].verseCount;
}

int BoundXmlChapter::cnumber() const {
    const auto& c = model_->chapters[size_t(index_)];
    if (c.cnumber.state == XmlInteger::State::Ok)
        return c.cnumber.value;
    return model_->integerOrThrow(c.cnumber, model_->chapterPosition(index_), "cnumber", c.line);
}

// Set while loading even where cnumber would throw, so it suits callers that need a number for
// each chapter.
int BoundXmlChapter::chapterNumber() const {
    return model_->chapters[size_t(index_)].number;
}

BoundXmlVerse BoundXmlChapter::VERS(int index) const {
    const auto& c = model_->chapters[size_t(index_)];
    if (index < 0 || index >= c.verseCount)
        throwNoItem(model_->chapterPosition(index_), "XmlNoVerse", index, c.verseCount,
                    "XmlNoVerseOfOne");
    // Tested after the index, so a wrong index is reported as such even when the verses are not
    // held. Without this stop, the handle would read from a list that may not contain the verse.
    if (!model_->versesHeld) // a large bible's verses are read from its file by the run
        throw Error(ErrorKind::Xml, ErrorText("XmlNotLoaded", {model_->fileName}));
    return model_->verseHandle(c.firstVerse + index);
}

// VERS

int BoundXmlVerse::vnumber() const {
    const auto& v = model_->verses[size_t(index_)];
    if ((v.vnumber.state == XmlInteger::State::Ok && v.vnumber.value >= 0) ||
        v.vnumber.state == XmlInteger::State::Implied)
        return v.vnumber.value;
    // The chapter is searched for only here, where a message needs the position; a usable number
    // has returned already.
    const int chapter = model_->chapterOfVerse(index_);
    return model_->verseNumber(v, chapter, index_ - model_->chapters[size_t(chapter)].firstVerse);
}

int BoundXmlVerse::lastVerse() const {
    const auto& v = model_->verses[size_t(index_)];
    return v.lastVerse;
}

QString BoundXmlVerse::text() const {
    const auto& v = model_->verses[size_t(index_)];
    const std::string_view text = model_->texts.view(v.text);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Gives a view into the model's text pool without a copy, so it must not be used after the model
// is gone.
std::string_view BoundXmlVerse::utf8Text() const {
    return model_->texts.view(model_->verses[size_t(index_)].text);
}

// Decodes into the caller's string, so that one string can serve a loop over many verses.
void BoundXmlVerse::textInto(QString& into) const {
    const auto& v = model_->verses[size_t(index_)];
    const std::string_view text = model_->texts.view(v.text);
    korv::decodeUtf8Into(QByteArrayView(text.data(), qsizetype(text.size())), into,
                         korv::LeadingMark::Dropped);
}

// The entry for book n is at n - 1, and numbers without a book leave empty entries: a file with
// books 1 and 87 gives 87 entries.
QStringList BookNamesByNumber(const BoundXmlBible& bible) {
    const BoundXmlBooks& books = bible.BIBLEBOOK();
    QStringList names;
    std::vector<bool> named;
    for (int b = 0; b < books.count(); ++b) {
        const BoundXmlBook& book = books.item(b);
        const qsizetype index = book.bookNumber() - 1;
        if (index >= names.size()) {
            names.resize(index + 1);
            named.resize(size_t(index) + 1, false);
        }
        // The first book with a number decides, even if its name is empty, which the name alone
        // could not tell from a gap.
        if (!named[size_t(index)]) {
            names[index] = book.bname();
            named[size_t(index)] = true;
        }
    }
    return names;
}
