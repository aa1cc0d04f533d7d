#include "app/FolderPage.h"

#include "app/FormatRadioButton.h"
#include "app/PageLook.h"
#include "conversion/FormatRecognition.h"
#include "host/DataFolderDiscovery.h"
#include "host/Settings.h"
#include "sources/SourceFolder.h"
#include "sources/ZipDownload.h"
#include "texts/DownloadCheckTexts.h"
#include "texts/OwnTexts.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using korv::SourceFormat;

namespace {

// A format's place on page 1: its button and the values kept per format.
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

// The object names of the first three formats' buttons and labels, which the language table
// and the tests know them by; a format added later is named after its option.
QString buttonName(std::size_t i, SourceFormat format) {
    return i < 3 ? u"LMDRadioButton%1"_s.arg(i + 1) : u"FormatButton_"_s + format->optionName();
}
const char* const firstLabelNames[] = {"Label2", "Label23", "Label24"};
// their texts
const char* const firstLabelTexts[] = {"FolderUnboundFormat", "FolderXmlFormat",
                                       "FolderBibleDbFormat"};
QString labelName(std::size_t i, SourceFormat format) {
    return i < 3 ? QString::fromLatin1(firstLabelNames[i])
                 : u"FormatLabel_"_s + format->optionName();
}

// Shown in every language until a format is chosen when no language is in force; the lines
// end in CR LF.
const auto startText = u"Als het goed is staan er in bovenstaande directory minstens de volgende "
                       u"bestanden:\r\n\r\n********_utf8.txt\r\nbook_names.txt\r\n\r\n"
                       u"Druk op volgende om naar stap2 te gaan."_s;

} // namespace

FolderPage::FolderPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(u"TabSheet1"_s);
    look::showsText(this, "FolderTab");
    build();
    const QString settings = context_.settingsFile();
    const QList<SourceFormat>& formats = SourceFormat::all();
    downloadPageOpened_.assign(std::size_t(formats.size()), false);
    downloadPageFailed_.assign(std::size_t(formats.size()), false);
    for (std::size_t i = 0; i < std::size_t(formats.size()); ++i) {
        const SourceFormat format = formats[qsizetype(i)];
        downloadAddresses_.push_back(korv::downloadAddress(settings, format->downloadSetting(),
                                                           format->defaultDownloadAddress()));
        FormatRadioButton* radio = formatButtons_[i];
        radio->setText(captionFor(downloadAddresses_[i]));
        radio->setHoverLook(false);
        connect(radio, &QRadioButton::toggled, this, [this, format](bool on) {
            if (!on)
                return;
            context_.guarded(this, [&] { selectFormat(format); });
            emit changed();
        });
        connect(radio, &FormatRadioButton::mouseEntered, this,
                [this, format] { showHoverLook(format, true); });
        connect(radio, &FormatRadioButton::mouseLeft, this,
                [this, format] { showHoverLook(format, false); });
    }
    formatButtons_[0]->setToolTip(u"Click me!"_s);
    formatButtons_[1]->setToolTip(u"Click me!"_s);
}

