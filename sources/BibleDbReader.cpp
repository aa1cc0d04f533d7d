#include "sources/BibleDbReader.h"

#include "sources/TextFile.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "sources/UnboundReader.h"
#include "sources/Utf8Bytes.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// 0-based position of the first tab at or after the 0-based position from; -1 when none.
// The fields before the text are a few characters each: a plain loop finds their tabs in a
// fraction of what a general search costs to set up.
qsizetype indexOfTab(QStringView line, qsizetype from) {
    const char16_t* begin = line.utf16();
    const char16_t* end = begin + line.size();
    const char16_t* found =
        std::find(begin + std::clamp<qsizetype>(from, 0, line.size()), end, u'\t');
    return found == end ? -1 : found - begin;
}

// 1-based position of the first tab at or after the 1-based position from; 0 when none.
qsizetype tabAtOrAfter(QStringView line, qsizetype from) {
    return indexOfTab(line, from - 1) + 1;
}

// The characters from the 1-based position first to last; empty when last lies before first.
QStringView range(QStringView line, qsizetype first, qsizetype last) {
    if (last < first)
        return {};
    return line.sliced(first - 1, last - first + 1);
}

} // namespace

VerseRecord splitBibleDbLine(QStringView line, qsizetype lineNumber) {
    VerseRecord record;
    splitBibleDbLineInto(line, lineNumber, record);
    return record;
}

namespace {

// BOOK, CHAPTER and VERSE of line into out; returns where the text starts.
qsizetype splitBibleDbFields(QStringView line, qsizetype lineNumber, VerseRecord& out) {
    // Each search starts after the tab found before it; after a search that found nothing
    // (0) the next one starts again at position 1. For a line with fewer than four tabs
    // this gives odd but long-standing results (with three tabs VERSE is empty and the text
    // is the whole line), which existing libraries were converted with.
    const qsizetype t1 = tabAtOrAfter(line, 1);
    const qsizetype t2 = tabAtOrAfter(line, t1 + 1);
    const qsizetype t3 = tabAtOrAfter(line, t2 + 1);
    const qsizetype t4 = tabAtOrAfter(line, t3 + 1);

    assignText(out.book, range(line, t1 + 1, t2 - 1));
    assignText(out.chapter, range(line, t2 + 1, t3 - 1));
    assignText(out.verse, range(line, t3 + 1, t4 - 1));
    out.subverse.resize(0);
    out.line = lineNumber;
    return t4;
}

} // namespace

void splitBibleDbLineInto(QStringView line, qsizetype lineNumber, VerseRecord& out) {
    assignText(out.text, line.sliced(splitBibleDbFields(line, lineNumber, out)));
}

struct BibleDbReader::Impl {
    QString fileName;
    std::unique_ptr<TextFileLineReader> lines;
    QString line;
};

BibleDbReader::BibleDbReader(const QString& path) : d(std::make_unique<Impl>()) {
    d->fileName = bareFileName(path);
    d->lines = std::make_unique<TextFileLineReader>(path); // line by line, never held whole
}

BibleDbReader::BibleDbReader(const QString& path, TextFileLineReader::ReadOnce once)
    : d(std::make_unique<Impl>()) {
    d->fileName = bareFileName(path);
    d->lines = std::make_unique<TextFileLineReader>(path, once);
}

QStringList BibleDbReader::notices() const {
    return d->lines->notices(d->fileName);
}

BibleDbReader::~BibleDbReader() = default;

namespace {

// Nothing but white space, as trimming sees it (a field is a digit or two, so no trimmed copy).
bool blank(QStringView field) {
    return std::all_of(field.begin(), field.end(), [](QChar c) { return c.isSpace(); });
}

// Whether the line holds at least that many tabs: looked for from its start, so the verse text
// after the fourth is not read again.
bool hasTabs(QStringView line, int wanted) {
    qsizetype at = -1;
    for (int found = 0; found < wanted; ++found)
        if ((at = indexOfTab(line, at + 1)) < 0)
            return false;
    return true;
}

} // namespace

