/*
 * Finds routine texts by name, answers in the language in force, and completes a window close that
 * waited for a reading to end. Setting and getting a text go through one name table. The language
 * is worked out from uiLanguage at each call, so a change counts at once.
 */
#include "app/PageContext.h"

#include "conversion/TemplateDatabase.h"
#include "texts/OwnTexts.h"

#include <cstring>

namespace {

// The member holding a text of the language routine; nullptr for no such name.
QString RoutineTexts::*memberOf(const char* name) {
    struct Text {
        const char* name;
        QString RoutineTexts::*member;
    };
    // A new text needs a member in RoutineTexts and a row here; without the row, set() returns
    // false and get() gives an empty string. Names must match exactly, including case.
    static constexpr Text all[] = {
        {"MsgFollowInstructions", &RoutineTexts::MsgFollowInstructions},
        {"MsgSelectBible", &RoutineTexts::MsgSelectBible},
        {"MsgNeedAbbreviation", &RoutineTexts::MsgNeedAbbreviation},
        {"MsgNeedBibleToConvert", &RoutineTexts::MsgNeedBibleToConvert},
        {"MsgNoInstallation", &RoutineTexts::MsgNoInstallation},
        {"TxtAvailableFilesIn", &RoutineTexts::TxtAvailableFilesIn},
        {"TxtExpectedFilesUnbound", &RoutineTexts::TxtExpectedFilesUnbound},
        {"TxtExpectedFilesXml", &RoutineTexts::TxtExpectedFilesXml},
        {"TxtExpectedFilesBibleDb", &RoutineTexts::TxtExpectedFilesBibleDb},
        {"TxtExpectedFilesOsis", &RoutineTexts::TxtExpectedFilesOsis},
        {"TxtExpectedFilesUsfx", &RoutineTexts::TxtExpectedFilesUsfx},
        {"TxtExpectedFilesUsfm", &RoutineTexts::TxtExpectedFilesUsfm},
    };
    for (const Text& t : all)
        if (std::strcmp(t.name, name) == 0)
            return t.member;
    return nullptr;
}

} // namespace

bool RoutineTexts::set(const char* name, const QString& text) {
    QString RoutineTexts::*const member = memberOf(name);
    if (member)
        this->*member = text;
    return member != nullptr;
}

QString RoutineTexts::get(const char* name) const {
    QString RoutineTexts::*const member = memberOf(name);
    return member ? this->*member : QString();
}

std::optional<korv::UiLanguageCode> PageContext::language() const {
    return korv::languageFromCode(uiLanguage);
}

// For callers that need a definite language, such as the number format of the run's outcome;
// ownText() and shownMessage() pass the optional on instead.
korv::UiLanguageCode PageContext::languageOrEnglish() const {
    return language().value_or(korv::UiLanguageCode::UK);
}

QString PageContext::ownText(const char* key) const {
    return korv::ownText(language(), key);
}

QString PageContext::shownMessage(const korv::Error& error) const {
    return korv::errorMessage(language(), error);
}

QString PageContext::templateDatabase() const {
    return korv::findTemplateDatabase(programFolder_, startFolder);
}

ServedReading PageContext::servedReading() {
    // The callback holds this context by pointer, so the context must outlive the reading.
    return ServedReading(stopRequested, [this] { readingEnded(); });
}

// The window asked to close while the bible was read: it closes now that the reading ended.
void PageContext::readingEnded() {
    // While a run goes on, closeAfterStop is left set: RunPage::run() does the closing itself once
    // the run has ended.
    if (!closeAfterStop || runInProgress)
        return;
    closeAfterStop = false;
    stopRequested = false;
    // Set before the window is asked to close, and needed because stopRequested has just been
    // cleared: guarded() checks both flags, and with neither set it would show the user's own stop
    // as an error.
    closeQueued = true;
    if (closeWindow)
        closeWindow();
}
