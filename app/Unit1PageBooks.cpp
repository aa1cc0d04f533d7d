// Page 2 of the wizard: the bible file, its details, and the book names in the user's own
// language with their in-place editor.
#include "app/ListEntries.h"
#include "app/Unit1.h"
#include "conversion/FormatRecognition.h"
#include "conversion/ImportJob.h"
#include "sources/BookNameLists.h"
#include "sources/UnboundReader.h"
#include "texts/DownloadCheckTexts.h"

#include "ui_Unit1.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>

using korv::SourceFormat;
using namespace Qt::StringLiterals;

namespace {

// A busy cursor while a whole bible is read on the spot.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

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

} // namespace

korv::BookLists TForm1::bookListsShown() const {
    return {entriesOf(ui->ListBox2), entriesOf(ui->ListBox1)};
}

void TForm1::LoadBookNameListsFromPage() {
    korv::BookLists lists;
    const auto showLists = qScopeGuard([&] {
        fill(ui->ListBox2, lists.available);
        fill(ui->ListBox1, lists.user);
        updateNamesProposal();
    });
    EditIndex = -1;
    if (BookNameEdit)
        BookNameEdit->hide();
    namesTypedByHand_ = false;
    bookListsLoaded_ = false;
    bookListFilesWritten_.clear();
    bookListFilesWritten_ =
        korv::ImportJob::loadBookLists(ui->Edit1->text(), korv::DataLayout(DataFolder), lists);
    bookListsLoaded_ = true;
}

// ---- the bible files ----------------------------------------------------------------------

void TForm1::ListBibleFiles() {
    const auto format = chosenFormat();
    {
        const QSignalBlocker quiet(ui->ListBox4);
        ui->ListBox4->clear();
        XmlFilesListed = false;
        BibleDbFilesListed = false;
        listedJob_.reset();
        showBibleDetails(format && (*format)->showsDetails());
        shownLanguage_.reset();
        updateNamesProposal();
        if (!format)
            return;
        listedJob_.emplace(*format, ui->Edit1->text(), DataFolder);
        ui->ListBox4->addItems(listedJob_->bibleFiles());
        if ((*format)->readsOnConfirm()) {
            // The user picks the verse file. With no entry under the focus mark either, the
            // first arrow key on the list selects an entry, as a click does.
            ui->ListBox4->setCurrentIndex(QModelIndex());
            return;
        }
        if (ui->ListBox4->count() > 0)
            ui->ListBox4->setCurrentRow(0);
        // the flags of the two formats whose selection shows the file's details
        XmlFilesListed = *format == SourceFormat::Xml;
        BibleDbFilesListed = *format == SourceFormat::BibleDatabase;
    }
    ListBox4Click();
}

void TForm1::showBibleDetails(bool shown) {
    for (QWidget* detail : std::initializer_list<QWidget*>{
             ui->LabelBibleName, ui->BibleName, ui->LabelBibleLanguage, ui->BibleLanguage})
        detail->setVisible(shown);
}

korv::Error TForm1::explained(const korv::Error& error, const QString& path) const {
    const std::optional<korv::RecognisedSource> found = korv::recogniseFile(path);
    if (!found || !listedJob_ || SourceFormat::ofKind(found->kind) == listedJob_->format())
        return error;
    return korv::Error(
        error.kind(),
        korv::ErrorText(
            "Paragraphs",
            {error.text(),
             korv::foundSourceSentence(
                 korv::languageFromCode(UiLanguage).value_or(korv::UiLanguageCode::UK), false,
                 korv::sourceKindName(found->kind), found->fileName, korv::formatTextOf(*found))}));
}

void TForm1::ListBox4Click() {
    guarded([&] {
        forgetAfter(1); // another bible file: nothing of the one before goes on
        shownLanguage_.reset();
        const auto proposeNames = qScopeGuard([&] { updateNamesProposal(); });
        const int row = selectedRowOf(ui->ListBox4);
        // With the Unbound format a selection marks the verse file for "Next"; only the
        // language it states is looked at now, for the book names.
        if (!XmlFilesListed && !BibleDbFilesListed) {
            if (listedJob_ && listedJob_->format()->readsOnConfirm() && row >= 0) {
                const ServedReading reading = servedReading();
                shownLanguage_ =
                    listedJob_->look(ui->ListBox4->item(row)->text()).bookNamesLanguage;
            }
            return;
        }
        showBibleDetails(true);
        if (row < 0)
            return;
        if (!listedJob_)
            return;
        const QString entry = ui->ListBox4->item(row)->text();
        if (XmlFilesListed) { // a file that fails to load shows no details of the one before
            ui->BibleName->clear();
            ui->BibleLanguage->clear();
        }
        korv::LoadedBible shown;
        try {
            const BusyCursor busy; // an XML bible is read whole on the spot
            const ServedReading reading = servedReading();
            shown = listedJob_->look(entry);
        } catch (const korv::Error& e) {
            throw explained(e, listedJob_->pathOf(entry));
        }
        if (shown.xml) {
            XmlBible = shown.xml;
            shownXml_ = shown;
        }
        shownLanguage_ = shown.bookNamesLanguage;
        showProposals(shown, true);
    });
}

