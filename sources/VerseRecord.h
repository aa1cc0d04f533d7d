#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>
#include <string_view>

namespace korv {

// One verse as a source file gives it, with the numbers as the texts the row receives.
struct VerseRecord {
    QString book;
    QString chapter;
    QString verse;
    QString text;
    qsizetype line = 0; // 1-based line of the source file (text formats), 0 when not known
    // Unbound: the sub-verse field of a line of six or more fields ("a", "b", ...), which
    // marks a verse split over several lines; empty otherwise.
    QString subverse;
    // A verse that stands for several (an XML verse with vnumber 2 and e 4): the last of them;
    // 0 for a verse that stands for itself.
    int lastVerse = 0;
    // The numbers book, chapter and verse spell, where the source has them as numbers: the
    // run takes them as they are rather than reading the texts again. False for a source that
    // hands out texts only, and for numbers outside 0 to 999,999,999.
    bool numbersGiven = false;
    // The source found no control character in text (see blankControlCharacters): the run
    // need not look for them. False for a source that does not look.
    bool textWithoutControls = false;
    int bookNumber = 0;
    int chapterNumber = 0;
    int verseNumber = 0;
    // The text as valid UTF-8 in utf8Text instead of in text, from a source that holds it so
    // and was asked for it (VerseSource::handTextsAsUtf8): text is then left as it was, and
    // utf8Text is valid until the source reads the next verse. False otherwise.
    bool textIsUtf8 = false;
    std::string_view utf8Text = {};

    // Gives the numbers whose texts book, chapter and verse hold (QString::number of each).
    void setNumbers(int b, int c, int v) {
        constexpr int kLargest = 999999999;
        numbersGiven =
            b >= 0 && b <= kLargest && c >= 0 && c <= kLargest && v >= 0 && v <= kLargest;
        bookNumber = b;
        chapterNumber = c;
        verseNumber = v;
    }
};

// A verse line as the valid UTF-8 bytes of its fields, where a reader hands them out as they
// stand in its file (for the check, which makes a record of them only where it needs one):
// what the record's book, chapter, verse, text and sub-verse would hold, decoded; no numbers
// given, no last verse. The views hold until the reader reads on.
struct Utf8Verse {
    QByteArrayView book;
    QByteArrayView chapter;
    QByteArrayView verse;
    QByteArrayView text;
    qsizetype line = 0; // 1-based line of the source file
    QByteArrayView subverse;
};

// A text at least this long (1 Mi characters, far over any verse of the public bibles) is
// handed on rather than copied, and its storage is let go once it has been used: a reader
// that kept it for the next line would hold the longest line's size for the rest of the run.
inline constexpr qsizetype kLongTextChars = qsizetype(1) << 20;

// Makes to a copy of from, in to's own storage when it has it alone: a reader that fills the
// same record line after line allocates nothing once its strings are large enough.
inline void assignText(QString& to, QStringView from) {
    to.resize(from.size());
    if (!from.isEmpty())
        std::memcpy(static_cast<void*>(to.data()), from.data(),
                    size_t(from.size()) * sizeof(QChar));
}

} // namespace korv