void FolderPage::build() {
    auto* page = new QVBoxLayout(this);
    auto* intro = look::boldLabel("Label1", this);
    look::showsText(intro, "FolderIntro");
    intro->setWordWrap(true);
    intro->setText(
        u"Als eerste moet u de bijbel in Unbound formaat downloaden, bijvoorbeeld bij:"_s);
    page->addWidget(intro);

    // The three formats: a label, then the radio button whose caption is the download page.
    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    auto* formats = new QGridLayout(panel);
    formats->setContentsMargins(0, 0, 0, 0);
    const QString firstLabelTexts[] = {u"Unbound format:"_s, u"XML format:"_s,
                                       u"Bible database format:"_s};
    auto* group = new QButtonGroup(this);
    const QList<SourceFormat>& all = SourceFormat::all();
    for (std::size_t i = 0; i < std::size_t(all.size()); ++i) {
        const SourceFormat format = all[qsizetype(i)];
        QLabel* label = look::boldLabel("", panel);
        label->setObjectName(labelName(i, format));
        label->setText(i < 3 ? firstLabelTexts[i]
                             : korv::ownText(korv::UiLanguageCode::UK, format->nameText()) + u':');
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        auto* radio = new FormatRadioButton(panel);
        radio->setObjectName(buttonName(i, format));
        // A long address gives way to a narrow window (its end is cut) instead of making the
        // page wider than the window.
        radio->setMinimumWidth(120);
        group->addButton(radio);
        formats->addWidget(label, int(i), 0);
        formats->addWidget(radio, int(i), 1);
        formatLabels_.push_back(label);
        formatButtons_.push_back(radio);
    }
    formats->setColumnStretch(1, 1);
    page->addWidget(panel);

    // The folder: prompt, field and "?" 5 pixels apart, the prompt as wide as its text.
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(5);
    auto* prompt = look::boldLabel("Label3", this);
    look::showsText(prompt, "FolderPrompt");
    prompt->setText(u"U download hier een ZIP file, die u vervolgens uitpakt in:"_s);
    prompt->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    folder_ = new QLineEdit(u"Edit1"_s, this);
    folder_->setObjectName(u"Edit1"_s);
    folder_->setMinimumWidth(160);
    look::creamAndBorderless(folder_);
    auto* browse = new QPushButton(u"?"_s, this);
    browse->setObjectName(u"Button3"_s);
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(u"?"_s) + 16);
    folderRow->addWidget(prompt);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);
    page->addLayout(folderRow);

    instructions_ = new LineBreakLabel(this);
    instructions_->setObjectName(u"Label4"_s);
    QFont bold = instructions_->font();
    bold.setBold(true);
    instructions_->setFont(bold);
    instructions_->setWordWrap(true);
    instructions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instructions_->setText(startText);
    page->addWidget(instructions_);

    folderLine_ = new QLabel(this);
    folderLine_->setObjectName(u"Label8"_s);
    folderLine_->setText(u"Aanwezige bestanden in "_s);
    folderLine_->setTextFormat(Qt::PlainText);
    page->addWidget(folderLine_);

    // What the folder holds: one entry a row, the whole name in a tooltip when it is cut.
    entries_ = new CompactBox<QListWidget>(4, this);
    entries_->setObjectName(u"ListBox3"_s);
    entries_->setTextElideMode(Qt::ElideMiddle);
    entries_->setUniformItemSizes(true);
    look::showFocusFrame(entries_);
    page->addWidget(entries_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(u"buttonRow"_s); // kept in view below the page
    buttons->addStretch(1);
    next_ = new QPushButton(u"Volgende"_s, this);
    next_->setObjectName(u"Button1"_s);
    look::showsText(next_, "FolderNext");
    next_->setEnabled(false);
    buttons->addWidget(next_);
    page->addLayout(buttons);
    look::purpleLabels(this);

    connect(browse, &QPushButton::clicked, this,
            [this] { context_.guarded(this, [&] { this->browse(); }); });
    connect(next_, &QPushButton::clicked, this,
            [this] { context_.guarded(this, [&] { next(); }); });
    // Enter in the folder field is Next, as on a wizard page's default button.
    connect(folder_, &QLineEdit::returnPressed, next_, &QAbstractButton::click);
    connect(folder_, &QLineEdit::textEdited, this, &FolderPage::changed);
}

FormatRadioButton* FolderPage::button(SourceFormat format) const {
    return formatButtons_[indexOf(format)];
}

std::optional<SourceFormat> FolderPage::chosenFormat() const {
    for (SourceFormat format : SourceFormat::all())
        if (button(format)->isChecked())
            return format;
    return std::nullopt;
}

QString FolderPage::folder() const {
    return folder_->text();
}

void FolderPage::setFolder(const QString& folder) {
    folder_->setText(folder);
}

