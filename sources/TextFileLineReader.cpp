#include "sources/TextFileLineReader.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/FileNames.h"
#include "base/Limits.h"
#include "sources/TextFile.h"
#include "sources/TextNotices.h"
#include "sources/Utf8Bytes.h"
#include "sources/VerseRecord.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

namespace {

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

constexpr qint64 kPiece = 64 * 1024;
// A line that has filled this much of the buffer without its end is decoded as it is read,
// piece by piece (next() only): its bytes and its text are never held whole side by side.
constexpr qsizetype kDecodedAsReadBytes = qsizetype(1) << 20;
// A buffer grown past this by a long line is let go once the line has been handed out.
constexpr qsizetype kKeptBufferBytes = qsizetype(4) << 20;

bool continuationByte(char c) {
    return (uchar(c) & 0xC0) == 0x80;
}

// Appends valid UTF-8 to text in its own storage (a byte never gives more than one UTF-16
// unit); a byte-order mark is kept, as decodeUtf8Into keeps it.
void appendUtf8(QByteArrayView bytes, QString& text) {
    const qsizetype old = text.size();
    text.resize(old + bytes.size());
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    const QChar* written = decoder.appendToBuffer(text.data() + old, bytes);
    text.truncate(written - text.constData());
}

// The census of decodeText over a file read in pieces: a sequence cut by the end of a piece
// is carried over to the next one.
class Utf8FileSurvey {
public:
    void feed(QByteArrayView piece) {
        QByteArray joined;
        if (!carry_.isEmpty()) {
            joined = carry_ + piece.toByteArray();
            piece = joined;
            carry_.clear();
        }
        const auto* const begin = reinterpret_cast<const uchar*>(piece.data());
        const auto* const end = begin + piece.size();
        const auto* p = begin;
        while (p < end) {
            p = skipAsciiWords(p, end);
            if (p >= end)
                break;
            if (*p < 0x80) {
                ++p;
                continue;
            }
            const qsizetype length = utf8SequenceLength(p, end);
            if (length > 0) {
                ++census.multiByte;
                census.nonAscii += length;
                p += length;
                continue;
            }
            if (end - p < 4 && mayContinue(p, end)) {
                carry_ = QByteArray(reinterpret_cast<const char*>(p), end - p);
                return;
            }
            ++census.invalid;
            ++census.nonAscii;
            ++p;
        }
    }
    void finish() {
        census.invalid += carry_.size(); // a sequence the file's end cuts short
        census.nonAscii += carry_.size();
        carry_.clear();
    }
    Utf8Census census;

private:
    // Whether the bytes from p to the end could start a well-formed sequence.
    static bool mayContinue(const uchar* p, const uchar* end) {
        const qsizetype need = (*p >= 0xC2 && *p <= 0xDF)   ? 2
                               : (*p >= 0xE0 && *p <= 0xEF) ? 3
                               : (*p >= 0xF0 && *p <= 0xF4) ? 4
                                                            : 0;
        if (need == 0 || end - p >= need)
            return false;
        for (const uchar* q = p + 1; q < end; ++q)
            if ((*q & 0xC0) != 0x80)
                return false;
        return true;
    }
    QByteArray carry_;
};

// The encoding decodeText's rule gives a file of that census, whose bytes follow that many
// byte-order marks.
TextDecoding::Encoding encodingOf(const Utf8Census& c, qsizetype marks) {
    if (marks > 0)
        return c.invalid > 0 ? TextDecoding::Encoding::Utf8Repaired : TextDecoding::Encoding::Utf8;
    if (c.invalid == 0)
        return TextDecoding::Encoding::Utf8;
    if (mostlyUtf8(c))
        return TextDecoding::Encoding::Utf8Repaired;
    return TextDecoding::Encoding::Ansi;
}

// The byte-order marks at the start of the file's first piece.
qsizetype marksAtStart(QByteArrayView piece) {
    qsizetype marks = 0;
    while (piece.sliced(std::min(marks * 3, piece.size())).startsWith("\xEF\xBB\xBF"))
        ++marks;
    return marks;
}

// Where the first CR or LF of the n bytes at p stands, -1 without any: one look sixteen bytes
// at a time.
qsizetype firstCrOrLf(const char* p, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const auto bits = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    };
    for (; n - i >= 16; i += 16) {
        if (const unsigned found = bits(i); found != 0)
            return i + std::countr_zero(found);
    }
    if (i > 0 && i < n) {
        // the last few with the sixteen bytes up to the end (those before i hold neither)
        const unsigned found = bits(n - 16);
        return found != 0 ? n - 16 + std::countr_zero(found) : -1;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\n')
            return i;
    }
    return -1;
}

