// Page 1 of the wizard: the source format and the folder. Also the wiring of every page
// control to its handler.
#include "app/FormatRadioButton.h"
#include "app/ListEntries.h"
#include "app/Unit1.h"
#include "conversion/FormatRecognition.h"
#include "host/Settings.h"
#include "sources/SourceFolder.h"
#include "sources/ZipDownload.h"
#include "texts/DownloadCheckTexts.h"

#include "ui_Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using korv::SourceFormat;

namespace {

// A format's place on page 1: its button and the arrays kept per format.
std::size_t indexOf(SourceFormat format) {
    return static_cast<std::size_t>(SourceFormat::all().indexOf(format));
}

// A radio button's caption shows '&' as a mnemonic marker; a web address must show as typed.
QString captionFor(const QString& address) {
    QString caption = address;
    return caption.replace(u'&', u"&&"_s);
}

// A folder path as page 1 shows it: native separators, no trailing separator (a root keeps it).
QString folderAsShown(const QString& path) {
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(path));
    while (folder.size() > 1 && folder.endsWith(QDir::separator()) &&
           !(folder.size() == 3 && folder.at(1) == u':'))
        folder.chop(1);
    return folder;
}

// The format of page 1's button i (0 for the first), in the order the formats are listed.
SourceFormat formatOfButton(std::size_t i) {
    return SourceFormat::all().at(static_cast<qsizetype>(i));
}

bool isPassingFocusLoss(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

} // namespace

std::optional<SourceFormat> TForm1::chosenFormat() const {
    const FormatRadioButton* const buttons[] = {ui->LMDRadioButton1, ui->LMDRadioButton2,
                                                ui->LMDRadioButton3};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        if (buttons[i]->isChecked())
            return formatOfButton(i);
    }
    return std::nullopt;
}

void TForm1::forgetAfter(int page) {
    if (page < 1) { // page 2's files and the bible read from them
        {
            const QSignalBlocker quiet(ui->ListBox4);
            ui->ListBox4->clear();
        }
        XmlFilesListed = false;
        BibleDbFilesListed = false;
        listedJob_.reset();
        shownXml_.reset();
        XmlBible.reset();
        shownLanguage_.reset();
    }
    if (page < 2) { // page 3's proposals and check, made by page 2's Next
        confirmed_.reset();
        BibleKey.clear();
        Memo1Lines = {};
        checkResult_.reset();
        checkFailure_ = {};
        resetPageThreeFields();
        showCheck();
    }
    if (page < 3) { // page 4's outcome of a run started from these pages
        runResult_.reset();
        runFailure_.reset();
        showRunFailure();
        ui->Label20->hide();
        ui->Label22->hide();
        ui->LMDSimplePanel1->hide();
    }
    QTabWidget* pages = ui->PageControl1;
    for (int later = page + 1; later < pages->count(); ++later)
        pages->setTabEnabled(later, false);
}

void TForm1::resetPageThreeFields() {
    ui->BoekAfko->clear();
    ui->Taalkeus->clear();
    ui->Edit2->setText(korv::ImportFields::defaultCopyright());
    const QSignalBlocker quiet(ui->CheckBox1);
    ui->CheckBox1->setChecked(false);
}

