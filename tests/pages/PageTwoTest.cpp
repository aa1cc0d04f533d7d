// Page 2 driven as a user would: the bible files and their details, the two book lists kept
// in step, the in-place editor of the book names, "Copy List" and "Next".
#include "PagesWorld.h"

#include <QScrollBar>
#include <QStyledItemDelegate>

#include <QFocusEvent>

#include "sources/BookNames.h"
#include "sources/XmlBibleBinding.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The sample bible of a format (1 Unbound, 2 XML, 3 bible database) among the pages' fixtures.
QString sampleFixture(int format) {
    // The index is format - 1, so format has to be 1, 2 or 3: format 2 reads samples[1],
    // xml/first.xml. Format 4, which the OSIS test hands straight to passPageOne, has no entry
    // here. The array is static, so the strings are built once, on the first call.
    static const QString samples[] = {u"unbound/tiny_utf8.txt"_s, u"xml/first.xml"_s,
                                      u"bibledb/b_tiny.txt"_s};
    return samples[format - 1];
}

// Takes the same range 1 to 3 as sampleFixture. The literals outlive the call, so the returned
// pointer can go straight to QTest::newRow.
const char* formatRowName(int format) {
    static const char* const names[] = {"Unbound", "XML", "bible database"};
    return names[format - 1];
}

// index counts from 0, so 39 is the fortieth standard book, Matthew. at() asserts the range in
// debug builds; the callers here stay within 0 to 85.
QString standardName(int index) {
    return korv::nameOfEntry(korv::standardBookEntries().at(index));
}

// The left list of the second fixture bible, a New Testament of one book: Matthew on row 40.
QStringList matthewOnRow40() {
    // The 39 empty strings take indexes 0 to 38, so Matthäus lands on index 39, the fortieth row.
    // Tests that click or read this row use 39.
    QStringList names(39, QString());
    names << u"Matthäus"_s;
    return names;
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first, to fill the
// table its namesake reads with QFETCH. Each test builds its own PagesWorld and goes through page
// 1 again, so no test relies on what another left in the window.
class PageTwoTest : public QObject {
    Q_OBJECT

private slots:
    void unboundNextProposesTheLanguage_data();
    void unboundNextProposesTheLanguage();
    void unboundFileThatCannotBeReadStopsNext();
    void fileNameThatCannotNameABibleStopsNext_data();
    void fileNameThatCannotNameABibleStopsNext();
    void nextWithoutAFileStaysAndSavesNothing_data();
    void nextWithoutAFileStaysAndSavesNothing();
    void editingAnEntryAndPressingEnter();
    void secondCommitChangesNothing();
    void clickingTheLeftListWhileEditingCommits();
    void clickingAnotherRightEntryCommitsThenEdits();
    void leavingTheEditorByTabCommits();
    void passingFocusLossKeepsTheEdit_data();
    void passingFocusLossKeepsTheEdit();
    void nextCommitsAnOpenEdit();
    void editorFollowsItsEntryWhenTheListScrolls();
    void clickBelowTheLastEntryOpensNoEditor();
    void leftListSelectsTheRightEntryWithoutEditing();
    void copyListTakesTheNames_data();
    void copyListTakesTheNames();
    void xmlFileShowsItsDetails();
    void secondXmlFileReplacesTheDetails();
    void bookRowsStandSideBySide();
    void keyboardSelectsAnotherXmlFile();
    void xmlFileLoadedByNextShowsItsDetails();
    void markupBibleShownIsConfirmedAsShown();
    void bibleDatabaseFileShowsItsName();
    void keyboardSelectsTheUnboundFile_data();
    void keyboardSelectsTheUnboundFile();
    void backToPageOneWithAnotherFormat();
    void formatChangedWithoutNextKeepsPageTwoAsListed();
};

// ---- Next with the Unbound format ---------------------------------------------------------

void PageTwoTest::unboundNextProposesTheLanguage_data() {
    // QFETCH finds a column by name and type, so the column names and types here have to match the
    // variables fetched in the test.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("proposed"); // empty: the fields are empty
    // The code stands in lower case in the file and is proposed in capitals: eng becomes ENG.
    QTest::newRow("lower case code") << "#language\teng\r\n"_ba << u"ENG"_s;
    QTest::newRow("header word in capitals") << "#LANGUAGE\tnld\r\n"_ba << u"NLD"_s;
    // The header word only has to begin with #language; the s after it does not stop deu from
    // being taken.
    QTest::newRow("longer header word") << "#languages\tdeu\r\n"_ba << u"DEU"_s;
    QTest::newRow("first of two lines") << "#language\tfra\r\n#language\tita\r\n"_ba << u"FRA"_s;
    QTest::newRow("no language line") << "#note\tnone\r\n"_ba << QString();
    // The value is what follows a tab. With a blank instead there is no value, and the result is
    // the same as with no language line at all.
    QTest::newRow("language line without a tab") << "#language eng\r\n"_ba << QString();
}

void PageTwoTest::unboundNextProposesTheLanguage() {
    QFETCH(QByteArray, header);
    QFETCH(QString, proposed);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"kjv"_s, {u"unbound/book_names.txt"_s});
    // The key expected on page 3 is the file name without its _utf8.txt ending, here kjv. The
    // row's header goes between the title line and one verse. The verse line has tab-separated
    // fields with the text last, and its fourth field is empty.
    PagesWorld::touch(QDir(folder).filePath(u"kjv_utf8.txt"_s),
                      "#name\tKing James\r\n" + header + "01O\t1\t1\t\t10\tIn the beginning.\r\n");
    // Both fields are given old text, so that the rows proposing nothing prove the fields were
    // cleared. Had they started empty, a "Next" that left them alone would pass as well.
    world.get<QLineEdit>("BoekAfko")->setText(u"earlier"_s);
    world.get<QLineEdit>("Taalkeus")->setText(u"earlier too"_s);

    world.passPageOne(1, folder);
    auto* files = world.get<QListWidget>("ListBox4");
    // book_names.txt lies in the same folder but is not offered as a bible.
    QCOMPARE(PagesWorld::entries(files), QStringList{u"kjv_utf8.txt"_s});
    // The Unbound format leaves the choice of a file to the user, so the click on row 0 below is
    // needed before "Next".
    QCOMPARE(PagesWorld::selectedRow(files), -1);
    world.clickEntry("ListBox4", 0);
    world.click("Button2");

    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    // currentPage counts from 0: 0 is page 1, 1 is page 2 and 2 is page 3.
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), u"kjv"_s);
    // What the fields held before belongs to no bible: page 3 starts from this one alone.
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), proposed);
    QCOMPARE(world.get<QLineEdit>("Taalkeus")->text(), proposed);
    // "Next" has to be usable again once its work is done; the tests of refused files check the
    // same after a failure.
    QVERIFY(world.get<QAbstractButton>("Button2")->isEnabled());
    // Page 2 keeps what the file's header says; the check on page 3 has read its one verse.
    QVERIFY(window.confirmPage().unboundFile());
    QCOMPARE(window.confirmPage().unboundFile()->title, u"King James"_s);
    QVERIFY(window.confirmPage().checkResult());
    QCOMPARE(window.confirmPage().checkResult()->verses, 1);
    QCOMPARE(window.confirmPage().checkResult()->preview.at(0).text, u"In the beginning."_s);
}

