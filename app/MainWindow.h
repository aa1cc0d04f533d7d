#pragma once
// The wizard's main window: the menu (language, About), the four pages as tabs, and the one
// forward path between them. The window starts the program (settings, language, the host
// installation), passes each page's result to the next page, and closes (saving the language,
// stopping a run first). Each page is its own class; the pages know only ImportJob.

#include "app/PageContext.h"
#include "host/DataFolderDiscovery.h"
#include "texts/LanguageTexts.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QTabWidget;
class AboutBox;
class FolderPage;
class BookNamesPage;
class ConfirmPage;
class RunPage;
struct ConfirmedBible;
namespace korv {
class ImportJob;
class ToolkitTexts;
struct ImportFields;
} // namespace korv

// What the window is started with; tests point every path at temporary folders.
struct WindowEnvironment {
    korv::ModalUi* modalUi = nullptr;             // required
    QString executablePath;                       // the settings file lies beside it
    const korv::HostRegistry* registry = nullptr; // null: the native registry
    QString fixedFolderRoot;                      // empty: the platform's default
    QString userSettingsFolder; // empty: the user's own (korv::userSettingsFolder())
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(WindowEnvironment environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the start ended the program (no installation found): the caller must then
    // end without showing the window.
    bool shouldRun() const { return shouldRun_; }
    // The About window the menu shows; made on first use when none was given.
    void setAboutBox(AboutBox* aboutBox) { aboutBox_ = aboutBox; }
    // Makes the tab of page pageIndex (0-based) visible and enabled, then selects the next
    // page with a visible tab going forward from the current page (wrapping round at the end).
    void advanceToPage(int pageIndex);
    void chooseLanguage(korv::UiLanguageCode language);

    PageContext& context() { return context_; }
    const PageContext& context() const { return context_; }
    FolderPage& folderPage() const { return *folderPage_; }
    BookNamesPage& bookNamesPage() const { return *bookNamesPage_; }
    ConfirmPage& confirmPage() const { return *confirmPage_; }
    RunPage& runPage() const { return *runPage_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void buildPages();
    void fitToScreen();
    void start();
    void applyLanguage(korv::UiLanguageCode language);
    void tickLanguage(std::optional<korv::UiLanguageCode> language);
    void setControlText(const char* textKey, const QString& text);
    void showAbout();
    // The one forward path: what the user changed on page `page` (0-based) forgets what the
    // later pages made of it, and their tabs wait for that page's Next.
    void forgetAfter(int page);
    void folderAccepted(const korv::ImportJob& job);
    void bibleConfirmed(const ConfirmedBible& bible, bool keep);
    void runRequested(const ConfirmedBible& bible, const korv::ImportFields& fields);
    void lockTabs(bool locked);

    void locateSettingsFile();
    void writeSettings(const std::function<void(const QString&)>& write, bool atStart);
    WindowEnvironment env_;
    PageContext context_;
    std::vector<korv::SetAsideFile> settingsSetAside_; // unusable settings files set aside
    bool settingsNotSaved_ = false;                    // said once: not again at every write
    korv::NativeHostRegistry nativeRegistry_;
    std::unique_ptr<korv::ToolkitTexts> toolkitTexts_; // the toolkit's own texts
    AboutBox* aboutBox_ = nullptr;
    bool shouldRun_ = true;
    QTabWidget* pages_ = nullptr; // PageControl1
    FolderPage* folderPage_ = nullptr;
    BookNamesPage* bookNamesPage_ = nullptr;
    ConfirmPage* confirmPage_ = nullptr;
    RunPage* runPage_ = nullptr;
    QAction* english_ = nullptr;     // UK
    QAction* dutch_ = nullptr;       // NL1
    QAction* german_ = nullptr;      // DE1
    QAction* about_ = nullptr;       // About2
    class QMenu* options_ = nullptr; // Options1
    std::vector<std::pair<int, bool>> tabsBeforeRun_;
};
