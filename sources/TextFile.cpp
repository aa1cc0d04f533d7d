#include "sources/TextFile.h"

#include "base/AtomicFile.h"
#include "base/Cancellation.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace korv {

namespace {

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void throwWriteError(const QString& path, const ErrorValue& reason) {
    throw Error(ErrorKind::File, ErrorText("CannotWriteFile", {nativePath(path), reason}));
}

} // namespace

namespace {

// Skips whole words of eight ASCII bytes; returns the first byte of a word holding a byte of
// 0x80 or more, or of the last few bytes.
const uchar* skipAsciiWords(const uchar* p, const uchar* end) {
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            break;
        p += 8;
    }
    return p;
}

// The length of the well-formed UTF-8 sequence at p (1 for ASCII), or 0 when the byte at p
// starts none: a continuation byte first, C0/C1 overlong leads, F5..FF, a sequence cut short,
// an overlong form, a surrogate or a value above U+10FFFF.
qsizetype utf8SequenceLength(const uchar* p, const uchar* end) {
    const uchar c = *p;
    if (c < 0x80)
        return 1;
    qsizetype need = 0;
    uint cp = 0;
    uint min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1Fu;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0Fu;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p <= need)
        return 0;
    for (qsizetype i = 1; i <= need; ++i) {
        const uchar cc = p[i];
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return need + 1;
}

struct Utf8Census {
    qsizetype multiByte = 0; // well-formed sequences of two to four bytes
    qsizetype nonAscii = 0;  // bytes of those sequences plus invalid bytes
    qsizetype invalid = 0;   // bytes that start no well-formed sequence
};

Utf8Census utf8Census(QByteArrayView bytes) {
    Utf8Census census;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const qsizetype length = utf8SequenceLength(p, end);
        if (length == 0) {
            ++census.invalid;
            ++census.nonAscii;
            ++p;
        } else {
            ++census.multiByte;
            census.nonAscii += length;
            p += length;
        }
    }
    return census;
}