void PageTwoTest::unboundFileThatCannotBeReadStopsNext() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder =
        world.sourceFolder(u"gone"_s, {u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s});
    world.passPageOne(1, folder);
    world.clickEntry("ListBox4", 0);
    // The file goes away after it was listed and selected, so the failure arises inside "Next" and
    // not while page 2 is being filled.
    QVERIFY(QFile::remove(QDir(folder).filePath(u"tiny_utf8.txt"_s)));
    world.click("Button2");

    // Exactly one error is expected, and it has to name the file so that the user knows which one
    // could not be read.
    QCOMPARE(world.user.errors.size(), 1);
    QVERIFY2(world.user.errors.first().contains(u"tiny_utf8.txt"_s),
             qPrintable(world.user.errors.first()));
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(2));
    // The key is set when a file is confirmed, so an empty key shows that page 3 received nothing
    // from the failed attempt.
    QVERIFY(window.confirmPage().bibleKey().isEmpty());
    QVERIFY(world.get<QAbstractButton>("Button2")->isEnabled()); // the user can try again
}

void PageTwoTest::fileNameThatCannotNameABibleStopsNext_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    // Taking the ending away from this name leaves an empty key.
    QTest::newRow("Unbound: nothing before utf8.txt") << 1 << u"utf8.txt"_s;
    // Here the key would be b_kjv followed by a blank. Windows drops blanks and dots at the end of
    // a file name, so such a key does not survive as a name there.
    QTest::newRow("bible database: a blank before the extension") << 3 << u"b_kjv .txt"_s;
    // Only the last extension comes off, which would leave kjv with a dot at its end.
    QTest::newRow("XML: a dot before the extension") << 2 << u"kjv..xml"_s;
}

// Refused on page 2, where the user can still rename the file, not at the end of page 3.
void PageTwoTest::fileNameThatCannotNameABibleStopsNext() {
    QFETCH(int, format);
    QFETCH(QString, file);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"names"_s, {u"unbound/book_names.txt"_s});
    // The content is the ordinary sample of the format, so nothing but the name can cause the
    // refusal. QFile::copy returns false when the target exists or cannot be written, which would
    // make the rest of the test meaningless.
    QVERIFY(QFile::copy(QStringLiteral(KORV_FIXTURES_DIR "/pages/") + sampleFixture(format),
                        QDir(folder).filePath(file)));
    world.passPageOne(format, folder);
    // With XML and the bible database the first file is already selected when page 2 opens; with
    // Unbound it has to be clicked.
    if (format == 1)
        world.clickEntry("ListBox4", 0);
    // The listings are taken after page 2 is filled and just before "Next", so a difference can
    // come from "Next" alone. Hidden entries are included to catch a leftover temporary file too.
    const QStringList sourceBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList holyBefore =
        QDir(world.holyBibles()).entryList(QDir::AllEntries | QDir::Hidden);
    world.click("Button2");
    // refused before anything was written: no book_names.txt, no UserBooknames.txt
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), sourceBefore);
    QCOMPARE(QDir(world.holyBibles()).entryList(QDir::AllEntries | QDir::Hidden), holyBefore);

    QCOMPARE(world.user.errors.size(), 1);
    // The error has to tell the user what to do, not merely that the name is refused.
    QVERIFY2(world.user.errors.first().contains(u"Rename"_s),
             qPrintable(world.user.errors.first()));
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(2));
    QVERIFY(window.confirmPage().bibleKey().isEmpty());
    QVERIFY(world.get<QAbstractButton>("Button2")->isEnabled());
}

