/*
 * Reads a folder of USFM files into a MarkupBible, one file for each call of readMore. The bytes
 * are read under a size limit shared by the folder, decoded as \ide or the general rule says, and
 * parsed by a BookFileReader made for that file. The parser walks the text once, switching between
 * markers and the text between them; flags set by the markers decide whether a piece goes to the
 * open verse, to a book name or nowhere. After the last file the title and identifier are chosen
 * from what the files gave.
 */
#include "sources/UsfmReader.h"
#include "sources/UsfmMarkers.h"
#include "sources/Utf8Bytes.h"
#include "sources/VerseTextFolding.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/FileNames.h"
#include "base/PlainText.h"
#include "base/Windows1252.h"
#include "sources/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace korv {

namespace {

bool isUsfmBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The encoding \ide names, from the raw bytes (it stands in ASCII near the top of a file).
QByteArray declaredEncoding(const QByteArray& bytes) {
    // Only the first 64 KiB are searched, so a long file without \ide costs no whole scan.
    const qsizetype at = bytes.left(64 * 1024).indexOf("\\ide");
    if (at < 0)
        return {};
    qsizetype start = at + 4;
    // A longer marker that merely begins with "\ide" is not taken for it; a line end right after
    // the marker gives no encoding either.
    if (start < bytes.size() && bytes[start] != ' ' && bytes[start] != '\t')
        return {};
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r' && bytes[end] != '\\')
        ++end;
    // Upper-cased, so that the comparisons in decodeBookFile need capitals only.
    return bytes.mid(start, end - start).trimmed().toUpper();
}

// The file's text, decoded as \ide says or else by the rule of decodeText; notice receives
// what the run should tell about the decoding ("" when nothing).
QString decodeBookFile(const QByteArray& bytes, const QString& fileName, QString& notice) {
    const QByteArray declared = declaredEncoding(bytes);
    // A byte-order mark outranks \ide: with one, the declared name is not looked at and decodeText
    // decides.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
                        bytes.startsWith("\xFE\xFF");
    if (!marked && !declared.isEmpty()) {
        if (declared.contains("1252") || declared == "ANSI" || declared.contains("LATIN"))
            return decodeWindows1252(bytes);
        // Tested before the UNICODE check below, so that "65001 - Unicode (UTF-8)" is read as
        // UTF-8 here.
        if (declared.contains("UTF-8") || declared.contains("UTF8") || declared == "65001") {
            if (!isValidUtf8(bytes))
                notice = u"%1: the file says it is UTF-8 (\\ide), but holds bytes that are not: "
                         "each became U+FFFD"_s.arg(fileName);
            return QString::fromUtf8(bytes);
        }
        // A declared UTF-16 goes on to decodeText without a notice: the \ide was found as single
        // ASCII bytes, which UTF-16 text would not hold.
        if (!declared.contains("UTF-16") && !declared.contains("UNICODE")) {
            QStringDecoder decoder(declared.constData());
            if (decoder.isValid())
                return decoder.decode(bytes);
            notice = u"%1: the encoding \"%2\" its \\ide line names is not known; the file was "
                     "read by the usual rule"_s.arg(fileName, QString::fromLatin1(declared));
        }
    }
    TextDecoding how;
    QString text = decodeText(bytes, &how);
    if (!how.replacements.empty())
        notice = replacementNotice(fileName, text, how, false);
    return text;
}

// The words of a title by their first letters: "Open English Bible" gives "OEB".
QString initialsOf(const QString& title) {
    QString initials;
    for (const QString& word : title.split(u' ', Qt::SkipEmptyParts)) {
        // A word that starts with a bracket or other sign adds nothing: "King James (1769)" gives
        // "KJ".
        if (word.front().isLetterOrNumber())
            initials += word.front().toUpper();
    }
    // One letter is too little for an identifier, so a title of one word gives "".
    return initials.size() >= 2 ? initials : QString();
}

// The LFs among n characters.
qsizetype lineBreaksIn(const char16_t* p, qsizetype n) {
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Each LF sets two bits of the byte mask, one for each byte of its unit, hence the
        // halving: three LFs in a block give six bits.
        count += std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, lf)))) / 2;
    }
#endif
    for (; i < n; ++i)
        count += p[i] == u'\n' ? 1 : 0;
    return count;
}

