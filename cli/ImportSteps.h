#pragma once
// bible-import's options mapped onto the import job, the user accepting every proposal the
// window would make: the folder check, the book lists and the file choice, the proposals,
// the fields the options give, then the run.

#include "cli/ImportOptions.h"
#include "conversion/BibleCheck.h"
#include "conversion/ConvertBible.h"
#include "texts/LanguageTexts.h"

#include <QStringList>

namespace korv {

// The wizard's settings file beside the executables (only read).
QString wizardSettingsFile();

// Runs every step. Throws Error with the text the wizard would show.
ConversionResult runImport(const ImportOptions& options, ProgressSink& progress);

// What --check found: the report's lines and how many of them are findings.
struct CheckReport {
    QStringList lines;
    qsizetype findings = 0;
};

// The steps up to the run, reading only, then the check of the bible. Writes nothing: no
// book_names.txt, no UserBooknames.txt, no database, no log; a zip source is unpacked into a
// temporary folder that is removed. Throws Error as runImport does.
CheckReport checkImport(const ImportOptions& options);

// The report: the summary, one line per book, an empty line, then one finding a line.
QStringList checkReportLines(const BibleCheckResult& result, UiLanguageCode language);

} // namespace korv