// ---- Next without a file ------------------------------------------------------------------

void PageTwoTest::nextWithoutAFileStaysAndSavesNothing_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fixture");
    // One row per format, since "Next" has to refuse in the same way for each, with a different
    // message for Unbound.
    for (int format = 1; format <= 3; ++format)
        QTest::newRow(formatRowName(format)) << format << sampleFixture(format);
}

void PageTwoTest::nextWithoutAFileStaysAndSavesNothing() {
    QFETCH(int, format);
    QFETCH(QString, fixture);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"bible"_s, {u"unbound/book_names.txt"_s, fixture});
    world.passPageOne(format, folder);
    auto* files = world.get<QListWidget>("ListBox4");
    // A plain click would leave the selected row selected; a click with Ctrl held toggles it off.
    // Unbound starts at -1 and skips this step. The click goes to the viewport because
    // visualItemRect gives viewport coordinates.
    if (PagesWorld::selectedRow(files) >= 0) { // the first file was selected for the user
        const QRect place = files->visualItemRect(files->item(0));
        QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier, place.center());
    }
    QCOMPARE(PagesWorld::selectedRow(files), -1);

    // Row 1 is the second book. Return puts the new name into the right list but not into
    // UserBooknames.txt, which is why the file is read after the edit and has to be unchanged
    // after the refused "Next".
    world.clickEntry("ListBox1", 1);
    QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Uittocht"_s);
    QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Return);
    const QByteArray before = PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s));
    world.click("Button2");

    // Comparing the whole list also proves that the user got one message and not several.
    QCOMPARE(world.user.messages,
             QStringList{format == 1 ? window.context().texts.MsgNeedBibleToConvert
                                     : window.context().texts.MsgSelectBible});
    // An empty text in the language table would equal an empty message and pass the comparison
    // above.
    QVERIFY(!world.user.messages.first().isEmpty());
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(2));
    // A refusal comes before any write: the names are saved when the file is confirmed.
    QCOMPARE(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)), before);
    // The refusal must not cost the user the name just typed; it stays in the list, ready for the
    // next attempt.
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox1")).at(1), u"Uittocht"_s);
    QVERIFY(window.confirmPage().bibleKey().isEmpty());

    // With the file chosen: saved, each line starting with the standard prefix of its book,
    // whatever the left list holds.
    world.user.messages.clear();
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    const QByteArray saved = PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s));
    // The file has CRLF line ends and split takes away only the LF, so the CR is still at the end
    // of the piece. Piece 0 is the first book, piece 1 the one renamed above.
    QCOMPARE(saved.split('\n').at(1), QByteArray("02O\tUittocht\r"));
}

// ---- the in-place editor ------------------------------------------------------------------

