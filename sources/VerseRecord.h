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
    // Unbound: the sub-verse field of a line of six or more fields ("a", "b", ...), which
    // marks a verse split over several lines; empty otherwise.
    QString subverse;
};

} // namespace korv