// Where the first LF of the n bytes at p stands, -1 without any, and whether a CR or a Ctrl-Z
// stands before it (a CR just before the LF aside): then plain is set false, and so it is when
// the bytes end in a CR. One look sixteen bytes at a time, and past such a byte a plain search.
qsizetype firstLf(const char* p, qsizetype n, bool& plain) {
    qsizetype i = 0;
    qsizetype odd = -1; // the first LF, CR or Ctrl-Z
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), ctrlZ = _mm_set1_epi8('\x1A');
    const auto bits = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, ctrlZ))));
    };
    for (; n - i >= 16; i += 16) {
        if (const unsigned found = bits(i); found != 0) {
            odd = i + std::countr_zero(found);
            break;
        }
    }
    if (odd < 0 && i > 0 && i < n) {
        // the last few with the sixteen bytes up to the end (those before i hold none)
        if (const unsigned found = bits(n - 16); found != 0)
            odd = n - 16 + std::countr_zero(found);
        i = n;
    }
#endif
    for (; odd < 0 && i < n; ++i) {
        if (p[i] == '\n' || p[i] == '\r' || p[i] == '\x1A')
            odd = i;
    }
    if (odd < 0 || p[odd] == '\n')
        return odd;
    if (p[odd] == '\r' && odd + 1 < n && p[odd + 1] == '\n')
        return odd + 1; // CR LF
    plain = false;
    const auto* found = static_cast<const char*>(std::memchr(p + odd, '\n', size_t(n - odd)));
    return found ? found - p : -1;
}

// Whether bytes hold a CR or a Ctrl-Z: one look sixteen bytes at a time.
bool holdsCrOrCtrlZ(QByteArrayView bytes) {
    const char* const p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), ctrlZ = _mm_set1_epi8('\x1A');
    const auto found = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, ctrlZ))) !=
               0;
    };
    for (; n - i >= 16; i += 16) {
        if (found(i))
            return true;
    }
    if (i > 0 && i < n)
        return found(n - 16); // the last few with the sixteen bytes up to the end
#endif
    for (; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\x1A')
            return true;
    }
    return false;
}

// Lines of decoded text by the Unbound store's rule: CR LF, LF or a CR alone ends a line.
std::vector<std::pair<qsizetype, qsizetype>> unboundLineSpans(const QString& text) {
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            spans.emplace_back(start, i - start);
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        spans.emplace_back(start, text.size() - start);
    return spans;
}

} // namespace

struct TextFileLineReader::Impl {
    QString path;
    bool unbound = false;
    QFile file;
    qint64 size = 0;
    qint64 consumed = 0; // bytes handed out as lines
    qint64 skipped = 0;  // byte-order marks at the start
    QByteArray utf8;     // nextUtf8's line when it is not the file's own bytes
    QString decoded;     // and that line decoded
    TextDecoding::Encoding encoding = TextDecoding::Encoding::Utf8;
    QByteArray buffer;
    qsizetype at = 0;
    bool eof = false;
    bool ended = false; // by a Ctrl-Z
    qsizetype lineNumber = 0;
    // No CR (but the one of its CR LF) and no Ctrl-Z was found while the end of the line
    // handed out last was looked for (outside the Unbound rules); false when not known.
    bool lineWithoutCr = false;
    // what the rules did
    qsizetype replaced = 0;
    std::vector<qsizetype> replacedLines;
    qsizetype loneCrs = 0;
    std::vector<qsizetype> loneCrLines;
    QString ctrlZNotice;
    // a UTF-16 file, decoded whole
    bool whole = false;
    TextLineReader wholeLines;
    QString wholeNotice;
    std::vector<std::pair<qsizetype, qsizetype>> wholeUnbound; // for unbound rules
    QString wholeText;
    // a file read once: the census of the bytes read so far, until the encoding is decided
    std::unique_ptr<Utf8FileSurvey> survey;
    qsizetype marks = 0;
    // next()'s long line: the part decoded while it was read, the bytes that part came from
    QString longLine;
    qsizetype longLineBytes = 0;
    bool keptWhole = false;   // the line holds a Ctrl-Z: its bytes are decoded at its end
    bool longLineOut = false; // the line handed out last was a long one

