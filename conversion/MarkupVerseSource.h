#pragma once
// The verses of an OSIS, USFX or USFM bible as the run and the check read them: in the order
// the source gives them, each under its book's standard number.

#include "conversion/VerseSource.h"

#include <QString>

#include <functional>
#include <memory>

namespace korv {

class MarkupBible;
class MarkupStream;

// The verses of a bible read whole.
std::unique_ptr<VerseSource> markupVerseSource(std::shared_ptr<const MarkupBible> bible);

// The verses of a bible too large to hold (counted: what reading it found, its verses not
// held), read again a piece at a time from the stream open() makes when the verses begin. A
// source that no longer holds the books and verses counted is refused (SourceChanged, naming
// path) once it is read to its end. fileItself: path is the one file the bible is, which the
// run checks is unchanged before and after the verses.
std::unique_ptr<VerseSource>
streamedMarkupVerseSource(std::shared_ptr<const MarkupBible> counted,
                          std::function<std::unique_ptr<MarkupStream>()> open, QString path,
                          bool fileItself);

} // namespace korv
