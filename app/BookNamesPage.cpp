#include "app/BookNamesPage.h"
#include "texts/ErrorTranslations.h"

#include "app/PageLook.h"
#include "conversion/FormatRecognition.h"
#include "sources/BookNameLists.h"
#include "sources/BookNames.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"
#include "texts/DownloadCheckTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using korv::SourceFormat;
using namespace Qt::StringLiterals;

namespace {

// A busy cursor while a whole bible is read on the spot.
// A reading that lasts longer than half a second shows the busy text over the left list,
// instead of the books of the bible shown before.
class BusyCursor {
public:
    explicit BusyCursor(QWidget* busyText) : busyText_(busyText) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, busyText_, [this] {
            busyText_->setGeometry(busyText_->parentWidget()->rect());
            busyText_->show();
            busyText_->raise();
        });
        timer_.start(500);
    }
    ~BusyCursor() {
        timer_.stop();
        busyText_->hide();
        QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    QWidget* busyText_;
    QTimer timer_;
};

// Marks the rows the left list holds only to stand beside the right list's rows.
constexpr int paddingRole = Qt::UserRole + 1;

// The entries of a list, without the rows that only pad it.
QStringList entriesOf(const QListWidget* list) {
    QStringList entries;
    entries.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        if (!list->item(i)->data(paddingRole).toBool())
            entries.append(list->item(i)->text());
    return entries;
}

// Draws the two book lists as the columns of one table: on the source's side the book's
// number before a name that has none, the standard name in brackets where the source names
// no book, and on both sides the rows of books the bible does not hold dimmed.
class BookRowDelegate : public QStyledItemDelegate {
public:
    BookRowDelegate(const QListWidget* available, bool sourceSide, QObject* parent)
        : QStyledItemDelegate(parent), available_(available), sourceSide_(sourceSide) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const QListWidgetItem* item = available_->item(row);
        const QString entry = item ? item->text() : QString();
        if (sourceSide_) {
            const QString number = QString::number(row + 1).rightJustified(2, u'0');
            if (entry.isEmpty())
                option->text = number + u"\t["_s +
                               korv::nameOfEntry(korv::standardBookEntries().value(row)) + u']';
            else if (!korv::isStandardFormEntry(entry))
                option->text = number + u'\t' + entry;
        }
        if (entry.isEmpty() && sourceNamesSome()) {
            const QColor dim = option->palette.color(QPalette::Disabled, QPalette::Text);
            option->palette.setColor(QPalette::Text, dim);
        }
    }

private:
    // A source that names none of its books (an XML bible without names) holds them all the
    // same: its rows are not dimmed.
    bool sourceNamesSome() const {
        for (int i = 0; i < available_->count(); ++i)
            if (!available_->item(i)->text().isEmpty())
                return true;
        return false;
    }
    const QListWidget* available_;
    bool sourceSide_;
};

// The selected row of a single-selection list, or -1.
int selectedRowOf(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void fill(QListWidget* list, const QStringList& entries) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
}

// Selects row in list (none when row is outside it) without reporting it as the user's choice.
void selectQuietly(QListWidget* list, int row) {
    const QSignalBlocker quiet(list);
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
    else
        list->clearSelection();
}