void PageTwoTest::editingAnEntryAndPressingEnter() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    auto* left = world.get<QListWidget>("ListBox2");
    // A folder without book_names.txt gives the right list the 86 standard names.
    QCOMPARE(right->count(), 86);
    QLineEdit* editor = window.bookNamesPage().bookNameEdit();
    QVERIFY(!editor->isVisible());
    // An editIndex of -1 means that no entry is being edited; otherwise it is the row, counted
    // from 0, that a commit will write to.
    QCOMPARE(window.bookNamesPage().editIndex(), -1);

    world.clickEntry("ListBox1", 4);
    QVERIFY(editor->isVisible());
    // The focus may arrive only once events have been handled, so the check is repeated while the
    // event loop runs instead of being made once.
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(window.bookNamesPage().editIndex(), 4);
    QCOMPARE(editor->text(), standardName(4));
    // The whole name is selected, so the first key typed replaces it. Without this the keys below
    // would add Deuteronomium to the old name.
    QCOMPARE(editor->selectedText(), standardName(4));
    const QRect place = right->visualItemRect(right->item(4));
    // The editor lies over the entry, one pixel in from its top left corner. Its geometry can be
    // compared with visualItemRect because both are measured from the viewport.
    QCOMPARE(editor->geometry().topLeft(), place.topLeft() + QPoint(1, 1));
    QCOMPARE(editor->height(), place.height());
    QCOMPARE(editor->width(), right->viewport()->width()); // the list's whole client area
    // During an edit the right list shows no selection; the left list marks the book instead, and
    // both stay that way after the commit.
    QCOMPARE(PagesWorld::selectedRow(right), -1);
    QCOMPARE(PagesWorld::selectedRow(left), 4);

    QTest::keyClicks(editor, u"Deuteronomium"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(right->item(4)->text(), u"Deuteronomium"_s);
    QCOMPARE(right->count(), 86);
    QVERIFY(!editor->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
    QCOMPARE(PagesWorld::selectedRow(right), -1);
    QCOMPARE(PagesWorld::selectedRow(left), 4);
    // The neighbours are checked to show that the name went into one row and that no row was
    // inserted or moved.
    QCOMPARE(right->item(3)->text(), standardName(3));
    QCOMPARE(right->item(5)->text(), standardName(5));
    QVERIFY(world.user.errors.isEmpty());
}

void PageTwoTest::secondCommitChangesNothing() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    QLineEdit* editor = window.bookNamesPage().bookNameEdit();

    world.clickEntry("ListBox1", 2);
    QTest::keyClicks(editor, u"Levitikus"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    const QStringList afterEnter = PagesWorld::entries(right);
    QCOMPARE(afterEnter.at(2), u"Levitikus"_s);

    // The focus loss after Enter commits again: it must find nothing to do.
    editor->setText(u"something else"_s);
    // The event is sent by hand so that the editor certainly sees a focus loss after Enter,
    // whatever the window system does. sendEvent delivers it before returning, so the checks can
    // follow at once.
    QFocusEvent leaves(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(editor, &leaves);
    QCOMPARE(PagesWorld::entries(right), afterEnter);
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
    QVERIFY(!editor->isVisible());
}

void PageTwoTest::clickingTheLeftListWhileEditingCommits() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    QLineEdit* editor = window.bookNamesPage().bookNameEdit();

    world.clickEntry("ListBox1", 2);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, u"Levitikus"_s);
    // The click is on row 7 but the open edit belongs to row 2, so the name has to be committed to
    // row 2 before the selection moves on.
    world.clickEntry("ListBox2", 7);
    QCOMPARE(right->item(2)->text(), u"Levitikus"_s);
    QVERIFY(!editor->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
    // The right list follows to row 7 as a mere selection: the editor is closed and editIndex is
    // -1.
    QCOMPARE(PagesWorld::selectedRow(right), 7);
    QCOMPARE(PagesWorld::selectedRow(world.get<QListWidget>("ListBox2")), 7);

    // The same left entry clicked again while editing entry 7 brings the right list back to it.
    world.clickEntry("ListBox1", 7);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, u"Rut"_s);
    world.clickEntry("ListBox2", 7);
    QCOMPARE(right->item(7)->text(), u"Rut"_s);
    QCOMPARE(PagesWorld::selectedRow(right), 7);
}

void PageTwoTest::clickingAnotherRightEntryCommitsThenEdits() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    QLineEdit* editor = window.bookNamesPage().bookNameEdit();

    world.clickEntry("ListBox1", 0);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, u"Genese"_s);
    // One click has to do two things in this order: commit Genese to row 0, then open the editor
    // on row 5. In the other order the typed text would be lost or land on row 5.
    world.clickEntry("ListBox1", 5);
    QCOMPARE(right->item(0)->text(), u"Genese"_s);
    QVERIFY(editor->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), 5);
    // The editor was refilled from row 5 and does not still hold what was typed for row 0.
    QCOMPARE(editor->text(), standardName(5));
    QCOMPARE(PagesWorld::selectedRow(world.get<QListWidget>("ListBox2")), 5);
}

void PageTwoTest::leavingTheEditorByTabCommits() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    QLineEdit* editor = window.bookNamesPage().bookNameEdit();

    world.clickEntry("ListBox1", 3);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, u"Numeri"_s);
    // Giving Button5 the focus with the Tab reason stands for the Tab key. The button is not
    // pressed, so the names change only through the commit.
    world.get<QWidget>("Button5")->setFocus(Qt::TabFocusReason);
    QCOMPARE(right->item(3)->text(), u"Numeri"_s);
    QVERIFY(!editor->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
}

void PageTwoTest::editorFollowsItsEntryWhenTheListScrolls() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    QLineEdit* editor = window.bookNamesPage().bookNameEdit();
    world.clickEntry("ListBox1", 6);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, u"Richteren"_s);

    // The scroll happens with an uncommitted name in the editor. The place of row 6 is asked for
    // again afterwards, since the rectangle from before the scroll would no longer be right.
    right->verticalScrollBar()->setValue(right->verticalScrollBar()->value() + 3);
    const QRect place = right->visualItemRect(right->item(6));
    QCOMPARE(editor->geometry().topLeft(), place.topLeft() + QPoint(1, 1));
    // The commit goes by the row remembered when the edit began, so scrolling does not send the
    // name to whichever row now lies where the editor stood.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(right->item(6)->text(), u"Richteren"_s);
}

void PageTwoTest::passingFocusLossKeepsTheEdit_data() {
    // The reason is stored as an int and cast back to Qt::FocusReason when the event is made.
    QTest::addColumn<int>("reason");
    QTest::newRow("the editor's context menu") << int(Qt::PopupFocusReason);
    QTest::newRow("another window activated") << int(Qt::ActiveWindowFocusReason);
}

