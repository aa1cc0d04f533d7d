#pragma once
// The Dutch and German forms of our error messages (base/ErrorTexts.h), under the same keys as
// the English ones, and the message of an error in the language of the window:
//
//     modalUi().showError(this, korv::errorMessage(language, error));
//
// To add a message, add its English template to base/ErrorTexts.cpp and its two forms here
// (a test checks that every key has all three forms with the same markers).

#include "base/Errors.h"
#include "texts/LanguageTexts.h"

#include <QString>

#include <optional>
#include <span>

namespace korv {

struct ErrorTranslation {
    const char* key;
    QString nl, de;
};

std::span<const ErrorTranslation> errorTranslations();

// The template of key in language; a null QString for English or a key without a translation
// (the English template is then used).
QString translatedErrorTemplate(UiLanguageCode language, const char* key);

// The text in language (English when no language is in force).
QString errorText(std::optional<UiLanguageCode> language, const ErrorText& text);
// The error's message in language; an error without a key gives its message as it is.
QString errorMessage(std::optional<UiLanguageCode> language, const Error& error);

} // namespace korv