void TForm1::showProposals(const korv::LoadedBible& bible, bool pageThreeToo) {
    const auto show = [](QLineEdit* field, const std::optional<QString>& text) {
        if (text)
            field->setText(*text);
    };
    show(ui->BibleName, bible.name);
    show(ui->BibleLanguage, bible.shownLanguage);
    if (pageThreeToo) {
        show(ui->Edit2, bible.copyright);
        show(ui->Taalkeus, bible.language);
        show(ui->BoekAfko, bible.abbreviation);
    }
    if (bible.availableBooks)
        fill(ui->ListBox2, *bible.availableBooks);
}

// ---- the two book lists and the in-place editor -------------------------------------------

void TForm1::ListBox1Click() {
    guarded([&] {
        hookBookNameEdit();
        const int row = selectedRowOf(ui->ListBox1);
        selectQuietly(ui->ListBox2, row);
        EditIndex = row;
        if (row < 0 || !BookNameEdit)
            return;
        placeBookNameEdit();
        BookNameEdit->setText(ui->ListBox1->item(row)->text());
        {
            const QSignalBlocker quiet(ui->ListBox1);
            ui->ListBox1->clearSelection();
        }
        BookNameEdit->show();
        BookNameEdit->raise();
        BookNameEdit->selectAll();
        BookNameEdit->setFocus(Qt::OtherFocusReason);
    });
}

void TForm1::placeBookNameEdit() {
    if (!BookNameEdit || EditIndex < 0 || EditIndex >= ui->ListBox1->count())
        return;
    const QRect place = ui->ListBox1->visualItemRect(ui->ListBox1->item(EditIndex));
    // As wide as the list's client area, which is only known once the window is laid out.
    BookNameEdit->setGeometry(place.left() + 1, place.top() + 1, ui->ListBox1->viewport()->width(),
                              place.height());
}

// The editor's text goes to the entry under edit. A second commit of the same edit (Enter
// hides the focused editor, and the focus loss commits again) finds EditIndex -1 and changes
// nothing.
void TForm1::commitBookNameEdit() {
    const int index = EditIndex;
    EditIndex = -1;
    if (index >= 0 && index < ui->ListBox1->count()) {
        QListWidgetItem* entry = ui->ListBox1->item(index);
        if (entry->text() != BookNameEdit->text()) {
            namesTypedByHand_ = true;
            forgetAfter(1); // the check and the run use the names as they now stand
        }
        entry->setText(BookNameEdit->text());
        updateNamesProposal();
    }
    BookNameEdit->hide();
}

// Escape: the entry keeps the name it had; the list has the focus again.
void TForm1::cancelBookNameEdit() {
    guarded([&] {
        const bool wasEditing = EditIndex >= 0;
        EditIndex = -1; // the focus loss that follows commits nothing
        BookNameEdit->hide();
        if (wasEditing)
            ui->ListBox1->setFocus(Qt::OtherFocusReason);
    });
}