    // decodeLong: a long line is decoded while it is read (decodeAsRead)
    bool nextLine(qsizetype& lineStart, qsizetype& stop, qsizetype& end, bool decodeLong = false);
    void decodeAsRead();
    void releaseLongLine();
    QString takeLongLine(qsizetype lineStart, qsizetype stop, qsizetype end);
    bool utf8Line(qsizetype lineStart, qsizetype stop, qsizetype end, QByteArrayView& line);
    bool plainUtf8Line(qsizetype lineStart, qsizetype stop, qsizetype end, QByteArrayView& plain);
    QString decodeLine(qsizetype lineStart, qsizetype stop, qsizetype end);
    bool nextWhole(QString& line);

    QString doing() const { return QStringLiteral("reading \"%1\"").arg(nativePath(path)); }

    // Refuses the line being read once it holds more than kMaxLineBytes (inBuffer of its
    // bytes are in the buffer, the rest decoded already): no bible has a verse of even a MiB.
    void refuseLongerThanAllowed(qsizetype inBuffer) const {
        if (longLineBytes + inBuffer <= kMaxLineBytes)
            return;
        throw Error(ErrorKind::File, ErrorText("LineTooLong", {nativePath(path), lineNumber + 1,
                                                               kMaxLineBytes >> 20}));
    }

    bool fill() {
        if (eof)
            return false;
        throwIfCancelled(doing());
        if (at > 0) {
            buffer.remove(0, at);
            at = 0;
        }
        const qsizetype old = buffer.size();
        buffer.resize(old + kPiece);
        const qint64 n = file.read(buffer.data() + old, kPiece);
        if (n < 0)
            throw Error(ErrorKind::File,
                        ErrorText("CannotReadFile", {nativePath(path), file.errorString()}));
        buffer.resize(old + qsizetype(n));
        if (n == 0)
            eof = true;
        if (survey) {
            // every line handed out lies before these bytes
            const bool handedAscii = survey->census.nonAscii == 0;
            survey->feed(QByteArrayView(buffer).sliced(old));
            if (n == 0 || survey->census.invalid > 0)
                decide(handedAscii);
        }
        return n > 0;
    }

    // A file read once: the rest of it is looked at, and the encoding decided as the first
    // pass would have decided it.
    void decide(bool handedAscii) {
        const qint64 resume = file.pos();
        for (;;) {
            throwIfCancelled(doing());
            const QByteArray piece = file.read(kPiece);
            if (piece.isEmpty())
                break;
            survey->feed(piece);
        }
        survey->finish();
        encoding = encodingOf(survey->census, marks);
        survey.reset();
        file.seek(resume);
        // The lines handed out were decoded as UTF-8, as the repairing decoding decodes them
        // too; in the ANSI code page only ASCII would be the same. (A file in the ANSI code
        // page has no marks skipped, and a long line is not decoded in it as it is read.)
        if (encoding == TextDecoding::Encoding::Ansi && (!handedAscii || longLineBytes > 0))
            throw ReadAgain{};
    }

    QString decode(QByteArrayView bytes, qsizetype line) {
        switch (encoding) {
        case TextDecoding::Encoding::Ansi:
            return decodeAnsi(bytes);
        case TextDecoding::Encoding::Utf8:
            return QString::fromUtf8(bytes);
        default: {
            std::vector<qsizetype> spots;
            QString text = decodeUtf8Repairing(bytes, spots);
            if (!spots.empty()) {
                replaced += qsizetype(spots.size());
                if (replacedLines.empty() || replacedLines.back() != line)
                    replacedLines.push_back(line); // a long line may tell it piece by piece
            }
            return text;
        }
        }
    }

