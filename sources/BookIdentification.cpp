/*
 * Turns a written book name or code into the numbers of the standard books, and a number back into
 * its USFM code. Two tables are built on first use and then kept: one leads from a case-folded
 * code to one book, the other from a bookNameKey to a list of books, since languages may share a
 * name. standardBooksNamed asks the codes first and falls back on the names; standardBookNamed
 * accepts that answer only when it holds a single book.
 */
#include "sources/BookIdentification.h"

#include "sources/BookNameLists.h"
#include "sources/BookNames.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace korv {

namespace {

// The USFM codes and the OSIS identifiers of the standard books, book 1 to 86.
struct BookCodes {
    const char16_t* usfm;
    const char16_t* osis;
};
// A row's index is its book number less one: TOB stands at index 66 and is book 67. The rows must
// keep their order, since both tables and usfmCodeOfBook count on it.
constexpr std::array<BookCodes, 86> kCodes = {{
    {u"GEN", u"Gen"},     {u"EXO", u"Exod"},   {u"LEV", u"Lev"},   {u"NUM", u"Num"},
    {u"DEU", u"Deut"},    {u"JOS", u"Josh"},   {u"JDG", u"Judg"},  {u"RUT", u"Ruth"},
    {u"1SA", u"1Sam"},    {u"2SA", u"2Sam"},   {u"1KI", u"1Kgs"},  {u"2KI", u"2Kgs"},
    {u"1CH", u"1Chr"},    {u"2CH", u"2Chr"},   {u"EZR", u"Ezra"},  {u"NEH", u"Neh"},
    {u"EST", u"Esth"},    {u"JOB", u"Job"},    {u"PSA", u"Ps"},    {u"PRO", u"Prov"},
    {u"ECC", u"Eccl"},    {u"SNG", u"Song"},   {u"ISA", u"Isa"},   {u"JER", u"Jer"},
    {u"LAM", u"Lam"},     {u"EZK", u"Ezek"},   {u"DAN", u"Dan"},   {u"HOS", u"Hos"},
    {u"JOL", u"Joel"},    {u"AMO", u"Amos"},   {u"OBA", u"Obad"},  {u"JON", u"Jonah"},
    {u"MIC", u"Mic"},     {u"NAM", u"Nah"},    {u"HAB", u"Hab"},   {u"ZEP", u"Zeph"},
    {u"HAG", u"Hag"},     {u"ZEC", u"Zech"},   {u"MAL", u"Mal"},   {u"MAT", u"Matt"},
    {u"MRK", u"Mark"},    {u"LUK", u"Luke"},   {u"JHN", u"John"},  {u"ACT", u"Acts"},
    {u"ROM", u"Rom"},     {u"1CO", u"1Cor"},   {u"2CO", u"2Cor"},  {u"GAL", u"Gal"},
    {u"EPH", u"Eph"},     {u"PHP", u"Phil"},   {u"COL", u"Col"},   {u"1TH", u"1Thess"},
    {u"2TH", u"2Thess"},  {u"1TI", u"1Tim"},   {u"2TI", u"2Tim"},  {u"TIT", u"Titus"},
    {u"PHM", u"Phlm"},    {u"HEB", u"Heb"},    {u"JAS", u"Jas"},   {u"1PE", u"1Pet"},
    {u"2PE", u"2Pet"},    {u"1JN", u"1John"},  {u"2JN", u"2John"}, {u"3JN", u"3John"},
    {u"JUD", u"Jude"},    {u"REV", u"Rev"},    {u"TOB", u"Tob"},   {u"JDT", u"Jdt"},
    {u"ESG", u"AddEsth"}, {u"WIS", u"Wis"},    {u"SIR", u"Sir"},   {u"BAR", u"Bar"},
    {u"LJE", u"EpJer"},   {u"S3Y", u"PrAzar"}, {u"SUS", u"Sus"},   {u"BEL", u"Bel"},
    {u"1MA", u"1Macc"},   {u"2MA", u"2Macc"},  {u"3MA", u"3Macc"}, {u"4MA", u"4Macc"},
    {u"1ES", u"1Esd"},    {u"2ES", u"2Esd"},   {u"MAN", u"PrMan"}, {u"PS2", u"AddPs"},
    {u"PSS", u"PssSol"},  {u"ODA", u"Odes"},
}};

// Other identifiers OSIS files use for some of these books.
struct OtherCode {
    const char16_t* code;
    int book;
};
constexpr OtherCode kOtherCodes[] = {
    {u"EsthGr", 69}, {u"PrAz", 74}, {u"Ps151", 84}, {u"PsSol", 85}, {u"SirP", 71},
};

struct Lookup {
    QHash<QString, QList<int>> names; // key -> standard books
};

// Several sources give the same name for the same book, so a number already listed is skipped: a
// second copy would make standardBookNamed see two books and answer 0. Sorting keeps the list
// ascending whatever order the sources come in. A name of blanks and dots has an empty key and is
// left out.
void addName(Lookup& lookup, const QString& name, int book) {
    const QString key = bookNameKey(name);
    if (key.isEmpty())
        return;
    QList<int>& books = lookup.names[key];
    if (!books.contains(book)) {
        books.append(book);
        std::sort(books.begin(), books.end());
    }
}

// Code, case folded -> standard book. Made apart from the names: a reader that finds its
// books by their codes never needs the names of every built-in list.
QHash<QString, int> buildCodes() {
    QHash<QString, int> codes;
    for (size_t i = 0; i < kCodes.size(); ++i) {
        // "GEN" and "Gen" both fold to "gen", and the second insert writes the same number again.
        // A code added later must not fold to one of another book, because insert replaces the
        // number already there.
        for (const char16_t* code : {kCodes[i].usfm, kCodes[i].osis})
            codes.insert(QString::fromUtf16(code).toCaseFolded(), int(i) + 1);
    }
    for (const OtherCode& other : kOtherCodes)
        codes.insert(QString::fromUtf16(other.code).toCaseFolded(), other.book);
    return codes;
}

const QHash<QString, int>& codeTable() {
    static const QHash<QString, int> table = buildCodes();
    return table;
}

Lookup buildLookup() {
    Lookup lookup;
    for (size_t i = 0; i < kCodes.size(); ++i) {
        const int book = int(i) + 1;
        // The codes go in as names too, so that they are found when written with blanks or dots:
        // "1 Sam." is no key of the code table, but its name key "1sam" leads to book 9.
        for (const char16_t* code : {kCodes[i].usfm, kCodes[i].osis})
            addName(lookup, QString::fromUtf16(code), book);
    }
    for (const OtherCode& other : kOtherCodes)
        addName(lookup, QString::fromUtf16(other.code), other.book);
    const QStringList& standard = standardBookEntries();
    for (qsizetype i = 0; i < standard.size(); ++i)
        addName(lookup, nameOfEntry(standard[i]), int(i) + 1);
    for (const BookNameList& list : builtInBookNameLists()) {
        for (const QString& entry : list.entries) {
            bool ok = false;
            // The digits in front of the entry give the book, not its place in the list: "01O"
            // gives 1. An entry without a number from 1 to 86 there is passed over without an
            // error.
            const int book = entry.left(2).toInt(&ok);
            if (ok && book >= 1 && book <= 86)
                addName(lookup, nameOfEntry(entry), book);
        }
    }
    return lookup;
}

const Lookup& lookup() {
    // Reading the built-in lists may throw; the static then stays unset and the next call builds
    // the table anew.
    static const Lookup table = buildLookup();
    return table;
}

} // namespace

