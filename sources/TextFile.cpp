/*
 * Reads whole files into memory under a size limit and writes texts back, turning failures into
 * Error(File) that names the path in native form. Reading goes from readFileBytes through
 * decodeTextBytes to splitTextLines; writing joins the lines in textOfLines and hands the bytes to
 * replaceFileAtomically. Whatever encoding a file was read in, it is written as UTF-8.
 */
#include "sources/TextFile.h"

#include "base/AtomicFile.h"
#include "base/Cancellation.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace korv {

namespace {

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void throwWriteError(const QString& path, const ErrorValue& reason) {
    throw Error(ErrorKind::File, ErrorText("CannotWriteFile", {nativePath(path), reason}));
}

} // namespace

QByteArray readFileBytes(const QString& path, qint64 maxSize) {
    checkReadableFile(path, maxSize);
    QFile file;
    if (const QString why = openForReading(file, path); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("CannotOpenFile", {nativePath(path), why}));
    QByteArray bytes;
    // Only a failed allocation is translated here; what throwIfCancelled throws to stop the
    // reading is not meant for this handler.
    try {
        // Never more than the limit, whatever the size said a moment ago; the buffer is made
        // for the size the file has (read(limit) would reserve the whole limit). Read in
        // pieces of 64 KiB, asking each time whether the user has stopped.
        const qint64 expected = std::min(file.size(), maxSize);
        bytes.resize(qsizetype(expected));
        constexpr qint64 piece = 64 * 1024;
        const QString doing = QStringLiteral("reading \"%1\"").arg(nativePath(path));
        qint64 got = 0;
        while (got < expected) {
            throwIfCancelled(doing);
            const qint64 n = file.read(bytes.data() + got, std::min(piece, expected - got));
            // Zero is the end of a file that shrank, whose buffer is then cut to the bytes got; a
            // negative count is an error, reported from file.error() below.
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(qsizetype(got));
        // Asks for one byte more than the limit allows, so that the size test below can notice the
        // excess: with a limit of 100 and 60 expected, up to 41 more are read, and 101 fails.
        if (got == expected && !file.atEnd())
            bytes += file.read(maxSize + 1 - expected); // it grew meanwhile
    } catch (const std::bad_alloc&) {
        throw Error(ErrorKind::File, ErrorText("FileNoMemory", {nativePath(path)}));
    }
    if (file.error() != QFileDevice::NoError)
        throw Error(ErrorKind::File,
                    ErrorText("CannotReadFile", {nativePath(path), file.errorString()}));
    if (bytes.size() > maxSize) // it grew while it was read
        throw Error(ErrorKind::File,
                    ErrorText("FileGrewTooLarge", {nativePath(path), maxSize >> 20}));
    return bytes;
}

QStringList readTextFileLines(const QString& path, qint64 maxSize) {
    return splitTextLines(decodeTextBytes(readFileBytes(path, maxSize)));
}

namespace {

// Every line gets a CRLF, the last one too, hence the 2 added for each: "a" and "b" reserve 6
// units. No lines give an empty text.
QString textOfLines(const QStringList& lines) {
    QString text;
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    text.reserve(total);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1StringView("\r\n");
    }
    return text;
}

} // namespace

void writeTextFileLines(const QString& path, const QStringList& lines) {
    writeTextFile(path, textOfLines(lines));
}

// Compares with the bytes the caller passes as current and does not read the file again. The
// comparison is byte for byte, so a byte-order mark or bare LF line ends in current count as a
// change. Returns true when the file was written.
bool writeTextFileLinesIfChanged(const QString& path, const QStringList& lines,
                                 const QByteArray& current) {
    const QByteArray bytes = textOfLines(lines).toUtf8();
    if (bytes == current)
        return false;
    if (const ErrorText why = replaceFileAtomically(path, bytes); !why.isEmpty())
        throwWriteError(path, why);
    return true;
}

void writeTextFile(const QString& path, const QString& text) {
    if (const ErrorText why = replaceFileAtomically(path, text.toUtf8()); !why.isEmpty())
        throwWriteError(path, why);
}

// Takes either kind of slash on every platform. Without one, both searches give -1 and the whole
// path is returned; a path ending in a slash gives an empty name.
QString bareFileName(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace korv