    // Drops the CRs on their own from bytes of line (the rule outside the Unbound store).
    void dropLoneCrs(QByteArray& bytes, qsizetype line) {
        if (unbound || !bytes.contains('\r'))
            return;
        const qsizetype before = bytes.size();
        bytes.replace("\r", ""); // a CR on its own is dropped
        loneCrs += before - bytes.size();
        if (loneCrLines.size() < 10 && (loneCrLines.empty() || loneCrLines.back() != line))
            loneCrLines.push_back(line);
    }

    // The rest of the file after a Ctrl-Z on the current line: further lines and whether any
    // text follows (a Ctrl-Z as the very last byte is the old end-of-file mark).
    void tellCtrlZ(QByteArrayView restOfLine) {
        qsizetype further = 0;
        bool text = false;
        bool lineOpen = false; // a line after the Ctrl-Z's line without its end yet
        bool pastLine = false;
        auto look = [&](QByteArrayView bytes) {
            for (const char c : bytes) {
                if (c != '\r' && c != '\n' && c != 26)
                    text = true;
                if (!pastLine) {
                    if (c == '\n')
                        pastLine = true;
                    continue;
                }
                if (c == '\n') {
                    ++further;
                    lineOpen = false;
                } else {
                    lineOpen = true;
                }
            }
        };
        look(restOfLine);
        look(QByteArrayView(buffer).sliced(at));
        at = buffer.size();
        while (fill()) {
            look(QByteArrayView(buffer).sliced(at));
            at = buffer.size();
        }
        if (lineOpen)
            ++further;
        if (text)
            ctrlZNotice =
                QStringLiteral("the file ends at a Ctrl-Z on line %1; %2 further %3 "
                               "not read")
                    .arg(lineNumber)
                    .arg(further)
                    .arg(further == 1 ? QStringLiteral("line was") : QStringLiteral("lines were"));
    }
};

void TextFileLineReader::open(const QString& path, bool unboundLines) {
    d->path = path;
    d->unbound = unboundLines;
    checkReadableFile(path);
    if (const QString why = openForReading(d->file, path); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("CannotOpenFile", {nativePath(path), why}));
    d->size = d->file.size();
    const QByteArray head = d->file.peek(6);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        d->file.close();
        TextDecoding how;
        d->whole = true;
        d->wholeText = decodeText(readFileBytes(path), &how);
        d->encoding = how.encoding;
        d->wholeNotice = replacementNotice(bareFileName(path), d->wholeText, how, unboundLines);
        if (unboundLines) {
            d->wholeUnbound = unboundLineSpans(d->wholeText);
        } else {
            d->wholeLines = TextLineReader(d->wholeText);
        }
    }
}

TextFileLineReader::TextFileLineReader(const QString& path, bool unboundLines)
    : d(std::make_unique<Impl>()) {
    open(path, unboundLines);
    if (d->whole)
        return;
    // the first pass: which encoding
    Utf8FileSurvey survey;
    qsizetype marks = 0;
    bool first = true;
    for (;;) {
        throwIfCancelled(d->doing());
        QByteArray piece = d->file.read(kPiece);
        if (piece.isEmpty())
            break;
        if (first) {
            marks = marksAtStart(piece);
            piece.remove(0, marks * 3);
            first = false;
        }
        survey.feed(piece);
    }
    survey.finish();
    d->encoding = encodingOf(survey.census, marks);
    if (d->encoding == TextDecoding::Encoding::Ansi)
        marks = 0; // not UTF-8 after all: the whole file goes in
    d->file.seek(marks * 3);
    d->consumed = marks * 3;
    d->skipped = marks * 3;
}

TextFileLineReader::TextFileLineReader(const QString& path, ReadOnce)
    : d(std::make_unique<Impl>()) {
    open(path, false);
    if (d->whole)
        return;
    d->marks = marksAtStart(d->file.read(kPiece));
    d->encoding = TextDecoding::Encoding::Utf8; // until a byte says otherwise
    d->survey = std::make_unique<Utf8FileSurvey>();
    d->file.seek(d->marks * 3);
    d->consumed = d->marks * 3;
    d->skipped = d->marks * 3;
}

