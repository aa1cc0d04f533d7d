// Page 2 of the wizard: the bible file, its details, and the book names in the user's own
// language with their in-place editor.
#include "app/ListEntries.h"
#include "app/Unit1.h"
#include "sources/BookNameFiles.h"
#include "sources/BookNames.h"
#include "sources/SourceFolder.h"
#include "sources/XMlBibleDef.h"
#include "conversion/TargetDatabase.h"

#include "ui_Unit1.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>

using korv::SourceFormat;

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

QString TForm1::listedFilePath(const QString& entry) const {
    return QDir(listedFolder_).filePath(entry);
}

void TForm1::LoadBookNameListsFromPage() {
    QStringList scratch, left, right;
    const auto showLists = qScopeGuard([&] {
        fill(ui->ListBox2, left);
        fill(ui->ListBox1, right);
    });
    EditIndex = -1;
    if (BookNameEdit)
        BookNameEdit->hide();
    bookListsLoaded_ = false;
    korv::LoadBookNameLists(ui->Edit1->text(), DataFolder, scratch, left, right);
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
        listedFormat_ = format;
        listedFolder_ = ui->Edit1->text();
        if (!format)
            return;
        ui->ListBox4->addItems(korv::listBibleFiles(*format, listedFolder_));
        if (*format == SourceFormat::Unbound) {
            // The user picks the verse file. With no entry under the focus mark either, the
            // first arrow key on the list selects an entry, as a click does.
            ui->ListBox4->setCurrentIndex(QModelIndex());
            return;
        }
        if (ui->ListBox4->count() > 0)
            ui->ListBox4->setCurrentRow(0);
        XmlFilesListed = *format == SourceFormat::Xml;
        BibleDbFilesListed = *format == SourceFormat::BibleDatabase;
    }
    ListBox4Click();
}

void TForm1::loadXmlBible(const QString& path) {
    const BusyCursor busy;
    auto bible = BindXMLBIBLE(LoadXmlBibleDocument(path));
    XmlBible = std::move(bible);
    xmlBiblePath_ = path;
}

void TForm1::ListBox4Click() {
    guarded([&] {
        // With the Unbound format a selection only marks the verse file for "Next": there is
        // nothing to show and nothing to say about it.
        if (!XmlFilesListed && !BibleDbFilesListed)
            return;
        ui->BibleName->show();
        ui->BibleLanguage->show();
        const int row = selectedRowOf(ui->ListBox4);
        if (row < 0)
            return;
        const QString entry = ui->ListBox4->item(row)->text();
        if (BibleDbFilesListed) {
            ui->BibleName->setText(entry);
            ui->BibleLanguage->clear();
            return;
        }
        loadXmlBible(listedFilePath(entry));
        showXmlBibleDetails();
    });
}

void TForm1::showXmlBibleDetails() {
    const TXMLINFORMATIONType& information = XmlBible->INFORMATION();
    ui->BibleName->setText(information.title());
    ui->BibleLanguage->setText(information.language());
    ui->Edit2->setText(information.rights());
    ui->Taalkeus->setText(information.language());
    ui->BoekAfko->setText(information.identifier());
    QStringList bookNames;
    const TXMLBIBLEBOOKTypeList& books = XmlBible->BIBLEBOOK();
    for (int i = 0; i < books.count(); ++i)
        bookNames.append(books.item(i).bname());
    fill(ui->ListBox2, bookNames);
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
    if (index >= 0 && index < ui->ListBox1->count())
        ui->ListBox1->item(index)->setText(BookNameEdit->text());
    BookNameEdit->hide();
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
        QStringList names;
        for (const QString& entry : entriesOf(ui->ListBox2))
            names.append(korv::copiedBookName(entry));
        EditIndex = -1; // an edit in progress would name an entry of the old list
        if (BookNameEdit)
            BookNameEdit->hide();
        fill(ui->ListBox1, names);
    });
}

// ---- Next ---------------------------------------------------------------------------------

void TForm1::Button2Click() {
    guarded([&] {
        // The names are kept for the next import whatever the checks below decide; lists
        // that could not be loaded whole would replace the saved names with a part of them.
        if (bookListsLoaded_)
            korv::SaveUserBookNames(entriesOf(ui->ListBox1), DataFolder);
        if (!listedFormat_)
            return;
        const SourceFormat format = *listedFormat_;
        const int row = selectedRowOf(ui->ListBox4);
        if (row < 0) {
            modalUi().showMessage(this, format == SourceFormat::Unbound ? MsgNeedBibleToConvert
                                                                        : MsgSelectBible);
            return;
        }
        const QString entry = ui->ListBox4->item(row)->text();
        const QString path = listedFilePath(entry);
        // A name that cannot become the database's file name is refused here, where the
        // user can still rename the file and choose it again, not at the end of page 3.
        const QString key = korv::bibleKeyFor(format, entry);
        korv::TargetDatabase::checkBibleKeyUsable(key);
        ConfirmedBible bible{format, listedFolder_, entry, nullptr, korv::SourceStamp::of(path)};

        if (format == SourceFormat::Unbound) {
            ui->Button2->setEnabled(false);
            const auto enableAgain = qScopeGuard([&] { ui->Button2->setEnabled(true); });
            korv::UnboundLineStore lines;
            {
                const BusyCursor busy;
                lines = korv::UnboundLineStore::load(path);
            }
            Memo1Lines = std::move(lines);
            // A file without a language line leaves both fields as the user sees them.
            if (const auto code = Memo1Lines.languageCode(); code && !code->isEmpty()) {
                ui->BoekAfko->setText(*code);
                ui->Taalkeus->setText(*code);
            }
        } else if (format == SourceFormat::Xml) {
            // The file shown may have failed to load when it was selected: load it now, so
            // the run converts exactly the file confirmed here, with its own details.
            if (!XmlBible || xmlBiblePath_ != path) {
                loadXmlBible(path);
                showXmlBibleDetails();
            }
            bible.xml = XmlBible;
        }
        BibleKey = key;
        confirmed_ = std::move(bible);
        advanceToPage(2);
    });
}
