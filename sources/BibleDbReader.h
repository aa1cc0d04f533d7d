#pragma once
// The bible database text format: files "b_*.txt", one verse per line,
// "<field>\t<book>\t<chapter>\t<verse>\t<text>".

#include "sources/TextFileLineReader.h"
#include "sources/VerseRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace korv {

// Splits one line at its first four tabs; further tabs stay in the text. The tab positions
// t1..t4 are found one after the other, each after the one before; a search that finds no tab
// gives 0 and the next one starts again at the line's start. So a line with exactly three
// tabs gives BOOK and CHAPTER from its second and third parts, an empty VERSE and the whole
// line as text. BOOK, CHAPTER and VERSE are passed on as texts, unchecked.
VerseRecord splitBibleDbLine(QStringView line, qsizetype lineNumber);
// The same into out, whose strings are used again (assignText).
void splitBibleDbLineInto(QStringView line, qsizetype lineNumber, VerseRecord& out);

// Refuses a damaged line (Error(Conversion) naming the file and the line): one with fewer
// than four tabs (cut short: "the line ends after the chapter"), an empty book, chapter or
// verse number, or a negative one. split is the line as splitBibleDbLineInto gave it.
void checkBibleDbLine(QStringView line, const VerseRecord& split, qsizetype lineNumber,
                      const QString& fileName);

class BibleDbReader {
public:
    // Reads and decodes the file (UTF-8 when valid, a byte-order mark skipped, else the ANSI
    // code page); lines end at LF or CR LF, a lone CR is dropped, Ctrl-Z ends the file.
    // Throws Error(File) naming the file.
    explicit BibleDbReader(const QString& path);
    // The same, the file read once (see TextFileLineReader::ReadOnce: a file in the ANSI code
    // page may make it throw TextFileLineReader::ReadAgain).
    BibleDbReader(const QString& path, TextFileLineReader::ReadOnce once);
    ~BibleDbReader();
    BibleDbReader(const BibleDbReader&) = delete;
    BibleDbReader& operator=(const BibleDbReader&) = delete;

    // The next verse line, with its 1-based line number in out.line; empty lines are skipped
    // (an empty file gives no verse). False at the end of the file. A damaged line is
    // refused (checkBibleDbLine), never passed on as a verse.
    bool next(VerseRecord& out);
    // The same, but a usual line (valid UTF-8 as it stands, shorter than kLongTextChars, each
    // number starting with a digit) is handed out as its bytes: asBytes is true then and out
    // is left as it was.
    bool next(VerseRecord& out, Utf8Verse& bytes, bool& asBytes);

    // What the run tells about the file once it has been read: bytes that did not fit its
    // encoding (which lines hold U+FFFD now), CRs on their own that were dropped, a Ctrl-Z
    // that ended it early. Each names the file.
    QStringList notices() const;

    const QString& fileName() const; // bare file name, for messages
    double fractionRead() const;     // 0..1, for progress displays

private:
    bool read(VerseRecord& out, Utf8Verse* fields, bool& asBytes);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korv
