#pragma once
// USFM 3 bibles: a folder of book files (".usfm", ".sfm" or ".ptx", one book each, beginning
// with \id and the book's code), read as one bible.
//
// Kept: \c chapters and \v verses ("\v 3-4" stands for verses 3 and 4, "\v 3a"/"\v 3b" are
// joined into verse 3); paragraph and poetry markers (\p \m \pi \q \q1 \li \b ...) give a
// blank; character markers (\add \nd \wj \bk \it \bd \sc \w ...) give their text, without the
// attributes after "|". Left out: notes (\f \fe \x ... to their end marker), headings and
// psalm titles (\s \ms \mr \r \d ...), \rem, \toc, \h, \mt, \ide, introductions, \cl, the
// alternate and published numbers (\ca \va \vp \cp), milestones (\qt-s ... \*); front and
// back matter files (FRT, BAK, INT, GLO ...) give no verses.
//
// Decoding: as \ide says (UTF-8, windows-1252 ...), else the rule of decodeText. The bible's
// title: the front matter's \mt, else the name the \id lines give after the code, else the
// folder's name; each book's name: its \toc2, else \h, else \toc1, else \mt.

#include "sources/MarkupBible.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace korv {

// True for a file name of a USFM book (".usfm", ".sfm", ".ptx", any case).
bool isUsfmFileName(const QString& name);

// The folder's USFM book files, bare names sorted as the file system shows them (by name,
// ignoring case).
QStringList usfmBookFiles(const QString& folder);

// Reads every book file of the folder, in the order above. Throws Error(File) naming the file
// and line: a file that cannot be read, one that does not begin with \id and a code, a \c or
// \v without a number; or when the folder holds no book file.
// The verses are held while their texts take at most heldTextLimit bytes (-1: no limit; see
// MarkupBible::holdVersesUpTo).
std::shared_ptr<MarkupBible> readUsfmFolder(const QString& folder, qsizetype heldTextLimit = -1);
// The same folder read a book file at a time, for the run of a bible too large to hold.
std::unique_ptr<MarkupStream> streamUsfmFolder(const QString& folder);

} // namespace korv
