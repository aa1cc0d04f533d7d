#pragma once
// The wizard's steps without a window, the user accepting every default: the check of
// page 1, the book lists and the file choice of page 2, the proposals, the page-3 fields,
// then the conversion.

#include "cli/ImportOptions.h"
#include "conversion/ConvertBible.h"

namespace korv {

// The wizard's settings file beside the executables (only read).
QString wizardSettingsFile();

// Runs every step. Throws Error with the text the wizard would show.
ConversionResult runImport(const ImportOptions& options, ProgressSink& progress);

} // namespace korv