void TForm1::connectPages() {
    createCheckArea();
    const QString settings = settingsFile();
    FormatRadioButton* const buttons[] = {ui->LMDRadioButton1, ui->LMDRadioButton2,
                                          ui->LMDRadioButton3};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const SourceFormat format = formatOfButton(i);
        downloadAddresses_[i] = korv::downloadAddress(settings, format->downloadSetting(),
                                                      format->defaultDownloadAddress());
        buttons[i]->setText(captionFor(downloadAddresses_[i]));
        buttons[i]->setHoverLook(false);
    }
    ui->LMDRadioButton1->setToolTip(u"Click me!"_s);
    ui->LMDRadioButton2->setToolTip(u"Click me!"_s);
    ui->LMDRadioButton3->setToolTip(QString());

    connect(ui->LMDRadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            LMDRadioButton1Click();
    });
    connect(ui->LMDRadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            LMDRadioButton2Click();
    });
    connect(ui->LMDRadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            LMDRadioButton3Click();
    });
    // What the user changes on a page forgets what the later pages made from it.
    for (QRadioButton* button : {static_cast<QRadioButton*>(ui->LMDRadioButton1),
                                 static_cast<QRadioButton*>(ui->LMDRadioButton2),
                                 static_cast<QRadioButton*>(ui->LMDRadioButton3)})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                forgetAfter(0);
        });
    connect(ui->Edit1, &QLineEdit::textEdited, this, [this] { forgetAfter(0); });
    connect(ui->BibleName, &QLineEdit::textEdited, this, [this] { forgetAfter(1); });
    for (QLineEdit* field : {ui->BoekAfko, ui->Taalkeus, ui->Edit2})
        connect(field, &QLineEdit::textEdited, this, [this] { forgetAfter(2); });
    connect(ui->CheckBox1, &QCheckBox::clicked, this, [this] { forgetAfter(2); });
    connect(ui->LMDRadioButton1, &FormatRadioButton::mouseEntered, this,
            &TForm1::LMDRadioButton1MouseEnter);
    connect(ui->LMDRadioButton2, &FormatRadioButton::mouseEntered, this,
            &TForm1::LMDRadioButton2MouseEnter);
    connect(ui->LMDRadioButton3, &FormatRadioButton::mouseEntered, this,
            &TForm1::LMDRadioButton3MouseEnter);
    connect(ui->LMDRadioButton1, &FormatRadioButton::mouseLeft, this,
            &TForm1::LMDRadioButton1MouseExit);
    connect(ui->LMDRadioButton2, &FormatRadioButton::mouseLeft, this,
            &TForm1::LMDRadioButton2MouseExit);
    connect(ui->LMDRadioButton3, &FormatRadioButton::mouseLeft, this,
            &TForm1::LMDRadioButton3MouseExit);
    for (QLabel* label : {ui->Label2, ui->Label23, ui->Label24}) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // Enter in the folder field is Next, as on a wizard page's default button.
    connect(ui->Edit1, &QLineEdit::returnPressed, ui->Button1, &QAbstractButton::click);

    // Page 2. Programmatic selections are made with the lists' signals blocked, so these run
    // only for what the user does.
    connect(ui->ListBox4, &QListWidget::itemSelectionChanged, this, &TForm1::ListBox4Click);
    connect(ui->ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRowOf(ui->ListBox1) >= 0)
            ListBox1Click();
    });
    connect(ui->ListBox2, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRowOf(ui->ListBox2) >= 0)
            ListBox2Click();
    });
    // The editor stays over its entry when the list scrolls.
    connect(ui->ListBox1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeBookNameEdit(); });
    ui->ListBox1->installEventFilter(this);
    ui->ListBox1->viewport()->installEventFilter(this);
    ui->ListBox2->viewport()->installEventFilter(this);
    hookBookNameEdit();
    connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    fillNamesInList();
    connect(ui->NamesInList, &QComboBox::activated, this, &TForm1::NamesInListChange);
    connect(ui->FillNamesButton, &QPushButton::clicked, this, &TForm1::FillNamesButtonClick);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    // Pages 3 and 4.
    connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
}

void TForm1::hookBookNameEdit() {
    if (BookNameEdit && hookedBookNameEdit_ != BookNameEdit) {
        BookNameEdit->installEventFilter(this);
        hookedBookNameEdit_ = BookNameEdit;
    }
}

bool TForm1::pagesEventFilter(QObject* watched, QEvent* event) {
    if (!ui)
        return false;
    const auto type = event->type();

    if (type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (label == ui->Label2)
                Label2Click();
            else if (label == ui->Label23)
                Label23Click();
            else if (label == ui->Label24)
                Label24Click();
        }
        return false;
    }

    // A click on the entry that is already selected is a new choice all the same: clearing
    // the selection first lets the list report it like any other selection.
    if (type == QEvent::MouseButtonPress &&
        (watched == ui->ListBox1->viewport() || watched == ui->ListBox2->viewport())) {
        auto* list = watched == ui->ListBox1->viewport() ? ui->ListBox1 : ui->ListBox2;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QListWidgetItem* item = list->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && item && item->isSelected()) {
            const QSignalBlocker quiet(list);
            list->clearSelection();
        }
        return false;
    }

    // The focus that goes to the editor's own context menu, or away with the whole window,
    // comes back to where it was: that is not leaving the editor or the list.
    const bool focusLeaves =
        type == QEvent::FocusOut && !isPassingFocusLoss(static_cast<QFocusEvent*>(event)->reason());

    if (BookNameEdit && watched == BookNameEdit) {
        if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                BookNameEditKeyPress(key);
                return true; // no character, no beep, no default button
            }
            if (key->key() == Qt::Key_Escape) {
                cancelBookNameEdit();
                return true;
            }
        } else if (focusLeaves) {
            BookNameEditExit();
        }
        return false;
    }

    if (watched == ui->ListBox1 && focusLeaves) {
        // Focus moving into the list's own editor does not leave the list.
        if (!BookNameEdit || QApplication::focusWidget() != BookNameEdit)
            ListBox1Exit();
    }
    return false;
}

