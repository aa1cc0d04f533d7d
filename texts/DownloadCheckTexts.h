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

} // namespace korv
