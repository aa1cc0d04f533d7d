// The main window as it opens: its controls, look and fixed layout, the folder listing of
// page 1, the in-place editor, the page advance, the error rule and the About menu item.
#include "WindowFixture.h"

#include "WindowControls.h"

#include "app/About.h"
#include "app/FormatRadioButton.h"
#include <QScreen>
#include <QScrollArea>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// The look test compares this with the text colour of the window's labels. Both colours are exact
// RGB values, so a shade that is off by one in any channel fails.
const QColor purple(128, 0, 128);
// The background of the edit fields and lists, and also the colour of the lists' frame while they
// lack the focus, which is what makes that frame blend into the field.
const QColor cream(255, 251, 240);
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnPageOneWithLaterTabsHidden();
    // QtTest pairs a slot with its table by the _data suffix and runs the slot once for each row,
    // so the two names must be changed together.
    void fixedTexts_data();
    void fixedTexts();
    void initialStateOfControls();
    void lookAndFixedLayout();
    void windowFitsTheScreen();
    void longAddressEndsInAnEllipsis();
    void tabReachesNextLast();
    void menu();
    void folderListingShowsEveryEntry();
    void folderListingOfMissingFolder();
    void bookNameEditInsideListBox1();
    void pageAdvanceRevealsAndMoves();
    void errorInHandlerIsShownAndWindowGoesOn_data();
    void errorInHandlerIsShownAndWindowGoesOn();
    void aboutMenuShowsAboutBoxModally();
};

void MainWindowTest::opensOnPageOneWithLaterTabsHidden() {
    WindowFixture world;
    auto window = world.startInstalled();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QTabWidget* pages = WindowControls(*window).PageControl1;
    // Hidden tabs still count, so all four pages exist from the start and only their tabs are kept
    // back. The loop below therefore checks indexes 1 to 3.
    QCOMPARE(pages->count(), 4);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(pages->isTabVisible(0));
    for (int page = 1; page < 4; ++page)
        QVERIFY(!pages->isTabVisible(page));
    QCOMPARE(window->objectName(), u"Form1"_s);
    QCOMPARE(window->windowTitle(), u"Korvanelle Bible Convertor"_s);
}

// Texts that are the same in every language.
void MainWindowTest::fixedTexts_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    const QList<std::pair<QString, QString>> texts = {
        {u"Button3"_s, u"?"_s},      {u"Edit2"_s, u"Public Domain"_s},
        {u"BibleName"_s, QString()}, {u"BibleLanguage"_s, QString()},
        {u"Label17"_s, u"1"_s},      {u"Label18"_s, u"1"_s},
        {u"Label19"_s, u"1"_s},
    };
    // Two languages times seven controls give 14 rows, named such as "UK Button3" and "DE
    // Label19", so a failure tells which language changed a text that should stay the same.
    for (const QByteArray& language : {QByteArray("UK"), QByteArray("DE")})
        for (const auto& [control, text] : texts)
            QTest::addRow("%s %s", language.constData(), qPrintable(control))
                << language << control << text;
}

void MainWindowTest::fixedTexts() {
    QFETCH(QByteArray, language);
    QFETCH(QString, control);
    QFETCH(QString, text);
    WindowFixture world;
    auto window = world.startInstalled(language);
    // The controls are of different classes, so each is looked up by object name as a plain
    // QWidget and its text is read through Qt's property system instead of a class's own text().
    QWidget* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->property("text").toString(), text);
}