// Writes the ASCII characters from units on as bytes, as many as come before the first other
// one (at most n); returns how many.
qsizetype putAscii(char* d, const char16_t* units, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    // A unit is ASCII when none of the bits in 0xff80 is set, that is, when it is below 0x80.
    const __m128i high = _mm_set1_epi16(std::int16_t(0xff80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // A block with even one other character is not written here; the loop below copies the
        // ASCII in front of it.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xffff)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n && units[i] < 0x80; ++i)
        d[i] = char(units[i]);
    return i;
}

// Parses one book file, used once: read() consumes the text from pos_ on. Verses and notes go
// straight to the shared bible_, while the two public strings are for the stream to collect
// afterwards.
class BookFileReader {
public:
    BookFileReader(MarkupBible& bible, QString fileName, QString text)
        : bible_(bible), fileName_(std::move(fileName)), text_(std::move(text)) {}

    void read();

    QString frontMatterTitle; // the \mt of a front matter file
    QString idDescription;    // what \id says after the code

private:
    // The message gives the line of pos_, so callers first set pos_ back to the start of the
    // marker they complain about.
    [[noreturn]] void refuse(const char* key, QList<ErrorValue> values) {
        values.prepend(ErrorValue(ErrorText("FileLine", {fileName_, lineAt(pos_)})));
        throw Error(ErrorKind::File, ErrorText(key, std::move(values)));
    }
    // Counting goes on from where the last call stopped, so the text is counted at most once
    // however many verses ask. Positions should therefore come in rising order: an earlier one
    // gets the line already reached.
    int lineAt(qsizetype pos) {
        const qsizetype to = std::min(pos, text_.size());
        if (counted_ < to) {
            line_ += int(lineBreaksIn(reinterpret_cast<const char16_t*>(text_.utf16()) + counted_,
                                      to - counted_));
            counted_ = to;
        }
        return line_;
    }
    // The word after a marker (a code, a number): up to a blank or a backslash.
    QString word() {
        // Line ends count as blanks here, so a number may stand on the line after its marker. "\v
        // 3-4 In" gives "3-4" and leaves pos_ at the blank behind it.
        while (pos_ < text_.size() && isUsfmBlank(text_[pos_]))
            ++pos_;
        const qsizetype start = pos_;
        while (pos_ < text_.size() && !isUsfmBlank(text_[pos_]) && text_[pos_] != u'\\')
            ++pos_;
        return text_.mid(start, pos_ - start);
    }
    // Stops before a backslash as well, so a marker on the same line is still seen by read().
    QString restOfLine() {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != u'\n' && text_[pos_] != u'\\')
            ++pos_;
        return text_.mid(start, pos_ - start).simplified();
    }
    void finishVerse();
    void endLeftOutParagraph();
    void marker();
    void text(qsizetype end);

    MarkupBible& bible_;
    QString fileName_;
    const QString text_; // read only: no look at a character asks whether it must be copied
    qsizetype pos_ = 0;
    qsizetype counted_ = 0;
    int line_ = 1;

    bool idSeen_ = false;
    // Set for an \id code that is no book of verses: its verse numbers are still checked, but no
    // verse is opened.
    bool peripheral_ = false;
    int book_ = -1;
    int chapter_ = 0;
    bool chapterNoted_ = false;

    bool verseOpen_ = false;
    bool versePart_ = false;
    MarkupBible::Verse verse_;
    VerseTextFolding verseText_;
    std::string pieceUtf8_; // the piece of verse text being added, as UTF-8

    bool leftOutParagraph_ = false;
    UsfmNameSource capturing_ = UsfmNameSource::None;
    QString captured_;
    // Indexed by UsfmNameSource, whose order is best first; None would be index 4, past the end,
    // and must not be used here.
    std::array<QString, 4> names_;
    int noteDepth_ = 0;
    QString skippedUntil_; // the end marker a left-out character part ends at
    int characterDepth_ = 0;
};

// Hands the open verse to bible_ and makes the fields ready for the next one; does nothing when no
// verse is open, so callers need not ask.
void BookFileReader::finishVerse() {
    if (!verseOpen_)
        return;
    verseOpen_ = false;
    const std::string& folded = verseText_.finish();
    // The text is taken from the folded string before clear() below, as finish() gives a
    // reference.
    verse_.text = fromUtf8Text(QByteArrayView(folded.data(), qsizetype(folded.size())));
    bible_.addVerse(std::move(verse_), versePart_);
    verse_ = {};
    verseText_.clear();
}

// Ends a heading or similar part and stores the name it may have held. Callers that also end the
// verse call finishVerse first, so the finished verse gets no mark for a gap at its end.
void BookFileReader::endLeftOutParagraph() {
    if (leftOutParagraph_ && verseOpen_)
        verseText_.leftOut();
    leftOutParagraph_ = false;
    if (capturing_ != UsfmNameSource::None) {
        QString& name = names_[size_t(capturing_)];
        // The first name of each source that is not empty stays: a second \h in the file does not
        // replace it.
        if (name.isEmpty())
            name = oneLine(captured_.simplified());
        capturing_ = UsfmNameSource::None;
        captured_.clear();
    }
}

void BookFileReader::read() {
    while (pos_ < text_.size()) {
        if (text_[pos_] == u'\\') {
            marker();
            continue;
        }
        qsizetype end = text_.indexOf(u'\\', pos_);
        if (end < 0)
            end = text_.size();
        text(end);
        pos_ = end;
    }
    // No marker follows the last verse or the last name, so the end of the file must close both.
    finishVerse();
    endLeftOutParagraph();
    // Reached with an empty file or one of blanks only, as other content without \id is refused
    // earlier.
    if (!idSeen_)
        refuse("UsfmNoId", {});
    if (book_ >= 0) {
        MarkupBible::Book& book = bible_.book(book_);
        // The loop goes from best to worst and fills only an empty name, so a name the book got
        // from an earlier file also stays.
        for (const QString& name : names_) {
            if (book.name.isEmpty() && !name.isEmpty())
                book.name = name;
        }
    } else if (peripheral_) {
        frontMatterTitle = names_[size_t(UsfmNameSource::MainTitle)];
    }
}

void BookFileReader::text(qsizetype end) {
    QStringView piece = QStringView(text_).sliced(pos_, end - pos_);
    // Only blanks may stand before \id.
    if (!idSeen_) {
        if (!piece.trimmed().isEmpty())
            refuse("UsfmNoId", {});
        return;
    }
    if (leftOutParagraph_) {
        // A note inside a title does not get into the name: "\mt Genesis\f + x\f*" captures
        // "Genesis".
        if (capturing_ != UsfmNameSource::None && noteDepth_ == 0)
            captured_ += piece;
        return;
    }
    // Text between \c and the first \v is dropped here too, since no verse is open.
    if (noteDepth_ > 0 || !skippedUntil_.isEmpty() || !verseOpen_)
        return;
    // a character style's attributes ("|strong=...") stand from "|" to its end marker
    if (characterDepth_ > 0) {
        if (const qsizetype bar = piece.indexOf(u'|'); bar >= 0)
            piece = piece.first(bar);
    }
    // ASCII as it is; the other runs as toUtf8 makes them (a run ends at an ASCII character,
    // so no pair of surrogates is cut), at most three bytes a UTF-16 unit
    pieceUtf8_.resize(size_t(piece.size()) * 3);
    char* const start = pieceUtf8_.data();
    char* d = start;
    const char16_t* const units = piece.utf16();
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n;) {
        // For "abé" the buffer starts with nine bytes; putAscii writes two, the run "é" adds two
        // more, and the final resize leaves four.
        if (units[i] < 0x80) {
            const qsizetype ascii = putAscii(d, units + i, n - i);
            d += ascii;
            i += ascii;
            continue;
        }
        qsizetype j = i;
        while (j < n && units[j] >= 0x80)
            ++j;
        const QByteArray run = piece.sliced(i, j - i).toUtf8();
        std::memcpy(d, run.constData(), size_t(run.size()));
        d += run.size();
        i = j;
    }
    pieceUtf8_.resize(size_t(d - start));
    verseText_.text(pieceUtf8_);
}

