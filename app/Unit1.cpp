// The main window: its look, the creation and close sequences, the folder listing of page 1,
// the page advance, the language menu and the About window.
#include "app/Unit1.h"

#include "app/About.h"
#include "app/ClickGuard.h"
#include "app/ToolkitTexts.h"
#include "base/DataLayout.h"
#include "conversion/DatabaseFiles.h"
#include "conversion/TemplateDatabase.h"
#include "host/Settings.h"
#include "sources/SourceFolder.h"
#include "texts/ErrorTranslations.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QColor labelPurple(128, 0, 128);
const QColor fieldCream(255, 251, 240);

// The client area below the menu bar.
constexpr int clientWidth = 916;
constexpr int clientHeight = 606;
constexpr int folderFieldGap = 5;
constexpr int focusFrameWidth = 2;

// Flat tab buttons: no tab frame until a tab is selected or hovered.
const auto flatTabsStyle = uR"(
QTabBar::tab { border: 1px solid transparent; border-radius: 2px; padding: 3px 12px;
               margin: 1px 2px 2px 0px; background: transparent; }
QTabBar::tab:hover { border-color: palette(mid); }
QTabBar::tab:selected { border-color: palette(dark); background: palette(button); }
)"_s;

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The instruction texts break their lines with a carriage return alone, which a label would
// draw as a blank: draw the label with every line break it holds. Its text stays as it is.
void paintWithLineBreaks(QLabel* label) {
    QString text = label->text();
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QPainter painter(label);
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    label->style()->drawItemText(&painter, label->contentsRect(), flags, label->palette(),
                                 label->isEnabled(), text, label->foregroundRole());
}

// A list's frame: the selection colour while it has the focus, the list's own cream otherwise.
void showFocusFrame(QListWidget* list, bool focused) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::WindowText,
                     focused ? list->palette().color(QPalette::Highlight) : fieldCream);
    list->setPalette(palette);
}

void makeCreamAndBorderless(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, fieldCream);
    widget->setPalette(palette);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setFrame(false);
    else if (auto* frame = qobject_cast<QFrame*>(widget))
        frame->setFrameShape(QFrame::NoFrame);
}

} // namespace

TForm1::TForm1(TForm1Environment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment)),
      toolkitTexts_(std::make_unique<korv::ToolkitTexts>(env_.executablePath)),
      ui(std::make_unique<Ui::TForm1>()) {
    Q_ASSERT(env_.modalUi != nullptr);
    ui->setupUi(this);
    setWindowTitle(korv::programName());
    // Lines end in CR LF here, which the layout file cannot keep.
    ui->Label4->setText(u"Als het goed is staan er in bovenstaande directory minstens de volgende "
                        u"bestanden:\r\n\r\n********_utf8.txt\r\nbook_names.txt\r\n\r\n"
                        u"Druk op volgende om naar stap2 te gaan."_s);
    applyLook();
    ui->Label4->installEventFilter(this);

    // A click acts on the page where it was made: not on the next page's button at the same
    // spot, as the second click of a double click would.
    auto* clickGuard = new ClickGuard(this);
    for (QAbstractButton* button : {ui->Button1, ui->Button2, ui->Button4, ui->BitBtn1})
        clickGuard->guard(button);
    connect(ui->PageControl1, &QTabWidget::currentChanged, clickGuard, &ClickGuard::pageChanged);

    connect(ui->UK, &QAction::triggered, this, &TForm1::UK1Click);
    connect(ui->NL1, &QAction::triggered, this, &TForm1::NL1Click);
    connect(ui->DE1, &QAction::triggered, this, &TForm1::DE1Click);
    connect(ui->About2, &QAction::triggered, this, &TForm1::About2Click);

    guarded([&] { FormCreate(); });
}

TForm1::~TForm1() = default;

QString TForm1::settingsFile() const {
    return korv::settingsFilePath(env_.executablePath);
}

QString TForm1::templateDatabase() const {
    return korv::findTemplateDatabase(QFileInfo(env_.executablePath).absolutePath(), StartFolder);
}