// The focus that goes to the editor's own context menu, or away with the whole window, comes
// back to where it was: that is not leaving the editor or the list.
bool isPassingFocusLoss(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

QListWidget* bookList(const char* name, QWidget* parent) {
    auto* list = new CompactBox<QListWidget>(6, parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setUniformItemSizes(true);
    look::showFocusFrame(list);
    return list;
}

} // namespace

BookNamesPage::BookNamesPage(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(u"TabSheet2"_s);
    look::showsText(this, "BookNamesTab");
    build();
    showBibleDetails(false);
    namesProposal_->hide();
}

void BookNamesPage::build() {
    auto* outer = new QVBoxLayout(this);
    auto* page = new QHBoxLayout;
    outer->addLayout(page, 1);

    // The book names: the source's and the user's side by side.
    auto* books = new QGridLayout;
    auto* sourceHeading = look::boldLabel("Label6", this);
    look::showsText(sourceHeading, "BookNamesSourceHeading");
    sourceHeading->setText(u"Bijbelboeken"_s);
    auto* namesHeading = look::boldLabel("Label7", this);
    look::showsText(namesHeading, "BookNamesUserHeading");
    namesHeading->setText(u"Uw vertaling"_s);
    available_ = bookList("ListBox2", this);
    names_ = bookList("ListBox1", this);
    names_->setCursor(Qt::PointingHandCursor);
    books->addWidget(sourceHeading, 0, 0);
    books->addWidget(namesHeading, 0, 1);
    books->addWidget(available_, 1, 0);
    books->addWidget(names_, 1, 1);
    books->setRowStretch(1, 1);

    auto* listTools = new QHBoxLayout;
    auto* copy = new QPushButton(u"Copy List"_s, this);
    copy->setObjectName(u"Button5"_s);
    auto* namesInLabel = look::boldLabel("NamesInLabel", this);
    namesInLabel->setText(u"Namen in:"_s);
    namesIn_ = new QComboBox(this);
    namesIn_->setObjectName(u"NamesInList"_s);
    namesIn_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* fillNames = new QPushButton(u"Lijst vullen"_s, this);
    fillNames->setObjectName(u"FillNamesButton"_s);
    listTools->addWidget(copy);
    listTools->addSpacing(12);
    listTools->addWidget(namesInLabel);
    listTools->addWidget(namesIn_);
    listTools->addWidget(fillNames);
    listTools->addStretch(1);
    books->addLayout(listTools, 2, 0, 1, 2);

    namesProposal_ = new QLabel(this);
    namesProposal_->setObjectName(u"NamesProposal"_s);
    namesProposal_->setWordWrap(true);
    books->addWidget(namesProposal_, 3, 0, 1, 2);
    auto* hint = look::boldLabel("Label9", this);
    look::showsText(hint, "BookNamesEditHint");
    hint->setWordWrap(true);
    hint->setText(u"BijbelboekenBijbelboekenBijbelboekenBijbelboeken"_s);
    books->addWidget(hint, 4, 0, 1, 2);
    bookListNotes_ = new QLabel(this);
    bookListNotes_->setObjectName(u"BookListNotes"_s);
    bookListNotes_->setWordWrap(true);
    bookListNotes_->hide();
    books->addWidget(bookListNotes_, 5, 0, 1, 2);
    page->addLayout(books, 2);

    // The bible files and the chosen one's details.
    auto* bible = new QVBoxLayout;
    auto* filesHeading = look::boldLabel("Label10", this);
    look::showsText(filesHeading, "BookNamesFilesPrompt");
    filesHeading->setWordWrap(true);
    filesHeading->setText(u"Bijbel om te importeren: Bijbel om te importeren: "_s);
    files_ = bookList("ListBox4", this);
    bible->addWidget(filesHeading);
    bible->addWidget(files_, 1);
    auto* details = new QGridLayout;
    auto* nameLabel = look::boldLabel("LabelBibleName", this);
    nameLabel->setText(u"Titel:"_s);
    bibleName_ = new QLineEdit(this);
    bibleName_->setObjectName(u"BibleName"_s);
    auto* languageLabel = look::boldLabel("LabelBibleLanguage", this);
    languageLabel->setText(u"Taal:"_s);
    bibleLanguage_ = new QLineEdit(this);
    bibleLanguage_->setObjectName(u"BibleLanguage"_s);
    details->addWidget(nameLabel, 0, 0);
    details->addWidget(bibleName_, 0, 1);
    details->addWidget(languageLabel, 1, 0);
    details->addWidget(bibleLanguage_, 1, 1);
    bible->addLayout(details);
    page->addLayout(bible, 1);
    // Next where every page has it.
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(u"buttonRow"_s); // kept in view below the page
    buttons->addStretch(1);
    next_ = new QPushButton(u"Volgende"_s, this);
    next_->setObjectName(u"Button2"_s);
    look::showsText(next_, "BookNamesNext");
    buttons->addWidget(next_);
    outer->addLayout(buttons);
    look::purpleLabels(this);

    // The in-place editor, a child of the right list's client area.
    bookNameEdit_ = new QLineEdit(names_->viewport());
    bookNameEdit_->setObjectName(u"BookNameEdit"_s);
    bookNameEdit_->setFrame(false);
    bookNameEdit_->hide();
    bookNameEdit_->resize(names_->viewport()->width(), bookNameEdit_->sizeHint().height());
    bookNameEdit_->installEventFilter(this);

    const auto guarded = [this](auto body) {
        return [this, body] { context_.guarded(this, body); };
    };
    // Programmatic selections are made with the lists' signals blocked, so these run only for
    // what the user does.
    connect(files_, &QListWidget::itemSelectionChanged, this, guarded([this] { fileSelected(); }));
    connect(names_, &QListWidget::itemSelectionChanged, this, guarded([this] {
                if (selectedRowOf(names_) >= 0)
                    startEdit();
            }));
    connect(available_, &QListWidget::itemSelectionChanged, this, guarded([this] {
                if (const int row = selectedRowOf(available_); row >= 0)
                    selectQuietly(names_, row);
            }));
    busyText_ = new QLabel(available_->viewport());
    busyText_->setObjectName(u"BusyText"_s);
    busyText_->setAlignment(Qt::AlignCenter);
    busyText_->setWordWrap(true);
    busyText_->setAutoFillBackground(true);
    QPalette busyLook = busyText_->palette();
    busyLook.setColor(QPalette::Window, look::fieldCream);
    busyText_->setPalette(busyLook);
    look::setTextColour(busyText_, look::labelPurple);
    busyText_->setText(context_.ownText("ReadingBible"));
    busyText_->hide();
    // The two lists scroll as one: the right list's scroll bar moves both.
    available_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    available_->setItemDelegate(new BookRowDelegate(available_, true, available_));
    names_->setItemDelegate(new BookRowDelegate(available_, false, names_));
    connect(names_->verticalScrollBar(), &QScrollBar::valueChanged, available_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(available_->verticalScrollBar(), &QScrollBar::valueChanged, names_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The editor stays over its entry when the list scrolls.
    connect(names_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeEditor(); });
    names_->installEventFilter(this);
    names_->viewport()->installEventFilter(this);
    available_->viewport()->installEventFilter(this);
    connect(copy, &QPushButton::clicked, this, guarded([this] { copyList(); }));
    connect(namesIn_, &QComboBox::activated, this, guarded([this] {
                // Another choice than the proposed one answers the proposal.
                if (namesIn_->currentData().toString() != proposedNames_)
                    namesProposal_->hide();
            }));
    connect(fillNames, &QPushButton::clicked, this, guarded([this] { this->fillNames(); }));
    connect(bibleName_, &QLineEdit::textEdited, this, [this] {
        confirmedFile_.reset();
        emit changed();
    });
    connect(next_, &QPushButton::clicked, this, guarded([this] { next(); }));
}

std::shared_ptr<BoundXmlBible> BookNamesPage::xmlBible() const {
    return shownBible_ ? shownBible_->xml : nullptr;
}

bool BookNamesPage::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // A click on the entry that is already selected is a new choice all the same: clearing
    // the selection first lets the list report it like any other selection.
    if (type == QEvent::MouseButtonPress &&
        (watched == names_->viewport() || watched == available_->viewport())) {
        auto* list = watched == names_->viewport() ? names_ : available_;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QListWidgetItem* item = list->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && item && item->isSelected()) {
            const QSignalBlocker quiet(list);
            list->clearSelection();
        }
        return false;
    }
    const bool focusLeaves =
        type == QEvent::FocusOut && !isPassingFocusLoss(static_cast<QFocusEvent*>(event)->reason());
    if (watched == bookNameEdit_) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                context_.guarded(this, [&] {
                    const bool wasEditing = editIndex_ >= 0;
                    if (key == Qt::Key_Escape)
                        cancelEdit();
                    else
                        commitEdit();
                    if (wasEditing)
                        names_->setFocus(Qt::OtherFocusReason); // carry on from the list
                });
                return true; // no character, no beep, no default button
            }
        } else if (focusLeaves) {
            context_.guarded(this, [&] { commitEdit(); });
        }
        return false;
    }
    // The editor is as wide as the list's client area, whatever the window's size.
    if (watched == names_->viewport() && type == QEvent::Resize)
        bookNameEdit_->resize(names_->viewport()->width(), bookNameEdit_->height());
    // Focus moving into the list's own editor does not leave the list.
    if (watched == names_ && focusLeaves && QApplication::focusWidget() != bookNameEdit_)
        bookNameEdit_->hide();
    return QWidget::eventFilter(watched, event);
}

