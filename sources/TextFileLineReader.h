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
    // Throws Error(File) naming the file when it cannot be read.
    explicit TextFileLineReader(const QString& path, bool unboundLines = false);
    ~TextFileLineReader();
    TextFileLineReader(const TextFileLineReader&) = delete;
    TextFileLineReader& operator=(const TextFileLineReader&) = delete;

    bool next(QString& line);
    qsizetype lineNumber() const;
    double fractionRead() const;
    // The decoding's notice (lines that hold U+FFFD), then the line rules' (dropped CRs, a
    // Ctrl-Z that ended the file); the ones after the decoding's start with fileName.
    QStringList notices(const QString& fileName) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korv
