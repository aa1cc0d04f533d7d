#include "sources/MarkupBible.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// The books of the standard list as OSIS and USFM name them, book 1 to 86.
struct BookCodes {
    const char* osis;
    const char* usfm;
};
constexpr std::array<BookCodes, 86> kBookCodes = {{
    {"Gen", "GEN"},   {"Exod", "EXO"},   {"Lev", "LEV"},    {"Num", "NUM"},    {"Deut", "DEU"},
    {"Josh", "JOS"},  {"Judg", "JDG"},   {"Ruth", "RUT"},   {"1Sam", "1SA"},   {"2Sam", "2SA"},
    {"1Kgs", "1KI"},  {"2Kgs", "2KI"},   {"1Chr", "1CH"},   {"2Chr", "2CH"},   {"Ezra", "EZR"},
    {"Neh", "NEH"},   {"Esth", "EST"},   {"Job", "JOB"},    {"Ps", "PSA"},     {"Prov", "PRO"},
    {"Eccl", "ECC"},  {"Song", "SNG"},   {"Isa", "ISA"},    {"Jer", "JER"},    {"Lam", "LAM"},
    {"Ezek", "EZK"},  {"Dan", "DAN"},    {"Hos", "HOS"},    {"Joel", "JOL"},   {"Amos", "AMO"},
    {"Obad", "OBA"},  {"Jonah", "JON"},  {"Mic", "MIC"},    {"Nah", "NAM"},    {"Hab", "HAB"},
    {"Zeph", "ZEP"},  {"Hag", "HAG"},    {"Zech", "ZEC"},   {"Mal", "MAL"},    {"Matt", "MAT"},
    {"Mark", "MRK"},  {"Luke", "LUK"},   {"John", "JHN"},   {"Acts", "ACT"},   {"Rom", "ROM"},
    {"1Cor", "1CO"},  {"2Cor", "2CO"},   {"Gal", "GAL"},    {"Eph", "EPH"},    {"Phil", "PHP"},
    {"Col", "COL"},   {"1Thess", "1TH"}, {"2Thess", "2TH"}, {"1Tim", "1TI"},   {"2Tim", "2TI"},
    {"Titus", "TIT"}, {"Phlm", "PHM"},   {"Heb", "HEB"},    {"Jas", "JAS"},    {"1Pet", "1PE"},
    {"2Pet", "2PE"},  {"1John", "1JN"},  {"2John", "2JN"},  {"3John", "3JN"},  {"Jude", "JUD"},
    {"Rev", "REV"},   {"Tob", "TOB"},    {"Jdt", "JDT"},    {"EsthGr", "ESG"}, {"Wis", "WIS"},
    {"Sir", "SIR"},   {"Bar", "BAR"},    {"EpJer", "LJE"},  {"PrAzar", "S3Y"}, {"Sus", "SUS"},
    {"Bel", "BEL"},   {"1Macc", "1MA"},  {"2Macc", "2MA"},  {"3Macc", "3MA"},  {"4Macc", "4MA"},
    {"1Esd", "1ES"},  {"2Esd", "2ES"},   {"PrMan", "MAN"},  {"Ps151", "PS2"},  {"PssSol", "PSS"},
    {"Odes", "ODA"},
}};

// Other spellings in use for books of the standard list.
struct OtherCode {
    const char* code;
    int number;
};
constexpr std::array<OtherCode, 5> kOtherCodes = {{
    {"AddEsth", 69}, // the Greek additions to Esther, as OSIS 2.1 names them
    {"AddPs", 84},   // Psalm 151 in some OSIS files
    {"EZA", 82},     // 2 Esdras as the Latin Ezra apocalypse (USFM 3)
    {"ESD1", 81},
    {"ESD2", 82},
}};

bool sameCode(QStringView a, const char* b) {
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

} // namespace

int standardBookNumber(QStringView code) {
    code = code.trimmed();
    if (code.isEmpty())
        return 0;
    for (size_t i = 0; i < kBookCodes.size(); ++i) {
        if (sameCode(code, kBookCodes[i].osis) || sameCode(code, kBookCodes[i].usfm))
            return int(i) + 1;
    }
    for (const OtherCode& other : kOtherCodes) {
        if (sameCode(code, other.code))
            return other.number;
    }
    return 0;
}

bool parseVerseNumber(QStringView text, VerseNumber& number) {
    text = text.trimmed();
    const auto digits = [&](qsizetype from) {
        qsizetype at = from;
        while (at < text.size() && at - from < 9 && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        return at;
    };
    const qsizetype end = digits(0);
    if (end == 0)
        return false;
    number = {};
    number.first = text.first(end).toInt();
    number.last = number.first;
    qsizetype at = end;
    if (at < text.size() && text[at].isLetter()) {
        number.part = true;
        ++at;
    }
    if (at < text.size() && (text[at] == u'-' || text[at] == u'\u2013')) {
        const qsizetype lastEnd = digits(at + 1);
        if (lastEnd > at + 1) {
            const int last = text.sliced(at + 1, lastEnd - at - 1).toInt();
            if (last > number.first)
                number.last = last;
        }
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

int MarkupBible::bookFor(QStringView code, const QString& file, int line) {
    for (size_t i = 0; i < books_.size(); ++i) {
        if (books_[i].code.compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    Book book;
    book.code = code.toString();
    book.file = file;
    book.line = line;
    book.number = standardBookNumber(code);
    if (book.number == 0) {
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
            if (books_[i].number == book.number)
                return int(i);
        }
    }
    books_.push_back(std::move(book));
    return int(books_.size()) - 1;
}

void MarkupBible::addVerse(Verse verse, bool part) {
    if (part && !verses_.empty()) {
        Verse& last = verses_.back();
        if (last.book == verse.book && last.chapter == verse.chapter && last.verse == verse.verse) {
            if (!verse.text.isEmpty())
                last.text = last.text.isEmpty() ? verse.text : last.text + u' ' + verse.text;
            return;
        }
    }
    verses_.push_back(std::move(verse));
}

QStringList MarkupBible::bookNamesByNumber() const {
    int highest = 0;
    for (const Book& book : books_)
        highest = std::max(highest, book.number);
    QStringList names(highest);
    for (const Book& book : books_) {
        QString& entry = names[book.number - 1];
        if (entry.isEmpty())
            entry = book.name;
    }
    return names;
}

QString VerseTextBuilder::take() {
    QString text = foldedVerseText(QString::fromUtf8(bytes_.data(), qsizetype(bytes_.size())));
    clear();
    return text;
}

QString foldedVerseText(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool blank = false;   // white space since the last character kept
    bool leftOut = false; // something left out since the last character kept
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == kLeftOutMark) {
            leftOut = true;
            continue;
        }
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            blank = true;
            continue;
        }
        if (!out.isEmpty()) {
            if (blank) {
                out += u' ';
            } else if (leftOut) {
                // between two letters or digits; a surrogate pair is looked at whole
                const char32_t before =
                    out.size() >= 2 && out.back().isLowSurrogate()
                        ? QChar::surrogateToUcs4(out[out.size() - 2], out.back())
                        : out.back().unicode();
                const char32_t after = c.isHighSurrogate() && i + 1 < text.size()
                                           ? QChar::surrogateToUcs4(c, text[i + 1])
                                           : c.unicode();
                if (QChar::isLetterOrNumber(before) && QChar::isLetterOrNumber(after))
                    out += u' ';
            }
        }
        blank = false;
        leftOut = false;
        out += c;
    }
    return out;
}

} // namespace korv