namespace {

[[noreturn]] void refuseLine(qsizetype lineNumber, const QString& fileName, ErrorText what) {
    throw Error(ErrorKind::Conversion,
                ErrorText("FileLineAt", {fileName, lineNumber, std::move(what)}));
}

// The checks of checkBibleDbLine after the one for the tabs.
void checkBibleDbFields(const VerseRecord& split, qsizetype lineNumber, const QString& fileName) {
    const auto refuse = [&](ErrorText what) { refuseLine(lineNumber, fileName, std::move(what)); };
    const bool plainBook = startsWithDigit(split.book),
               plainChapter = startsWithDigit(split.chapter),
               plainVerse = startsWithDigit(split.verse);
    if (!plainBook && blank(split.book))
        refuse(ErrorText("EmptyBookNumber"));
    if (!plainChapter && blank(split.chapter))
        refuse(ErrorText("EmptyChapter"));
    if (!plainVerse && blank(split.verse))
        refuse(ErrorText("EmptyVerseNumber"));
    if (!plainBook && isNegativeNumberText(split.book))
        refuse(ErrorText("NegativeBookNumber", {quotedForMessage(split.book)}));
    if (!plainChapter && isNegativeNumberText(split.chapter))
        refuse(ErrorText("NegativeChapter", {quotedForMessage(split.chapter)}));
    if (!plainVerse && isNegativeNumberText(split.verse))
        refuse(ErrorText("NegativeVerseNumber", {quotedForMessage(split.verse)}));
}

// The book, chapter and verse fields and the text of a line that holds four tabs at least, as
// its bytes; false for a line of fewer tabs.
bool bibleDbFieldBytes(QByteArrayView line, std::array<QByteArrayView, 4>& fields) {
    const LineTabs tabs = findTabs(line, 4);
    if (tabs.count < 4)
        return false;
    for (size_t k = 1; k < 4; ++k)
        fields[k - 1] = line.sliced(tabs.first[k - 1] + 1, tabs.first[k] - tabs.first[k - 1] - 1);
    fields[3] = line.sliced(tabs.first[3] + 1);
    return true;
}

// A line of the file's own bytes (valid UTF-8) that holds four tabs at least, split as
// splitBibleDbLineInto splits its text and checked as checkBibleDbLine checks it; false for
// another line, out then untouched.
bool splitAndCheckBibleDbBytes(QByteArrayView line, qsizetype lineNumber, const QString& fileName,
                               VerseRecord& out) {
    std::array<QByteArrayView, 4> fields;
    if (!bibleDbFieldBytes(line, fields))
        return false;
    decodeUtf8Into(fields[0], out.book);
    decodeUtf8Into(fields[1], out.chapter);
    decodeUtf8Into(fields[2], out.verse);
    decodeUtf8Into({}, out.subverse);
    out.line = lineNumber;
    checkBibleDbFields(out, lineNumber, fileName);
    decodeUtf8Into(fields[3], out.text);
    return true;
}

// A line of the file's own bytes (valid UTF-8) that holds four tabs at least and whose numbers
// each start with a digit (so checkBibleDbLine refuses nothing), as its fields' bytes; false
// for another line, out then untouched.
bool plainBibleDbBytes(QByteArrayView line, qsizetype lineNumber, Utf8Verse& out) {
    std::array<QByteArrayView, 4> fields;
    if (!bibleDbFieldBytes(line, fields) || !startsWithDigit(fields[0]) ||
        !startsWithDigit(fields[1]) || !startsWithDigit(fields[2]))
        return false;
    out = {fields[0], fields[1], fields[2], fields[3], lineNumber, {}};
    return true;
}

} // namespace

void checkBibleDbLine(QStringView line, const VerseRecord& split, qsizetype lineNumber,
                      const QString& fileName) {
    const auto refuse = [&](ErrorText what) { refuseLine(lineNumber, fileName, std::move(what)); };
    if (!hasTabs(line, 4)) {
        // cut short: it ends after the last of its fields that holds something
        qsizetype fields = line.count(u'\t') + 1;
        while (fields > 1 && blank(line.split(u'\t')[fields - 1]))
            --fields;
        static constexpr const char* kEndsAfter[] = {"AfterFirstField", "AfterBookNumber",
                                                     "AfterChapter", "AfterVerseNumber"};
        refuse(ErrorText("LineEndsAfter", {ErrorText(kEndsAfter[fields - 1])}));
    }
    checkBibleDbFields(split, lineNumber, fileName);
}

bool BibleDbReader::next(VerseRecord& out) {
    bool asBytes = false;
    return read(out, nullptr, asBytes);
}

bool BibleDbReader::next(VerseRecord& out, Utf8Verse& bytes, bool& asBytes) {
    return read(out, &bytes, asBytes);
}

bool BibleDbReader::read(VerseRecord& out, Utf8Verse* fields, bool& asBytes) {
    asBytes = false;
    QByteArrayView bytes;
    bool lineAsBytes = false;
    while (d->lines->next(d->line, bytes, lineAsBytes)) {
        if (lineAsBytes) {
            // The usual line: split in its bytes, only the fields decoded (or none, for a
            // caller that takes the bytes). A long one, or one cut short, is decoded whole
            // first.
            if (bytes.size() < kLongTextChars) {
                if (fields && plainBibleDbBytes(bytes, d->lines->lineNumber(), *fields)) {
                    asBytes = true;
                    return true;
                }
                if (splitAndCheckBibleDbBytes(bytes, d->lines->lineNumber(), d->fileName, out))
                    return true;
            }
            decodeUtf8Into(bytes, d->line);
        }
        if (d->line.isEmpty())
            continue; // a blank line (often the last one) is no verse
        const qsizetype textAt = splitBibleDbFields(d->line, d->lines->lineNumber(), out);
        checkBibleDbLine(d->line, out, d->lines->lineNumber(), d->fileName);
        if (d->line.size() < kLongTextChars) {
            assignText(out.text, QStringView(d->line).sliced(textAt));
            return true;
        }
        // A long line becomes the text itself (the fields before it dropped), not a copy.
        d->line.remove(0, textAt);
        out.text = std::move(d->line);
        d->line = QString();
        return true;
    }
    return false;
}

const QString& BibleDbReader::fileName() const {
    return d->fileName;
}

double BibleDbReader::fractionRead() const {
    return d->lines->fractionRead();
}

} // namespace korv