// ---- choosing a format --------------------------------------------------------------------

void TForm1::selectFormat(SourceFormat format) {
    const auto index = indexOf(format);
    if (!DownloadPageOpened[index]) {
        const QString& address = downloadAddresses_[index];
        downloadPageFailed_[index] =
            !korv::isWebAddress(address) || !modalUi().openWebAddress(address);
    }
    DownloadPageOpened[index] = true; // also when the page could not be opened
    showInstructions();
    ui->Button1->setEnabled(true);
}

void TForm1::showInstructions() {
    const auto format = chosenFormat();
    if (!format) {
        if (korv::languageFromCode(UiLanguage)) // else the initial text stays
            ui->Label4->setText(ownText("Label4"));
        return;
    }
    const auto index = indexOf(*format);
    QString text = moduleText((*format)->instructionsText());
    if (downloadPageFailed_[index])
        text += u"\r\r"_s + ownText("DownloadPageNotOpened").arg(downloadAddresses_[index]);
    ui->Label4->setText(text);
}

void TForm1::LMDRadioButton1Click() {
    guarded([&] { selectFormat(formatOfButton(0)); });
}
void TForm1::LMDRadioButton2Click() {
    guarded([&] { selectFormat(formatOfButton(1)); });
}
void TForm1::LMDRadioButton3Click() {
    guarded([&] { selectFormat(formatOfButton(2)); });
}

// Selecting a button that is already selected changes nothing and runs no handler.
void TForm1::Label2Click() {
    guarded([&] { ui->LMDRadioButton1->setChecked(true); });
}
void TForm1::Label23Click() {
    guarded([&] { ui->LMDRadioButton2->setChecked(true); });
}
void TForm1::Label24Click() {
    guarded([&] { ui->LMDRadioButton3->setChecked(true); });
}

// ---- hover look ---------------------------------------------------------------------------

void TForm1::showHoverLook(SourceFormat format, bool hovered) {
    FormatRadioButton* const buttons[] = {ui->LMDRadioButton1, ui->LMDRadioButton2,
                                          ui->LMDRadioButton3};
    buttons[indexOf(format)]->setHoverLook(hovered);
    if (indexOf(format) == 2) { // the third button's label follows it
        QPalette colours = ui->Label24->palette();
        colours.setColor(QPalette::WindowText, hovered ? QColor(0, 0, 255) : QColor(128, 0, 128));
        ui->Label24->setPalette(colours);
    }
}

void TForm1::LMDRadioButton1MouseEnter() {
    guarded([&] { showHoverLook(formatOfButton(0), true); });
}
void TForm1::LMDRadioButton2MouseEnter() {
    guarded([&] { showHoverLook(formatOfButton(1), true); });
}
void TForm1::LMDRadioButton3MouseEnter() {
    guarded([&] { showHoverLook(formatOfButton(2), true); });
}
void TForm1::LMDRadioButton1MouseExit() {
    guarded([&] { showHoverLook(formatOfButton(0), false); });
}
void TForm1::LMDRadioButton2MouseExit() {
    guarded([&] { showHoverLook(formatOfButton(1), false); });
}
void TForm1::LMDRadioButton3MouseExit() {
    guarded([&] { showHoverLook(formatOfButton(2), false); });
}

// ---- the folder ---------------------------------------------------------------------------

void TForm1::Button3Click() {
    guarded([&] {
        // The browser opens on the folder shown, or on the default one when that is gone;
        // cancelling keeps the folder shown.
        const QString shown = ui->Edit1->text();
        const QString preselected =
            !shown.isEmpty() && QDir(shown).exists() ? shown : DataFolder + u"utils"_s;
        const auto chosen = modalUi().browseFolder(this, ownText("FolderDialogTitle"), preselected);
        if (chosen && !chosen->isEmpty() && folderAsShown(*chosen) != shown) {
            ui->Edit1->setText(folderAsShown(*chosen));
            forgetAfter(0);
        }
        ListFolderFiles();
    });
}