void PageTwoTest::passingFocusLossKeepsTheEdit() {
    QFETCH(int, reason);
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    QLineEdit* editor = window.bookNamesPage().bookNameEdit();
    world.clickEntry("ListBox1", 8);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, u"1 Sam"_s);

    // The focus loss is sent to the editor and to the right list it belongs to, since neither may
    // end the edit for these two reasons. Tab and a click elsewhere do commit, as the tests above
    // show.
    for (QWidget* receiver : {static_cast<QWidget*>(editor), static_cast<QWidget*>(right)}) {
        QFocusEvent away(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(receiver, &away);
    }
    QVERIFY(editor->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), 8);
    // The entry still has its old name: the edit is neither committed nor given up.
    QCOMPARE(right->item(8)->text(), standardName(8));
    // The text and cursor have to survive as well. Typing uel after 1 Sam gives 1 Samuel; had the
    // editor selected its text again, the entry would end up as uel.
    QTest::keyClicks(editor, u"uel"_s);
    // Key_Enter is the key on the number pad, while the other tests use Key_Return; both have to
    // commit.
    QTest::keyClick(editor, Qt::Key_Enter);
    QCOMPARE(right->item(8)->text(), u"1 Samuel"_s);
}

// Pressing "Next" while a name is still being typed keeps that name.
void PageTwoTest::nextCommitsAnOpenEdit() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    world.clickEntry("ListBox1", 0);
    QTRY_VERIFY(window.bookNamesPage().bookNameEdit()->hasFocus());
    QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Bereshit"_s);
    // No Return is sent, so "Next" has to commit the open edit itself, and do so before it saves:
    // the file would otherwise start with the old name of the first book.
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(world.get<QListWidget>("ListBox1")->item(0)->text(), u"Bereshit"_s);
    QVERIFY(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s))
                .startsWith("01O\tBereshit\r\n"));
}

void PageTwoTest::clickBelowTheLastEntryOpensNoEditor() {
    PagesWorld world;
    MainWindow& window = world.start();
    // book_names.txt in an Unbound folder fills the right list with its three entries, which
    // leaves free space below the last one. With the 86 standard names there would hardly be any.
    world.passPageOne(1, world.sourceFolder(u"short"_s, {u"unbound/book_names.txt"_s,
                                                         u"unbound/tiny_utf8.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");
    QCOMPARE(right->count(), 3);
    const QRect last = right->visualItemRect(right->item(2));
    // At least 20 pixels have to be free below the last entry, so that the click 15 pixels below
    // it lands on the empty part of the list and not outside it.
    QVERIFY(last.bottom() + 20 < right->viewport()->height());
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {},
                      QPoint(last.center().x(), last.bottom() + 15));
    QVERIFY(!window.bookNamesPage().bookNameEdit()->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
    QCOMPARE(PagesWorld::selectedRow(right), -1);
}

void PageTwoTest::leftListSelectsTheRightEntryWithoutEditing() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* right = world.get<QListWidget>("ListBox1");

    // Row 39 is Matthew, as the editor's text confirms further down.
    world.clickEntry("ListBox2", 39);
    QCOMPARE(PagesWorld::selectedRow(right), 39);
    QVERIFY(!window.bookNamesPage().bookNameEdit()->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), -1);

    // The right entry so selected still opens the editor when clicked.
    world.clickEntry("ListBox1", 39);
    QVERIFY(window.bookNamesPage().bookNameEdit()->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), 39);
    QCOMPARE(window.bookNamesPage().bookNameEdit()->text(), u"Matthew"_s);
}

// ---- Copy List ----------------------------------------------------------------------------

void PageTwoTest::copyListTakesTheNames_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("copied");
    QStringList standard;
    for (int i = 0; i < 86; ++i)
        standard << standardName(i);
    QTest::newRow("standard entries lose their prefix") << 3 << u"bibledb/b_tiny.txt"_s << standard;
    // Rows the bible has no book for keep the names they had.
    QStringList matthew = standard;
    // second.xml holds one book, Matthew, number 40, so row 39 changes and the other 85 keep the
    // standard name. matthew is a separate value, so standard is not altered by the write.
    matthew[39] = u"Matthäus"_s;
    QTest::newRow("XML book names on the rows of their numbers")
        << 2 << u"xml/second.xml"_s << matthew;
}

void PageTwoTest::copyListTakesTheNames() {
    QFETCH(int, format);
    QFETCH(QString, fixture);
    QFETCH(QStringList, copied);
    PagesWorld world;
    world.start();
    world.passPageOne(format, world.sourceFolder(u"copy"_s, {fixture}));
    // Button5 is "Copy List": it takes the names from the left list into the right one. With the
    // bible database those are the standard entries without their prefix.
    world.click("Button5");
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox1")), copied);
    QVERIFY(world.get<QListWidget>("ListBox2")->count() <= copied.size());
}

// ---- the file list ------------------------------------------------------------------------

