#pragma once
// The Unbound Bible text format: a verse file "*_utf8.txt" beside its book_names.txt.

#include "sources/TextFileLineReader.h"
#include "sources/VerseRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace korv {

// The whole verse file decoded by the rule of decodeText (a byte-order mark says UTF-8 or
// UTF-16; else UTF-8, repaired when only a few bytes are not; else the ANSI code page), held
// as UTF-8 with the positions of its lines. A line ends at CR LF, LF or a CR alone; a line end
// at the very end of the text does not start one more (empty) line. Lines are never cut, whatever
// their length.
class UnboundLineStore {
public:
    UnboundLineStore() = default;
    // Throws Error(File) naming the file.
    static UnboundLineStore load(const QString& path);
    static UnboundLineStore fromText(const QString& text, QString fileName);
    // The same for text that is UTF-8 already (no byte-order mark).
    static UnboundLineStore fromUtf8(QByteArray utf8, QString fileName);

    const QString& fileName() const { return fileName_; } // bare file name, for messages
    qsizetype lineCount() const { return qsizetype(lines_.size()); }
    // 0-based; decoded when asked for, so the file is held once, as its UTF-8 bytes.
    QString line(qsizetype index) const;
    // The same into out, whose storage is used again when it is out's alone.
    void readLine(qsizetype index, QString& out) const;
    // The line as the store holds it: UTF-8, valid.
    QByteArrayView lineBytes(qsizetype index) const;
    bool isEmpty() const { return lines_.empty(); }

    // The value after the first tab of the first line whose first nine characters, lower-cased,
    // are "#language" (so "#LANGUAGE" and "#languages" match too), with its ASCII letters a-z
    // upper-cased; nullopt when there is no such line. A language line without a tab gives ""
    // (the header word itself is no language code; the abbreviation must then be given).
    std::optional<QString> languageCode() const;

    // The title: the text after the last tab of the first line whose first five characters,
    // upper-cased, are "#NAME"; nullopt without such a line or when it has no tab.
    std::optional<QString> title() const;

    // How many tab-separated fields a verse line needs: the number of columns the
    // "#columns" header line names before the first verse line, when it names at least four;
    // else four (book code, chapter, verse, text).
    qsizetype fieldsNeeded() const;
    // The column names of the "#columns" header line; none without one.
    const QStringList& columns() const { return columns_; }

    // What the run tells about the file: bytes that did not fit its encoding (which lines
    // hold U+FFFD now). Names the file.
    const QStringList& notices() const { return notices_; }

private:
    QByteArray bytes_; // UTF-8
    QStringList notices_;
    QString fileName_;
    QStringList columns_;                            // the names of the "#columns" line
    std::vector<std::pair<quint32, quint32>> lines_; // start, length (a file is below 4 GiB)
};

// What the run needs to know of an Unbound verse file before its verses, found in one pass
// over the file when it is confirmed: how it is decoded (the rule of UnboundLineStore), its
// language code and title (as UnboundLineStore gives them) and its "#columns" header. The run
// then reads the verse lines again from the file, in pieces (UnboundFileLines), never holding
// the file whole.
struct UnboundFileFacts {
    QString fileName; // bare file name, for messages
    TextFileLineReader::Decision decoding;
    std::optional<QString> languageCode;
    std::optional<QString> title;
    QStringList columns;
    // See UnboundLineStore::fieldsNeeded.
    qsizetype fieldsNeeded() const;
};

// Throws Error(File) naming the file when it cannot be read, Error(Cancelled) when the user
// stops it.
UnboundFileFacts readUnboundFileFacts(const QString& path);

