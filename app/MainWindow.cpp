#include "app/MainWindow.h"

#include "app/About.h"
#include "app/BookNamesPage.h"
#include "app/ClickGuard.h"
#include "app/ConfirmPage.h"
#include "app/FolderPage.h"
#include "app/PageLook.h"
#include "app/RunPage.h"
#include "app/ToolkitTexts.h"
#include "base/DataLayout.h"
#include "conversion/DatabaseFiles.h"
#include "host/Settings.h"
#include "host/SettingsLocation.h"
#include "texts/OwnTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The size the window opens with where the screen has room for it.
constexpr QSize preferredSize(916, 640);

// Flat tab buttons: no tab frame until a tab is selected or hovered.
const auto flatTabsStyle = uR"(
QTabBar::tab { border: 1px solid transparent; border-radius: 2px; padding: 3px 12px;
               margin: 1px 2px 2px 0px; background: transparent; }
QTabBar::tab:hover { border-color: palette(mid); }
QTabBar::tab:selected { border-color: palette(dark); background: palette(button); }
QTabBar::tab:disabled { color: palette(mid); }
)"_s;

// A page as its tab shows it: the page in a scroll area that takes the room the window gives
// it and scrolls where the window is smaller than the page can be, and below it the page's
// button row (the layout it names "buttonRow", its last), which stays in view however small
// the window is, so Next is never scrolled away.
QWidget* scrolled(QWidget* page) {
    auto* holder = new QWidget;
    holder->setObjectName(page->objectName() + u"Holder"_s);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + u"Scroll"_s);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    column->addWidget(area, 1);
    area->setWidget(page);

    QLayout* own = page->layout();
    const int last = own ? own->count() - 1 : -1;
    QLayout* buttons = last >= 0 ? own->itemAt(last)->layout() : nullptr;
    if (buttons && buttons->objectName() == u"buttonRow"_s) {
        own->takeAt(last);
        const QMargins margins = own->contentsMargins();
        // The row keeps the page's side and bottom margins; the page's own bottom margin
        // becomes the gap above the row.
        buttons->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        column->addLayout(buttons); // its buttons become the holder's children
        // Tab reaches them after the page's own controls, as it did before they moved.
        QWidget* before = page;
        for (QWidget* w = page->nextInFocusChain(); page->isAncestorOf(w);
             w = w->nextInFocusChain())
            before = w;
        for (int i = 0; i < buttons->count(); ++i)
            if (QWidget* button = buttons->itemAt(i)->widget()) {
                QWidget::setTabOrder(before, button);
                before = button;
            }
    }
    return holder;
}

// Why a settings file was set aside: the key of the text that says it.
const char* unusableSettingsReason(korv::SettingsFileState state) {
    switch (state) {
    case korv::SettingsFileState::Folder:
        return "SettingsIsFolder";
    case korv::SettingsFileState::NotAFile:
        return "SettingsNotAFile";
    case korv::SettingsFileState::TooLarge:
        return "SettingsTooLarge";
    case korv::SettingsFileState::NotText:
        return "SettingsNotText";
    default:
        return "SettingsUnreadable";
    }
}

} // namespace

