#include "sources/UnboundReader.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/PlainText.h"
#include "sources/TextFile.h"
#include "sources/Utf8Bytes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace korv {

namespace {

char16_t asciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// True when the first characters of line, ASCII letters compared without case, are the
// upper-case ASCII word.
bool startsWithAsciiWord(QStringView line, QLatin1StringView upperWord) {
    if (line.size() < upperWord.size())
        return false;
    for (qsizetype i = 0; i < upperWord.size(); ++i)
        if (asciiUpper(line[i].unicode()) != upperWord[i].unicode())
            return false;
    return true;
}

QString asciiUpperCased(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out)
        c = QChar(asciiUpper(c.unicode()));
    return out;
}

// The title rule: a title line is one whose first five characters, upper-cased, are "#NAME";
// its title is the text after its last tab, and a title line without a tab gives none.
bool isTitleLine(QStringView line) {
    return startsWithAsciiWord(line, QLatin1StringView("#NAME"));
}

std::optional<QString> titleOfTitleLine(QStringView line) {
    const qsizetype tab = line.lastIndexOf(u'\t');
    if (tab < 0)
        return std::nullopt;
    return oneLine(line.sliced(tab + 1).toString());
}

ErrorText atLine(const QString& fileName, qsizetype lineNumber, ErrorText what) {
    return ErrorText("FileLineAt", {fileName, lineNumber, std::move(what)});
}

} // namespace

UnboundLineStore UnboundLineStore::load(const QString& path) {
    QByteArray bytes = readFileBytes(path);
    const QString fileName = bareFileName(path);
    const QByteArrayView body = withoutUtf8ByteOrderMarks(bytes);
    if (!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") && isValidUtf8(body)) {
        // the usual case: the bytes are kept as they are, without a decoded copy
        if (body.size() != bytes.size())
            bytes.remove(0, bytes.size() - body.size());
        return fromUtf8(std::move(bytes), fileName);
    }
    TextDecoding how;
    const QString text = decodeText(bytes, &how);
    const QString notice = replacementNotice(fileName, text, how, true);
    bytes = {};
    UnboundLineStore store = fromUtf8(text.toUtf8(), fileName);
    if (!notice.isEmpty())
        store.notices_ << notice;
    return store;
}

UnboundLineStore UnboundLineStore::fromText(const QString& text, QString fileName) {
    return fromUtf8(text.startsWith(QChar(0xFEFF)) ? text.sliced(1).toUtf8() : text.toUtf8(),
                    std::move(fileName));
}

UnboundLineStore UnboundLineStore::fromUtf8(QByteArray utf8, QString fileName) {
    UnboundLineStore store;
    store.bytes_ = std::move(utf8);
    store.fileName_ = std::move(fileName);

    // CR and LF never stand inside a multi-byte UTF-8 character: the lines are found in the
    // bytes.
    const char* const data = store.bytes_.constData();
    const qsizetype size = store.bytes_.size();
    // A verse line is rarely shorter than 40 bytes: reserve once instead of growing.
    store.lines_.reserve(size_t(size / 40 + 16));
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        // The next LF, and the first CR before it: whichever comes first ends the line.
        const auto* lf = static_cast<const char*>(std::memchr(data + i, '\n', size_t(size - i)));
        const qsizetype lfAt = lf ? lf - data : size;
        const auto* cr = static_cast<const char*>(std::memchr(data + i, '\r', size_t(lfAt - i)));
        i = cr ? cr - data : lfAt;
        if (i == size)
            break;
        store.lines_.emplace_back(quint32(start), quint32(i - start));
        i += (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < size)
        store.lines_.emplace_back(quint32(start), quint32(size - start));
    store.lines_.shrink_to_fit();
    // The "#columns" line among the header lines before the first verse line.
    for (qsizetype n = 0; n < store.lineCount(); ++n) {
        const QByteArrayView bytes = store.lineBytes(n);
        if (n > 0 && isUnboundDataLine(bytes))
            break;
        const QString line = QString::fromUtf8(bytes);
        if (startsWithAsciiWord(line, QLatin1StringView("#COLUMNS")) && line.contains(u'\t')) {
            store.columns_ = line.sliced(line.indexOf(u'\t') + 1).split(u'\t');
            break;
        }
    }
    return store;
}

qsizetype UnboundLineStore::fieldsNeeded() const {
    return std::max<qsizetype>(4, columns_.size());
}

