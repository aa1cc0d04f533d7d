// The About window: its fixed size and texts, and its keys.
#include "app/About.h"
#include "ui_About.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

// Every test builds its own AboutBox, so no state passes between them. The _data slots supply the
// rows that the slots of the same name fetch.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void fixedWindowWithItsTexts();
    void keys_data();
    void keys();
    void okButtonClosesWithOk();
    void centredOnTheScreen_data();
    void centredOnTheScreen();
};

// Reads the form without showing it, so these values must already be set by the constructor.
void AboutBoxTest::fixedWindowWithItsTexts() {
    AboutBox about;
    const Ui::AboutBox& form = *about.form();
    QCOMPARE(about.objectName(), u"AboutBox"_s);
    QCOMPARE(about.windowTitle(), u"About"_s);
    QCOMPARE(about.size(), QSize(298, 261));
    // Minimum and maximum equal to the current size are what keep the user from resizing the
    // window.
    QCOMPARE(about.minimumSize(), QSize(298, 261));
    QCOMPARE(about.maximumSize(), QSize(298, 261));
    QCOMPARE(form.Panel1->geometry(), QRect(8, 8, 281, 209));
    for (const QWidget* item : std::initializer_list<const QWidget*>{
             form.ProgramIcon, form.ProductName, form.Version, form.Copyright, form.Comments})
        QCOMPARE(item->parentWidget(), form.Panel1);
    QCOMPARE(form.ProgramIcon->size(), QSize(65, 57));
    QVERIFY(form.ProgramIcon->hasScaledContents());
    QVERIFY(!form.ProgramIcon->pixmap().isNull());
    QCOMPARE(form.ProductName->text(), u"Korvanelle Bible importer"_s);
    QCOMPARE(form.Version->text(), u"Version: 3.1"_s);
    QCOMPARE(form.Copyright->text().split(u'\n').size(), 2);
    // The empty entry stands for the blank line before the last one.
    QCOMPARE(form.Comments->text().split(u'\n'),
             (QStringList{u"Bible Import from "_s, u"- Unboundbible"_s, u"- XML bible"_s,
                          u"- BibleDatabase"_s, QString(), u"An add-on tool for Korvanelle"_s}));
    QVERIFY(form.Comments->wordWrap());
    QCOMPARE(form.Comments->size(), QSize(136, 78));
    QCOMPARE(form.OKButton->text(), u"OK"_s);
    QCOMPARE(form.OKButton->size(), QSize(75, 25));
    QVERIFY(form.OKButton->isDefault());
    // Half of 298 is 149, which a 75-pixel button hits with its left edge at 112: it covers 112 to
    // 186, and QRect halves their sum.
    QCOMPARE(form.OKButton->geometry().center().x(), about.width() / 2);
    // QRect's bottom is the last row inside, here 8 + 209 - 1 = 216, so the button starts at 217
    // or lower.
    QVERIFY(form.OKButton->y() > form.Panel1->geometry().bottom());
}

// Return and the keypad's Enter are separate key codes, hence a row each.
void AboutBoxTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

void AboutBoxTest::keys() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    AboutBox about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    about.form()->OKButton->setFocus();
    // The key goes to the dialog itself, not to the focused button.
    QTest::keyClick(&about, Qt::Key(key));
    if (closes) {
        QTRY_VERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    } else {
        // Lets pending events run first, so that a close still waiting in the queue would be
        // noticed.
        QCoreApplication::processEvents();
        QVERIFY(about.isVisible());
        // Enter still closes it afterwards.
        QTest::keyClick(&about, Qt::Key_Return);
        QTRY_VERIFY(!about.isVisible());
    }
}

// The result must be Accepted, which tells closing by the button from a plain rejection.
void AboutBoxTest::okButtonClosesWithOk() {
    AboutBox about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.form()->OKButton, Qt::LeftButton);
    QTRY_VERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
    // Shown again, it is the same window.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(about.isVisible());
}

void AboutBoxTest::centredOnTheScreen_data() {
    QTest::addColumn<bool>("withOwner");
    QTest::newRow("without an owner") << false;
    QTest::newRow("owned by a window away from the centre") << true;
}

// On the screen's centre, wherever its owner stands, at every showing.
void AboutBoxTest::centredOnTheScreen() {
    QFETCH(bool, withOwner);
    QWidget owner;
    if (withOwner) {
        // The owner's centre is near 109,84, so a dialog centred on its owner would normally miss
        // the screen's centre by far more than the tolerance.
        owner.setGeometry(10, 10, 200, 150);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }
    // Declared after owner and so destroyed before it; the other way round, the owner would delete
    // a child that lives on the stack.
    AboutBox about(withOwner ? &owner : nullptr);
    const QPoint centre = about.screen()->availableGeometry().center();
    // The second pass fails if the window is centred only at its first showing, since the first
    // pass leaves it moved to the corner.
    for (int showing = 0; showing < 2; ++showing) {
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Window frames may be added once shown: a few pixels either way.
        const QPoint at = about.frameGeometry().center();
        // The horizontal and vertical distances are added: 5 and 3 pixels off pass, 5 and 4 do
        // not.
        QVERIFY2((at - centre).manhattanLength() <= 8,
                 qPrintable(u"centre at %1,%2, screen centre at %3,%4"_s.arg(at.x())
                                .arg(at.y())
                                .arg(centre.x())
                                .arg(centre.y())));
        // Moved away by the user and closed, it comes back centred.
        about.move(0, 0);
        about.hide();
    }
}

QTEST_MAIN(AboutBoxTest)
#include "tst_AboutBox.moc"