void BookNamesPage::speak() {
    busyText_->setText(context_.ownText("ReadingBible"));
    // object name, text
    const std::pair<const char*, const char*> texts[] = {
        {"Button5", "BookNamesCopyList"},
        {"LabelBibleName", "BookNamesTitle"},
        {"LabelBibleLanguage", "BookNamesLanguage"},
        {"NamesInLabel", "NamesInLabel"},
        {"FillNamesButton", "FillNamesButton"}};
    for (const auto& [name, key] : texts) {
        QWidget* target = findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* label = qobject_cast<QLabel*>(target))
            label->setText(context_.ownText(key));
        else if (auto* button = qobject_cast<QPushButton*>(target))
            button->setText(context_.ownText(key));
    }
    updateNamesProposal();
    showBookListNotes();
}

// ---- entering -----------------------------------------------------------------------------

void BookNamesPage::forget() {
    {
        const QSignalBlocker quiet(files_);
        files_->clear();
    }
    xmlFilesListed_ = false;
    bibleDbFilesListed_ = false;
    listedJob_.reset();
    shownBible_.reset();
    shownLanguage_.reset();
    confirmedFile_.reset();
}

void BookNamesPage::enter(const korv::ImportJob& job) {
    forget();
    listedJob_ = job;
    loadBookLists();
    listBibleFiles();
}