void FolderPage::listFolderFiles() {
    const QString folder = folder_->text();
    // What an unpacking killed before this start left there goes (it is never listed).
    korv::removeUnpackingLeftovers(folder);
    entries_->clear();
    for (const QString& name : korv::listFolderEntries(folder)) {
        auto* entry = new QListWidgetItem(name, entries_);
        entry->setToolTip(name);
    }
    showFolderLine();
}

void FolderPage::showFolderLine() {
    folderLine_->setText(context_.texts.TxtAvailableFilesIn + folder_->text());
}

void FolderPage::speak() {
    for (std::size_t i = 0; i < formatLabels_.size(); ++i)
        formatLabels_[i]->setText(
            i < 3 ? context_.ownText(firstLabelTexts[i])
                  : context_.ownText(SourceFormat::all()[qsizetype(i)]->nameText()) + u':');
    formatButtons_[0]->setToolTip(context_.ownText("LinkToolTip"));
    formatButtons_[1]->setToolTip(context_.ownText("LinkToolTip"));
    showInstructions();
}

bool FolderPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (SourceFormat format : SourceFormat::all()) {
            QLabel* label = formatLabels_[indexOf(format)];
            // Selecting the button already selected changes nothing and runs no handler.
            if (watched == label && mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint()))
                button(format)->setChecked(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- choosing a format --------------------------------------------------------------------

void FolderPage::selectFormat(SourceFormat format) {
    const auto index = indexOf(format);
    if (!downloadPageOpened_[index]) {
        const QString& address = downloadAddresses_[index];
        downloadPageFailed_[index] =
            !korv::isWebAddress(address) || !context_.modalUi().openWebAddress(address);
    }
    downloadPageOpened_[index] = true; // also when the page could not be opened
    showInstructions();
    next_->setEnabled(true);
}

// Label4: the chosen format's instruction text (with where to download when its page could
// not be opened), or the start text while no format is chosen.
void FolderPage::showInstructions() {
    const auto format = chosenFormat();
    if (!format) {
        if (context_.language()) // else the initial text stays
            instructions_->setText(context_.ownText("FolderChooseFormat"));
        return;
    }
    const auto index = indexOf(*format);
    QString text = context_.texts.get((*format)->instructionsText());
    if (downloadPageFailed_[index])
        text +=
            u"\r\r"_s + context_.ownText("DownloadPageNotOpened").arg(downloadAddresses_[index]);
    instructions_->setText(text);
}

void FolderPage::showHoverLook(SourceFormat format, bool hovered) {
    button(format)->setHoverLook(hovered);
    if (indexOf(format) == 2) // the third button's label follows it
        look::setTextColour(formatLabels_[indexOf(format)],
                            hovered ? look::hoverBlue : look::labelPurple);
}

// ---- the folder ---------------------------------------------------------------------------

void FolderPage::browse() {
    // The browser opens on the folder shown, or on the default one when that is gone;
    // cancelling keeps the folder shown.
    const QString shown = folder_->text();
    const bool showShown = !shown.isEmpty() && QDir(shown).exists();
    // The default folder is made now, when the browser needs it, and only inside a real data
    // folder.
    const QString& dataFolder = context_.dataFolder;
    const QString utils = dataFolder + u"utils"_s;
    const QString preselected = showShown                           ? shown
                                : korv::makeUtilsFolder(dataFolder) ? utils
                                : QDir(dataFolder).exists()         ? dataFolder
                                                                    : utils;
    const auto chosen =
        context_.modalUi().browseFolder(this, context_.ownText("FolderDialogTitle"), preselected);
    if (chosen && !chosen->isEmpty() && folderAsShown(*chosen) != shown) {
        folder_->setText(folderAsShown(*chosen));
        emit changed();
    }
    listFolderFiles();
}

// Why Next refuses the folder: the second paragraph of its message.
QString FolderPage::whatTheFolderLacks(const korv::ImportJob& job) const {
    const korv::FolderLack lack = job.folderLack();
    switch (lack.kind) {
    case korv::FolderLack::Kind::NoFolder:
        return context_.ownText("NoFolderGiven");
    case korv::FolderLack::Kind::NoSuchFolder:
        return context_.ownText("FolderMissing").arg(lack.folder);
    case korv::FolderLack::Kind::NoFile:
        break;
    }
    const QString sentence = context_.ownText(lack.text);
    QString lacks = sentence.contains(u"%2"_s) ? sentence.arg(lack.folder, lack.file)
                                               : sentence.arg(lack.folder);
    if (!lack.subFolder.isEmpty())
        lacks += u' ' + context_.ownText("FolderHoldsSubFolder")
                            .arg(lack.subFolder, context_.ownText(job.format()->kindText()));
    return lacks;
}

// What the folder holds instead (a bible of another format ...): the third paragraph.
QString FolderPage::whatTheFolderHolds(SourceFormat format, const QString& folder) const {
    const std::optional<korv::RecognisedSource> found = korv::recogniseFolder(folder, format);
    if (!found)
        return {};
    return korv::foundSourceSentence(context_.languageOrEnglish(), true,
                                     korv::sourceKindName(found->kind), found->fileName,
                                     korv::formatTextOf(*found));
}

// Unpacks a zip beside it, makes the folder it gives the source folder and says so.
void FolderPage::takeUnpackedZip(const QString& zipPath) {
    korv::UnpackedZip unpacked;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        const ServedReading reading = context_.servedReading(); // Close stops the unpacking
        unpacked = korv::unpackZip(QDir::fromNativeSeparators(zipPath));
    }
    folder_->setText(unpacked.sourceFolder);
    emit changed();
    listFolderFiles();
    const QString zipName = QFileInfo(zipPath).fileName();
    // A download packed twice: the zip inside is offered at once.
    if (!unpacked.onlyZip.isEmpty()) {
        if (context_.modalUi().askYesNo(
                this, context_.ownText("ZipHoldsOnlyZip")
                          .arg(zipName, QFileInfo(unpacked.onlyZip).fileName(), unpacked.folder)))
            takeUnpackedZip(unpacked.onlyZip);
        return;
    }
    QString said = context_.ownText(unpacked.reused ? "ZipReused" : "ZipUnpacked")
                       .arg(zipName, unpacked.folder);
    if (unpacked.sourceFolder != unpacked.folder)
        said += u' ' + context_.ownText("ZipSourceFolder").arg(unpacked.sourceFolder);
    context_.modalUi().showMessage(this, said);
}

