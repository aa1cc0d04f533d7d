#pragma once
// The sentences of zip downloads, of the format recognised in a folder or file, and of the
// check of a loaded bible, put together from texts of our own (texts/OwnTexts) in the three
// interface languages.

#include "texts/LanguageTexts.h"

#include <QString>
#include <QStringList>

namespace korv {

// The own text of that name in the language (see ownText).
QString downloadCheckText(UiLanguageCode language, const char* name);

// The sentence that says what a folder or file holds. kind is the name of the kind's row
// ("KindXmlBible", ...), format the name of the format's row ("FormatXml", ...) or empty for
// a kind this program does not read. For a folder the sentence names the file that shows it.
QString foundSourceSentence(UiLanguageCode language, bool folder, const char* kind,
                            const QString& fileName, const char* format);

// One finding of the check: "<book> <chapter>:<verse> (line N): <what>", the parts without a
// value left out. what is the rule's row ("Check" + rule name) filled with the arguments.
QString checkFindingLine(UiLanguageCode language, const QString& book, int chapter, int verse,
                         qsizetype line, const char* rule, const QStringList& arguments);

// A count with its noun, singular after 1: "1 book", "3 books". noun names the pair of rows
// "Count" + noun and "Count" + noun + "s" ("Book", "Chapter", "Verse", "Finding").
QString countText(UiLanguageCode language, const char* noun, qint64 count);

// The check's summary: "Checked: 3 books, 1 chapter, 31 verses."
QString checkSummaryText(UiLanguageCode language, qint64 books, qint64 chapters, qint64 verses);

// What the check found: "2 findings (see Details). You may still go on."
QString checkFoundText(UiLanguageCode language, qint64 findings);

// One book of the check's details: "Genesis: 50 chapters, 1,533 verses", or "Book 3: ..."
// when the book has no name (the check then names it by its number).
QString checkBookLine(UiLanguageCode language, int number, const QString& name, qint64 chapters,
                      qint64 verses);

} // namespace korv
