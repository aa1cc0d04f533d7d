#pragma once
// The interface texts of the three languages, held once as a table of targets by language.

#include <QString>

#include <optional>
#include <span>

namespace korv {

enum class UiLanguageCode { UK, NL, DE };

// "UK", "NL", "DE" compared exactly; nullopt for any other code.
std::optional<UiLanguageCode> languageFromCode(const QString& code);
QString codeOfLanguage(UiLanguageCode language);

// One target of a language routine: a control's object name (its caption or text is set),
// or the name of a message text ("MsgFollowInstructions", "TxtAvailableFilesIn", ...).
struct LanguageTarget {
    const char* name;
    bool isMessage; // true: a message or instruction text, false: a control
};

struct LanguageRow {
    LanguageTarget target;
    QString uk, nl, de;
    const QString& text(UiLanguageCode language) const;
};

// The rows in the order a routine applies them: first up to TxtAvailableFilesIn (the three
// expected-files texts right after Label3), then from Label9 to CheckBox1, then
// MsgNoInstallation last. Label8 and the layout of Edit1/Button3 come between the first
// and the second group (see languageRowsBeforeLabel8()).
std::span<const LanguageRow> languageRows();
qsizetype languageRowsBeforeLabel8(); // rows [0, n) come before Label8 is recomposed
qsizetype languageRowsBeforeLayout(); // rows [n, m) come after Label8, before the layout

// One text of the table by target name, or an empty text when the name is unknown.
QString languageText(UiLanguageCode language, const char* targetName);

} // namespace korv