void PageTwoTest::xmlFileShowsItsDetails() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    QVERIFY(window.bookNamesPage().xmlFilesListed());
    QVERIFY(!window.bookNamesPage().bibleDbFilesListed());
    // The first XML file is selected when page 2 opens, so its details appear without a click.
    QCOMPARE(PagesWorld::selectedRow(world.get<QListWidget>("ListBox4")), 0);
    QVERIFY(world.get<QLineEdit>("BibleName")->isVisible());
    QVERIFY(world.get<QLineEdit>("BibleLanguage")->isVisible());
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"First Bible"_s);
    QCOMPARE(world.get<QLineEdit>("BibleLanguage")->text(), u"ENG"_s);
    // The left list holds the names the bible itself gives its books, without the 01O kind of
    // prefix that the Unbound list shows.
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox2")),
             (QStringList{u"Genesis"_s, u"Exodus"_s}));
    // The right list keeps the user's names.
    QCOMPARE(world.get<QListWidget>("ListBox1")->count(), 86);
    QVERIFY(window.bookNamesPage().xmlBible());

    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), u"first"_s);
    // Page 3 is made from what the bible proposes when it is entered.
    QCOMPARE(world.get<QLineEdit>("Edit2")->text(), u"Public Domain"_s);
    QCOMPARE(world.get<QLineEdit>("Taalkeus")->text(), u"ENG"_s);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), u"FB"_s);
}

// A New Testament bible: the two lists show one row per book and scroll as one; the books it
// does not hold show their standard name in brackets, dimmed, on both sides.
void PageTwoTest::bookRowsStandSideBySide() {
    PagesWorld world;
    world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/second.xml"_s}));
    auto* left = world.get<QListWidget>("ListBox2");
    auto* right = world.get<QListWidget>("ListBox1");
    QCOMPARE(PagesWorld::entries(left), matthewOnRow40());
    // The comparison above finds 40 names, yet the list has as many rows as the right one. Both
    // hold because PagesWorld::entries leaves out the empty rows after the last book.
    QCOMPARE(left->count(), right->count()); // a row beside every row
    // The item text of a missing book is empty; the number, the brackets and the dimmed colour are
    // added when the row is drawn. So the test asks the delegate for the finished style option
    // instead of reading the item.
    const auto shown = [](QListWidget* list, int row) {
        QStyleOptionViewItem option;
        // Starting from the viewport gives the option the list's own palette and font, so a colour
        // that differs afterwards was set for that row.
        option.initFrom(list->viewport());
        const QModelIndex index = list->model()->index(row, 0);
        // what the list's delegate makes of the row, as it draws it
        struct Probe : QStyledItemDelegate {
            // initStyleOption is protected. Naming it through Probe, a derived class, is allowed,
            // and the resulting pointer is one to a member of QStyledItemDelegate, so it can be
            // called on the list's own delegate. The call is still virtual and reaches that
            // delegate's override.
            static void styleOf(const QStyledItemDelegate* delegate, QStyleOptionViewItem* option,
                                const QModelIndex& index) {
                (delegate->*(&Probe::initStyleOption))(option, index);
            }
        };
        // The cast yields null for a delegate that is not a QStyledItemDelegate, so both lists
        // need one derived from it for this lambda to work.
        Probe::styleOf(qobject_cast<QStyledItemDelegate*>(list->itemDelegate()), &option, index);
        return option;
    };
    const QStyleOptionViewItem genesis = shown(left, 0);
    // The row is drawn as a two-digit number counted from 1, a tab and the name: row 0 becomes 01.
    QCOMPARE(genesis.text, u"01\t[Genesis]"_s);
    const QStyleOptionViewItem matthew = shown(left, 39);
    QCOMPARE(matthew.text, u"40\tMatth\u00E4us"_s);
    QVERIFY(genesis.palette.color(QPalette::Text) != matthew.palette.color(QPalette::Text));
    // The right list has a name of its own for Genesis and still dims it, because the colour
    // depends on whether the bible holds the book.
    QCOMPARE(shown(right, 0).palette.color(QPalette::Text), genesis.palette.color(QPalette::Text));
    QCOMPARE(shown(right, 39).palette.color(QPalette::Text), matthew.palette.color(QPalette::Text));
    QCOMPARE(shown(left, 60).text, u"61\t[2 Peter]"_s); // past the bible's last book

    // One scroll bar moves both lists.
    right->verticalScrollBar()->setValue(right->verticalScrollBar()->maximum());
    QCOMPARE(left->verticalScrollBar()->value(), right->verticalScrollBar()->value());
    // Equal bar values would not be enough if the rows differed in height, so the pixel position
    // of the last row is compared as well.
    QCOMPARE(left->visualItemRect(left->item(85)).top(),
             right->visualItemRect(right->item(85)).top());
}

