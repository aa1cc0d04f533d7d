#pragma once
// book_names.txt in the source folder and HolyBibles/UserBooknames.txt in the data folder.

#include <QString>
#include <QStringList>

namespace korv {

// The entries of the source folder named book_names.txt, of any kind (hidden and system ones
// included), the letters compared without case as on Windows. None when the folder is missing.
QStringList findBookNameFiles(const QString& sourceFolder);

// dataFolder (ending in a separator) + "HolyBibles" + separator + "UserBooknames.txt"
QString userBookNamesPath(const QString& dataFolder);

// Refills the two book lists: left = the available books (book_names.txt of the
// source folder, written from the standard list when missing), right = the user's names
// (UserBooknames.txt, created from the left list when missing). scratch receives the names
// of the book-name files found. On an error the lists keep what was filled before it.
void LoadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& scratch,
                       QStringList& left, QStringList& right);

// The two lists as LoadBookNameLists would fill them, writing nothing: the standard list
// stands in for a missing book_names.txt, the left list for a missing UserBooknames.txt.
void ReadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& left,
                       QStringList& right);

// Rewrites UserBooknames.txt with the user's names of books 1 to 86: line i holds the
// standard prefix of book i + 1 ("01O\t" ... "86A\t") followed by right entry i, whatever the
// available books are. Lines the right list does not reach (it is shorter than the file, or
// the line is past book 86) keep what they held, so the file never shrinks. Atomic.
void SaveUserBookNames(const QStringList& right, const QString& dataFolder);

} // namespace korv