// The window is not shown in this test, so what is checked is the state that the creation sequence
// itself leaves behind.
void MainWindowTest::initialStateOfControls() {
    WindowFixture world;
    auto window = world.startInstalled();
    const WindowControls form(*window);

    QVERIFY(!form.Button1->isEnabled());
    for (const FormatRadioButton* format :
         {form.LMDRadioButton1, form.LMDRadioButton2, form.LMDRadioButton3}) {
        QVERIFY(!format->isChecked());
        QCOMPARE(format->parentWidget(), form.Panel1);
    }
    QCOMPARE(form.LMDRadioButton1->toolTip(), u"Click me!"_s);
    QCOMPARE(form.LMDRadioButton2->toolTip(), u"Click me!"_s);
    QCOMPARE(form.LMDRadioButton3->toolTip(), QString());
    // isHidden tells whether the control itself was hidden. isVisible would be no use here: it is
    // false for every control as long as the window has not been shown.
    for (const QWidget* hidden : std::initializer_list<const QWidget*>{
             form.BibleName, form.BibleLanguage, form.LMDSimplePanel1, form.Label20, form.Label22})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // Being children of LMDSimplePanel1, these labels appear and disappear with it. That is why
    // Label17 to Label19 can already hold the text "1" at the start without being seen.
    for (const QLabel* progress :
         {form.Label14, form.Label15, form.Label16, form.Label17, form.Label18, form.Label19})
        QCOMPARE(progress->parentWidget(), form.LMDSimplePanel1);
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(form.BoekAfko->text().isEmpty());
    QVERIFY(form.Taalkeus->text().isEmpty());
    QCOMPARE(form.ListBox3->count(), 0); // utils is not made at the start: nothing listed
    QCOMPARE(form.ListBox1->count(), 0);
    QCOMPARE(form.ListBox2->count(), 0);
    QCOMPARE(form.ListBox4->count(), 0);
    // The two book lists side by side, as tall as each other.
    QCOMPARE(form.ListBox2->height(), form.ListBox1->height());
    QCOMPARE(form.ListBox2->y(), form.ListBox1->y());
    // Positions are relative to the parent, so an equal y together with a smaller x puts ListBox2
    // to the left of ListBox1 on the same line.
    QVERIFY(form.ListBox2->x() < form.ListBox1->x());
    QCOMPARE(form.ListBox1->cursor().shape(), Qt::PointingHandCursor);
    for (const QListWidget* list : {form.ListBox1, form.ListBox2, form.ListBox3, form.ListBox4})
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    // No row is being edited in place when the window opens; -1 cannot be mistaken for the first
    // row, which is 0.
    QCOMPARE(window->bookNamesPage().editIndex(), -1);
    QVERIFY(std::none_of(window->folderPage().downloadPageOpened().begin(),
                         window->folderPage().downloadPageOpened().end(),
                         [](bool opened) { return opened; }));
    QVERIFY(!window->bookNamesPage().xmlFilesListed());
    QVERIFY(!window->bookNamesPage().bibleDbFilesListed());
}

