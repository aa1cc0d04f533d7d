#pragma once
// The bible database text format: files "b_*.txt", one verse per line,
// "<field>\t<book>\t<chapter>\t<verse>\t<text>".

#include "sources/VerseRecord.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace korv {

// Splits one line at its first four tabs; further tabs stay in the text.
VerseRecord splitBibleDbLine(QStringView line, qsizetype lineNumber);

class BibleDbReader {
public:
    // Opens and decodes the file (UTF-8 when valid, else the ANSI code page).
    // Throws Error(File) naming the file.
    explicit BibleDbReader(const QString& path);
    ~BibleDbReader();
    BibleDbReader(const BibleDbReader&) = delete;
    BibleDbReader& operator=(const BibleDbReader&) = delete;

    // The next verse line; empty lines are skipped. False at the end of the file.
    bool next(VerseRecord& out);

    const QString& fileName() const; // bare file name, for messages
    double fractionRead() const;     // 0..1, for progress displays

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korv
