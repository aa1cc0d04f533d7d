// Clicks and keys on the pages' buttons: every page's Next and page 4's Close stand on the same
// spot, so a click must act only on the page where it was made. Also Enter on a focused button
// and the keyboard shortcut of Next in each language.
#include "PagesWorld.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleHints>

using namespace Qt::StringLiterals;

namespace {

// Mouse events at one spot of the window, at event times of our choosing, each delivered to
// the control that is at that spot when it arrives, as the window system delivers them.
class Mouse {
public:
    explicit Mouse(QWidget& window) : window_(window) {
        // Well after every click QTest has made, and QTest's later clicks well after these.
        start_ = quint64(QTest::lastMouseTimestamp) + 100000;
        QTest::lastMouseTimestamp += 10000000;
    }

    // The control at the spot, as it is now.
    QWidget* at(QPoint spot) const { return window_.childAt(window_.mapFromGlobal(spot)); }

    // A click of press and release, ms after the first event of this Mouse.
    void click(QPoint spot, quint64 pressAt, quint64 releaseAt) {
        send(QEvent::MouseButtonPress, spot, pressAt);
        send(QEvent::MouseButtonRelease, spot, releaseAt);
    }
    // The second click of a double click: press, double click, release.
    void secondClick(QPoint spot, quint64 pressAt, quint64 releaseAt) {
        send(QEvent::MouseButtonPress, spot, pressAt);
        send(QEvent::MouseButtonDblClick, spot, pressAt);
        send(QEvent::MouseButtonRelease, spot, releaseAt);
    }

private:
    void send(QEvent::Type type, QPoint spot, quint64 at) {
        QWidget* target = this->at(spot);
        QVERIFY(target != nullptr);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, target->mapFromGlobal(QPointF(spot)), QPointF(spot), Qt::LeftButton,
                          held, Qt::NoModifier);
        event.setTimestamp(start_ + at);
        QApplication::sendEvent(target, &event);
    }

    QWidget& window_;
    quint64 start_ = 0;
};

QPoint spotOf(QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

class ClicksTest : public QObject {
    Q_OBJECT

private slots:
    void doubleClickOnPageOnesNextShowsPageTwo();
    void doubleClickOnPageThreesNextShowsTheResult();
    void clicksMadeWhileThePageChangedAreDropped();
    void laterClickOnTheNewPageActs();
    void clickQueuedWhileASlowPageWorkedIsDropped();
    void enterPressesTheFocusedButton();
    void heldEnterDoesNotRepeatOnTheNextPage();
    void nextHasAShortcutInEachLanguage_data();
    void nextHasAShortcutInEachLanguage();
};

void ClicksTest::doubleClickOnPageOnesNextShowsPageTwo() {
    PagesWorld world;
    world.start();
    world.chooseFormat(2);
    world.user.folderAnswer = world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s});
    world.click("Button3");
    auto* pages = world.get<QTabWidget>("PageControl1");

    Mouse mouse(*world.window);
    const QPoint spot = spotOf(world.get<QWidget>("Button1"));
    mouse.click(spot, 0, 90);
    QCOMPARE(world.currentPage(), 1);
    // The second click of the double click comes down on page 2's Next, at the same spot ...
    QCOMPARE(mouse.at(spot), world.get<QWidget>("Button2"));
    mouse.secondClick(spot, 180, 260);
    // ... and does nothing: the user sees page 2.
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(!pages->isTabVisible(2));
    QVERIFY(world.user.messages.isEmpty());
    QVERIFY(world.user.errors.isEmpty());
}

void ClicksTest::doubleClickOnPageThreesNextShowsTheResult() {
    PagesWorld world;
    world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);

    Mouse mouse(*world.window);
    const QPoint spot = spotOf(world.get<QWidget>("Button4"));
    mouse.click(spot, 0, 70);
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    // The second click comes down on Close, which stays at the same spot ...
    QCOMPARE(mouse.at(spot), world.get<QWidget>("BitBtn1"));
    mouse.secondClick(spot, 160, 230);
    // ... and the window stays open with the result.
    QVERIFY(world.window->isVisible());
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(world.user.errors.isEmpty());
}

// Clicks made while the page changed (queued while page 2 did its work) are dropped.
void ClicksTest::clicksMadeWhileThePageChangedAreDropped() {
    PagesWorld world;
    world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    QCOMPARE(world.currentPage(), 1);

    Mouse mouse(*world.window);
    const QPoint spot = spotOf(world.get<QWidget>("Button2"));
    mouse.click(spot, 0, 60);
    QCOMPARE(world.currentPage(), 2);
    // Two more clicks at once, as an impatient user makes them: both dropped.
    mouse.click(spot, 120, 150);
    mouse.click(spot, 250, 300);
    QCOMPARE(world.currentPage(), 2);
    QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(3));
}