void MainWindowTest::lookAndFixedLayout() {
    WindowFixture world;
    auto window = world.startInstalled();
    const WindowControls form(*window);
    // Showing the window applies the style and runs the layouts. Sizes and positions taken before
    // it is exposed could still change.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(window->centralWidget(), form.PageControl1);
    QCOMPARE(window->font().pointSize(), 8);
    QCOMPARE(window->font().family(), u"Tahoma"_s);

    // findChildren searches the whole tree, so this covers the labels of all four pages, including
    // those whose tab is hidden. A label added later in another colour fails here.
    for (const QLabel* label : window->findChildren<QLabel*>())
        QCOMPARE(label->palette().color(QPalette::WindowText), purple);
    QVERIFY(form.Label1->font().bold());
    QVERIFY(form.Label4->font().bold());
    QVERIFY(!form.Label8->font().bold());
    QCOMPARE(form.tekst->palette().color(QPalette::Base), cream);
    QCOMPARE(form.tekst->frameShape(), QFrame::NoFrame);
    // The lists' thin frame is drawn in their own cream until they have the focus.
    for (const QFrame* field : std::initializer_list<const QFrame*>{form.ListBox1, form.ListBox2,
                                                                    form.ListBox3, form.ListBox4}) {
        // Base is the background a list paints behind its rows, while WindowText is the colour its
        // box frame is drawn with. Both are cream, so the frame is there, keeping its room, but
        // cannot be told from the background.
        QCOMPARE(field->palette().color(QPalette::Base), cream);
        QCOMPARE(field->frameShape(), QFrame::Box);
        QCOMPARE(field->palette().color(QPalette::WindowText), cream);
    }
    // QLineEdit does not derive from QFrame, so these fields have no frameShape to ask for and
    // their missing border is read through hasFrame.
    for (const QLineEdit* field : {form.Edit1, form.BoekAfko, form.Taalkeus, form.Edit2}) {
        QCOMPARE(field->palette().color(QPalette::Base), cream);
        QVERIFY(!field->hasFrame());
    }
    // ListBox3: one entry a row across the list's width, the whole name in its tooltip.
    QVERIFY(!form.ListBox3->isWrapping());
    for (int row = 0; row < form.ListBox3->count(); ++row)
        QCOMPARE(form.ListBox3->item(row)->toolTip(), form.ListBox3->item(row)->text());

    // Resizing the window: the pages follow it.
    const QRect edit1 = form.Edit1->geometry();
    // Both rectangles are copied before the resize. Reading them afterwards would compare the new
    // geometry with itself.
    const QRect list3 = form.ListBox3->geometry();
    window->resize(1200, 900);
    // The window system may carry out a resize later, so the QTRY macros keep processing events
    // until the condition holds or the time runs out. Once Edit1 has grown the layout has run, and
    // the plain checks after it can read the geometry directly.
    QTRY_COMPARE(window->size(), QSize(1200, 900));
    QTRY_VERIFY(form.Edit1->width() > edit1.width());
    QVERIFY(form.ListBox3->height() > list3.height());
    // Button1 stays near the right edge: in a window 1200 pixels wide its right side lies beyond
    // 1100, measured in its parent's coordinates.
    QVERIFY(form.Button1->geometry().right() > 1100);
}

// The window never opens larger than the screen's available area, and at 800 x 600 (and
// smaller still) every page shows its Next without scrolling: the page above it scrolls.
void MainWindowTest::windowFitsTheScreen() {
    WindowFixture world;
    auto window = world.startInstalled();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect available = window->screen()->availableGeometry();
    QVERIFY(window->width() <= available.width());
    QVERIFY(window->height() <= available.height());

    const WindowControls form(*window);
    QTabWidget* pages = form.PageControl1;
    // Indexed by page number, so the order must follow that of the tabs: Button1 is the Next of
    // page 0 and BitBtn1 that of page 3.
    const char* nextOf[] = {"Button1", "Button2", "Button4", "BitBtn1"};
    // The first size comes to 784 by 560, a little less than a full 800 by 600 screen. The second
    // is far smaller, so pages that happen to fit the first still have to scroll.
    for (const QSize size : {QSize(800 - 16, 600 - 40), QSize(480, 300)}) {
        window->resize(size);
        for (int page = 0; page < pages->count(); ++page) {
            // Tabs 1 to 3 start hidden, so each is revealed before it is made current. The button
            // can only be visible on the page that is in front.
            pages->setTabVisible(page, true);
            pages->setCurrentIndex(page);
            // A resize or page change only posts layout requests. They are delivered here for all
            // widgets, and the remaining events after them, so that the positions measured below
            // are the final ones.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            QWidget* tab = pages->widget(page);
            auto* area = tab->findChild<QScrollArea*>();
            QVERIFY(area != nullptr);
            auto* next = window->findChild<QWidget*>(QString::fromLatin1(nextOf[page]));
            QVERIFY2(next->isVisible(), nextOf[page]);
            // A button inside the scroll area could be scrolled out of sight. Standing outside it,
            // Next stays in place whatever the scroll position.
            QVERIFY2(!area->isAncestorOf(next), nextOf[page]);
            // The button may be nested several widgets deep, so its corner is first translated to
            // the tab's coordinates. Only then can its rectangle be compared with the tab's own.
            const QRect shown(next->mapTo(tab, QPoint()), next->size());
            QVERIFY2(tab->rect().contains(shown), nextOf[page]);
            // What does not fit scrolls: the page's last control can be brought into view.
            QWidget* content = area->widget();
            // The content is at least as tall as the part on view: either it fills that part
            // exactly, or the rest can be reached by scrolling. It is not squeezed to fit.
            QVERIFY(content->height() >= area->viewport()->height());
        }
    }
}

