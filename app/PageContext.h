#pragma once
// What every page takes from the window: the dialogs, the installation, the language in force
// with its texts, and the window's request to stop what is being read or run. The pages hold
// a reference to the one context the window owns; none of them knows the others.

#include "app/ModalUi.h"
#include "app/ServedReading.h"
#include "base/Errors.h"
#include "host/SettingsLocation.h"
#include "texts/ErrorTranslations.h"
#include "texts/LanguageTexts.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

// The twelve texts of the language routine that messages and page 1 show later (empty until a
// language has been applied).
struct RoutineTexts {
    QString MsgFollowInstructions, MsgSelectBible, MsgNeedAbbreviation, MsgNeedBibleToConvert,
        MsgNoInstallation, TxtAvailableFilesIn, TxtExpectedFilesUnbound, TxtExpectedFilesXml,
        TxtExpectedFilesBibleDb, TxtExpectedFilesOsis, TxtExpectedFilesUsfx, TxtExpectedFilesUsfm;
    // Sets the text named by the language table; false for a name it does not hold.
    bool set(const char* name, const QString& text);
    // The text of that name ("TxtExpectedFilesXml"); empty for a name it does not hold.
    QString get(const char* name) const;
};

class PageContext {
public:
    PageContext(korv::ModalUi& modalUi, const QString& settingsFile, QString programFolder)
        : settings{settingsFile, settingsFile}, modalUi_(modalUi),
          programFolder_(std::move(programFolder)) {}

    korv::ModalUi& modalUi() const { return modalUi_; }
    // The settings file whose settings count: beside the program, or the user's when the
    // program's folder takes no files (see korv::locateSettings).
    const QString& settingsFile() const { return settings.readFrom; }
    // Where the settings are written.
    const QString& settingsFileWritten() const { return settings.writeTo; }
    korv::SettingsLocation settings; // the window's start locates it
    // The template every run copies: beside the program, else in startFolder. Throws
    // Error(File) naming both places when neither holds it.
    QString templateDatabase() const;

    QString dataFolder;  // ends in the native separator once set
    QString startFolder; // the current folder at start-up: structure.mdb lies there
    QString uiLanguage;  // "UK", "NL" or "DE" in normal use; any code the settings file held
    RoutineTexts texts;

    std::optional<korv::UiLanguageCode> language() const;
    korv::UiLanguageCode languageOrEnglish() const;
    // A text of our own in the language in force (English when none is).
    QString ownText(const char* key) const;
    // The message of an error in the language in force (English when none is).
    QString shownMessage(const korv::Error& error) const;

    // ---- the window's close request while a bible is read or run ------------------------
    bool stopRequested = false;  // the window asked what goes on to stop
    bool closeAfterStop = false; // the window closes once it has stopped
    bool closeQueued = false;    // the close after a stop is on its way: a stop is no error
    bool runInProgress = false;
    std::function<void()> closeWindow; // closes the window later (queued)
    // A reading of a bible on the spot that takes the window's close request meanwhile.
    ServedReading servedReading();

    // Runs a handler body; an error ends it and is shown in the error box over parent.
    template <typename F> void guarded(QWidget* parent, F&& body);

private:
    void readingEnded();
    korv::ModalUi& modalUi_;
    QString programFolder_;
};

template <typename F> void PageContext::guarded(QWidget* parent, F&& body) {
    try {
        body();
    } catch (const korv::Error& e) {
        if (e.kind() == korv::ErrorKind::Cancelled && (closeQueued || stopRequested))
            return; // closed by the user: nothing to report
        modalUi().showError(parent, korv::errorBoxText(shownMessage(e)));
    } catch (const std::exception& e) {
        modalUi().showError(parent, korv::errorBoxText(QString::fromUtf8(e.what())));
    }
}
