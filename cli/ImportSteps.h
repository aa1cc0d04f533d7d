#pragma once
// bible-import's options mapped onto the import job, the user accepting every proposal the
// window would make: the folder check, the book lists and the file choice, the proposals,
// the fields the options give, then the run.

#include "cli/ImportOptions.h"
#include "conversion/ConvertBible.h"

namespace korv {

// The wizard's settings file beside the executables (only read).
QString wizardSettingsFile();

// Runs every step. Throws Error with the text the wizard would show.
ConversionResult runImport(const ImportOptions& options, ProgressSink& progress);

} // namespace korv