// Handles one marker and leaves pos_ behind what it used up, always past the backslash, so that
// read() moves on. The state changes here decide what text() does with the next piece.
void BookFileReader::marker() {
    const qsizetype start = pos_;
    ++pos_; // the backslash
    if (pos_ < text_.size() && text_[pos_] == u'+')
        ++pos_; // a nested character style
    const qsizetype nameStart = pos_;
    while (pos_ < text_.size() &&
           (text_[pos_].isLetterOrNumber() || text_[pos_] == u'-' || text_[pos_] == u'_'))
        ++pos_;
    const QStringView name = QStringView(text_).sliced(nameStart, pos_ - nameStart);
    const bool closing = pos_ < text_.size() && text_[pos_] == u'*';
    // After an end marker the blank is text: in "\nd Lord\nd* said" it must stay, or the words
    // would run together.
    if (closing)
        ++pos_;
    else if (pos_ < text_.size() && isUsfmBlank(text_[pos_]))
        ++pos_; // the blank after a marker belongs to it
    if (name.isEmpty()) {
        if (!closing) {
            // Going back to nameStart returns a blank taken above to the text. A bare "\*" is
            // dropped instead.
            pos_ = nameStart; // a backslash on its own is text
            if (verseOpen_ && !leftOutParagraph_ && noteDepth_ == 0 && skippedUntil_.isEmpty())
                verseText_.text("\\");
        }
        return;
    }
    // a milestone ("\qt-s |who="Pilate"\*") holds no text
    if (name.endsWith(u"-s") || name.endsWith(u"-e")) {
        // The attributes up to "\*" would otherwise be read as verse text.
        const qsizetype end = text_.indexOf(u"\\*"_s, pos_);
        pos_ = end < 0 ? text_.size() : end + 2;
        return;
    }
    const UsfmMarkerInfo info = classifyUsfmMarker(name);
    if (!idSeen_ && info.kind != UsfmMarker::Id) {
        pos_ = start;
        refuse("UsfmNoId", {});
    }

    if (closing) {
        // The end marker of one note ends all that are open, so a note left open inside another
        // cannot hide the rest of the verse.
        if (info.kind == UsfmMarker::Note && noteDepth_ > 0) {
            noteDepth_ = 0;
            if (verseOpen_ && !leftOutParagraph_)
                verseText_.leftOut();
        } else if (!skippedUntil_.isEmpty() && name == skippedUntil_) {
            // The whole name must match: "\va" is ended by "\va*" and not by "\vp*".
            skippedUntil_.clear();
            if (verseOpen_ && !leftOutParagraph_)
                verseText_.leftOut();
        } else if (info.kind == UsfmMarker::Character && characterDepth_ > 0) {
            --characterDepth_;
        }
        return;
    }

    switch (info.kind) {
    case UsfmMarker::Id: {
        if (idSeen_) {
            pos_ = start;
            refuse("UsfmSecondId", {});
        }
        idSeen_ = true;
        const int line = lineAt(start);
        const QString code = word().toUpper();
        idDescription = restOfLine();
        if (code.isEmpty()) {
            pos_ = start;
            refuse("UsfmNoId", {});
        }
        // A peripheral code leaves book_ at -1, and read() then uses the file's main title as
        // front matter title.
        if (isPeripheralBookCode(code)) {
            peripheral_ = true;
        } else {
            const qsizetype before = qsizetype(bible_.books().size());
            book_ = bible_.bookFor(code, fileName_, line);
            // An unchanged number of books means that bookFor found the code among the earlier
            // files; the verses are added to that book.
            if (qsizetype(bible_.books().size()) == before)
                bible_.note(u"%1: the book \"%2\" was given before, in %3; its verses follow "
                            "those"_s.arg(fileName_, code, bible_.book(book_).file));
        }
        leftOutParagraph_ = true; // the rest of the \id line
        return;
    }
    case UsfmMarker::Chapter: {
        // The order matters: the verse is closed before the chapter number changes and before a
        // left-out part ends.
        finishVerse();
        endLeftOutParagraph();
        noteDepth_ = 0;
        skippedUntil_.clear();
        const QString number = word();
        int chapter = 0;
        bool ok = false;
        chapter = number.toInt(&ok);
        // toInt takes a sign, so "+3" and "-0" would pass without the two extra tests; "3a"
        // already fails in toInt.
        if (!ok || chapter < 0 || number.startsWith(u'+') || number.startsWith(u'-')) {
            pos_ = start;
            refuse("UsfmNotANumber", {u"\\c"_s, quotedForMessage(number)});
        }
        chapter_ = chapter;
        return;
    }
    case UsfmMarker::Verse: {
        finishVerse();
        endLeftOutParagraph();
        // A note or left-out part without its end marker stops at the next verse, so it cannot
        // swallow the verses after it.
        noteDepth_ = 0;
        skippedUntil_.clear();
        // A style left open in the verse before would make text() cut this one at a "|".
        characterDepth_ = 0;
        const int line = lineAt(start);
        const QString number = word();
        VerseNumber parsed;
        if (!parseVerseNumber(number, parsed)) {
            pos_ = start;
            refuse("UsfmNotANumber", {u"\\v"_s, quotedForMessage(number)});
        }
        // Comes after the number check, so a malformed \v is refused in front matter as well.
        if (peripheral_ || book_ < 0)
            return;
        if (chapter_ == 0) {
            chapter_ = 1;
            // Noted once for a file, however many verses it concerns.
            if (!chapterNoted_)
                bible_.note(u"%1, line %2: a verse before the first chapter (\\c); the book is "
                            "read as chapter 1"_s.arg(fileName_)
                                .arg(line));
            chapterNoted_ = true;
        }
        verse_ = {};
        verse_.book = book_;
        verse_.chapter = chapter_;
        verse_.verse = parsed.first;
        verse_.lastVerse = parsed.last;
        verse_.line = line;
        versePart_ = parsed.part;
        verseOpen_ = true;
        return;
    }
    // decodeBookFile has already used this line, so its text is only skipped up to the next
    // paragraph marker.
    case UsfmMarker::Ide:
        endLeftOutParagraph();
        leftOutParagraph_ = true;
        return;
    // A verse goes on across paragraphs: "\q1" and "\q2" lines after one \v become one verse with
    // a line break between them.
    case UsfmMarker::Paragraph:
        endLeftOutParagraph();
        noteDepth_ = 0;
        characterDepth_ = 0;
        if (verseOpen_)
            verseText_.lineBreak();
        return;
    case UsfmMarker::LeftOutParagraph:
        // Stores the name captured so far before capturing_ is set anew, as when \toc1 follows \h
        // directly. An open verse stays open, and its text goes on at the next paragraph marker.
        endLeftOutParagraph();
        noteDepth_ = 0;
        characterDepth_ = 0;
        leftOutParagraph_ = true;
        capturing_ = info.name;
        captured_.clear();
        return;
    case UsfmMarker::Note:
        // Only the outermost note marks the gap, so a nested one does not mark it twice.
        if (noteDepth_ == 0 && verseOpen_ && !leftOutParagraph_)
            verseText_.leftOut();
        ++noteDepth_;
        return;
    case UsfmMarker::LeftOutCharacter:
        // The first left-out part decides the end marker; others inside it are covered by it and
        // must not replace it.
        if (noteDepth_ == 0 && skippedUntil_.isEmpty()) {
            skippedUntil_ = name.toString();
            if (verseOpen_ && !leftOutParagraph_)
                verseText_.leftOut();
        }
        return;
    case UsfmMarker::Character:
        // Styles within a note, such as \ft, often have no end marker; counted, they would still
        // seem open after the note.
        if (noteDepth_ == 0)
            ++characterDepth_;
        return;
    }
}