// UTF-8 with each byte that starts no well-formed sequence as U+FFFD.
QString decodeUtf8Repairing(QByteArrayView bytes, std::vector<qsizetype>& replacements) {
    QString out;
    out.reserve(bytes.size());
    const auto* const begin = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* run = begin;
    const auto* p = begin;
    while (p < end) {
        const qsizetype length = *p < 0x80 ? 1 : utf8SequenceLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
        replacements.push_back(out.size());
        out += QChar(QChar::ReplacementCharacter);
        run = ++p;
    }
    out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
    return out;
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian, std::vector<qsizetype>& replacements) {
    QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (bytes.size() % 2 != 0 && !out.endsWith(QChar(QChar::ReplacementCharacter)))
        out += QChar(QChar::ReplacementCharacter); // a byte on its own at the end
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
            ++i; // a pair
            continue;
        }
        if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter); // half a pair
        if (out[i] == QChar(QChar::ReplacementCharacter))
            replacements.push_back(i);
    }
    return out;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        p = skipAsciiWords(p, end);
        if (p >= end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const qsizetype length = utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

QByteArrayView withoutUtf8ByteOrderMarks(QByteArrayView bytes) {
    while (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes;
}

void decodeUtf8Into(QByteArrayView bytes, QString& out) {
    if (bytes.isEmpty()) {
        out.resize(0);
        return;
    }
    // A UTF-8 byte never gives more than one UTF-16 unit. A byte-order mark is kept, as
    // QString::fromUtf8 keeps it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    out.resize(bytes.size());
    const QChar* end = decoder.appendToBuffer(out.data(), bytes);
    out.truncate(end - out.constData());
}

QString decodeText(QByteArrayView bytes, TextDecoding* how) {
    TextDecoding local;
    TextDecoding& d = how ? *how : local;
    d = TextDecoding{};
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool bigEndian = bytes.startsWith("\xFE\xFF");
        d.encoding = bigEndian ? TextDecoding::Encoding::Utf16BE : TextDecoding::Encoding::Utf16LE;
        d.byteOrderMark = true;
        QString text = decodeUtf16(bytes.sliced(2), bigEndian, d.replacements);
        qsizetype marks = 0;
        while (marks < text.size() && text[marks] == QChar(0xFEFF))
            ++marks; // a mark repeated by a tool
        if (marks > 0) {
            text.remove(0, marks);
            for (qsizetype& at : d.replacements)
                at -= marks;
        }
        return text;
    }
    const QByteArrayView body = withoutUtf8ByteOrderMarks(bytes);
    if (body.size() != bytes.size()) {
        d.byteOrderMark = true; // marked as UTF-8: decoded so, whatever else it holds
        QString text = decodeUtf8Repairing(body, d.replacements);
        if (!d.replacements.empty())
            d.encoding = TextDecoding::Encoding::Utf8Repaired;
        return text;
    }
    if (isValidUtf8(body))
        return QString::fromUtf8(body);
    const Utf8Census census = utf8Census(body);
    if (census.multiByte >= 10 && census.invalid * 100 <= census.nonAscii) {
        d.encoding = TextDecoding::Encoding::Utf8Repaired;
        return decodeUtf8Repairing(body, d.replacements);
    }
    // Not UTF-8: a file of an earlier version or of another program, in the ANSI code page.
    d.encoding = TextDecoding::Encoding::Ansi;
    return decodeAnsi(bytes);
}

QString decodeTextBytes(const QByteArray& bytes) {
    return decodeText(bytes);
}

std::vector<qsizetype> lineNumbersAt(QStringView text, const std::vector<qsizetype>& positions,
                                     bool loneCrEndsLine) {
    std::vector<qsizetype> lines;
    qsizetype line = 1;
    qsizetype at = 0;
    for (const qsizetype position : positions) {
        const qsizetype stop = std::min(position, text.size());
        for (; at < stop; ++at) {
            const char16_t c = text[at].unicode();
            if (c == u'\n' ||
                (loneCrEndsLine && c == u'\r' && (at + 1 >= text.size() || text[at + 1] != u'\n')))
                ++line;
        }
        if (lines.empty() || lines.back() != line)
            lines.push_back(line);
    }
    return lines;
}

QString lineListText(const std::vector<qsizetype>& lines, qsizetype shown) {
    const qsizetype count = qsizetype(lines.size());
    if (count == 0)
        return {};
    if (count == 1)
        return QStringLiteral("line %1").arg(lines.front());
    QStringList numbers;
    const qsizetype listed = std::min(count, shown);
    for (qsizetype i = 0; i < listed; ++i)
        numbers << QString::number(lines[size_t(i)]);
    if (count > listed)
        return QStringLiteral("lines %1 and %2 more").arg(numbers.join(u", ")).arg(count - listed);
    const QString last = numbers.takeLast();
    return QStringLiteral("lines %1 and %2").arg(numbers.join(u", "), last);
}

namespace {

QString replacementNoticeFor(const QString& fileName, const QString& encoding, qsizetype count,
                             const std::vector<qsizetype>& lines) {
    return QStringLiteral("%1 is read as %2, but %3 %4 not: %5 now %6 the character \uFFFD in "
                          "%7 place; check the text there")
        .arg(fileName, encoding,
             count == 1 ? QStringLiteral("one byte") : QStringLiteral("%1 bytes").arg(count),
             count == 1 ? QStringLiteral("is") : QStringLiteral("are"), lineListText(lines),
             lines.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
             count == 1 ? QStringLiteral("its") : QStringLiteral("their"));
}

} // namespace

QString replacementNotice(const QString& fileName, QStringView text, const TextDecoding& how,
                          bool loneCrEndsLine) {
    if (how.replacements.empty())
        return {};
    const bool utf16 = how.encoding == TextDecoding::Encoding::Utf16LE ||
                       how.encoding == TextDecoding::Encoding::Utf16BE;
    return replacementNoticeFor(
        fileName, utf16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8"),
        qsizetype(how.replacements.size()), lineNumbersAt(text, how.replacements, loneCrEndsLine));
}

QString quotedForMessage(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == 0)
            out += QStringLiteral("\\0");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

TextLineReader::TextLineReader(QString text) : text_(std::move(text)) {
    const qsizetype ctrlZ = text_.indexOf(QChar(26));
    end_ = ctrlZ < 0 ? text_.size() : ctrlZ;
}

bool TextLineReader::next(QString& line) {
    if (pos_ >= end_)
        return false;
    const QStringView rest = QStringView(text_).sliced(pos_, end_ - pos_);
    const qsizetype lf = rest.indexOf(u'\n');
    const qsizetype length = lf < 0 ? rest.size() : lf;
    QStringView raw = rest.first(length);
    if (lf >= 0 && raw.endsWith(u'\r'))
        raw.chop(1); // CR LF ends the line
    line = raw.toString();
    if (raw.contains(u'\r')) {
        const qsizetype before = line.size();
        line.remove(u'\r'); // a CR on its own is dropped
        loneCrCount_ += before - line.size();
        if (loneCrLines_.size() < 10)
            loneCrLines_.push_back(lineNumber_ + 1);
    }
    pos_ += lf < 0 ? length : length + 1;
    ++lineNumber_;
    return true;
}

namespace {

QString loneCrNotice(qsizetype count, const std::vector<qsizetype>& lines) {
    return QStringLiteral("%1 %2 %3 (a line end of CR alone, which does not end a line here): "
                          "%4, so the text around %5 was read as one line")
        .arg(lineListText(lines, 3),
             lines.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
             count == 1 ? QStringLiteral("a CR") : QStringLiteral("%1 CRs").arg(count),
             count == 1 ? QStringLiteral("it was dropped") : QStringLiteral("they were dropped"),
             count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

} // namespace

QStringList TextLineReader::notices() const {
    QStringList out;
    if (loneCrCount_ > 0)
        out << loneCrNotice(loneCrCount_, loneCrLines_);
    const QStringView afterCtrlZ = QStringView(text_).sliced(std::min(end_ + 1, text_.size()));
    const bool textAfterCtrlZ =
        end_ < text_.size() && std::any_of(afterCtrlZ.begin(), afterCtrlZ.end(), [](QChar c) {
            return c != u'\r' && c != u'\n' && c != QChar(26);
        }); // a Ctrl-Z at the very end is the old end-of-file mark, and nothing is lost
    if (textAfterCtrlZ) {
        const QStringView head = QStringView(text_).first(end_);
        const qsizetype line = head.count(u'\n') + 1;
        // the lines after the one that holds the Ctrl-Z
        const qsizetype lineEnd = text_.indexOf(u'\n', end_);
        qsizetype further = 0;
        if (lineEnd >= 0) {
            const QStringView rest = QStringView(text_).sliced(lineEnd + 1);
            further = rest.count(u'\n') + (rest.isEmpty() || rest.endsWith(u'\n') ? 0 : 1);
        }
        out << QStringLiteral("the file ends at a Ctrl-Z on line %1; %2 further %3 not read")
                   .arg(line)
                   .arg(further)
                   .arg(further == 1 ? QStringLiteral("line was") : QStringLiteral("lines were"));
    }
    return out;
}

namespace {

constexpr qint64 kPiece = 64 * 1024;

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

} // namespace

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

struct TextFileLineReader::Impl {
    QString path;
    bool unbound = false;
    QFile file;
    qint64 size = 0;
    qint64 consumed = 0; // bytes handed out as lines
    TextDecoding::Encoding encoding = TextDecoding::Encoding::Utf8;
    QByteArray buffer;
    qsizetype at = 0;
    bool eof = false;
    bool ended = false; // by a Ctrl-Z
    qsizetype lineNumber = 0;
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

    QString doing() const { return QStringLiteral("reading \"%1\"").arg(nativePath(path)); }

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
        return n > 0;
    }

    QString decode(QByteArrayView bytes) {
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
                if (replacedLines.size() < 1000)
                    replacedLines.push_back(lineNumber);
            }
            return text;
        }
        }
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

TextFileLineReader::TextFileLineReader(const QString& path, bool unboundLines)
    : d(std::make_unique<Impl>()) {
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
        d->wholeNotice = replacementNotice(bareFileName(path), d->wholeText, how, unboundLines);
        if (unboundLines) {
            d->wholeUnbound = unboundLineSpans(d->wholeText);
        } else {
            d->wholeLines = TextLineReader(d->wholeText);
        }
        return;
    }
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
            while (piece.mid(marks * 3, 3) == "\xEF\xBB\xBF")
                ++marks;
            piece.remove(0, marks * 3);
            first = false;
        }
        survey.feed(piece);
    }
    survey.finish();
    const Utf8Census& c = survey.census;
    if (marks > 0)
        d->encoding =
            c.invalid > 0 ? TextDecoding::Encoding::Utf8Repaired : TextDecoding::Encoding::Utf8;
    else if (c.invalid == 0)
        d->encoding = TextDecoding::Encoding::Utf8;
    else if (c.multiByte >= 10 && c.invalid * 100 <= c.nonAscii)
        d->encoding = TextDecoding::Encoding::Utf8Repaired;
    else
        d->encoding = TextDecoding::Encoding::Ansi;
    if (d->encoding == TextDecoding::Encoding::Ansi)
        marks = 0; // not UTF-8 after all: the whole file goes in
    d->file.seek(marks * 3);
    d->consumed = marks * 3;
}