void FolderPage::next() {
    const auto format = chosenFormat();
    if (!format) {
        context_.modalUi().showMessage(this, context_.texts.MsgFollowInstructions);
        return;
    }
    // No import can end without the template: said now, before anything is unpacked or saved.
    context_.templateDatabase();
    // A zip typed as the folder, or a folder with zips but no bible files of this format:
    // offered to be unpacked, the unpacked folder then taken as the source.
    const QString typed = folder_->text();
    korv::ModalUi& ui = context_.modalUi();
    if (korv::isZipFile(typed)) {
        if (ui.askYesNo(this, context_.ownText("ZipOfferTyped").arg(typed)))
            takeUnpackedZip(typed);
    } else if (!korv::ImportJob(*format, typed, context_.dataFolder).folderHoldsFormat()) {
        const QStringList zips = korv::listZipFiles(typed);
        std::optional<int> chosen;
        if (zips.size() == 1 &&
            ui.askYesNo(this, context_.ownText("ZipOfferOne").arg(zips.constFirst())))
            chosen = 0;
        else if (zips.size() > 1)
            chosen = ui.chooseItem(this, context_.ownText("ZipChoose"), zips);
        if (chosen)
            takeUnpackedZip(QDir(typed).filePath(zips[*chosen]));
    }
    const korv::ImportJob job(*format, folder_->text(), context_.dataFolder);
    if (!job.folderHoldsFormat()) {
        QStringList paragraphs{context_.texts.MsgFollowInstructions, whatTheFolderLacks(job),
                               whatTheFolderHolds(*format, job.sourceFolder())};
        paragraphs.removeAll(QString());
        ui.showMessage(this, paragraphs.join(u"\n\n"_s));
        return;
    }
    emit accepted(job);
}