// ---- look ---------------------------------------------------------------------------------

void TForm1::applyLook() {
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPointSize(8);
    setFont(tahoma);

    // Fixed positions: the central widget has no layout, so resizing moves nothing.
    resize(clientWidth, clientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    ui->PageControl1->tabBar()->setStyleSheet(flatTabsStyle);

    for (QLabel* label : findChildren<QLabel*>())
        setTextColour(label, labelPurple);
    for (QWidget* field : std::initializer_list<QWidget*>{ui->ListBox1, ui->ListBox2, ui->ListBox3,
                                                          ui->ListBox4, ui->Edit1, ui->BoekAfko,
                                                          ui->Taalkeus, ui->Edit2, ui->tekst})
        makeCreamAndBorderless(field);

    // The borderless lists show which one has the keyboard focus by a frame of the selection
    // colour, cream like the list otherwise. A plain box is drawn in the list's text colour of
    // the window (a shaded one would be grey whatever that colour is).
    for (QListWidget* list : {ui->ListBox1, ui->ListBox2, ui->ListBox3, ui->ListBox4}) {
        list->setFrameShape(QFrame::Box);
        list->setFrameShadow(QFrame::Plain);
        list->setLineWidth(focusFrameWidth);
        list->installEventFilter(this);
        showFocusFrame(list, false);
    }

    // Enter on a focused button presses it, as Space does.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);

    // ListBox3 shows its entries in three columns, filled top to bottom.
    ui->ListBox3->setWrapping(true);
    const int columnWidth = ui->ListBox3->contentsRect().width() / 3;
    ui->ListBox3->setGridSize(QSize(columnWidth, ui->ListBox3->fontMetrics().height() + 2));

    // The folder prompt sizes itself to its text, its initial one too, so the folder field and
    // the "?" button stand behind it before any language has placed them.
    placeFolderField();
}

// ---- creation and close -------------------------------------------------------------------

void TForm1::FormCreate() {
    // 1. The flags of the pages.
    DownloadPageOpened = {};
    XmlFilesListed = false;
    BibleDbFilesListed = false;

    // 2. The scratch list of one source line's fields.
    FieldList.clear();

    // 3. No language ticked yet.
    tickLanguage(std::nullopt);

    // 4. The settings file.
    const korv::StoredSettings stored = korv::readSettings(settingsFile());
    UiLanguage = stored.uiLanguage;
    DataFolder = stored.dataFolder;

    // 5. The stored language, compared exactly; any other code leaves the initial texts.
    if (const auto language = korv::languageFromCode(UiLanguage)) {
        applyLanguage(*language);
        tickLanguage(language);
    }

    // 6. The in-place editor of the book names.
    createBookNameEdit();
    connectPages();

    // 7. Before any dialog can change the current folder.
    StartFolder = QDir::toNativeSeparators(QDir::currentPath());

    // 8. Only page 1 has its tab.
    hideLaterTabs();

    // 9. The host installation.
    korv::DiscoveryEnvironment discovery;
    discovery.registry = env_.registry != nullptr ? env_.registry : &nativeRegistry_;
    discovery.fixedFolderRoot = env_.fixedFolderRoot;
    discovery.askForMarkerFile = [this](const korv::FileDialogRequest& request) {
        return modalUi().openFile(this, request.title, request.initialFolder, request.filter);
    };
    DataFolder = korv::discoverDataFolder(DataFolder, discovery);

    // 10. Without an installation there is nothing to import into.
    if (DataFolder.isEmpty()) {
        shouldRun_ = false;
        modalUi().showMessage(this, MsgNoInstallation);
        return;
    }

    // 11. The default source folder.
    ui->Edit1->setText(DataFolder + u"utils"_s);

    // 12. Remember the installation for the next start.
    korv::writeDataFolder(settingsFile(), DataFolder);

    // What a run that crashed or was killed left in HolyBibles (its temporary copy and lock)
    // goes now, not only when the next run of that bible starts.
    korv::removeStaleTemporaries(korv::DataLayout(DataFolder).holyBibles());

    // 13. What the default source folder holds.
    ListFolderFiles();
}

void TForm1::createBookNameEdit() {
    QWidget* listArea = ui->ListBox1->viewport();
    BookNameEdit = new QLineEdit(listArea);
    BookNameEdit->setObjectName(u"BookNameEdit"_s);
    BookNameEdit->setFrame(false);
    BookNameEdit->hide();
    BookNameEdit->resize(listArea->width(), BookNameEdit->sizeHint().height());
    // Its keys and focus loss are hooked up with the pages (connectPages).
}

void TForm1::hideLaterTabs() {
    ui->PageControl1->setCurrentIndex(0);
    for (int page = 1; page < ui->PageControl1->count(); ++page)
        ui->PageControl1->setTabVisible(page, false);
}

void TForm1::FormClose() {
    korv::writeUiLanguage(settingsFile(), UiLanguage);
    FieldList.clear();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (runInProgress() || ServedReading::inProgress()) {
        // The run or the reading stops first; the window closes once it has.
        guarded([&] { cancelRunAndCloseLater(); });
        event->ignore();
        return;
    }
    guarded([&] { FormClose(); });
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (pagesEventFilter(watched, event))
        return true;
    if (auto* list = qobject_cast<QListWidget*>(watched);
        list && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showFocusFrame(list, event->type() == QEvent::FocusIn);
    if (watched == ui->Label4 && event->type() == QEvent::Paint) {
        paintWithLineBreaks(ui->Label4);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- page 1's folder listing and the page advance -----------------------------------------

void TForm1::ListFolderFiles() {
    const QString folder = ui->Edit1->text();
    ui->ListBox3->clear();
    ui->ListBox3->addItems(korv::listFolderEntries(folder));
    ui->Label8->setText(TxtAvailableFilesIn + folder);
}

void TForm1::advanceToPage(int pageIndex) {
    QTabWidget* pages = ui->PageControl1;
    if (pageIndex < 0 || pageIndex >= pages->count())
        return;
    pages->setTabVisible(pageIndex, true);
    pages->setTabEnabled(pageIndex, true);
    const int count = pages->count();
    const int current = pages->currentIndex();
    for (int step = 1; step <= count; ++step) {
        const int candidate = (current + step) % count;
        if (pages->isTabVisible(candidate)) {
            pages->setCurrentIndex(candidate);
            return;
        }
    }
}

// ---- language -----------------------------------------------------------------------------

void TForm1::UK1Click() {
    guarded([&] { switchLanguage(korv::UiLanguageCode::UK); });
}

void TForm1::NL1Click() {
    guarded([&] { switchLanguage(korv::UiLanguageCode::NL); });
}

void TForm1::DE1Click() {
    guarded([&] { switchLanguage(korv::UiLanguageCode::DE); });
}

void TForm1::switchLanguage(korv::UiLanguageCode language) {
    tickLanguage(language);
    UiLanguage = korv::codeOfLanguage(language);
    applyLanguage(language);
}

void TForm1::tickLanguage(std::optional<korv::UiLanguageCode> language) {
    ui->NL1->setChecked(language == korv::UiLanguageCode::NL);
    ui->UK->setChecked(language == korv::UiLanguageCode::UK);
    ui->DE1->setChecked(language == korv::UiLanguageCode::DE);
}

void TForm1::applyLanguage(korv::UiLanguageCode language) {
    korv::LanguageRoutineSteps steps;
    steps.setControlText = [this](const char* name, const QString& text) {
        setControlText(name, text);
    };
    steps.setMessageText = [this](const char* name, const QString& text) {
        setMessageText(name, text);
    };
    steps.recomposeLabel8 = [this] {
        ui->Label8->setText(TxtAvailableFilesIn + ui->Edit1->text());
    };
    steps.placeFolderField = [this] { placeFolderField(); };
    korv::runLanguageRoutine(language, steps);
    toolkitTexts_->follow(language); // its dialogs and the fields' context menus
    applyOwnTexts(language);
    showCheck();      // page 3's check area speaks the new language too
    showRunOutcome(); // and page 4's result line
    showRunFailure(); // or what a failed run left
}

QString TForm1::ownText(const char* key) const {
    return korv::ownText(korv::languageFromCode(UiLanguage), key);
}

QString TForm1::shownMessage(const korv::Error& error) const {
    return korv::errorMessage(korv::languageFromCode(UiLanguage), error);
}

// The texts the language routine leaves alone, so that the window speaks one language.
void TForm1::applyOwnTexts(korv::UiLanguageCode language) {
    const auto text = [language](const char* key) { return korv::ownText(language, key); };
    for (const char* name : {"Label2", "Label23", "Label24", "Button5", "BitBtn1", "LabelBibleName",
                             "LabelBibleLanguage", "NamesInLabel", "FillNamesButton"})
        setControlText(name, text(name));
    modalUi().setButtonTexts(
        {text("ButtonYes"), text("ButtonNo"), text("ButtonOk"), text("ButtonCancel")});
    ui->Options1->setTitle(text("Options1"));
    ui->About2->setText(text("About2"));
    ui->LMDRadioButton1->setToolTip(text("LinkToolTip"));
    ui->LMDRadioButton2->setToolTip(text("LinkToolTip"));
    showInstructions();
    updateNamesProposal();
}

void TForm1::setControlText(const char* objectName, const QString& text) {
    const QString name = QString::fromLatin1(objectName);
    QWidget* target = findChild<QWidget*>(name);
    if (target == nullptr) {
        qWarning("No control named %s for a language text", objectName);
        return;
    }
    const int page = ui->PageControl1->indexOf(target);
    if (page >= 0)
        ui->PageControl1->setTabText(page, text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(text);
    else
        qWarning("The control %s takes no language text", objectName);
}

namespace {

// The member holding a language-dependent message text; nullptr for no such name.
QString TForm1::*messageMember(const char* messageName) {
    struct Message {
        const char* name;
        QString TForm1::*member;
    };
    static constexpr Message messages[] = {
        {"MsgFollowInstructions", &TForm1::MsgFollowInstructions},
        {"MsgSelectBible", &TForm1::MsgSelectBible},
        {"MsgNeedAbbreviation", &TForm1::MsgNeedAbbreviation},
        {"MsgNeedBibleToConvert", &TForm1::MsgNeedBibleToConvert},
        {"MsgNoInstallation", &TForm1::MsgNoInstallation},
        {"TxtAvailableFilesIn", &TForm1::TxtAvailableFilesIn},
        {"TxtExpectedFilesUnbound", &TForm1::TxtExpectedFilesUnbound},
        {"TxtExpectedFilesXml", &TForm1::TxtExpectedFilesXml},
        {"TxtExpectedFilesBibleDb", &TForm1::TxtExpectedFilesBibleDb},
    };
    for (const Message& message : messages) {
        if (std::strcmp(message.name, messageName) == 0)
            return message.member;
    }
    qWarning("No message text named %s", messageName);
    return nullptr;
}

} // namespace

void TForm1::setMessageText(const char* messageName, const QString& text) {
    if (QString TForm1::*const member = messageMember(messageName))
        this->*member = text;
}

QString TForm1::moduleText(const char* messageName) const {
    QString TForm1::*const member = messageMember(messageName);
    return member ? this->*member : QString();
}

void TForm1::placeFolderField() {
    // The prompt sizes itself to its text; the folder field and the "?" button follow it.
    QLabel* prompt = ui->Label3;
    prompt->adjustSize();
    QLineEdit* folder = ui->Edit1;
    folder->move(prompt->x() + prompt->width() + folderFieldGap, folder->y());
    QPushButton* browse = ui->Button3;
    browse->move(folder->x() + folder->width() + folderFieldGap, browse->y());
}

// ---- About --------------------------------------------------------------------------------

void TForm1::About2Click() {
    guarded([&] {
        if (aboutBox_ == nullptr)
            aboutBox_ = new TAboutBox(this);
        aboutBox_->speak(korv::languageFromCode(UiLanguage).value_or(korv::UiLanguageCode::UK));
        modalUi().execDialog(aboutBox_);
    });
}