TextFileLineReader::~TextFileLineReader() = default;

bool TextFileLineReader::next(QString& line) {
    if (d->whole) {
        if (!d->unbound) {
            const bool got = d->wholeLines.next(line);
            d->lineNumber = d->wholeLines.lineNumber();
            return got;
        }
        if (size_t(d->lineNumber) >= d->wholeUnbound.size())
            return false;
        const auto& [start, length] = d->wholeUnbound[size_t(d->lineNumber++)];
        line = d->wholeText.sliced(start, length);
        return true;
    }
    if (d->ended)
        return false;
    const auto isEnd = [&](char c) { return c == '\n' || (d->unbound && c == '\r'); };
    // the end of the next line: in the buffer, or after more of the file is read
    qsizetype end = -1;
    qsizetype from = d->at;
    for (;;) {
        const char* data = d->buffer.constData();
        if (!d->unbound) {
            const void* lf = from < d->buffer.size()
                                 ? std::memchr(data + from, '\n', size_t(d->buffer.size() - from))
                                 : nullptr;
            if (lf)
                end = static_cast<const char*>(lf) - data;
        } else {
            for (qsizetype i = from; i < d->buffer.size(); ++i) {
                if (isEnd(data[i])) {
                    end = i;
                    break;
                }
            }
        }
        if (end >= 0)
            break;
        const qsizetype scanned = d->buffer.size() - d->at;
        if (!d->fill())
            break;
        from = d->at + scanned; // fill() moved the unread bytes to the start
    }
    if (d->unbound && end >= 0 && d->buffer[end] == '\r' && end + 1 == d->buffer.size()) {
        const qsizetype relative = end - d->at;
        d->fill(); // is the CR followed by an LF?
        end = d->at + relative;
    }
    const qsizetype stop = end >= 0 ? end : d->buffer.size();
    if (end < 0 && stop == d->at)
        return false; // nothing after the last line end
    qsizetype next = end >= 0 ? end + 1 : stop;
    if (d->unbound && end >= 0 && d->buffer[end] == '\r' && end + 1 < d->buffer.size() &&
        d->buffer[end + 1] == '\n')
        next = end + 2;
    ++d->lineNumber;
    d->consumed += next - d->at;
    const qsizetype lineStart = d->at;
    d->at = next;
    if (d->encoding == TextDecoding::Encoding::Utf8) {
        // the usual line: UTF-8 without a Ctrl-Z or a CR but the one of its CR LF, decoded
        // straight from the buffer into line's own storage
        QByteArrayView plain = QByteArrayView(d->buffer).sliced(lineStart, stop - lineStart);
        if (!d->unbound && end >= 0 && plain.endsWith('\r'))
            plain.chop(1);
        if (d->unbound || (!std::memchr(plain.data(), '\x1A', size_t(plain.size())) &&
                           !std::memchr(plain.data(), '\r', size_t(plain.size())))) {
            decodeUtf8Into(plain, line);
            return true;
        }
    }
    QByteArray bytes = d->buffer.sliced(lineStart, stop - lineStart);
    if (!d->unbound) {
        if (const qsizetype z = bytes.indexOf('\x1A'); z >= 0) {
            QByteArray rest = bytes.sliced(z + 1);
            if (end >= 0)
                rest += '\n';
            bytes.truncate(z);
            d->ended = true;
            d->tellCtrlZ(rest);
        } else if (end >= 0 && bytes.endsWith('\r')) {
            bytes.chop(1); // CR LF ends the line
        }
        if (bytes.contains('\r')) {
            const qsizetype before = bytes.size();
            bytes.replace("\r", ""); // a CR on its own is dropped
            d->loneCrs += before - bytes.size();
            if (d->loneCrLines.size() < 10)
                d->loneCrLines.push_back(d->lineNumber);
        }
    }
    line = d->decode(bytes);
    return true;
}

