#pragma once
// The standard list of 86 books and the rules for deriving names from its entries.

#include <QString>
#include <QStringList>

namespace korv {

// The 86 standard entries, "01O\tGenesis" … "86A\tOdes", in order.
const QStringList& standardBookEntries();

// The text of the standard book list as it is written to book_names.txt: every entry
// followed by CR LF, then one more CR LF for the list's trailing empty line.
QString standardBookNamesText();

// The name derived from an entry: the entry without its first four characters.
QString nameOfEntry(const QString& entry);

// True for an entry of the standard form: two digits, a testament letter (O, N or A), a tab.
bool isStandardFormEntry(const QString& entry);

// What "Copy List" puts in the right list for a left entry: an entry of the standard form
// (two digits, a testament letter, a tab) loses that prefix; any other entry stays as it is.
QString copiedBookName(const QString& entry);

// The right list after "Copy List": entry i is copiedBookName(left[i]), except where left entry
// i is empty (a book the bible lacks, or one without a name): there right entry i stays, so
// copying never empties a name. Right entries beyond the left list stay as well.
QStringList copiedBookNames(const QStringList& left, const QStringList& right);

} // namespace korv
