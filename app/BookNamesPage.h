#pragma once
// Page 2 of the wizard: the bible file of the folder, its details, and the book names in the
// user's own language with their in-place editor (Enter or leaving it keeps the name typed,
// Escape the name before). Next saves the names, confirms the file and hands it on.

#include "app/ConfirmedBible.h"
#include "app/PageContext.h"
#include "conversion/ImportJob.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class BoundXmlBible;

class BookNamesPage : public QWidget {
    Q_OBJECT

public:
    BookNamesPage(PageContext& context, QWidget* parent = nullptr);

    // Entered from page 1: the book lists of the job's folder and its bible files, afresh.
    void enter(const korv::ImportJob& job);
    // Page 1 changed: nothing of the folder listed before stays.
    void forget();
    // What page 2 confirmed is no longer what page 3 has (page 3 starts again from it).
    void forgetConfirmation() { confirmedFile_.reset(); }
    void speak(); // the page's own texts in the language in force
    // The built-in book-name lists, the one of the window's language first to hand.
    void fillNamesInList();

    // ---- for the tests ------------------------------------------------------------------
    QLineEdit* bookNameEdit() const { return bookNameEdit_; }
    int editIndex() const { return editIndex_; }
    std::shared_ptr<BoundXmlBible> xmlBible() const;
    bool xmlFilesListed() const { return xmlFilesListed_; }
    bool bibleDbFilesListed() const { return bibleDbFilesListed_; }

signals:
    // The file, a book name or the title changed: what later pages made of them is gone.
    void changed();
    // Next confirmed the bible; keep: nothing changed on this page since its last Next, so
    // page 3 keeps what the user typed there.
    void confirmed(const ConfirmedBible& bible, bool keep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void loadBookLists();
    void listBibleFiles();
    void fileSelected();
    void showBibleDetails(bool shown);
    void showDetails(const korv::LoadedBible& bible);
    korv::Error explained(const korv::Error& error, const QString& path) const;
    korv::BookLists bookListsShown() const;
    void startEdit();
    void placeEditor();
    void commitEdit();
    void cancelEdit();
    void copyList();
    void updateNamesProposal();
    void fillNames();
    void next();
    void namesReplaced(const QStringList& names);
    void alignRows();

    PageContext& context_;
    QListWidget* available_ = nullptr; // ListBox2
    QListWidget* names_ = nullptr;     // ListBox1
    QListWidget* files_ = nullptr;     // ListBox4
    QLineEdit* bookNameEdit_ = nullptr;
    QLineEdit* bibleName_ = nullptr;     // BibleName
    QLineEdit* bibleLanguage_ = nullptr; // BibleLanguage
    QComboBox* namesIn_ = nullptr;       // NamesInList
    QLabel* namesProposal_ = nullptr;
    QLabel* bookListNotes_ = nullptr; // what reading the book-name files noted
    std::vector<korv::ErrorText> bookListNoteTexts_;
    void showBookListNotes();
    QLabel* busyText_ = nullptr;  // over the left list while a bible is read
    QPushButton* next_ = nullptr; // Button2

    int editIndex_ = -1; // the entry of the right list under edit
    bool xmlFilesListed_ = false;
    bool bibleDbFilesListed_ = false;
    std::optional<korv::ImportJob> listedJob_; // the format and folder the file list was filled for
    // the XML, OSIS, USFX or USFM bible shown for the selected file, read when it was selected
    std::optional<korv::LoadedBible> shownBible_;
    std::optional<QString> shownLanguage_; // what the selected bible states, for book names
    QString proposedNames_;                // the code of the list proposed, empty for none
    bool bookListsLoaded_ = false;         // the book lists hold what the files hold
    bool namesTypedByHand_ = false;        // a name was changed in the editor
    std::optional<QString> confirmedFile_; // the file the last Next confirmed
};
