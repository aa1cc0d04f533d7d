#pragma once
// Texts of our own, beside the language routine's table: each in English, Dutch and German,
// looked up by a key. A text may hold QString::arg() markers (%1, %2, ...), which the caller
// fills in:
//
//     const QString text = korv::ownText(language, "FolderMissing").arg(folder);
//
// To add a text, add one row to the table in OwnTexts.cpp (keys are unique; a test checks
// that every row has all three forms with the same markers).

#include "texts/LanguageTexts.h"

#include <QString>

#include <optional>
#include <span>

namespace korv {

struct OwnText {
    const char* key;
    QString uk, nl, de;
    const QString& text(UiLanguageCode language) const;
};

std::span<const OwnText> ownTexts();

// The text of key in language; the English text when no language is in force (an unknown
// code in the settings file). An unknown key gives the key itself, so a missing row shows.
QString ownText(std::optional<UiLanguageCode> language, const char* key);
QString ownText(UiLanguageCode language, const char* key);

// The program's name: the window title and the caption of its message boxes, in every
// language.
QString programName();

} // namespace korv
