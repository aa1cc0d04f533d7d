#pragma once
// book_names.txt in the source folder and HolyBibles/UserBooknames.txt in the data folder.

#include "base/ErrorTexts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace korv {

// The entries of the source folder named book_names.txt, of any kind (hidden and system ones
// included), the letters compared without case as on Windows. None when the folder is missing.
QStringList findBookNameFiles(const QString& sourceFolder);

// The lines of a list of book names (book_names.txt, UserBooknames.txt, a list of the user's),
// read as readTextFileLines reads. A file of more than kMaxBookNameFileBytes is refused with
// Error(File) naming it, before it is read.
QStringList readBookNameFileLines(const QString& path);
// The bytes of such a list, refused the same way.
QByteArray readBookNameFileBytes(const QString& path);

// dataFolder (ending in a separator) + "HolyBibles" + separator + "UserBooknames.txt"
QString userBookNamesPath(const QString& dataFolder);

// Refills the two book lists: left = the available books (book_names.txt of the
// source folder, written from the standard list when missing), right = the user's names
// (UserBooknames.txt, created from the left list when missing). scratch receives the names
// of the book-name files found. On an error the lists keep what was filled before it.
//
// Both files are read by their codes: a line's name goes to the book its code's number names
// ("75A" to book 75, entry 74), whatever the line's place; a line without a usable code keeps
// its place, and of two lines for one book the first is taken (each noted in notes, when
// given). A book of the standard list (1 to 86) that the left list holds and
// UserBooknames.txt lacks (a short or empty file, a line missing) takes its standard name,
// noted with the count.
void LoadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& scratch,
                       QStringList& left, QStringList& right,
                       std::vector<ErrorText>* notes = nullptr);

// Writes book_names.txt of the standard list into the source folder (as LoadBookNameLists
// does when the folder has none).
void WriteStandardBookNames(const QString& sourceFolder);

// The two lists as LoadBookNameLists would fill them, writing nothing: the standard list
// stands in for a missing book_names.txt, the left list for a missing UserBooknames.txt.
void ReadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& left,
                       QStringList& right, std::vector<ErrorText>* notes = nullptr);

// The lines of a book-name file placed by their codes (see LoadBookNameLists): entry n - 1
// holds the line for book n; filled marks the entries a line gave. fileName names the file
// in the notes. Empty lines give no entry when skipEmpty, else they keep their place.
QStringList placedByCode(const QStringList& lines, bool skipEmpty, const QString& fileName,
                         std::vector<bool>& filled, std::vector<ErrorText>* notes);

// Rewrites UserBooknames.txt with the user's names of books 1 to 86: line i holds the
// standard prefix of book i + 1 ("01O\t" ... "86A\t") followed by right entry i, whatever the
// available books are. Lines the right list does not reach (it is shorter than the file, or
// the line is past book 86) keep what they held, so the file never shrinks. Atomic.
void SaveUserBookNames(const QStringList& right, const QString& dataFolder);

} // namespace korv