QString TForm1::whatTheFolderLacks(SourceFormat format, const QString& folder) const {
    if (folder.isEmpty())
        return ownText("NoFolderGiven");
    if (!QFileInfo(folder).isDir())
        return ownText("FolderMissing").arg(folder);
    const korv::FormatDescriptor::Lack lack = format->folderLacks(folder);
    const QString sentence = ownText(lack.text);
    QString lacks =
        sentence.contains(u"%2"_s) ? sentence.arg(folder, lack.file) : sentence.arg(folder);
    // A download unpacked with a folder of its own: the bible is one level down.
    const QString subFolder =
        korv::firstSubFolder(folder, [&](const QString& sub) { return format->folderHolds(sub); });
    if (!subFolder.isEmpty())
        lacks += u' ' + ownText("FolderHoldsSubFolder").arg(subFolder, ownText(format->kindText()));
    return lacks;
}

QString TForm1::whatTheFolderHolds(SourceFormat format, const QString& folder) const {
    const std::optional<korv::RecognisedSource> found = korv::recogniseFolder(folder, format);
    if (!found)
        return {};
    return korv::foundSourceSentence(
        korv::languageFromCode(UiLanguage).value_or(korv::UiLanguageCode::UK), true,
        korv::sourceKindName(found->kind), found->fileName, korv::formatTextOf(*found));
}

void TForm1::takeUnpackedZip(const QString& zipPath) {
    korv::UnpackedZip unpacked;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        const ServedReading reading = servedReading(); // Close stops the unpacking
        unpacked = korv::unpackZip(QDir::fromNativeSeparators(zipPath));
    }
    ui->Edit1->setText(unpacked.sourceFolder);
    forgetAfter(0);
    ListFolderFiles();
    const QString zipName = QFileInfo(zipPath).fileName();
    QString said =
        ownText(unpacked.reused ? "ZipReused" : "ZipUnpacked").arg(zipName, unpacked.folder);
    if (unpacked.sourceFolder != unpacked.folder)
        said += u' ' + ownText("ZipSourceFolder").arg(unpacked.sourceFolder);
    modalUi().showMessage(this, said);
}

void TForm1::Button1Click() {
    guarded([&] {
        const auto format = chosenFormat();
        if (!format) {
            modalUi().showMessage(this, MsgFollowInstructions);
            return;
        }
        // No import can end without the template: said now, before anything is unpacked or
        // saved.
        templateDatabase();
        // A zip typed as the folder, or a folder with zips but no bible files of this
        // format: offered to be unpacked, the unpacked folder then taken as the source.
        const QString typed = ui->Edit1->text();
        if (korv::isZipFile(typed)) {
            if (modalUi().askYesNo(this, ownText("ZipOfferTyped").arg(typed)))
                takeUnpackedZip(typed);
        } else if (!korv::ImportJob(*format, typed, DataFolder).folderHoldsFormat()) {
            const QStringList zips = korv::listZipFiles(typed);
            std::optional<int> chosen;
            if (zips.size() == 1 &&
                modalUi().askYesNo(this, ownText("ZipOfferOne").arg(zips.constFirst())))
                chosen = 0;
            else if (zips.size() > 1)
                chosen = modalUi().chooseItem(this, ownText("ZipChoose"), zips);
            if (chosen)
                takeUnpackedZip(QDir(typed).filePath(zips[*chosen]));
        }
        korv::ImportJob job(*format, ui->Edit1->text(), DataFolder);
        if (!job.folderHoldsFormat()) {
            QStringList paragraphs{MsgFollowInstructions,
                                   whatTheFolderLacks(*format, job.sourceFolder()),
                                   whatTheFolderHolds(*format, job.sourceFolder())};
            paragraphs.removeAll(QString());
            modalUi().showMessage(this, paragraphs.join(u"\n\n"_s));
            return;
        }
        // Page 2 is made afresh from this folder and format: the file list offers nothing from
        // an earlier one, and the later pages have nothing of an earlier bible.
        forgetAfter(0);
        advanceToPage(1);
        listedJob_ = std::move(job);
        LoadBookNameListsFromPage();
        ListBibleFiles();
    });
}