TextFileLineReader::TextFileLineReader(const QString& path, bool unboundLines,
                                       const Decision& known)
    : d(std::make_unique<Impl>()) {
    open(path, unboundLines);
    if (d->whole)
        return;
    d->encoding = known.encoding;
    d->file.seek(known.skipped);
    d->consumed = known.skipped;
    d->skipped = known.skipped;
}

TextFileLineReader::Decision TextFileLineReader::decision() const {
    return {d->encoding, d->skipped};
}

TextFileLineReader::~TextFileLineReader() = default;

bool TextFileLineReader::Impl::nextLine(qsizetype& lineStart, qsizetype& stop, qsizetype& end,
                                        bool decodeLong) {
    if (ended)
        return false;
    if (longLineOut)
        releaseLongLine();
    // the end of the next line: in the buffer, or after more of the file is read
    end = -1;
    qsizetype from = at;
    lineWithoutCr = !unbound;
    for (;;) {
        const char* data = buffer.constData();
        const qsizetype filled = buffer.size();
        if (from < filled) {
            if (unbound) { // by the Unbound rules a CR alone ends a line as well
                if (const qsizetype found = firstCrOrLf(data + from, filled - from); found >= 0)
                    end = from + found;
            } else if (const qsizetype found = firstLf(data + from, filled - from, lineWithoutCr);
                       found >= 0) {
                end = from + found;
            }
        }
        if (end >= 0)
            break;
        refuseLongerThanAllowed(buffer.size() - at);
        if (decodeLong && buffer.size() - at >= kDecodedAsReadBytes)
            decodeAsRead();
        const qsizetype scanned = buffer.size() - at;
        if (!fill())
            break;
        from = at + scanned; // fill() moved the unread bytes to the start
    }
    if (unbound && end >= 0 && buffer[end] == '\r' && end + 1 == buffer.size()) {
        const qsizetype relative = end - at;
        fill(); // is the CR followed by an LF?
        end = at + relative;
    }
    stop = end >= 0 ? end : buffer.size();
    if (end < 0 && stop == at && longLineBytes == 0)
        return false; // nothing after the last line end
    refuseLongerThanAllowed(stop - at);
    qsizetype next = end >= 0 ? end + 1 : stop;
    if (unbound && end >= 0 && buffer[end] == '\r' && end + 1 < buffer.size() &&
        buffer[end + 1] == '\n')
        next = end + 2;
    ++lineNumber;
    consumed += next - at;
    lineStart = at;
    at = next;
    longLineOut = longLineBytes > 0 || stop - lineStart >= kDecodedAsReadBytes;
    return true;
}

// Decodes the bytes of the current line read so far into longLine but the last few (a
// character they may cut, a CR that an LF may follow), and lets them go from the buffer. Not
// in the ANSI code page, whose characters may take two bytes where no rule tells them apart,
// nor for a line that holds a Ctrl-Z: that one is decoded as a whole at its end.
void TextFileLineReader::Impl::decodeAsRead() {
    if (keptWhole || encoding == TextDecoding::Encoding::Ansi)
        return;
    const char* data = buffer.constData();
    // The cut goes before the first byte of a character: a UTF-8 sequence has at most three
    // bytes after its first one, so when the three before the last one are all continuation
    // bytes as well, the last one starts nothing before it either.
    const qsizetype last = buffer.size() - 4;
    qsizetype cut = last;
    while (cut > last - 3 && continuationByte(data[cut]))
        --cut;
    if (continuationByte(data[cut]))
        cut = last;
    QByteArrayView bytes(data + at, cut - at);
    if (!unbound && bytes.contains('\x1A')) {
        keptWhole = true;
        return;
    }
    const qsizetype line = lineNumber + 1;
    QByteArray withoutCrs;
    if (!unbound && bytes.contains('\r')) {
        withoutCrs = bytes.toByteArray();
        dropLoneCrs(withoutCrs, line);
        bytes = withoutCrs;
    }
    if (const qsizetype needed = longLine.size() + bytes.size(); longLine.capacity() < needed) {
        // a quarter more each time, but never past the file's end: no byte gives more than
        // one UTF-16 unit
        const qsizetype most = longLine.size() + qsizetype(size - consumed);
        longLine.reserve(std::max(needed, std::min(most, longLine.size() + longLine.size() / 4)));
    }
    if (encoding == TextDecoding::Encoding::Utf8) {
        appendUtf8(bytes, longLine);
    } else {
        longLine += decode(bytes, line);
    }
    longLineBytes += cut - at;
    consumed += cut - at;
    at = cut;
}