QString UnboundLineStore::line(qsizetype index) const {
    const auto& [start, length] = lines_.at(size_t(index));
    return QString::fromUtf8(QByteArrayView(bytes_).sliced(start, length));
}

void UnboundLineStore::readLine(qsizetype index, QString& out) const {
    const auto& [start, length] = lines_.at(size_t(index));
    decodeUtf8Into(QByteArrayView(bytes_).sliced(start, length), out);
}

QByteArrayView UnboundLineStore::lineBytes(qsizetype index) const {
    const auto& [start, length] = lines_.at(size_t(index));
    return QByteArrayView(bytes_).sliced(start, length);
}

std::optional<QString> UnboundLineStore::languageCode() const {
    for (qsizetype i = 0; i < lineCount(); ++i) {
        const QString l = line(i);
        if (!startsWithAsciiWord(l, QLatin1StringView("#LANGUAGE")))
            continue;
        const qsizetype tab = l.indexOf(u'\t');
        if (tab < 0)
            return QString();
        return oneLine(asciiUpperCased(l.sliced(tab + 1)));
    }
    return std::nullopt;
}

std::optional<QString> UnboundLineStore::title() const {
    for (qsizetype i = 0; i < lineCount(); ++i) {
        if (isTitleLine(line(i)))
            return titleOfTitleLine(line(i));
    }
    return std::nullopt;
}

std::optional<QString> readUnboundTitle(const QString& path) {
    // Line by line until the title line: the file is not held a second time beside the
    // line store, and it is decoded by the same rule.
    TextFileLineReader lines(path, true);
    QString line;
    while (lines.next(line)) {
        if (isTitleLine(line))
            return titleOfTitleLine(line);
    }
    return std::nullopt;
}

qsizetype UnboundFileFacts::fieldsNeeded() const {
    return std::max<qsizetype>(4, columns.size());
}

UnboundFileFacts readUnboundFileFacts(const QString& path) {
    UnboundFileFacts facts;
    facts.fileName = bareFileName(path);
    TextFileLineReader lines(path, true); // its first pass decides the decoding
    facts.decoding = lines.decision();
    // Only header lines ("#...") are decoded; the reading stops once the language line, the
    // title line and the columns are found, which in a usual file is in its first lines.
    bool languageSeen = false;
    bool titleSeen = false;
    bool headerEnded = false; // the first verse line after the first line has come
    QByteArrayView bytes;
    while ((!languageSeen || !titleSeen || !headerEnded) && lines.nextUtf8(bytes)) {
        if (isUnboundDataLine(bytes)) {
            headerEnded = headerEnded || lines.lineNumber() > 1;
            continue;
        }
        if (bytes.isEmpty())
            continue;
        const QString line = QString::fromUtf8(bytes);
        if (!languageSeen && startsWithAsciiWord(line, QLatin1StringView("#LANGUAGE"))) {
            languageSeen = true;
            const qsizetype tab = line.indexOf(u'\t');
            facts.languageCode =
                tab < 0 ? QString() : oneLine(asciiUpperCased(line.sliced(tab + 1)));
        }
        if (!titleSeen && isTitleLine(line)) {
            titleSeen = true;
            facts.title = titleOfTitleLine(line);
        }
        if (!headerEnded && startsWithAsciiWord(line, QLatin1StringView("#COLUMNS")) &&
            line.contains(u'\t')) {
            facts.columns = line.sliced(line.indexOf(u'\t') + 1).split(u'\t');
            headerEnded = true; // the first such line counts
        }
    }
    return facts;
}

std::optional<QString> readUnboundHeaderLanguageCode(const QString& path) {
    QFile file;
    if (const QString why = openForReading(file, path); !why.isEmpty())
        throw Error(ErrorKind::File,
                    ErrorText("CannotOpenFile", {QDir::toNativeSeparators(path), why}));
    // Header lines are short: a line this long is a verse line, or no Unbound file at all.
    constexpr qint64 longestHeaderLine = 64 * 1024;
    QString text;
    bool first = true;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine(longestHeaderLine);
        if (first && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        first = false;
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        const QString line = QString::fromUtf8(bytes);
        if (isUnboundDataLine(line))
            break;
        text += line + u'\n';
    }
    return UnboundLineStore::fromText(text, bareFileName(path)).languageCode();
}

void SplitVerseLine(QStringView line, QStringList& fieldList) {
    fieldList.clear();
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0)
            break;
        fieldList.append(line.sliced(start, tab - start).toString());
        start = tab + 1;
    }
    fieldList.append(line.sliced(start).toString());
}