// Adds the file's size to total, which runs over all files of the folder, so kMaxSourceBytes
// limits their sum and not each file.
QByteArray readBookBytes(const QString& path, const QString& name, qint64& total) {
    if (ErrorText why = unreadableFileReason(path); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("CannotReadFile", {name, why}));
    QFile file;
    if (const QString why = openForReading(file, path); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("CannotOpenFile", {name, why}));
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        throw Error(ErrorKind::File, ErrorText("FileNoMemory", {name}));
    }
    // readAll returns what it got when a read fails, so the error state must be asked, or a book
    // cut short would pass as whole.
    if (file.error() != QFileDevice::NoError)
        throw Error(ErrorKind::File, ErrorText("CannotReadFile", {name, file.errorString()}));
    total += bytes.size();
    if (total > kMaxSourceBytes)
        throw Error(ErrorKind::File,
                    ErrorText("FileGrewTooLarge", {name, kMaxSourceBytes / (1024 * 1024)}));
    return bytes;
}

} // namespace

bool isUsfmFileName(const QString& name) {
    return name.endsWith(u".usfm"_s, Qt::CaseInsensitive) ||
           name.endsWith(u".sfm"_s, Qt::CaseInsensitive) ||
           name.endsWith(u".ptx"_s, Qt::CaseInsensitive);
}