QString bookNameKey(QStringView name) {
    // Form D splits "ö" into "o" and a separate mark, which the loop can then drop: "1. Könige"
    // becomes "1konige".
    const QString decomposed =
        name.toString().toCaseFolded().normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isSpace() || c == u'.' || c.category() == QChar::Mark_NonSpacing)
            continue;
        key.append(c);
    }
    // "ß" folds to "ss" already; an "ø" or "æ" has no decomposition and stays
    return key;
}

QList<int> standardBooksNamed(QStringView name) {
    const Lookup& table = lookup();
    // A code settles the answer alone, even where a list uses the same letters as a name for
    // another book.
    if (const int code = standardBookOfCode(name.trimmed()))
        return {code};
    return table.names.value(bookNameKey(name));
}

int standardBookNamed(QStringView name) {
    const QList<int> books = standardBooksNamed(name);
    return books.size() == 1 ? books.first() : 0;
}

int standardBookOfCode(QStringView code) {
    return codeTable().value(code.toString().toCaseFolded(), 0);
}

QString usfmCodeOfBook(int number) {
    // Checked while the number is still signed: for 0, number - 1 would turn into a huge index as
    // size_t.
    if (number < 1 || number > int(kCodes.size()))
        return {};
    return QString::fromUtf16(kCodes[size_t(number - 1)].usfm);
}

} // namespace korv
