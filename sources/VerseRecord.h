#pragma once

#include <QString>

namespace korv {

// One verse as a source file gives it, with the numbers as the texts the row receives.
struct VerseRecord {
    QString book;
    QString chapter;
    QString verse;
    QString text;
    qsizetype line = 0; // 1-based line of the source file (text formats), 0 when not known
};

} // namespace korv
