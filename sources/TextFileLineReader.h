#pragma once
// A text file read line by line without holding it whole.

#include "sources/TextDecoding.h"
#include "sources/TextLines.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace korv {

// A text file read line by line without holding it whole: the encoding is decided first by
// one pass over all its bytes (in pieces of 64 KiB; the rule of decodeText), then one line is
// decoded at a time. The lines follow TextLineReader's rules (LF or CR LF ends a line, a CR
// alone is dropped, Ctrl-Z ends the file), or with unboundLines those of the Unbound line
// store (CR LF, LF or a CR alone ends a line; Ctrl-Z is text). A file with a UTF-16
// byte-order mark is decoded whole. Both passes may be stopped by the user (Cancelled).
class TextFileLineReader {
public:
    // How the first pass decided to decode a file: its encoding and the byte-order marks
    // skipped at its start. Handed to a later reader of the same, unchanged file, it spares
    // that reader the first pass.
    struct Decision {
        TextDecoding::Encoding encoding = TextDecoding::Encoding::Utf8;
        qint64 skipped = 0; // bytes of byte-order marks at the start
    };

    // Throws Error(File) naming the file when it cannot be read.
    explicit TextFileLineReader(const QString& path, bool unboundLines = false);
    // The same by the text rules, but read once: the lines are decoded as UTF-8 while the
    // encoding is found in the bytes read for them. At the first byte that is not UTF-8 the
    // rest of the file is looked at to decide; the lines then go on in the encoding decided.
    // When that is the ANSI code page and lines beyond ASCII have been handed out already,
    // ReadAgain is thrown: the file is to be read by a reader of the constructor above.
    struct ReadOnce {};
    TextFileLineReader(const QString& path, ReadOnce);
    struct ReadAgain {};
    // The same without the first pass: decoded as known says (a file with a UTF-16
    // byte-order mark is still decoded whole).
    TextFileLineReader(const QString& path, bool unboundLines, const Decision& known);
    ~TextFileLineReader();
    TextFileLineReader(const TextFileLineReader&) = delete;
    TextFileLineReader& operator=(const TextFileLineReader&) = delete;

    bool next(QString& line);
    // The same, but a line that next() would decode from the file's bytes as they stand
    // (valid UTF-8 that needs no line rule) is handed out as those bytes instead: asBytes is
    // true then and line is left as it was. The view holds until the next call.
    bool next(QString& line, QByteArrayView& bytes, bool& asBytes);
    // The next line as valid UTF-8: in a UTF-8 file the bytes themselves, else the decoded
    // line encoded again. The view holds until the next call.
    bool nextUtf8(QByteArrayView& line);
    // The same, but a line of a MiB or more that next() decodes while it reads it (any but
    // one in the ANSI code page) is decoded so into longLine, and line is null then; after
    // any other line longLine is null.
    bool nextUtf8OrLong(QByteArrayView& line, QString& longLine);
    // How the file is decoded (see Decision).
    Decision decision() const;
    qsizetype lineNumber() const;
    double fractionRead() const;
    // The decoding's notice (lines that hold U+FFFD), then the line rules' (dropped CRs, a
    // Ctrl-Z that ended the file); the ones after the decoding's start with fileName.
    QStringList notices(const QString& fileName) const;

private:
    void open(const QString& path, bool unboundLines);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korv
