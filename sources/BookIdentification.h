#pragma once
// Which standard book a bible file means when its book number cannot say: by the book's name
// or short name, as the built-in book-name lists of every language write it, or by the
// three-letter codes and the book identifiers that USFM and OSIS files use ("GEN", "1SA",
// "Gen", "1Sam", "EpJer" ...). Names are compared without case, blanks, dots and
// diacritics, so "1. Mose", "1 mose" and "1Mose" are one name.

#include <QList>
#include <QString>
#include <QStringView>

namespace korv {

// The form names are compared in: lower case, without blanks, dots and diacritics.
QString bookNameKey(QStringView name);

// The standard books (1 to 86) a name or code stands for, in the order of their numbers;
// several where languages use one name for different books, none when no list knows it.
QList<int> standardBooksNamed(QStringView name);

// The one standard book a name or code stands for; 0 when it stands for none or for more
// than one.
int standardBookNamed(QStringView name);

// The standard book of a USFM book code or an OSIS book identifier (compared without case);
// 0 when it is neither.
int standardBookOfCode(QStringView code);

// The USFM code of a standard book ("GEN" for 1, "ODA" for 86); empty outside 1 to 86.
QString usfmCodeOfBook(int number);

} // namespace korv