qsizetype TextFileLineReader::lineNumber() const {
    return d->lineNumber;
}

double TextFileLineReader::fractionRead() const {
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

QStringList splitTextLines(const QString& text) {
    QStringList lines;
    TextLineReader reader(text);
    QString line;
    while (reader.next(line))
        lines.append(line);
    return lines;
}

QByteArray readFileBytes(const QString& path) {
    checkReadableFile(path);
    QFile file;
    if (const QString why = openForReading(file, path); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("CannotOpenFile", {nativePath(path), why}));
    QByteArray bytes;
    try {
        // Never more than the limit, whatever the size said a moment ago; the buffer is made
        // for the size the file has (read(limit) would reserve the whole limit). Read in
        // pieces of 64 KiB, asking each time whether the user has stopped.
        const qint64 expected = std::min(file.size(), kMaxSourceBytes);
        bytes.resize(qsizetype(expected));
        constexpr qint64 piece = 64 * 1024;
        const QString doing = QStringLiteral("reading \"%1\"").arg(nativePath(path));
        qint64 got = 0;
        while (got < expected) {
            throwIfCancelled(doing);
            const qint64 n = file.read(bytes.data() + got, std::min(piece, expected - got));
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(qsizetype(got));
        if (got == expected && !file.atEnd())
            bytes += file.read(kMaxSourceBytes + 1 - expected); // it grew meanwhile
    } catch (const std::bad_alloc&) {
        throw Error(ErrorKind::File, ErrorText("FileNoMemory", {nativePath(path)}));
    }
    if (file.error() != QFileDevice::NoError)
        throw Error(ErrorKind::File,
                    ErrorText("CannotReadFile", {nativePath(path), file.errorString()}));
    if (bytes.size() > kMaxSourceBytes) // it grew while it was read
        throw Error(ErrorKind::File,
                    ErrorText("FileGrewTooLarge", {nativePath(path), kMaxSourceBytes >> 20}));
    return bytes;
}

QStringList readTextFileLines(const QString& path) {
    return splitTextLines(decodeTextBytes(readFileBytes(path)));
}

void writeTextFileLines(const QString& path, const QStringList& lines) {
    QString text;
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    text.reserve(total);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1StringView("\r\n");
    }
    writeTextFile(path, text);
}

void writeTextFile(const QString& path, const QString& text) {
    if (const ErrorText why = replaceFileAtomically(path, text.toUtf8()); !why.isEmpty())
        throwWriteError(path, why);
}

QString bareFileName(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace korv