// An address wider than its button is shown up to an ellipsis that fits; the button's text,
// which a click opens, stays the whole address, and a window wide enough shows all of it.
void MainWindowTest::longAddressEndsInAnEllipsis() {
    WindowFixture world;
    auto window = world.startInstalled();
    const WindowControls form(*window);
    // At 784 pixels the button is narrower than its address, which is the condition the ellipsis
    // needs.
    window->resize(800 - 16, 600 - 40);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    FormatRadioButton* xml = form.LMDRadioButton2;
    const QString address = xml->text();
    QVERIFY(address.startsWith(u"https://sourceforge.net/"_s));

    const QString shown = xml->shownCaption();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // The ellipsis is a single character, so chopping one leaves the visible part, which must be
    // the beginning of the address. A caption shortened in the middle or at the front would fail.
    QVERIFY(address.startsWith(shown.chopped(1)));
    QVERIFY(xml->fontMetrics().horizontalAdvance(shown) <
            xml->fontMetrics().horizontalAdvance(address));
    // Widths are measured in pixels with the button's own font, because in a proportional font the
    // number of characters says little about the room a caption takes.
    QVERIFY(xml->fontMetrics().horizontalAdvance(shown) <= xml->width());
    QCOMPARE(xml->text(), address);
    // A short address is shown whole.
    QCOMPARE(form.LMDRadioButton3->shownCaption(), form.LMDRadioButton3->text());

    window->resize(1600, 900);
    // Waits until the button has room for the whole address and 40 pixels more. Reading the
    // caption straight after resize could still find the one made for the old width.
    QTRY_VERIFY(xml->width() > xml->fontMetrics().horizontalAdvance(address) + 40);
    QCOMPARE(xml->shownCaption(), address);
}

// Tab walks a page's controls in their order on the page and reaches its Next last, although
// the button row stands outside the part that scrolls.
void MainWindowTest::tabReachesNextLast() {
    WindowFixture world;
    auto window = world.startInstalled();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const WindowControls form(*window);
    QTabWidget* pages = form.PageControl1;
    const char* nextOf[] = {"Button1", "Button2", "Button4", "BitBtn1"};
    for (int page = 0; page < pages->count(); ++page) {
        pages->setTabVisible(page, true);
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        QWidget* tab = pages->widget(page);
        QList<QWidget*> walked; // the page's controls Tab can stop at, in the focus chain's order
        // The focus chain is a ring, so the walk starts after the window and ends when it comes
        // back to it. Controls of other pages, invisible ones and those Tab passes over are left
        // out, and so is the scroll area, which can take the focus itself but is no control of the
        // page.
        for (QWidget* w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain())
            if (tab->isAncestorOf(w) && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
                !qobject_cast<QScrollArea*>(w))
                walked << w;
        // At least one control has to come before Next. The check also makes sure that the list is
        // not empty before last() is called.
        QVERIFY2(walked.size() > 1, nextOf[page]);
        QCOMPARE(walked.last()->objectName(), QString::fromLatin1(nextOf[page]));
    }
}