bool isUnboundDataLine(QStringView line) {
    return !line.isEmpty() && line[0] != u'#';
}

bool isUnboundDataLine(QByteArrayView utf8Line) {
    return !utf8Line.isEmpty() && utf8Line[0] != '#';
}

namespace {

// The book numbers 0 to 99 as texts, made once: a verse's BOOK shares one of them.
const QString& bookNumberText(int number) {
    static const std::array<QString, 100> texts = [] {
        std::array<QString, 100> list;
        for (int i = 0; i < 100; ++i)
            list[size_t(i)] = QString::number(i);
        return list;
    }();
    return texts[size_t(number)];
}

// What a line that ends after its count-th field ends after.
ErrorText endsAfter(qsizetype count, const QStringList& columns) {
    switch (count) {
    case 1:
        return ErrorText("AfterBookCode");
    case 2:
        return ErrorText("AfterChapter");
    case 3:
        return ErrorText("AfterVerseNumber");
    default:
        return ErrorText(
            "AfterColumn",
            {count, count <= columns.size() ? columns[count - 1].trimmed() : QString()});
    }
}

// Blank (or empty) and negative for a field as characters or as UTF-8 bytes.
bool blankField(QStringView field) {
    return field.trimmed().isEmpty();
}
bool blankField(QByteArrayView field) {
    return field.trimmed().isEmpty();
}
bool negativeField(QStringView field) {
    return isNegativeNumberText(field);
}
bool negativeField(QByteArrayView field) {
    return field.contains('-') && isNegativeNumberText(QString::fromUtf8(field));
}
QString fieldText(QStringView field) {
    return field.toString();
}
QString fieldText(QByteArrayView field) {
    return QString::fromUtf8(field);
}

// Throws what is wrong with a verse line whose book code does or does not start with two
// digits, that has count fields and the chapter and verse fields given.
template <typename View>
void checkUnboundFields(bool twoDigits, qsizetype count, View bookCode, View chapter, View verse,
                        qsizetype fieldsNeeded, const QStringList& columns, qsizetype lineNumber,
                        const QString& fileName) {
    if (!twoDigits)
        throw Error(ErrorKind::Conversion,
                    atLine(fileName, lineNumber,
                           ErrorText("UnboundBookCode", {quotedForMessage(fieldText(bookCode))})));
    if (count < fieldsNeeded)
        throw Error(
            ErrorKind::Conversion,
            atLine(fileName, lineNumber, ErrorText("LineEndsAfter", {endsAfter(count, columns)})));
    const bool plainChapter = startsWithDigit(chapter), plainVerse = startsWithDigit(verse);
    const char* empty = !plainChapter && blankField(chapter) ? "EmptyChapter"
                        : !plainVerse && blankField(verse)   ? "EmptyVerseNumber"
                                                             : nullptr;
    if (empty)
        throw Error(ErrorKind::Conversion, atLine(fileName, lineNumber, ErrorText(empty)));
    if (!plainChapter && negativeField(chapter))
        throw Error(ErrorKind::Conversion,
                    atLine(fileName, lineNumber,
                           ErrorText("NegativeChapter", {quotedForMessage(fieldText(chapter))})));
    if (!plainVerse && negativeField(verse))
        throw Error(ErrorKind::Conversion,
                    atLine(fileName, lineNumber,
                           ErrorText("NegativeVerseNumber", {quotedForMessage(fieldText(verse))})));
}

} // namespace

bool isNegativeNumberText(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.size() < 2 || t[0] != u'-')
        return false;
    bool nonZero = false;
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        nonZero = nonZero || t[i] != u'0';
    }
    return nonZero;
}

VerseRecord readUnboundDataLine(QStringView line, qsizetype lineNumber, const QString& fileName,
                                qsizetype fieldsNeeded) {
    VerseRecord record;
    readUnboundDataLineInto(line, lineNumber, fileName, record, fieldsNeeded);
    return record;
}