korv::BookLists BookNamesPage::bookListsShown() const {
    return {entriesOf(available_), entriesOf(names_)};
}

void BookNamesPage::loadBookLists() {
    korv::BookLists lists;
    const auto showLists = qScopeGuard([&] {
        fill(available_, lists.available);
        fill(names_, lists.user);
        alignRows();
        updateNamesProposal();
    });
    editIndex_ = -1;
    bookNameEdit_->hide();
    namesTypedByHand_ = false;
    bookListsLoaded_ = false;
    bookListNoteTexts_.clear();
    showBookListNotes();
    // Read only: the book-name files are written once every check of the import has passed.
    korv::ImportJob::readBookLists(listedJob_->sourceFolder(),
                                   korv::DataLayout(context_.dataFolder), lists);
    bookListNoteTexts_ = lists.notes;
    showBookListNotes();
    bookListsLoaded_ = true;
}

// Names taken from the standard list, lines without a code or given twice: one line each, in
// the window's language.
void BookNamesPage::showBookListNotes() {
    if (!bookListNotes_)
        return;
    QStringList lines;
    for (const korv::ErrorText& note : bookListNoteTexts_)
        lines << korv::errorText(context_.language(), note) + u'.';
    bookListNotes_->setText(lines.join(u'\n'));
    bookListNotes_->setVisible(!lines.isEmpty());
}

// ---- the bible files ----------------------------------------------------------------------

void BookNamesPage::listBibleFiles() {
    const SourceFormat format = listedJob_->format();
    {
        const QSignalBlocker quiet(files_);
        files_->clear();
        showBibleDetails(format->showsDetails());
        shownLanguage_.reset();
        updateNamesProposal();
        files_->addItems(listedJob_->bibleFiles());
        if (format->readsOnConfirm()) {
            // The user picks the verse file. With no entry under the focus mark either, the
            // first arrow key on the list selects an entry, as a click does.
            files_->setCurrentIndex(QModelIndex());
            return;
        }
        if (files_->count() > 0)
            files_->setCurrentRow(0);
        // the flags of the two formats whose selection shows the file's details
        xmlFilesListed_ = format == SourceFormat::Xml;
        bibleDbFilesListed_ = format == SourceFormat::BibleDatabase;
    }
    fileSelected();
}

void BookNamesPage::showBibleDetails(bool shown) {
    for (const char* name : {"LabelBibleName", "BibleName", "LabelBibleLanguage", "BibleLanguage"})
        findChild<QWidget*>(QString::fromLatin1(name))->setVisible(shown);
}

// A bible file that cannot be read: the error, with what the file is when it is a file of
// another kind.
korv::Error BookNamesPage::explained(const korv::Error& error, const QString& path) const {
    const std::optional<korv::RecognisedSource> found = korv::recogniseFile(path);
    if (!found || !listedJob_ || SourceFormat::ofKind(found->kind) == listedJob_->format())
        return error;
    return korv::Error(
        error.kind(),
        korv::ErrorText("Paragraphs",
                        {error.text(),
                         korv::foundSourceSentence(context_.languageOrEnglish(), false,
                                                   korv::sourceKindName(found->kind),
                                                   found->fileName, korv::formatTextOf(*found))}));
}

