#pragma once
// The verses of an OSIS, USFX or USFM bible as the run and the check read them: in the order
// the source gives them, each under its book's standard number.

#include "conversion/VerseSource.h"

#include <memory>

namespace korv {

class MarkupBible;

std::unique_ptr<VerseSource> markupVerseSource(std::shared_ptr<const MarkupBible> bible);

} // namespace korv