void readUnboundDataLineInto(QStringView line, qsizetype lineNumber, const QString& fileName,
                             VerseRecord& out, qsizetype fieldsNeeded) {
    // The fields as views into the line: only those a verse keeps become strings.
    std::array<QStringView, 4> first;
    QStringView last;
    qsizetype count = 0;
    for (qsizetype start = 0;;) {
        const qsizetype tab = line.indexOf(u'\t', start);
        const QStringView field = tab < 0 ? line.sliced(start) : line.sliced(start, tab - start);
        if (count < qsizetype(first.size()))
            first[size_t(count)] = field;
        last = field;
        ++count;
        if (tab < 0)
            break;
        start = tab + 1;
    }
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    checkUnboundFields(line.size() >= 2 && isDigit(line[0]) && isDigit(line[1]), count, first[0],
                       first[1], first[2], fieldsNeeded, QStringList(), lineNumber, fileName);

    out.book = bookNumberText((line[0].unicode() - u'0') * 10 + (line[1].unicode() - u'0'));
    assignText(out.chapter, first[1]);
    assignText(out.verse, first[2]);
    assignText(out.text, last);
    assignText(out.subverse, count >= 6 ? first[3] : QStringView());
    out.line = lineNumber;
}

namespace {

// The fields of a line in valid UTF-8 a verse keeps, checked: tabs are found in the bytes (a
// tab never stands inside a multi-byte character).
struct Utf8LineFields {
    int book = 0;
    QByteArrayView chapter, verse, subverse, text;
};

Utf8LineFields splitUnboundUtf8Line(QByteArrayView line, qsizetype lineNumber,
                                    const QString& fileName, qsizetype fieldsNeeded,
                                    const QStringList& columns) {
    const LineTabs tabs = findTabs(line);
    const qsizetype count = tabs.count + 1;
    std::array<QByteArrayView, 4> first;
    for (qsizetype k = 0; k < std::min<qsizetype>(count, qsizetype(first.size())); ++k) {
        const qsizetype from = k == 0 ? 0 : tabs.first[size_t(k - 1)] + 1;
        const qsizetype to = k < tabs.count ? tabs.first[size_t(k)] : line.size();
        first[size_t(k)] = line.sliced(from, to - from);
    }
    const QByteArrayView last = line.sliced(tabs.last + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    checkUnboundFields(line.size() >= 2 && isDigit(line[0]) && isDigit(line[1]), count, first[0],
                       first[1], first[2], fieldsNeeded, columns, lineNumber, fileName);
    return {(line[0] - '0') * 10 + (line[1] - '0'), first[1], first[2],
            count >= 6 ? first[3] : QByteArrayView(), last};
}

} // namespace

void readUnboundUtf8LineInto(QByteArrayView line, qsizetype lineNumber, const QString& fileName,
                             VerseRecord& out, qsizetype fieldsNeeded, const QStringList& columns) {
    // only the fields a verse keeps are decoded
    const Utf8LineFields fields =
        splitUnboundUtf8Line(line, lineNumber, fileName, fieldsNeeded, columns);
    out.book = bookNumberText(fields.book);
    decodeUtf8Into(fields.chapter, out.chapter);
    decodeUtf8Into(fields.verse, out.verse);
    decodeUtf8Into(fields.text, out.text);
    decodeUtf8Into(fields.subverse, out.subverse);
    out.line = lineNumber;
}

void readUnboundUtf8Line(QByteArrayView line, qsizetype lineNumber, const QString& fileName,
                         Utf8Verse& out, qsizetype fieldsNeeded, const QStringList& columns) {
    static const std::array<QByteArray, 100> bookTexts = [] {
        std::array<QByteArray, 100> list;
        for (int i = 0; i < 100; ++i)
            list[size_t(i)] = QByteArray::number(i);
        return list;
    }();
    const Utf8LineFields fields =
        splitUnboundUtf8Line(line, lineNumber, fileName, fieldsNeeded, columns);
    out = {bookTexts[size_t(fields.book)],
           fields.chapter,
           fields.verse,
           fields.text,
           lineNumber,
           fields.subverse};
}

void readUnboundLongLineInto(QString&& line, qsizetype lineNumber, const QString& fileName,
                             VerseRecord& out, qsizetype fieldsNeeded, const QStringList& columns) {
    const qsizetype lastTab = line.lastIndexOf(u'\t');
    if (lastTab < 0) { // one field: refused, as its bytes would be
        readUnboundUtf8LineInto(line.toUtf8(), lineNumber, fileName, out, fieldsNeeded, columns);
        return;
    }
    // The fields up to the last tab in UTF-8, the last one empty there: the same checks and
    // the same fields as the whole line's bytes give.
    const QByteArray fields = QStringView(line).first(lastTab + 1).toUtf8();
    readUnboundUtf8LineInto(fields, lineNumber, fileName, out, fieldsNeeded, columns);
    line.remove(0, lastTab + 1);
    out.text = std::move(line);
}

} // namespace korv