MainWindow::MainWindow(WindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment)),
      context_(*env_.modalUi, korv::settingsFilePath(env_.executablePath),
               QFileInfo(env_.executablePath).absolutePath()),
      toolkitTexts_(std::make_unique<korv::ToolkitTexts>(env_.executablePath)) {
    Q_ASSERT(env_.modalUi != nullptr);
    setObjectName(u"Form1"_s);
    setWindowTitle(korv::programName());
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPointSize(8);
    setFont(tahoma);
    context_.closeWindow = [this] {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
    buildMenu();
    buildPages();
    fitToScreen();
    context_.guarded(this, [&] { start(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenu() {
    QMenuBar* menu = menuBar();
    menu->setObjectName(u"MainMenu1"_s);
    options_ = menu->addMenu(u"Options"_s);
    options_->setObjectName(u"Options1"_s);
    const auto languageItem = [&](const char* name, const QString& text,
                                  korv::UiLanguageCode language) {
        QAction* item = options_->addAction(text);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
                [this, language] { context_.guarded(this, [&] { chooseLanguage(language); }); });
        return item;
    };
    english_ = languageItem("UK", u"English"_s, korv::UiLanguageCode::UK);
    dutch_ = languageItem("NL1", u"Nederlands"_s, korv::UiLanguageCode::NL);
    german_ = languageItem("DE1", u"Deutsch"_s, korv::UiLanguageCode::DE);
    about_ = menu->addAction(u"About"_s);
    about_->setObjectName(u"About2"_s);
    connect(about_, &QAction::triggered, this,
            [this] { context_.guarded(this, [&] { showAbout(); }); });
}

void MainWindow::buildPages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName(u"PageControl1"_s);
    pages_->tabBar()->setStyleSheet(flatTabsStyle);
    pages_->setDocumentMode(true);
    folderPage_ = new FolderPage(context_);
    bookNamesPage_ = new BookNamesPage(context_);
    confirmPage_ = new ConfirmPage(context_);
    runPage_ = new RunPage(context_);
    int number = 1;
    for (QWidget* page :
         std::initializer_list<QWidget*>{folderPage_, bookNamesPage_, confirmPage_, runPage_})
        pages_->addTab(scrolled(page), u"TabSheet%1"_s.arg(number++));
    setCentralWidget(pages_);

    // Enter on a focused button presses it, as Space does.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);

    // A click acts on the page where it was made: not on the next page's button at the same
    // spot, as the second click of a double click would.
    auto* clickGuard = new ClickGuard(this);
    for (const char* name : {"Button1", "Button2", "Button4", "BitBtn1"})
        clickGuard->guard(findChild<QAbstractButton*>(QString::fromLatin1(name)));
    connect(pages_, &QTabWidget::currentChanged, clickGuard, &ClickGuard::pageChanged);

    connect(folderPage_, &FolderPage::changed, this, [this] { forgetAfter(0); });
    connect(folderPage_, &FolderPage::accepted, this, &MainWindow::folderAccepted);
    connect(bookNamesPage_, &BookNamesPage::changed, this, [this] { forgetAfter(1); });
    connect(bookNamesPage_, &BookNamesPage::confirmed, this, &MainWindow::bibleConfirmed);
    connect(confirmPage_, &ConfirmPage::changed, this, [this] { forgetAfter(2); });
    connect(confirmPage_, &ConfirmPage::runRequested, this, &MainWindow::runRequested);
    connect(runPage_, &RunPage::runStarted, this, [this] { lockTabs(true); });
    connect(runPage_, &RunPage::runEnded, this, [this] { lockTabs(false); });
    connect(runPage_, &RunPage::closeRequested, this, &QWidget::close);

    // Only page 1 has its tab at start.
    pages_->setCurrentIndex(0);
    for (int page = 1; page < pages_->count(); ++page)
        pages_->setTabVisible(page, false);
}

// The window opens at its preferred size where the screen has room, never larger than the
// screen's available area (a screen of 1366 x 768 at a scale of 1.5 has about 910 x 480 for
// it); the pages scroll where the window is smaller than they can be.
void MainWindow::fitToScreen() {
    setMinimumSize(320, 240);
    QSize size = preferredSize;
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // The frame's own size, as far as it is known before the window is shown.
        const QSize frameExtra(16, 40);
        size = size.boundedTo(available.size() - frameExtra);
        resize(size);
        QRect frame = frameGeometry();
        frame.moveCenter(available.center());
        move(QPoint(std::max(frame.left(), available.left()),
                    std::max(frame.top(), available.top())));
        return;
    }
    resize(size);
}

// ---- start and close ----------------------------------------------------------------------

void MainWindow::start() {
    tickLanguage(std::nullopt);
    locateSettingsFile();
    const korv::StoredSettings stored = korv::readSettings(context_.settingsFile());
    context_.uiLanguage = stored.uiLanguage;
    context_.dataFolder = stored.dataFolder;
    // The stored language, compared exactly; any other code leaves the initial texts.
    if (const auto language = korv::languageFromCode(context_.uiLanguage)) {
        applyLanguage(*language);
        tickLanguage(language);
    }
    // A settings file that could not be used was set aside: said once, in the language read.
    for (const korv::SetAsideFile& file : settingsSetAside_)
        context_.modalUi().showMessage(
            this, context_.ownText("SettingsSetAside")
                      .arg(QDir::toNativeSeparators(file.from),
                           context_.ownText(unusableSettingsReason(file.state)),
                           QDir::toNativeSeparators(file.to)));
    bookNamesPage_->fillNamesInList();
    // Before any dialog can change the current folder.
    context_.startFolder = QDir::toNativeSeparators(QDir::currentPath());

    korv::DiscoveryEnvironment discovery;
    discovery.registry = env_.registry != nullptr ? env_.registry : &nativeRegistry_;
    discovery.fixedFolderRoot = env_.fixedFolderRoot;
    discovery.askForMarkerFile = [this](const korv::FileDialogRequest& request) {
        return context_.modalUi().openFile(this, request.title, request.initialFolder,
                                           request.filter);
    };
    context_.dataFolder = korv::discoverDataFolder(context_.dataFolder, discovery);
    // Without an installation there is nothing to import into.
    if (context_.dataFolder.isEmpty()) {
        shouldRun_ = false;
        context_.modalUi().showMessage(this, context_.texts.MsgNoInstallation);
        return;
    }
    folderPage_->setFolder(context_.dataFolder + u"utils"_s);
    // Remember the installation for the next start.
    writeSettings([&](const QString& file) { korv::writeDataFolder(file, context_.dataFolder); },
                  true);
    // What a run that crashed or was killed left in HolyBibles (its temporary copy and lock)
    // goes now, not only when the next run of that bible starts.
    korv::removeStaleTemporaries(korv::DataLayout(context_.dataFolder).holyBibles());
    folderPage_->listFolderFiles();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (context_.runInProgress || ServedReading::inProgress()) {
        // The run or the reading stops first; the window closes once it has.
        context_.stopRequested = true;
        context_.closeAfterStop = true;
        event->ignore();
        return;
    }
    context_.guarded(this, [&] {
        writeSettings(
            [&](const QString& file) { korv::writeUiLanguage(file, context_.uiLanguage); }, false);
    });
    event->accept();
}

void MainWindow::locateSettingsFile() {
    const QString beside = korv::settingsFilePath(env_.executablePath);
    const QString userFolder =
        env_.userSettingsFolder.isEmpty() ? korv::userSettingsFolder() : env_.userSettingsFolder;
    const QString inUserFolder = QDir(userFolder).filePath(QFileInfo(beside).fileName());
    settingsSetAside_.clear();
    for (const QString& file : {beside, inUserFolder}) {
        if (auto setAside = korv::setAsideUnusableSettings(file))
            settingsSetAside_.push_back(*setAside);
    }
    context_.settings = korv::locateSettings(beside, inUserFolder);
}

void MainWindow::writeSettings(const std::function<void(const QString&)>& write, bool atStart) {
    try {
        korv::prepareSettingsWrite(context_.settings);
        write(context_.settings.writeTo);
    } catch (const korv::Error& error) {
        // Said once; the window works on without remembering.
        if (settingsNotSaved_)
            return;
        settingsNotSaved_ = true;
        QString reason = context_.shownMessage(error);
        if (!reason.endsWith(u'.'))
            reason += u'.';
        const QString note = context_.ownText("SettingsNotSaved").arg(reason);
        if (atStart)
            context_.modalUi().showMessage(this, note);
        else
            throw korv::Error(error.kind(), note);
    }
}

// ---- the pages ----------------------------------------------------------------------------

void MainWindow::advanceToPage(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= pages_->count())
        return;
    pages_->setTabVisible(pageIndex, true);
    pages_->setTabEnabled(pageIndex, true);
    const int count = pages_->count();
    const int current = pages_->currentIndex();
    for (int step = 1; step <= count; ++step) {
        const int candidate = (current + step) % count;
        if (pages_->isTabVisible(candidate)) {
            pages_->setCurrentIndex(candidate);
            return;
        }
    }
}

void MainWindow::forgetAfter(int page) {
    if (page < 1)
        bookNamesPage_->forget();
    if (page < 2) {
        bookNamesPage_->forgetConfirmation();
        confirmPage_->forget();
    }
    if (page < 3)
        runPage_->forget();
    for (int later = page + 1; later < pages_->count(); ++later)
        pages_->setTabEnabled(later, false);
}

void MainWindow::folderAccepted(const korv::ImportJob& job) {
    // Page 2 is made afresh from this folder and format, and the later pages have nothing of
    // an earlier bible.
    forgetAfter(0);
    advanceToPage(1);
    context_.guarded(this, [&] { bookNamesPage_->enter(job); });
}

void MainWindow::bibleConfirmed(const ConfirmedBible& bible, bool keep) {
    context_.guarded(this, [&] {
        confirmPage_->enter(bible, keep);
        advanceToPage(2);
    });
}

void MainWindow::runRequested(const ConfirmedBible& bible, const korv::ImportFields& fields) {
    advanceToPage(3);
    context_.guarded(this, [&] { runPage_->run(bible, fields); });
}

// While a run goes on no other page can be chosen.
void MainWindow::lockTabs(bool locked) {
    if (locked) {
        tabsBeforeRun_.clear();
        for (int i = 0; i < pages_->count(); ++i) {
            if (i == pages_->currentIndex())
                continue;
            tabsBeforeRun_.emplace_back(i, pages_->isTabEnabled(i));
            pages_->setTabEnabled(i, false);
        }
        return;
    }
    for (const auto& [index, enabled] : tabsBeforeRun_)
        pages_->setTabEnabled(index, enabled);
    tabsBeforeRun_.clear();
}

// ---- language -----------------------------------------------------------------------------

void MainWindow::chooseLanguage(korv::UiLanguageCode language) {
    tickLanguage(language);
    context_.uiLanguage = korv::codeOfLanguage(language);
    applyLanguage(language);
}

void MainWindow::tickLanguage(std::optional<korv::UiLanguageCode> language) {
    dutch_->setChecked(language == korv::UiLanguageCode::NL);
    english_->setChecked(language == korv::UiLanguageCode::UK);
    german_->setChecked(language == korv::UiLanguageCode::DE);
}

void MainWindow::applyLanguage(korv::UiLanguageCode language) {
    korv::LanguageRoutineSteps steps;
    steps.setControlText = [this](const char* name, const QString& text) {
        setControlText(name, text);
    };
    steps.setMessageText = [this](const char* name, const QString& text) {
        if (!context_.texts.set(name, text))
            qWarning("No message text named %s", name);
    };
    steps.recomposeLabel8 = [this] { folderPage_->showFolderLine(); };
    korv::runLanguageRoutine(language, steps); // the layout places the folder field itself
    toolkitTexts_->follow(language);           // its dialogs and the fields' context menus
    const auto text = [language](const char* key) { return korv::ownText(language, key); };
    context_.modalUi().setButtonTexts(
        {text("ButtonYes"), text("ButtonNo"), text("ButtonOk"), text("ButtonCancel")});
    options_->setTitle(text("MenuOptions"));
    about_->setText(text("MenuAbout"));
    findChild<QAbstractButton*>(u"BitBtn1"_s)->setText(text("RunClose"));
    folderPage_->speak();
    bookNamesPage_->speak();
    confirmPage_->speak();
    runPage_->speak();
}

void MainWindow::setControlText(const char* textKey, const QString& text) {
    QWidget* target = nullptr;
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (look::textKeyOf(widget) == textKey) {
            target = widget;
            break;
        }
    }
    if (target == nullptr) {
        qWarning("No control shows the language text %s", textKey);
        return;
    }
    // A page shows its text on its tab.
    if (target == folderPage_ || target == bookNamesPage_ || target == confirmPage_ ||
        target == runPage_) {
        for (int i = 0; i < pages_->count(); ++i) {
            if (pages_->widget(i) == target || pages_->widget(i)->isAncestorOf(target))
                pages_->setTabText(i, text);
        }
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(text);
    else
        qWarning("The control showing %s takes no language text", textKey);
}

// ---- About --------------------------------------------------------------------------------

void MainWindow::showAbout() {
    if (aboutBox_ == nullptr)
        aboutBox_ = new AboutBox(this);
    aboutBox_->speak(context_.languageOrEnglish());
    context_.modalUi().execDialog(aboutBox_);
}