void TForm1::BookNameEditKeyPress(QKeyEvent* event) {
    guarded([&] {
        if (!BookNameEdit || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
            return;
        event->accept();
        const bool wasEditing = EditIndex >= 0;
        commitBookNameEdit();
        if (wasEditing)
            ui->ListBox1->setFocus(Qt::OtherFocusReason); // carry on from the list
    });
}

void TForm1::BookNameEditExit() {
    guarded([&] {
        if (BookNameEdit)
            commitBookNameEdit();
    });
}

void TForm1::ListBox1Exit() {
    guarded([&] {
        if (BookNameEdit)
            BookNameEdit->hide();
    });
}

void TForm1::ListBox2Click() {
    guarded([&] { selectQuietly(ui->ListBox1, selectedRowOf(ui->ListBox2)); });
}

void TForm1::Button5Click() {
    guarded([&] {
        const QStringList names =
            korv::ImportJob::copiedBookNames(entriesOf(ui->ListBox2), entriesOf(ui->ListBox1));
        EditIndex = -1; // an edit in progress would name an entry of the old list
        if (BookNameEdit)
            BookNameEdit->hide();
        fill(ui->ListBox1, names);
        namesTypedByHand_ = false;
        forgetAfter(1);
        updateNamesProposal();
    });
}

// ---- the built-in book-name lists ---------------------------------------------------------

void TForm1::fillNamesInList() {
    const QSignalBlocker quiet(ui->NamesInList);
    ui->NamesInList->clear();
    for (const korv::BookNameList& list : korv::builtInBookNameLists())
        ui->NamesInList->addItem(list.name, list.code);
    // The list of the window's language comes first to hand.
    const auto language = korv::languageFromCode(UiLanguage);
    const QString code = language == korv::UiLanguageCode::NL   ? u"nl"_s
                         : language == korv::UiLanguageCode::DE ? u"de"_s
                                                                : u"en"_s;
    ui->NamesInList->setCurrentIndex(std::max(0, ui->NamesInList->findData(code)));
}

void TForm1::updateNamesProposal() {
    korv::LoadedBible shown;
    shown.bookNamesLanguage = shownLanguage_;
    const korv::BookNameList* list = korv::ImportJob::proposedBookNameList(shown, bookListsShown());
    const QString code = list ? list->code : QString();
    if (list && code != proposedNames_) {
        // Proposed, never filled in: the user's click on "Fill list" takes it.
        const QSignalBlocker quiet(ui->NamesInList);
        ui->NamesInList->setCurrentIndex(std::max(0, ui->NamesInList->findData(code)));
    }
    proposedNames_ = code;
    if (list)
        ui->NamesProposal->setText(ownText("NamesProposal").arg(list->name));
    ui->NamesProposal->setVisible(list != nullptr);
}

void TForm1::NamesInListChange() {
    guarded([&] {
        // Another choice than the proposed one answers the proposal.
        if (ui->NamesInList->currentData().toString() != proposedNames_)
            ui->NamesProposal->hide();
    });
}

void TForm1::FillNamesButtonClick() {
    guarded([&] {
        const auto names =
            korv::ImportJob::builtInBookNames(ui->NamesInList->currentData().toString());
        if (!names)
            return;
        // Names the user typed are replaced only when the user says so.
        if (namesTypedByHand_ &&
            !modalUi().askYesNo(
                this, ownText("FillNamesReplaceTyped").arg(ui->NamesInList->currentText())))
            return;
        EditIndex = -1; // an edit in progress would name an entry of the old list
        if (BookNameEdit)
            BookNameEdit->hide();
        fill(ui->ListBox1, *names);
        namesTypedByHand_ = false;
        forgetAfter(1);
        updateNamesProposal();
    });
}

// ---- Next ---------------------------------------------------------------------------------

void TForm1::Button2Click() {
    guarded([&] {
        // The names are kept for the next import whatever the checks below decide; lists
        // that could not be loaded whole would replace the saved names with a part of them.
        QStringList saved = bookListFilesWritten_;
        if (bookListsLoaded_) {
            const QString names =
                korv::ImportJob::saveBookNames(korv::DataLayout(DataFolder), bookListsShown());
            if (!saved.contains(names))
                saved << names;
        }
        if (!listedJob_)
            return;
        const korv::ImportJob& job = *listedJob_;
        const int row = selectedRowOf(ui->ListBox4);
        if (row < 0) {
            modalUi().showMessage(this, job.format()->readsOnConfirm() ? MsgNeedBibleToConvert
                                                                       : MsgSelectBible);
            return;
        }
        const QString entry = ui->ListBox4->item(row)->text();
        // Nothing changed on this page since its last Next: page 3 keeps what the user typed.
        const bool keepPageThree = confirmed_.has_value() && confirmed_->bible.fileName == entry;
        // The file is read (and page 3's check reads it again) on the spot; Close stops that.
        const ServedReading reading = servedReading();
        korv::LoadedBible bible;
        {
            // An Unbound verse file is loaded whole now: no second press meanwhile.
            const bool holdNext = job.format()->readsOnConfirm();
            if (holdNext)
                ui->Button2->setEnabled(false);
            const auto enableAgain = qScopeGuard([&] {
                if (holdNext)
                    ui->Button2->setEnabled(true);
            });
            const BusyCursor busy;
            try {
                bible = job.confirm(entry, shownXml_ ? &*shownXml_ : nullptr);
            } catch (const korv::Error& e) {
                throw explained(e, job.pathOf(entry));
            }
        }
        if (bible.lines)
            Memo1Lines = *bible.lines;
        if (bible.xml && bible.xml != XmlBible) {
            XmlBible = bible.xml;
            shownXml_ = bible;
        }
        // The XML bible shown is converted as it was shown, and page 3 made from what it
        // proposed.
        const bool asShown = shownXml_ && bible.xml && shownXml_->xml == bible.xml;
        showProposals(asShown ? *shownXml_ : bible, !keepPageThree);
        BibleKey = bible.bibleKey;
        confirmed_ = ConfirmedBible{job, std::move(bible), saved};
        checkConfirmedBible();
        advanceToPage(2);
    });
}