// After a long line: its text has been handed out, and a buffer it made large is let go (the
// bytes still to be read are kept).
void TextFileLineReader::Impl::releaseLongLine() {
    longLineOut = false;
    longLine = QString();
    longLineBytes = 0;
    keptWhole = false;
    if (buffer.capacity() > kKeptBufferBytes) {
        buffer = QByteArray(buffer.constData() + at, buffer.size() - at);
        at = 0;
    }
    if (utf8.capacity() > kKeptBufferBytes)
        utf8 = QByteArray();
    if (decoded.capacity() > kLongTextChars)
        decoded = QString();
}

// A line of a UTF-8 file that needs no decoding rule but UTF-8's own: its bytes without a
// Ctrl-Z or a CR but the one of its CR LF; under the Unbound rules the line as it stands.
bool TextFileLineReader::Impl::plainUtf8Line(qsizetype lineStart, qsizetype stop, qsizetype end,
                                             QByteArrayView& plain) {
    if (encoding != TextDecoding::Encoding::Utf8)
        return false;
    plain = QByteArrayView(buffer).sliced(lineStart, stop - lineStart);
    if (!unbound && end >= 0 && plain.endsWith('\r'))
        plain.chop(1);
    // (the search for the line's end looked for the CRs and Ctrl-Zs already, where it could)
    return unbound || lineWithoutCr || !holdsCrOrCtrlZ(plain);
}

QString TextFileLineReader::Impl::decodeLine(qsizetype lineStart, qsizetype stop, qsizetype end) {
    QByteArray bytes = buffer.sliced(lineStart, stop - lineStart);
    if (!unbound) {
        if (const qsizetype z = bytes.indexOf('\x1A'); z >= 0) {
            QByteArray rest = bytes.sliced(z + 1);
            if (end >= 0)
                rest += '\n';
            bytes.truncate(z);
            ended = true;
            tellCtrlZ(rest);
        } else if (end >= 0 && bytes.endsWith('\r')) {
            bytes.chop(1); // CR LF ends the line
        }
        dropLoneCrs(bytes, lineNumber);
    }
    return decode(bytes, lineNumber);
}

bool TextFileLineReader::Impl::nextWhole(QString& line) {
    if (!unbound) {
        const bool got = wholeLines.next(line);
        if (got && 2 * line.size() > kMaxLineBytes) // as its UTF-16 bytes
            refuseLongerThanAllowed(2 * line.size());
        lineNumber = wholeLines.lineNumber();
        return got;
    }
    if (size_t(lineNumber) >= wholeUnbound.size())
        return false;
    const auto& [start, length] = wholeUnbound[size_t(lineNumber)];
    refuseLongerThanAllowed(2 * length); // as its UTF-16 bytes
    ++lineNumber;
    line = wholeText.sliced(start, length);
    return true;
}

bool TextFileLineReader::next(QString& line) {
    QByteArrayView bytes;
    bool asBytes = false;
    if (!next(line, bytes, asBytes))
        return false;
    if (asBytes) // the usual line, decoded straight from the buffer into line's own storage
        decodeUtf8Into(bytes, line);
    return true;
}

bool TextFileLineReader::next(QString& line, QByteArrayView& bytes, bool& asBytes) {
    asBytes = false;
    if (d->whole)
        return d->nextWhole(line);
    qsizetype lineStart = 0, stop = 0, end = -1;
    if (!d->nextLine(lineStart, stop, end, true))
        return false;
    if (d->longLineBytes > 0) {
        line = d->takeLongLine(lineStart, stop, end);
        return true;
    }
    if (d->plainUtf8Line(lineStart, stop, end, bytes)) {
        asBytes = true;
        return true;
    }
    line = d->decodeLine(lineStart, stop, end);
    return true;
}

