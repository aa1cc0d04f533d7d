/*
 * Collects what a markup reader finds: bookFor turns a code into an index into the books, and
 * addVerse stores verses that refer to their book by that index. Verses are held until their texts
 * pass a byte limit; after that only the last one stays, so that a further part can still join it,
 * while the count goes on. A caller can also drain the held verses between reads with takeVerses.
 * The free functions parse verse numbers, recognise codes of extra matter and run a stream to its
 * end.
 */
#include "sources/MarkupBible.h"

#include "sources/BookIdentification.h"
#include "sources/VerseReservation.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

constexpr qsizetype kShortCode = 16; // the codes of the books are shorter

bool isAscii(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool sameCode(QStringView a, const char* b) {
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// On failure number is left untouched. "3a-4" gives first 3, part true and last 4; whatever
// follows the parsed piece is ignored.
bool parseVerseNumber(QStringView text, VerseNumber& number) {
    text = text.trimmed();
    // at most nine digits, whose value is summed on the way (no overflow)
    const auto digits = [&](qsizetype from, int& value) {
        // Returns the position after the last digit, so a result equal to from means that no digit
        // was there.
        qsizetype at = from;
        value = 0;
        while (at < text.size() && at - from < 9 && text[at] >= u'0' && text[at] <= u'9')
            value = value * 10 + (text[at++].unicode() - u'0');
        return at;
    };
    int first = 0;
    const qsizetype end = digits(0, first);
    if (end == 0)
        return false;
    number = {};
    number.first = first;
    number.last = number.first;
    qsizetype at = end;
    if (at < text.size() && text[at].isLetter()) {
        number.part = true;
        ++at;
    }
    if (at < text.size() && (text[at] == u'-' || text[at] == u'\u2013')) {
        int last = 0;
        const qsizetype lastEnd = digits(at + 1, last);
        // A range counts only with a digit after the dash and an end above its start: "3-" and
        // "5-3" both keep last equal to first.
        if (lastEnd > at + 1 && last > number.first)
            number.last = last;
    }
    return true;
}

bool isPeripheralBookCode(QStringView code) {
    static constexpr std::array<const char*, 8> kPeripheral = {"FRT", "BAK", "OTH", "INT",
                                                               "CNC", "GLO", "TDX", "NDX"};
    for (const char* peripheral : kPeripheral) {
        if (sameCode(code, peripheral))
            return true;
    }
    // XXA to XXG: extra matter
    return code.size() == 3 && code.first(2).compare(u"XX"_s, Qt::CaseInsensitive) == 0 &&
           code[2].toUpper() >= u'A' && code[2].toUpper() <= u'G';
}

// Tries the last book found, then the known codes, then the standard number, and only then adds a
// book. The index returned stays valid as books are added, whereas a reference from book() may
// not, since the vector can move its elements.
int MarkupBible::bookFor(QStringView code, const QString& file, int line) {
    // verse after verse names the same book: the one found last is tried first, and as a rule
    // it is written the same way
    if (lastFound_ >= 0 &&
        (books_[size_t(lastFound_)].code == code ||
         books_[size_t(lastFound_)].code.compare(code, Qt::CaseInsensitive) == 0))
        return lastFound_;
    const bool ascii = isAscii(code);
    // The hash serves only while all codes are ASCII. A non-ASCII letter can equal an ASCII one
    // when case is ignored (the Kelvin sign and k), which a lookup by lower-case key would miss,
    // so one such code switches to the scan for good.
    if (ascii && !nonAsciiCode_) {
        // the code in lower case, made in place where it is short (the key is not kept)
        char16_t lower[kShortCode] = {};
        QString key;
        if (code.size() <= kShortCode) {
            for (qsizetype i = 0; i < code.size(); ++i)
                lower[i] = asciiLower(code[i].unicode());
            // The key borrows the characters of lower without copying them, so it must not outlive
            // that array. The insert further down makes a string of its own.
            key = QString::fromRawData(reinterpret_cast<const QChar*>(lower), code.size());
        } else {
            key = code.toString().toLower();
        }
        if (const auto found = booksByAsciiCode_.constFind(key); found != booksByAsciiCode_.cend())
            return lastFound_ = found.value();
    } else {
        for (size_t i = 0; i < books_.size(); ++i) {
            if (books_[i].code.compare(code, Qt::CaseInsensitive) == 0)
                return lastFound_ = int(i);
        }
    }
    Book book;
    book.code = code.toString();
    book.file = file;
    book.line = line;
    book.number = standardBookOfCode(code);
    if (book.number == 0) {
        // Starting at 86 gives the first unlisted book 87 and the next one 88, whatever listed
        // books come between.
        int highest = 86;
        for (const Book& other : books_)
            highest = std::max(highest, other.number);
        book.number = highest + 1;
        notes_ << u"Book not on the standard list: the book with the code \"%1\" is stored as "
                  "book %2"_s.arg(book.code)
                      .arg(book.number);
    } else {
        // two codes for one book (EsthGr and AddEsth, say) are one book
        for (size_t i = 0; i < books_.size(); ++i) {
            // The book keeps the code, file and line it was first found with. The second code is
            // not entered in the hash, so it is resolved through its standard number again each
            // time.
            if (books_[i].number == book.number)
                return int(i);
        }
    }
    // The size before the push is the index the new book will get, and the code must be read
    // before the book is moved away.
    if (ascii)
        booksByAsciiCode_.insert(book.code.toLower(), int(books_.size()));
    else
        nonAsciiCode_ = true;
    books_.push_back(std::move(book));
    return int(books_.size()) - 1;
}

void MarkupBible::addVerse(Verse verse, bool part) {
    // Joining needs the same book, chapter and verse as the last one; otherwise the part is added
    // as a verse of its own.
    if (part && !verses_.empty()) {
        Verse& last = verses_.back();
        if (last.book == verse.book && last.chapter == verse.chapter && last.verse == verse.verse) {
            if (!verse.text.isEmpty()) {
                // The extra one is the blank put between the two parts.
                heldTextBytes_ += qsizetype(sizeof(QChar)) * (verse.text.size() + 1);
                last.text = last.text.isEmpty() ? verse.text : last.text + u' ' + verse.text;
            }
            // One part that was not found free of control characters is enough to withdraw the
            // mark from the joined verse.
            last.withoutControls = last.withoutControls && verse.withoutControls;
            return;
        }
    }
    ++verseTotal_;
    if (!versesHeld_) {
        // only the last one is kept, for a further part of it
        if (verses_.empty())
            verses_.push_back(std::move(verse));
        else
            verses_.back() = std::move(verse);
        return;
    }
    heldTextBytes_ += qsizetype(sizeof(QChar)) * verse.text.size();
    verses_.push_back(std::move(verse));
    // With a limit of 100 bytes and 96 held, a verse of three UTF-16 units makes 102 and ends the
    // holding. A negative limit never does.
    if (heldTextLimit_ >= 0 && heldTextBytes_ > heldTextLimit_) {
        // too large to hold: the counts are kept from here on
        versesHeld_ = false;
        Verse last = std::move(verses_.back());
        // Swapping with an empty vector gives the memory back, which clear() would not do; the
        // last verse has to be moved out before it.
        std::vector<Verse>().swap(verses_);
        verses_.push_back(std::move(last));
    }
}

void MarkupBible::reserveVersesFor(qint64 sourceBytes) {
    if (versesHeld_)
        verses_.reserve(versesToReserve(sourceBytes));
}

void MarkupBible::takeVerses(std::vector<Verse>& into, bool all) {
    // The test for empty keeps the unsigned size from wrapping below zero. With five verses and
    // all false, four are moved out and the fifth stays for a further part.
    const size_t count = all || verses_.empty() ? verses_.size() : verses_.size() - 1;
    into.insert(into.end(), std::make_move_iterator(verses_.begin()),
                std::make_move_iterator(verses_.begin() + qsizetype(count)));
    verses_.erase(verses_.begin(), verses_.begin() + qsizetype(count));
}

std::shared_ptr<MarkupBible> readWholeBible(MarkupStream& stream, qsizetype heldTextLimit) {
    // The limit must be set before the first readMore, which may already add verses.
    stream.bible().holdVersesUpTo(heldTextLimit);
    while (stream.readMore()) {
    }
    // The bible is moved out, so the stream's own one should not be used afterwards.
    return std::make_shared<MarkupBible>(std::move(stream.bible()));
}

QStringList MarkupBible::bookNamesByNumber() const {
    int highest = 0;
    for (const Book& book : books_)
        highest = std::max(highest, book.number);
    // Starts with empty strings, so numbers without a book stay as gaps: books 1 and 40 alone give
    // 40 entries, 38 of them empty between the two.
    QStringList names(highest);
    for (const Book& book : books_) {
        QString& entry = names[book.number - 1];
        // The first name that is not empty wins for a number.
        if (entry.isEmpty())
            entry = book.name;
    }
    return names;
}

} // namespace korv