void BookNamesPage::fileSelected() {
    // Another bible file: nothing of the one before goes on.
    confirmedFile_.reset();
    emit changed();
    shownLanguage_.reset();
    const auto proposeNames = qScopeGuard([&] { updateNamesProposal(); });
    if (!listedJob_)
        return;
    const int row = selectedRowOf(files_);
    // A format read when it is confirmed (Unbound): a selection marks the verse file for
    // "Next"; only the language it states is looked at now, for the book names.
    if (listedJob_->format()->readsOnConfirm()) {
        if (row >= 0) {
            const ServedReading reading = context_.servedReading();
            shownLanguage_ = listedJob_->look(files_->item(row)->text()).bookNamesLanguage;
        }
        return;
    }
    showBibleDetails(true);
    if (row < 0)
        return;
    const QString entry = files_->item(row)->text();
    if (!bibleDbFilesListed_) { // a file that fails to load shows no details of the one before
        bibleName_->clear();
        bibleLanguage_->clear();
        shownBible_.reset();
    }
    korv::LoadedBible shown;
    try {
        const BusyCursor busy(busyText_); // an XML bible is read whole on the spot
        const ServedReading reading = context_.servedReading();
        shown = listedJob_->look(entry);
    } catch (const korv::Error& e) {
        throw explained(e, listedJob_->pathOf(entry));
    }
    if (shown.xml || shown.markup)
        shownBible_ = shown;
    shownLanguage_ = shown.bookNamesLanguage;
    showDetails(shown);
}

// A bible file's details on this page; what it leaves open stays.
void BookNamesPage::showDetails(const korv::LoadedBible& bible) {
    const auto show = [](QLineEdit* field, const std::optional<QString>& text) {
        if (text)
            field->setText(*text);
    };
    show(bibleName_, bible.name);
    show(bibleLanguage_, bible.shownLanguage);
    if (bible.availableBooks) {
        fill(available_, *bible.availableBooks);
        alignRows();
    }
}

// One row of the left list beside each row of the right one, so that the two cannot drift.
void BookNamesPage::alignRows() {
    const QSignalBlocker quiet(available_);
    for (int row = available_->count() - 1;
         row >= 0 && available_->item(row)->data(paddingRole).toBool(); --row)
        delete available_->takeItem(row);
    while (available_->count() < names_->count()) {
        auto* padding = new QListWidgetItem(QString(), available_);
        padding->setData(paddingRole, true);
    }
    available_->verticalScrollBar()->setValue(names_->verticalScrollBar()->value());
}

// ---- the in-place editor ------------------------------------------------------------------

void BookNamesPage::startEdit() {
    const int row = selectedRowOf(names_);
    selectQuietly(available_, row);
    editIndex_ = row;
    if (row < 0)
        return;
    placeEditor();
    bookNameEdit_->setText(names_->item(row)->text());
    {
        const QSignalBlocker quiet(names_);
        names_->clearSelection();
    }
    bookNameEdit_->show();
    bookNameEdit_->raise();
    bookNameEdit_->selectAll();
    bookNameEdit_->setFocus(Qt::OtherFocusReason);
}

void BookNamesPage::placeEditor() {
    if (editIndex_ < 0 || editIndex_ >= names_->count())
        return;
    const QRect place = names_->visualItemRect(names_->item(editIndex_));
    bookNameEdit_->setGeometry(place.left() + 1, place.top() + 1, names_->viewport()->width(),
                               place.height());
}

// The editor's text goes to the entry under edit. A second commit of the same edit (Enter
// hides the focused editor, and the focus loss commits again) finds no entry under edit and
// changes nothing.
void BookNamesPage::commitEdit() {
    const int index = editIndex_;
    editIndex_ = -1;
    if (index >= 0 && index < names_->count()) {
        QListWidgetItem* entry = names_->item(index);
        if (entry->text() != bookNameEdit_->text()) {
            namesTypedByHand_ = true;
            entry->setText(bookNameEdit_->text());
            // the check and the run use the names as they now stand
            confirmedFile_.reset();
            emit changed();
        }
        updateNamesProposal();
    }
    bookNameEdit_->hide();
}

// Escape: the entry keeps the name it had.
void BookNamesPage::cancelEdit() {
    editIndex_ = -1; // the focus loss that follows commits nothing
    bookNameEdit_->hide();
}

void BookNamesPage::namesReplaced(const QStringList& names) {
    editIndex_ = -1; // an edit in progress would name an entry of the old list
    bookNameEdit_->hide();
    fill(names_, names);
    alignRows();
    namesTypedByHand_ = false;
    confirmedFile_.reset();
    emit changed();
    updateNamesProposal();
}