inline bool TextFileLineReader::Impl::utf8Line(qsizetype lineStart, qsizetype stop, qsizetype end,
                                               QByteArrayView& line) {
    // the usual line: the file's own bytes, valid UTF-8 (the first pass found no others)
    if (QByteArrayView plain; plainUtf8Line(lineStart, stop, end, plain)) {
        line = plain;
        return true;
    }
    utf8 = decodeLine(lineStart, stop, end).toUtf8();
    line = utf8;
    return true;
}

// A long line: the text decoded while it was read, then the rest; handed over whole.
QString TextFileLineReader::Impl::takeLongLine(qsizetype lineStart, qsizetype stop, qsizetype end) {
    // exactly the room it needs (an append would make room for twice its length), then none
    // to spare
    if (QByteArrayView plain; plainUtf8Line(lineStart, stop, end, plain)) {
        if (longLine.capacity() < longLine.size() + plain.size())
            longLine.reserve(longLine.size() + plain.size());
        appendUtf8(plain, longLine);
    } else {
        const QString rest = decodeLine(lineStart, stop, end);
        if (longLine.capacity() < longLine.size() + rest.size())
            longLine.reserve(longLine.size() + rest.size());
        longLine += rest;
    }
    longLine.squeeze();
    QString line = std::move(longLine);
    longLine = QString();
    return line;
}

bool TextFileLineReader::nextUtf8OrLong(QByteArrayView& line, QString& longLine) {
    if (!longLine.isNull())
        longLine = QString();
    if (d->whole)
        return nextUtf8(line);
    qsizetype lineStart = 0, stop = 0, end = -1;
    if (!d->nextLine(lineStart, stop, end, true))
        return false;
    if (d->longLineBytes > 0) {
        line = QByteArrayView();
        longLine = d->takeLongLine(lineStart, stop, end);
        return true;
    }
    return d->utf8Line(lineStart, stop, end, line);
}

bool TextFileLineReader::nextUtf8(QByteArrayView& line) {
    if (d->whole) {
        if (!d->nextWhole(d->decoded))
            return false;
        d->utf8 = d->decoded.toUtf8();
        line = d->utf8;
        return true;
    }
    qsizetype lineStart = 0, stop = 0, end = -1;
    if (!d->nextLine(lineStart, stop, end))
        return false;
    return d->utf8Line(lineStart, stop, end, line);
}

qsizetype TextFileLineReader::lineNumber() const {
    return d->lineNumber;
}

double TextFileLineReader::fractionRead() const {
    if (d->whole && d->unbound)
        return d->wholeUnbound.empty() ? 1.0
                                       : double(d->lineNumber) / double(d->wholeUnbound.size());
    if (d->whole)
        return d->wholeText.isEmpty() ? 1.0
                                      : double(d->wholeLines.position()) /
                                            double(std::max<qsizetype>(d->wholeLines.size(), 1));
    if (d->ended || d->size <= 0)
        return 1.0; // a Ctrl-Z ends the reading
    return std::min(1.0, double(d->consumed) / double(d->size));
}

QStringList TextFileLineReader::notices(const QString& fileName) const {
    QStringList out;
    if (d->whole) {
        if (!d->wholeNotice.isEmpty())
            out << d->wholeNotice;
        if (!d->unbound)
            for (const QString& notice : d->wholeLines.notices())
                out << fileName + QStringLiteral(": ") + notice;
        return out;
    }
    if (d->replaced > 0)
        out << replacementNoticeFor(fileName, QStringLiteral("UTF-8"), d->replaced,
                                    d->replacedLines);
    if (d->loneCrs > 0)
        out << fileName + QStringLiteral(": ") + loneCrNotice(d->loneCrs, d->loneCrLines);
    if (!d->ctrlZNotice.isEmpty())
        out << fileName + QStringLiteral(": ") + d->ctrlZNotice;
    return out;
}

} // namespace korv