void MainWindowTest::menu() {
    WindowFixture world;
    auto window = world.startInstalled();
    const WindowControls form(*window);
    QCOMPARE(form.MainMenu1, window->menuBar());
    const QList<QAction*> top = form.MainMenu1->actions();
    QCOMPARE(top.size(), 2);
    // The bar holds one real menu and one plain action: Options1 opens a list, while About2 acts
    // at once when it is clicked.
    QCOMPARE(top.at(0)->menu(), form.Options1);
    QCOMPARE(form.Options1->title(), u"Options"_s);
    QCOMPARE(top.at(1), form.About2);
    QCOMPARE(form.About2->text(), u"About"_s);
    const QList<QAction*> items = form.Options1->actions();
    // Compares the actions themselves, in order, so both a changed order and an extra item fail.
    // The captions checked below stay in their own language whatever the window's language is.
    QCOMPARE(items, (QList<QAction*>{form.UK, form.NL1, form.DE1}));
    QStringList captions;
    for (const QAction* item : items) {
        QVERIFY(item->isCheckable());
        captions << item->text();
    }
    QCOMPARE(captions, (QStringList{u"English"_s, u"Nederlands"_s, u"Deutsch"_s}));
}

void MainWindowTest::folderListingShowsEveryEntry() {
    WindowFixture world;
    world.registry.mode = FakeRegistry::Mode::Value;
    world.registry.value = world.makeInstallation(u"host"_s);
    const QString utils = world.temp.filePath(u"host/utils"_s);
    // mkpath makes the missing parents too, so this one call creates both utils and the folder
    // inside it.
    QDir().mkpath(utils + u"/sub folder"_s);
    for (const QString& name : {u"kjv_utf8.txt"_s, u"book_names.txt"_s, u".hidden"_s}) {
        QFile file(utils + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The window is started only now because page 1 lists the folder during the start; entries
    // made later would be missing.
    auto window = world.start();
    const WindowControls form(*window);
    QStringList listed;
    for (int row = 0; row < form.ListBox3->count(); ++row)
        listed << form.ListBox3->item(row)->text();
    // Sorting makes the check independent of the order in which the listing delivers the entries.
    // Six are expected: the two dot entries, three files, one of them hidden, and one folder.
    listed.sort();
    QCOMPARE(listed, (QStringList{u"."_s, u".."_s, u".hidden"_s, u"book_names.txt"_s,
                                  u"kjv_utf8.txt"_s, u"sub folder"_s}));
    QCOMPARE(form.Label8->text(), u"Available files in "_s + form.Edit1->text());

    // Listing again replaces the entries.
    window->folderPage().listFolderFiles();
    QCOMPARE(form.ListBox3->count(), 6);
}

void MainWindowTest::folderListingOfMissingFolder() {
    WindowFixture world;
    auto window = world.startInstalled("NL");
    const WindowControls form(*window);
    // An entry that belongs to no folder. If the listing returned early on a missing folder
    // without clearing the list, this one would remain and the count below would be 1.
    form.ListBox3->addItem(u"stale"_s);
    form.Edit1->setText(world.path(u"no such folder"_s));
    window->folderPage().listFolderFiles();
    QCOMPARE(form.ListBox3->count(), 0);
    QCOMPARE(form.Label8->text(), u"Aanwezige bestanden in: "_s + world.path(u"no such folder"_s));
    // A folder that does not exist counts as an empty one: the label names it and no error box
    // appears.
    QCOMPARE(world.modalUi.errors, QStringList());
}

void MainWindowTest::bookNameEditInsideListBox1() {
    WindowFixture world;
    auto window = world.startInstalled();
    const WindowControls form(*window);
    QLineEdit* editor = window->bookNamesPage().bookNameEdit();
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->objectName(), u"BookNameEdit"_s);
    // As a child of the viewport, the editor uses the same coordinates as the list's rows and is
    // clipped with them. A child of the list itself would be offset by the frame.
    QCOMPARE(editor->parentWidget(), form.ListBox1->viewport());
    QVERIFY(editor->isHidden());
    QVERIFY(!editor->hasFrame());
    QCOMPARE(editor->width(), form.ListBox1->viewport()->width());
    // There is one editor for the whole list, made at the start and hidden until it is needed, not
    // one for each row.
    QCOMPARE(window->findChildren<QLineEdit*>(u"BookNameEdit"_s).size(), 1);
}

void MainWindowTest::pageAdvanceRevealsAndMoves() {
    WindowFixture world;
    auto window = world.startInstalled();
    QTabWidget* pages = WindowControls(*window).PageControl1;
    window->show();

    // Advancing does two things: it reveals the tab of the target page and makes it current. The
    // page after it stays hidden until its own turn.
    window->advanceToPage(1);
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(pages->isTabVisible(1));
    QVERIFY(!pages->isTabVisible(2));

    // Back by the tab, forward again by Next: the same page, nothing more revealed.
    pages->setCurrentIndex(0);
    window->advanceToPage(1);
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(!pages->isTabVisible(2));

    window->advanceToPage(2);
    QCOMPARE(pages->currentIndex(), 2);
    window->advanceToPage(3);
    QCOMPARE(pages->currentIndex(), 3);
    for (int page = 0; page < 4; ++page)
        QVERIFY(pages->isTabVisible(page)); // revealed tabs stay
    pages->setCurrentIndex(0);
    QCOMPARE(pages->currentIndex(), 0);
}

void MainWindowTest::errorInHandlerIsShownAndWindowGoesOn_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("programError"); // a std::exception instead of a korv::Error
    QTest::addColumn<QString>("shown");
    QTest::newRow("full stop appended")
        << u"Unable to write to /x/y.INI"_s << false << u"Unable to write to /x/y.INI."_s;
    QTest::newRow("ends in a full stop")
        << u"Line 3 is broken."_s << false << u"Line 3 is broken."_s;
    QTest::newRow("std::exception") << u"bad allocation"_s << true << u"bad allocation."_s;
}

