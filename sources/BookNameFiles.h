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

// Refills the two book lists of page 2: left = the available books (book_names.txt of the
// source folder, written from the standard list when missing), right = the user's names
// (UserBooknames.txt, created from the left list when missing). scratch receives the names
// of the book-name files found. On an error the lists keep what was filled before it.
void LoadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& scratch,
                       QStringList& left, QStringList& right);

// Rewrites UserBooknames.txt: for each position up to the shorter list's count, the first
// four characters of the left entry followed by the right entry. Atomic.
void SaveUserBookNames(const QStringList& left, const QStringList& right,
                       const QString& dataFolder);

} // namespace korv