void ClicksTest::laterClickOnTheNewPageActs() {
    PagesWorld world;
    world.start();
    world.chooseFormat(2);
    world.user.folderAnswer = world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s});
    world.click("Button3");

    Mouse mouse(*world.window);
    const QPoint spot = spotOf(world.get<QWidget>("Button1"));
    mouse.click(spot, 0, 80);
    QCOMPARE(world.currentPage(), 1);
    // A second or so later the user has read page 2 and clicks its Next.
    mouse.click(spot, 1500, 1580);
    QCOMPARE(world.currentPage(), 2);
}

// Page 2's Next loads a big verse file and checks it, which takes a while; a click the user
// made meanwhile reaches the window only once that work is done, where page 3's Next now
// stands. It is dropped because it was made during the work, not because it came within a
// double-click interval (made as short as can be here).
void ClicksTest::clickQueuedWhileASlowPageWorkedIsDropped() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"big"_s, {u"unbound/book_names.txt"_s});
    QByteArray verses = "#name\tBig Bible\r\n#language\teng\r\n";
    for (int chapter = 1; chapter <= 400; ++chapter)
        for (int verse = 1; verse <= 400; ++verse)
            verses += "01O\t" + QByteArray::number(chapter) + '\t' + QByteArray::number(verse) +
                      "\t\t\tAnd God said, Let there be light: and there was light.\r\n";
    PagesWorld::touch(QDir(folder).filePath(u"big_utf8.txt"_s), verses);
    world.passPageOne(1, folder);
    world.clickEntry("ListBox4", 0);
    QCOMPARE(world.currentPage(), 1);

    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(1);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });

    Mouse mouse(*world.window);
    const QPoint spot = spotOf(world.get<QWidget>("Button2"));
    QElapsedTimer work;
    work.start();
    mouse.click(spot, 0, 40);
    const auto took = quint64(work.elapsed());
    QCOMPARE(world.currentPage(), 2);
    // The click below comes half-way through the work: it must lie well past the double-click
    // interval for the test to say anything (the work takes far longer on any machine).
    QVERIFY2(took / 2 >= 5 * quint64(hints->mouseDoubleClickInterval()),
             qPrintable(u"page 2's work took only %1 ms"_s.arg(took)));
    QCOMPARE(mouse.at(spot), world.get<QWidget>("Button4"));

    // Made halfway through the work, well after the double-click interval.
    mouse.click(spot, 40 + took / 2, 40 + took / 2 + 5);
    QCOMPARE(world.currentPage(), 2);
    QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(3));
    QVERIFY(world.user.errors.isEmpty());
    QVERIFY(world.user.messages.isEmpty());
}

void ClicksTest::enterPressesTheFocusedButton() {
    PagesWorld world;
    world.start();
    world.chooseFormat(2);
    world.user.folderAnswer = world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s});
    world.click("Button3");
    auto* next = world.get<QPushButton>("Button1");
    next->setFocus(Qt::TabFocusReason);
    QVERIFY(next->hasFocus());
    QTest::keyClick(next, Qt::Key_Return);
    QCOMPARE(world.currentPage(), 1);
    auto* copyList = world.get<QPushButton>("Button5");
    world.get<QListWidget>("ListBox1")->clear();
    copyList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(copyList, Qt::Key_Enter);
    QCOMPARE(world.get<QListWidget>("ListBox1")->count(),
             world.get<QListWidget>("ListBox2")->count());
}

void ClicksTest::heldEnterDoesNotRepeatOnTheNextPage() {
    PagesWorld world;
    world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    auto* next = world.get<QPushButton>("Button2");
    next->setFocus(Qt::TabFocusReason);
    QTest::keyClick(next, Qt::Key_Return);
    QCOMPARE(world.currentPage(), 2);
    // The key still held repeats; page 3's Next must not take it.
    auto* nextOfPageThree = world.get<QPushButton>("Button4");
    nextOfPageThree->setFocus(Qt::TabFocusReason);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
    QApplication::sendEvent(nextOfPageThree, &repeat);
    QCOMPARE(world.currentPage(), 2);
    QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(3));
}

void ClicksTest::nextHasAShortcutInEachLanguage_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("key");
    QTest::newRow("English: Alt+N") << "UK"_ba << int(Qt::Key_N);
    QTest::newRow("Dutch: Alt+V") << "NL"_ba << int(Qt::Key_V);
    QTest::newRow("German: Alt+W") << "DE"_ba << int(Qt::Key_W);
}

void ClicksTest::nextHasAShortcutInEachLanguage() {
    QFETCH(QByteArray, code);
    QFETCH(int, key);
    PagesWorld world;
    world.start("[Settings]\r\nTaal=" + code + "\r\n");
    world.chooseFormat(2);
    world.user.folderAnswer = world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s});
    world.click("Button3");
    QTest::keyClick(world.window.get(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(world.currentPage(), 1);
    // Page 2's Next answers to the same key, page 1's hidden one no more.
    QTest::keyClick(world.window.get(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(world.currentPage(), 2);
    QVERIFY(world.user.errors.isEmpty());
}

QTEST_MAIN(ClicksTest)
#include "ClicksTest.moc"
