#pragma once
// The interface texts of the three languages, held once as a table of targets by language.
//
// A language routine walks the table in order. Each row is keyed by what its text is
// ("FolderNext", "BookNamesSourceHeading", "MsgSelectBible"): the key starts with the page
// that shows it (Folder, BookNames, Confirm, Run) and never names a control. Most rows set the
// text of a control of the main window (the control that says it shows that key: the caption
// of a label, button or check box, the tab text of a page); the others set one of the window's
// message texts, named after the window member that holds it. Two steps of the routine are not
// rows: recomposing the folder line (Label8) from TxtAvailableFilesIn and the folder text, and
// placing the folder field and its browse button behind the folder prompt.
// runLanguageRoutine() drives the whole routine in the right order through callbacks, so the
// window only says how to set a text:
//
//     korv::runLanguageRoutine(language, {
//         .setControlText = [&](const char* key, const QString& text) { ... },
//         .setMessageText = [&](const char* name, const QString& text) { ... },
//         .recomposeLabel8 = [&] { ... },      // Label8 := TxtAvailableFilesIn + Edit1's text
//         .placeFolderField = [&] { ... },     // Edit1 and Button3 5 pixels behind Label3
//     });

#include <QString>

#include <functional>
#include <optional>
#include <span>

namespace korv {

enum class UiLanguageCode { UK, NL, DE };

// "UK", "NL", "DE" compared exactly (case-sensitively); nullopt for any other code.
std::optional<UiLanguageCode> languageFromCode(const QString& code);
QString codeOfLanguage(UiLanguageCode language);

// The one of three texts that belongs to a language.
const QString& textOfLanguage(UiLanguageCode language, const QString& uk, const QString& nl,
                              const QString& de);

// One target of a language routine: the key of a control's text (its caption or text is set),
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
// expected-files texts right after FolderPrompt), then from BookNamesEditHint to
// ConfirmNoSpaces, then MsgNoInstallation last. The folder line is recomposed after the first
// group, the folder field is placed after the second.
std::span<const LanguageRow> languageRows();
qsizetype languageRowsBeforeLabel8(); // rows [0, n) come before Label8 is recomposed
qsizetype languageRowsBeforeLayout(); // rows [n, m) come after Label8, before the layout;
                                      // rows [m, end) come after the layout

// One text of the table by key, or an empty text when the key is unknown.
QString languageText(UiLanguageCode language, const char* targetName);

// What a language routine does to the window. Every callback may be left empty.
struct LanguageRoutineSteps {
    std::function<void(const char* textKey, const QString& text)> setControlText;
    std::function<void(const char* messageName, const QString& text)> setMessageText;
    std::function<void()> recomposeLabel8;  // after TxtAvailableFilesIn has been set
    std::function<void()> placeFolderField; // after ConfirmNoSpaces, before MsgNoInstallation
};

// Runs the routine of one language: the rows in order, with the two steps in between.
void runLanguageRoutine(UiLanguageCode language, const LanguageRoutineSteps& steps);

} // namespace korv
