#pragma once
// The built-in lists of book names: the books of the standard list named as bibles of one
// language print them. Each list is a data file compiled in (booknames/<code>.txt, one line
// per book in the UserBooknames.txt form: the standard prefix such as "01O", a tab, the
// name); adding a language is adding a file.

#include <QList>
#include <QString>
#include <QStringList>

namespace korv {

struct BookNameList {
    QString code;        // the file's name without ".txt": "nl"
    QString name;        // the language in its own words: "Nederlands"
    QStringList entries; // "01O\tGenesis" …, the standard list's order and prefixes

    // The names without their prefixes, as the right book list holds them.
    QStringList names() const;
};

// Every built-in list, in the order the page offers them (English first). Throws
// Error(File) when a compiled-in list cannot be read.
const QList<BookNameList>& builtInBookNameLists();

// The list for a language as bible files and users write it: a list's code ("nl"), a
// language code of two or three letters ("nld", "dut", "DUT"), its English name or its own
// ("Dutch", "Nederlands"), with or without accents and in any case, or a tag with a region
// ("nl-BE", "pt_BR"). nullptr when no list fits.
const BookNameList* bookNameListFor(const QString& language);

// True when names still are what the program fills in before the user names anything: each
// name the English name of its position in the standard list (or the spelling the Unbound
// downloads' English book lists use there). False for an empty list.
bool holdsEnglishStandardNames(const QStringList& names);

// The list to propose for a bible in language when the user's names are names: the list of
// that language, while the names still are the English ones the program starts with and
// that list would change them. nullptr when there is nothing to propose.
const BookNameList* proposedBookNameList(const QString& language, const QStringList& names);

} // namespace korv