void PageTwoTest::secondXmlFileReplacesTheDetails() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s, u"xml/second.xml"_s}));
    const QStringList files = PagesWorld::entries(world.get<QListWidget>("ListBox4"));
    QCOMPARE(files.size(), 2);
    // The order of the files in the list is not assumed. With two files the indexes are 0 and 1,
    // so 1 - second is the other one.
    const int second = int(files.indexOf(u"second.xml"_s));
    const int first = 1 - second;

    // The second round goes back to files that were already shown once, which catches details left
    // over from the file in between.
    for (int round = 0; round < 2; ++round) {
        world.clickEntry("ListBox4", second);
        QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"Zweite Bibel"_s);
        QCOMPARE(world.get<QLineEdit>("BibleLanguage")->text(), u"GER"_s);
        QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox2")), matthewOnRow40());
        QCOMPARE(window.bookNamesPage().xmlBible()->INFORMATION().title(), u"Zweite Bibel"_s);

        world.clickEntry("ListBox4", first);
        QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"First Bible"_s);
        QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox2")),
                 (QStringList{u"Genesis"_s, u"Exodus"_s}));
        QCOMPARE(window.bookNamesPage().xmlBible()->INFORMATION().title(), u"First Bible"_s);
    }
    QVERIFY(world.user.errors.isEmpty());

    // Page 3 speaks of the file chosen last.
    world.clickEntry("ListBox4", second);
    world.click("Button2");
    QCOMPARE(world.get<QLineEdit>("Edit2")->text(), u"Gemeinfrei"_s);
    QCOMPARE(world.get<QLineEdit>("Taalkeus")->text(), u"GER"_s);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), u"ZB"_s);
}

// A file that could not be read when it was selected, and is read by "Next": page 3 and the
// left list show that bible's details, not those of the file shown before.
void PageTwoTest::xmlFileLoadedByNextShowsItsDetails() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s});
    const QString second = QDir(folder).filePath(u"second.xml"_s);
    // The elements are left open, so the file is not well-formed XML and reading it fails. It has
    // to exist before page 1 is passed, or it would not be in the list.
    PagesWorld::touch(second, "<XMLBIBLE><INFORMATION>");
    world.passPageOne(2, folder);
    const QStringList files = PagesWorld::entries(world.get<QListWidget>("ListBox4"));
    world.clickEntry("ListBox4", int(files.indexOf(u"first.xml"_s)));
    // Page 2 selects its first file on entry; if that was the unfinished one, an error is already
    // there. Clearing the list makes the count below speak of the next click alone.
    world.user.errors.clear();
    world.clickEntry("ListBox4", int(files.indexOf(u"second.xml"_s)));
    QCOMPARE(world.user.errors.size(), 1);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), QString()); // nothing of first.xml

    // The download finishes; "Next" reads the file.
    QVERIFY(QFile::remove(second));
    QVERIFY(QFile::copy(QStringLiteral(KORV_FIXTURES_DIR "/pages/xml/second.xml"), second));
    world.click("Button2");
    // Still the one error from the click: "Next" read the completed file and added none.
    QCOMPARE(world.user.errors.size(), 1);
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), u"second"_s);
    QCOMPARE(window.bookNamesPage().xmlBible()->INFORMATION().title(), u"Zweite Bibel"_s);
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"Zweite Bibel"_s);
    QCOMPARE(world.get<QLineEdit>("BibleLanguage")->text(), u"GER"_s);
    QCOMPARE(world.get<QLineEdit>("Edit2")->text(), u"Gemeinfrei"_s);
    QCOMPARE(world.get<QLineEdit>("Taalkeus")->text(), u"GER"_s);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), u"ZB"_s);
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox2")), matthewOnRow40());
}

// An OSIS bible read when it was selected is the one "Next" confirms, not read a second time:
// the file gone since still leads to page 3 with what was shown.
void PageTwoTest::markupBibleShownIsConfirmedAsShown() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"osis"_s, {u"osis/first.osis.xml"_s});
    world.passPageOne(4, folder);
    world.clickEntry("ListBox4", 0);
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"First OSIS Bible"_s);
    // With the file gone, a second reading could only fail, so reaching page 3 without an error
    // proves that the bible already in memory was used. The Unbound format differs: there "Next"
    // reads the file and reports that it is missing.
    QVERIFY(QFile::remove(QDir(folder).filePath(u"first.osis.xml"_s)));
    world.click("Button2");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);
    // Only the last extension is removed, so first.osis.xml gives the key first.osis.
    QCOMPARE(window.confirmPage().bibleKey(), u"first.osis"_s);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), u"FO"_s);
}

void PageTwoTest::keyboardSelectsAnotherXmlFile() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s, u"xml/second.xml"_s}));
    auto* files = world.get<QListWidget>("ListBox4");
    QCOMPARE(PagesWorld::selectedRow(files), 0);
    // The name is read from the list, so the test holds whichever of the two files comes second.
    const QString other = files->item(1)->text();
    files->setFocus(Qt::TabFocusReason);
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(PagesWorld::selectedRow(files), 1);
    // A moved highlight is not enough; the arrow key has to load the file just as a click does.
    QCOMPARE(window.bookNamesPage().xmlBible()->fileName(), other);
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(),
             other == u"second.xml"_s ? u"Zweite Bibel"_s : u"First Bible"_s);
}