// The lines of an Unbound verse file read in pieces, decoded as its facts say, each handed
// out as valid UTF-8 (a view that holds until the next line is asked for), with the line
// rules of UnboundLineStore.
class UnboundFileLines {
public:
    // Throws Error(File) naming the file when it cannot be read.
    UnboundFileLines(const QString& path, const UnboundFileFacts& facts)
        : reader_(path, true, facts.decoding), fileName_(facts.fileName) {}
    bool next(QByteArrayView& line) { return reader_.nextUtf8(line); }
    // The same, but a line of a MiB or more comes decoded, in longLine (TextFileLineReader::
    // nextUtf8OrLong).
    bool next(QByteArrayView& line, QString& longLine) {
        return reader_.nextUtf8OrLong(line, longLine);
    }
    qsizetype lineNumber() const { return reader_.lineNumber(); } // 1-based, of the last line
    double fractionRead() const { return reader_.fractionRead(); }
    // As UnboundLineStore::notices, for the lines read so far.
    QStringList notices() const { return reader_.notices(fileName_); }

private:
    TextFileLineReader reader_;
    QString fileName_;
};

// The title of an Unbound verse file (see UnboundLineStore::title), read from the file with
// the same decoding as the line store. Throws Error(File) when the file cannot be read.
std::optional<QString> readUnboundTitle(const QString& path);

// The language code of an Unbound verse file as UnboundLineStore::languageCode() gives it,
// looked for only in the header lines before the first verse line (where the format puts
// it), so that a choice in a long file list costs no whole read. nullopt when the header has
// no language line. Throws Error(File) when the file cannot be read.
std::optional<QString> readUnboundHeaderLanguageCode(const QString& path);

// Fills fieldList with the tab-separated fields of line (k tabs give k + 1 fields).
void SplitVerseLine(QStringView line, QStringList& fieldList);

// A data line is a line that is not empty and does not begin with "#".
bool isUnboundDataLine(QStringView line);
bool isUnboundDataLine(QByteArrayView utf8Line);

// BOOK from the first two characters (two decimal digits, written back without leading
// zeros), CHAPTER field 2, VERSE field 3, text the last field, and in a line of six or more
// fields the sub-verse from field 4 (the fields as SplitVerseLine gives them). A damaged line
// is refused, never stored: Error(Conversion) when the book code does not start with two
// digits, when the chapter or verse is empty or negative, and when the line has fewer fields
// than fieldsNeeded (at least four: a line cut short after its verse number would store that
// number as the text). Every message names the file, the 1-based line number and what is
// wrong. columns names the fields of the "#columns" header for the message, when known.
VerseRecord readUnboundDataLine(QStringView line, qsizetype lineNumber, const QString& fileName,
                                qsizetype fieldsNeeded = 4);
// The same into out, whose strings are used again (assignText).
void readUnboundDataLineInto(QStringView line, qsizetype lineNumber, const QString& fileName,
                             VerseRecord& out, qsizetype fieldsNeeded = 4);
// The same for a line in valid UTF-8 (UnboundLineStore::lineBytes): only the fields a verse
// keeps are decoded.
void readUnboundUtf8LineInto(QByteArrayView line, qsizetype lineNumber, const QString& fileName,
                             VerseRecord& out, qsizetype fieldsNeeded = 4,
                             const QStringList& columns = {});
// The same, checked alike, as the bytes of the fields (the book as the ASCII digits of its
// number), nothing decoded.
void readUnboundUtf8Line(QByteArrayView line, qsizetype lineNumber, const QString& fileName,
                         Utf8Verse& out, qsizetype fieldsNeeded = 4,
                         const QStringList& columns = {});

// The same for a long line held decoded (UnboundFileLines::next): the fields before the last
// are checked and kept as the file's bytes would give them, and the line itself becomes the
// text, those fields dropped in place, instead of being copied.
void readUnboundLongLineInto(QString&& line, qsizetype lineNumber, const QString& fileName,
                             VerseRecord& out, qsizetype fieldsNeeded = 4,
                             const QStringList& columns = {});

// True for a number field that holds a number below 0 ("-3", " -1"); "-0" is none.
bool isNegativeNumberText(QStringView text);
// Whether a number field starts with a digit, as nearly all do: it is then neither blank nor
// negative, and the readers need not look further.
template <typename Field> bool startsWithDigit(const Field& field) {
    return !field.isEmpty() && field[0] >= u'0' && field[0] <= u'9';
}

} // namespace korv