void MainWindowTest::errorInHandlerIsShownAndWindowGoesOn() {
    QFETCH(QString, message);
    QFETCH(bool, programError);
    QFETCH(QString, shown);
    WindowFixture world;
    auto window = world.startInstalled();
    bool after = false;
    // guarded runs the handler and turns what it throws into an error box. Both the program's own
    // error and a standard exception must end there; if one escaped, the line that sets after
    // would not be reached.
    window->context().guarded(window.get(), [&] {
        if (programError)
            throw std::runtime_error(message.toStdString());
        throw korv::Error(korv::ErrorKind::File, message);
    });
    after = true;
    QCOMPARE(world.modalUi.errors, QStringList{shown});
    QVERIFY(after);
    // The window still works.
    WindowControls(*window).NL1->trigger();
    QCOMPARE(WindowControls(*window).Button1->text(), u"&Volgende"_s);
}

void MainWindowTest::aboutMenuShowsAboutBoxModally() {
    WindowFixture world;
    auto window = world.startInstalled("DE");
    WindowControls(*window).About2->trigger();
    // The fixture records dialogs instead of running them, so trigger returns at once and the test
    // does not wait for a user.
    QCOMPARE(world.modalUi.dialogs.size(), 1);
    auto* about = qobject_cast<AboutBox*>(world.modalUi.dialogs.first());
    QVERIFY(about != nullptr);
    QCOMPARE(about->windowTitle(), u"\u00DCber"_s); // in the window's language
    // The same window each time.
    WindowControls(*window).About2->trigger();
    QCOMPARE(world.modalUi.dialogs.size(), 2);
    // The same pointer as before: the window keeps its About box and does not build a new one on
    // every click.
    QCOMPARE(world.modalUi.dialogs.at(1), about);

    // A window handed in by the program start is the one shown.
    AboutBox given;
    window->setAboutBox(&given);
    WindowControls(*window).About2->trigger();
    QCOMPARE(world.modalUi.dialogs.last(), &given);
    // The box is a local declared after the window, so it is destroyed first. Taking it back here
    // keeps the window from holding a pointer to a box that is gone.
    window->setAboutBox(nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "tst_MainWindow.moc"