void PageTwoTest::keyboardSelectsTheUnboundFile_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("arrow down") << int(Qt::Key_Down);
    // In a list with no selected row, either arrow has to arrive at the single file, though there
    // is nothing above or below to move from.
    QTest::newRow("arrow up") << int(Qt::Key_Up);
}

// With the Unbound format no file is selected on entry; a user who reaches the file list with
// Tab picks the only file with an arrow key, as with the mouse.
void PageTwoTest::keyboardSelectsTheUnboundFile() {
    QFETCH(int, key);
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(1, world.sourceFolder(u"unbound"_s, {u"unbound/book_names.txt"_s,
                                                           u"unbound/tiny_utf8.txt"_s}));
    auto* files = world.get<QListWidget>("ListBox4");
    QCOMPARE(PagesWorld::selectedRow(files), -1);
    files->setFocus(Qt::TabFocusReason);
    QTest::keyClick(files, Qt::Key(key));
    QCOMPARE(PagesWorld::selectedRow(files), 0);
    world.click("Button2");
    // "Next" would ask for a bible here if the key had moved only the focus and not selected the
    // file.
    QVERIFY(world.user.messages.isEmpty());
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), u"tiny"_s);
}

void PageTwoTest::bibleDatabaseFileShowsItsName() {
    PagesWorld world;
    MainWindow& window = world.start();
    // The text is set before page 1 is passed, because the file is selected, and its details
    // shown, on the way into page 2. The field has to end up empty, not keep this text.
    world.get<QLineEdit>("BibleLanguage")->setText(u"earlier"_s);
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    QVERIFY(window.bookNamesPage().bibleDbFilesListed());
    QVERIFY(!window.bookNamesPage().xmlFilesListed());
    QVERIFY(world.get<QLineEdit>("BibleName")->isVisible());
    // The name shown is the whole file name, whereas the key checked below loses .txt but keeps
    // b_.
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"b_tiny.txt"_s);
    QCOMPARE(world.get<QLineEdit>("BibleLanguage")->text(), QString());
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), u"b_tiny"_s);
}

void PageTwoTest::backToPageOneWithAnotherFormat() {
    PagesWorld world;
    MainWindow& window = world.start();
    // The folder holds files of both formats, so the same folder gives a different list once the
    // format changes.
    const QString folder = world.sourceFolder(
        u"mixed"_s, {u"xml/first.xml"_s, u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s});
    world.passPageOne(2, folder);
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"First Bible"_s);
    QVERIFY(window.bookNamesPage().xmlBible());

    world.clickTab(0);
    QCOMPARE(world.currentPage(), 0);
    // Choosing the format is not enough to fill page 2 again; Button1, the "Next" of page 1, does
    // that.
    world.chooseFormat(1);
    world.click("Button1");
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(!window.bookNamesPage().xmlFilesListed());
    QVERIFY(!window.bookNamesPage().bibleDbFilesListed());
    auto* files = world.get<QListWidget>("ListBox4");
    QCOMPARE(PagesWorld::entries(files), QStringList{u"tiny_utf8.txt"_s});
    QCOMPARE(PagesWorld::selectedRow(files), -1);
    // The left list is the folder's book_names.txt again.
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox2")),
             (QStringList{u"01O\tGenesis"_s, u"02O\tExodus"_s, u"03O\tLeviticus"_s}));

    // An Unbound file has no details to show on page 2, so clicking it has to leave this field
    // alone. The planted text makes any write visible.
    world.get<QLineEdit>("BibleName")->setText(u"untouched"_s);
    world.clickEntry("ListBox4", 0);
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"untouched"_s);
    QVERIFY(!window.bookNamesPage()
                 .xmlBible()); // the XML bible was forgotten with the format it belonged to
    QVERIFY(world.user.messages.isEmpty());
    QVERIFY(world.user.errors.isEmpty());

    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), u"tiny"_s);
}

// Page 2 belongs to the format and folder it was filled for: after a choice on page 1 its tab
// waits for page 1's "Next", so page 2 never reads its XML file as an Unbound verse file.
void PageTwoTest::formatChangedWithoutNextKeepsPageTwoAsListed() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    world.clickTab(0);
    world.chooseFormat(1);
    // The folder is changed as well as the format, so neither choice matches what page 2 was
    // filled for.
    world.typeInto("Edit1", world.utils());
    world.clickTab(1);
    // The click falls on a disabled tab, so page 1 stays in front.
    QCOMPARE(world.currentPage(), 0);
    QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabEnabled(1));
    QVERIFY(PagesWorld::entries(world.get<QListWidget>("ListBox4")).isEmpty());

    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.user.messages.isEmpty());
    // Nothing was confirmed by the format change or by the click on the tab, so page 3 knows of no
    // bible and no Unbound file was read.
    QCOMPARE(window.confirmPage().bibleKey(), QString());
    QVERIFY(!window.confirmPage().unboundFile());
}

// Makes the main function, with the application object that widgets need, and runs the slots of
// the class. As the class with Q_OBJECT is declared in a .cpp file, the moc output has to be
// included after it.
QTEST_MAIN(PageTwoTest)
#include "PageTwoTest.moc"