void BookNamesPage::copyList() {
    namesReplaced(korv::ImportJob::copiedBookNames(entriesOf(available_), entriesOf(names_)));
}

// ---- the built-in book-name lists ---------------------------------------------------------

void BookNamesPage::fillNamesInList() {
    const QSignalBlocker quiet(namesIn_);
    namesIn_->clear();
    for (const korv::BookNameList& list : korv::builtInBookNameLists())
        namesIn_->addItem(list.name, list.code);
    // The list of the window's language comes first to hand.
    const auto language = context_.language();
    const QString code = language == korv::UiLanguageCode::NL   ? u"nl"_s
                         : language == korv::UiLanguageCode::DE ? u"de"_s
                                                                : u"en"_s;
    namesIn_->setCurrentIndex(std::max(0, namesIn_->findData(code)));
}

// Shows or hides the proposal of the list of the bible's language, as the right list and the
// bible's language now stand.
void BookNamesPage::updateNamesProposal() {
    korv::LoadedBible shown;
    shown.bookNamesLanguage = shownLanguage_;
    const korv::BookNameList* list = korv::ImportJob::proposedBookNameList(shown, bookListsShown());
    const QString code = list ? list->code : QString();
    if (list && code != proposedNames_) {
        // Proposed, never filled in: the user's click on "Fill list" takes it.
        const QSignalBlocker quiet(namesIn_);
        namesIn_->setCurrentIndex(std::max(0, namesIn_->findData(code)));
    }
    proposedNames_ = code;
    if (list)
        namesProposal_->setText(context_.ownText("NamesProposal").arg(list->name));
    namesProposal_->setVisible(list != nullptr);
}

void BookNamesPage::fillNames() {
    const auto names = korv::ImportJob::builtInBookNames(namesIn_->currentData().toString());
    if (!names)
        return;
    // Names the user typed are replaced only when the user says so.
    if (namesTypedByHand_ &&
        !context_.modalUi().askYesNo(
            this, context_.ownText("FillNamesReplaceTyped").arg(namesIn_->currentText())))
        return;
    namesReplaced(*names);
}

// ---- Next ---------------------------------------------------------------------------------

void BookNamesPage::next() {
    // The names are kept for the next import once the checks below have passed: a refusal
    // leaves every file as it was. Lists that could not be loaded whole would replace the
    // saved names with a part of them.
    if (!listedJob_)
        return;
    const korv::ImportJob& job = *listedJob_;
    const int row = selectedRowOf(files_);
    if (row < 0) {
        context_.modalUi().showMessage(this, job.format()->readsOnConfirm()
                                                 ? context_.texts.MsgNeedBibleToConvert
                                                 : context_.texts.MsgSelectBible);
        return;
    }
    const QString entry = files_->item(row)->text();
    // Nothing changed on this page since its last Next: page 3 keeps what the user typed.
    const bool keep = confirmedFile_ == entry;
    // The file is read (and page 3's check reads it again) on the spot; Close stops that.
    const ServedReading reading = context_.servedReading();
    ConfirmedBible result{job, {}, {}, bookListsShown(), bibleName_->text(), {}};
    {
        // An Unbound verse file is loaded whole now: no second press meanwhile.
        const bool holdNext = job.format()->readsOnConfirm();
        if (holdNext)
            next_->setEnabled(false);
        const auto enableAgain = qScopeGuard([&] {
            if (holdNext)
                next_->setEnabled(true);
        });
        const BusyCursor busy(busyText_);
        try {
            result.bible = job.confirm(entry, shownBible_ ? &*shownBible_ : nullptr);
        } catch (const korv::Error& e) {
            throw explained(e, job.pathOf(entry));
        }
    }
    if (bookListsLoaded_)
        result.savedBeforeRun << korv::ImportJob::saveBookNames(
            korv::DataLayout(context_.dataFolder), bookListsShown());
    // The bible shown is converted as it was shown (not read again), and page 3 made from what
    // it proposed.
    const bool asShown =
        shownBible_ && ((result.bible.xml && shownBible_->xml == result.bible.xml) ||
                        (result.bible.markup && shownBible_->markup == result.bible.markup));
    result.proposals = asShown ? *shownBible_ : result.bible;
    if ((result.bible.xml || result.bible.markup) && !asShown)
        shownBible_ = result.bible;
    showDetails(result.proposals);
    result.books = bookListsShown();
    result.bibleName = bibleName_->text();
    confirmedFile_ = entry;
    emit confirmed(result, keep);
}
