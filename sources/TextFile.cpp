#include "sources/TextFile.h"

#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <array>

namespace korv {

namespace {

// windows-1252 code points of the bytes 0x80..0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same value, as Windows itself does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void throwWriteError(const QString& path, const QString& reason) {
    throw Error(ErrorKind::File,
                QStringLiteral("Cannot write the file \"%1\": %2.").arg(nativePath(path), reason));
}

// Why a file cannot be created in its folder, when the folder is the reason.
QString folderProblem(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("the folder \"%1\" does not exist")
            .arg(nativePath(folder.absoluteFilePath()));
    if (!folder.isDir())
        return QStringLiteral("\"%1\" is not a folder").arg(nativePath(folder.absoluteFilePath()));
    if (info.isDir())
        return QStringLiteral("a folder of that name is in the way");
    return {};
}

} // namespace

QString ansiCodePageName() {
#ifdef Q_OS_WIN
    return QStringLiteral("windows-%1").arg(GetACP());
#else
    return QStringLiteral("windows-1252");
#endif
}

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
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
            return false; // a continuation byte first, C0/C1 overlong leads, or F5..FF
        }
        if (end - p <= need)
            return false;
        for (qsizetype i = 1; i <= need; ++i) {
            const uchar cc = p[i];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += need + 1;
    }
    return true;
}

QByteArrayView withoutUtf8ByteOrderMarks(QByteArrayView bytes) {
    while (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes;
}

QString decodeWindows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (const char ch : bytes) {
        const auto b = uchar(ch);
        *dst++ = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return out;
}

QString decodeAnsi(QByteArrayView bytes) {
#ifdef Q_OS_WIN
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
#else
    return decodeWindows1252(bytes);
#endif
}

QString decodeTextBytes(const QByteArray& bytes) {
    const QByteArrayView view = withoutUtf8ByteOrderMarks(bytes);
    if (isValidUtf8(view))
        return QString::fromUtf8(view);
    // Not UTF-8: a file of an earlier version or of another program, in the ANSI code page.
    // The byte-order mark test above can only have matched UTF-8, so the whole file goes in.
    return decodeAnsi(bytes);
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
    if (raw.contains(u'\r'))
        line.remove(u'\r'); // a CR on its own is dropped
    pos_ += lf < 0 ? length : length + 1;
    ++lineNumber_;
    return true;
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
    QFile file(path);
    const QFileInfo info(path);
    if (info.isDir())
        throw Error(
            ErrorKind::File,
            QStringLiteral("Cannot read the file \"%1\": it is a folder.").arg(nativePath(path)));
    if (!info.exists())
        throw Error(ErrorKind::File,
                    QStringLiteral("Cannot read the file \"%1\": the file does not exist.")
                        .arg(nativePath(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::File, QStringLiteral("Cannot open the file \"%1\": %2.")
                                         .arg(nativePath(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(ErrorKind::File, QStringLiteral("Cannot read the file \"%1\": %2.")
                                         .arg(nativePath(path), file.errorString()));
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
    if (const QString problem = folderProblem(path); !problem.isEmpty())
        throwWriteError(path, problem);
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile whose last flush fails (a full disk) still commits,
    // replacing the file with a truncated one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwWriteError(path, file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throwWriteError(path, reason);
    }
    if (!file.commit())
        throwWriteError(path, file.errorString());
}

QString bareFileName(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace korv