QStringList usfmBookFiles(const QString& folder) {
    QStringList names;
    const QDir dir(folder);
    for (const FolderEntry& entry : readFolderEntries(folder)) {
        // The second test drops a folder that has such a name.
        if (isUsfmFileName(entry.name) && entryFacts(dir.filePath(entry.name)).isFile)
            names << entry.name;
    }
    // This order is the order of reading: "01-GEN.usfm" comes before "02-EXO.usfm". Names that
    // differ only in case are ordered by case, so the result does not depend on how the folder was
    // listed.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

namespace {

// The folder's book files one at a time, each read whole (a book is a few hundred KiB).
class UsfmStream final : public MarkupStream {
public:
    // folderName_ must stay declared before bible_, which is built from it. cleanPath removes a
    // slash at the end, with which fileName() would be empty.
    explicit UsfmStream(const QString& folder)
        : folderName_(QFileInfo(QDir::cleanPath(folder)).fileName()), bible_(folderName_),
          files_(usfmBookFiles(folder)), dir_(folder) {
        if (files_.isEmpty())
            throw Error(ErrorKind::File,
                        ErrorText("UsfmNoBookFiles", {QDir::toNativeSeparators(folder)}));
    }

    MarkupBible& bible() override { return bible_; }
    // Reads the next file whole. The call that reads the last file already returns false, after
    // finish(), so what it added to bible_ must still be used.
    bool readMore() override {
        if (next_ >= files_.size())
            return false;
        const QString& name = files_[next_++];
        throwIfCancelled(u"reading \"%1\""_s.arg(name));
        const EntryFacts facts = entryFacts(dir_.filePath(name));
        bible_.fileRead({name, facts.size, facts.modified});
        const QByteArray bytes = readBookBytes(dir_.filePath(name), name, total_);
        QString notice;
        QString text = decodeBookFile(bytes, name, notice);
        if (!notice.isEmpty())
            bible_.note(notice);
        BookFileReader reader(bible_, name, std::move(text));
        reader.read();
        // The first front matter file with a main title gives the title; later ones are ignored.
        if (frontTitle_.isEmpty())
            frontTitle_ = reader.frontMatterTitle;
        if (!reader.idDescription.isEmpty())
            ++descriptions_[reader.idDescription];
        if (next_ < files_.size())
            return true;
        finish();
        return false;
    }
    // No division by zero: the constructor refuses a folder without book files.
    double fractionRead() const override { return double(next_) / double(files_.size()); }

private:
    // The title: the front matter's \mt, else the description most \id lines give, else the
    // folder's name.
    void finish() {
        QString described;
        int most = 0;
        for (auto it = descriptions_.cbegin(); it != descriptions_.cend(); ++it) {
            // A QHash has no fixed order, so equal counts are settled by the smaller text: with
            // "A" and "B" on ten files each, "A" is chosen in every run.
            if (it.value() > most || (it.value() == most && it.key() < described)) {
                most = it.value();
                described = it.key();
            }
        }
        bible_.title = !frontTitle_.isEmpty() ? frontTitle_
                       : !described.isEmpty() ? described
                                              : folderName_;
        bible_.identifier = initialsOf(bible_.title);
    }

    QString folderName_;
    MarkupBible bible_;
    QStringList files_;
    QDir dir_;
    qsizetype next_ = 0;
    qint64 total_ = 0;
    QString frontTitle_;
    QHash<QString, int> descriptions_;
};

} // namespace

// The folder is listed at once, so a folder without book files throws here and not at the first
// readMore.
std::unique_ptr<MarkupStream> streamUsfmFolder(const QString& folder) {
    return std::make_unique<UsfmStream>(folder);
}

// Runs the same stream to its end, so both ways of reading share one parser and one choice of
// title.
std::shared_ptr<MarkupBible> readUsfmFolder(const QString& folder, qsizetype heldTextLimit) {
    UsfmStream stream(folder);
    return readWholeBible(stream, heldTextLimit);
}

} // namespace korv
