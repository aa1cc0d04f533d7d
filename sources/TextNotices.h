#pragma once
// What a run says about a text file's lines: which lines hold a replaced byte or a dropped
// CR, the line numbers as a message lists them, a text quoted safely.

#include "sources/TextDecoding.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace korv {

// The 1-based numbers of the lines that hold the given positions of text (positions in
// order). A line ends at LF; with loneCrEndsLine a CR not followed by LF ends one as well.
std::vector<qsizetype> lineNumbersAt(QStringView text, const std::vector<qsizetype>& positions,
                                     bool loneCrEndsLine);

// "line 7" / "lines 3, 9 and 12" / "lines 3, 9, 12 and 41 more": line numbers for a message.
QString lineListText(const std::vector<qsizetype>& lines, qsizetype shown = 10);

// What a run says about a file whose decoding replaced bytes ("" when none was): which lines
// now hold U+FFFD and why.
QString replacementNotice(const QString& fileName, QStringView text, const TextDecoding& how,
                          bool loneCrEndsLine);

// A text as a message quotes it: control characters written as \n, \t, \0 or \x.., so a
// quote is never cut or broken over lines.
QString quotedForMessage(QStringView text);

// The notice for count bytes of a file read in encoding ("UTF-8") that did not fit it, found
// on the given lines.
QString replacementNoticeFor(const QString& fileName, const QString& encoding, qsizetype count,
                             const std::vector<qsizetype>& lines);

// The notice for count CRs on their own, dropped from the given lines.
QString loneCrNotice(qsizetype count, const std::vector<qsizetype>& lines);

} // namespace korv
