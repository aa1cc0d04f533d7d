#pragma once
// The wizard's main window: four pages, their controls (laid out in Unit1.ui) and the
// values the pages share.
//
// This header is shared by two areas of work: the window itself (creation, close, language,
// listing, page advance, About) and the pages' behaviour (page 1 to 4 handlers). Add members
// only inside your own section below.

#include "app/ModalUi.h"
#include "app/ServedReading.h"
#include "base/Errors.h"
#include "conversion/BibleCheck.h"
#include "conversion/ConvertBible.h"
#include "conversion/ImportJob.h"
#include "conversion/SourceFormat.h"
#include "host/DataFolderDiscovery.h"
#include "sources/UnboundReader.h"
#include "texts/ErrorTranslations.h"
#include "texts/LanguageTexts.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
namespace Ui {
class TForm1;
}
class QLabel;
class QLineEdit;
QT_END_NAMESPACE

class TAboutBox;
namespace korv {
class ToolkitTexts;
}

// What the window is started with; tests point every path at temporary folders.
struct TForm1Environment {
    korv::ModalUi* modalUi = nullptr;             // required
    QString executablePath;                       // the settings file lies beside it
    const korv::HostRegistry* registry = nullptr; // null: the native registry
    QString fixedFolderRoot;                      // empty: the platform's default
};

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(TForm1Environment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    // False when the creation sequence ended the program (no installation found): the
    // caller must then end without showing the window.
    bool shouldRun() const { return shouldRun_; }
    Ui::TForm1* form() const { return ui.get(); } // the controls, for tests
    QLineEdit* BookNameEdit = nullptr;

    // ---- values the pages share (the window's module values) --------------------------
    QString DataFolder;  // ends in the native separator once set
    QString StartFolder; // the current folder at start-up
    QString UiLanguage;  // "UK", "NL" or "DE" in normal use
    QString BibleKey;
    QString BibleTitle;
    int EditIndex = -1;
    std::shared_ptr<TXMLXMLBIBLEType> XmlBible;
    QStringList FieldList;
    std::array<bool, 3> DownloadPageOpened{}; // indexed by the format's button
    bool XmlFilesListed = false;
    bool BibleDbFilesListed = false;
    QString MsgFollowInstructions, MsgSelectBible, MsgNeedAbbreviation, MsgNeedBibleToConvert,
        MsgNoInstallation, TxtAvailableFilesIn, TxtExpectedFilesUnbound, TxtExpectedFilesXml,
        TxtExpectedFilesBibleDb;
    korv::UnboundLineStore Memo1Lines; // the line store behind Memo1

    // ---- the window (creation, close, listing, language, About) -------------------------
public:
    void ListFolderFiles();
    // Makes the tab of page pageIndex (0-based: 1 is TabSheet2) visible, then selects the next
    // page with a visible tab going forward from the current page (wrapping round at the end).
    void advanceToPage(int pageIndex);
    void applyLanguage(korv::UiLanguageCode language);
    // A text of our own in the language in force (English when none is).
    QString ownText(const char* key) const;
    // The message of an error in the language in force (English when none is).
    QString shownMessage(const korv::Error& error) const;
    QString settingsFile() const;
    // The template every run copies: beside the program, else in StartFolder. Throws
    // Error(File) naming both places when neither holds it.
    QString templateDatabase() const;
    korv::ModalUi& modalUi() const { return *env_.modalUi; }
    // Runs a handler body; an error ends it and is shown in the error box.
    template <typename F> void guarded(F&& body);
    // The About window shown by About2Click; made on first use when none was given.
    void setAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

public slots:
    void UK1Click();
    void NL1Click();
    void DE1Click();
    void About2Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void applyLook();
    void createBookNameEdit();
    void hideLaterTabs();
    void switchLanguage(korv::UiLanguageCode language);
    void tickLanguage(std::optional<korv::UiLanguageCode> language);
    void setControlText(const char* objectName, const QString& text);
    void setMessageText(const char* messageName, const QString& text);
    // The language-dependent message text of that name ("TxtExpectedFilesXml").
    QString moduleText(const char* messageName) const;
    void placeFolderField();
    void applyOwnTexts(korv::UiLanguageCode language);
    TForm1Environment env_;
    korv::NativeHostRegistry nativeRegistry_;
    TAboutBox* aboutBox_ = nullptr;
    std::unique_ptr<korv::ToolkitTexts> toolkitTexts_; // the toolkit's own texts
    bool shouldRun_ = true;
    // ---- end of the window's section ------------------------------------------------------

    // ---- the pages ------------------------------------------------------------------------
public:
    std::optional<korv::SourceFormat> chosenFormat() const; // from the three radio buttons
    void LoadBookNameListsFromPage();
    void ListBibleFiles();
    void ConvertBible();
    bool runInProgress() const { return runInProgress_; }

public slots:
    void LMDRadioButton1Click();
    void LMDRadioButton2Click();
    void LMDRadioButton3Click();
    void Label2Click();
    void Label23Click();
    void Label24Click();
    void LMDRadioButton1MouseEnter();
    void LMDRadioButton2MouseEnter();
    void LMDRadioButton3MouseEnter();
    void LMDRadioButton1MouseExit();
    void LMDRadioButton2MouseExit();
    void LMDRadioButton3MouseExit();
    void Button3Click();
    void Button1Click();
    void ListBox4Click();
    void ListBox1Click();
    void BookNameEditKeyPress(QKeyEvent* event);
    void BookNameEditExit();
    void ListBox1Exit();
    void ListBox2Click();
    void Button5Click();
    void FillNamesButtonClick();
    void NamesInListChange();
    void Button2Click();
    void Button4Click();
    void BitBtn1Click();

private:
    // The one forward path: each page's results are made from the pages before it. Anything
    // the user changes on page `page` (0-based) forgets what the later pages had made from it
    // (page 2's files and loaded bible, page 3's proposals and check, page 4's outcome) and
    // disables their tabs until that page's Next is pressed again.
    void forgetAfter(int page);
    void resetPageThreeFields(); // the fields as they stand before any bible proposes
    void connectPages();         // called once by the creation sequence (after the controls exist)
    // Events of page controls (label clicks, focus changes, keys of BookNameEdit); called
    // first by eventFilter(). True when the event was handled and must go no further.
    bool pagesEventFilter(QObject* watched, QEvent* event);
    // Called by the close sequence while a run is in progress or a reading is served (see
    // ServedReading): stops it; the window closes once it has ended.
    void cancelRunAndCloseLater();
    // A reading of a bible on the spot that takes the window's close request meanwhile.
    ServedReading servedReading();
    void servedReadingEnded();
    bool closeQueued_ = false; // the window closes after a stop: a stop is then no error
    QString runOutcomeText(const korv::ConversionResult& result) const;
    // Page 4's result line of the last run that ended well, in the language in force (again
    // after a language switch).
    void showRunOutcome();
    std::optional<korv::ConversionResult> runResult_; // the run page 4 reports, if it ended well
    // Page 4's texts: under the progress panel during a run; at its end, with the panel
    // hidden, the result at the top where the panel stood and the last verse below it.
    void placeRunTexts(bool runEnded);
    std::array<QRect, 3> runTextPlaces_{}; // Label20, Label22 and tekst as laid out
    bool runInProgress_ = false;
    bool cancelRequested_ = false;

    // What page 2's Next confirmed: the run converts this, whatever was clicked since.
    struct ConfirmedBible {
        korv::ImportJob job;
        korv::LoadedBible bible;
        QStringList savedBeforeRun; // the book-name files pages 1 and 2 wrote for it
    };
    // A run that failed: its reason, then what stands (the earlier bible, the book names
    // saved before), in the language in force.
    struct FailedRun {
        std::function<QString()> reason; // in the language in force
        bool fileChanged = false;        // the bible file changed since step 2
        korv::StoppedImport stopped;
    };
    FailedRun failedRun(const ConfirmedBible& confirmed, std::function<QString()> reason) const;
    QString failedRunText(const FailedRun& failed) const;
    // Page 4 after a failed run: the refusal and what stands, under the verse box, until the
    // next run; again in the language chosen after a switch.
    void showRunFailure();
    std::optional<FailedRun> runFailure_;
    QLabel* runFailureText_ = nullptr; // made at the first failure
    QStringList bookListFilesWritten_; // what page 1's Next wrote for the folder of ListBox4
    void selectFormat(korv::SourceFormat format);
    // Label4: the chosen format's instruction text (with where to download when its page
    // could not be opened), or the start text while no format is chosen.
    void showInstructions();
    // Why page 1's Next refuses the folder: the second paragraph of its message.
    QString whatTheFolderLacks(korv::SourceFormat format, const QString& folder) const;
    // What the folder holds instead (a bible of another format ...): the third paragraph.
    QString whatTheFolderHolds(korv::SourceFormat format, const QString& folder) const;
    // Unpacks a zip beside it, makes the folder it gives the source folder and says so.
    void takeUnpackedZip(const QString& zipPath);
    // A bible file that cannot be read: the error, with what the file is when it is a file
    // of another kind.
    korv::Error explained(const korv::Error& error, const QString& path) const;
    // Page 3's check area: made once, filled by page 2's Next, shown again when the language
    // or the no-spaces box changes.
    void createCheckArea();
    void checkConfirmedBible();
    void showCheck();
    std::optional<korv::BibleCheckResult> checkResult_;
    korv::ErrorText checkFailure_; // why the bible could not be checked
    void showHoverLook(korv::SourceFormat format, bool hovered);
    void hookBookNameEdit();
    void commitBookNameEdit();
    void cancelBookNameEdit();
    void placeBookNameEdit(); // over the entry EditIndex
    // A bible file's proposals into page 2's and page 3's fields; what it leaves open stays.
    // pageThreeToo: page 3's fields as well (not when they are kept from the last Next).
    void showProposals(const korv::LoadedBible& bible, bool pageThreeToo);
    korv::BookLists bookListsShown() const; // ListBox2 and ListBox1
    korv::ImportFields pageThreeFields() const;
    void runConversion(const ConfirmedBible& confirmed);
    // Page 2's title and language fields with their labels: shown for XML and Bible database
    // files, hidden for Unbound ones.
    void showBibleDetails(bool shown);
    std::array<QString, 3> downloadAddresses_;  // indexed by the format's button
    std::array<bool, 3> downloadPageFailed_{};  // indexed by the format's button
    std::optional<korv::ImportJob> listedJob_;  // the format and folder ListBox4 was filled for
    std::optional<korv::LoadedBible> shownXml_; // the XML bible XmlBible was loaded as
    void fillNamesInList();                     // the built-in book-name lists, once
    // Shows or hides the proposal of the list of the bible's language, as the right list and
    // the bible's language now stand.
    void updateNamesProposal();
    std::optional<QString> shownLanguage_; // what the selected bible states, for book names
    QString proposedNames_;                // the code of the list proposed, empty for none
    std::optional<ConfirmedBible> confirmed_;
    bool bookListsLoaded_ = false;  // page 2's book lists hold what the files hold
    bool namesTypedByHand_ = false; // a name of the right list was changed in the editor
    bool closeAfterRun_ = false;
    QObject* hookedBookNameEdit_ = nullptr;
    // ---- end of the pages' section --------------------------------------------------------

private:
    std::unique_ptr<Ui::TForm1> ui;
};

template <typename F> void TForm1::guarded(F&& body) {
    try {
        body();
    } catch (const korv::Error& e) {
        if (e.kind() == korv::ErrorKind::Cancelled && (closeQueued_ || cancelRequested_))
            return; // closed by the user: nothing to report
        modalUi().showError(this, korv::errorBoxText(shownMessage(e)));
    } catch (const std::exception& e) {
        modalUi().showError(this, korv::errorBoxText(QString::fromUtf8(e.what())));
    }
}
