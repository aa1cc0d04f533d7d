// The real message boxes and the opening of web addresses.
#include "app/ModalUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;

// Stands in for the web browser: records the addresses the system was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Grows over the whole run, so a test that counts addresses must clear it first.
    QList<QUrl> opened;

public slots:
    // Qt calls this slot by its name, given as a string in initTestCase, with the address as its
    // single argument. Renaming it here alone still compiles, but addresses would no longer be
    // recorded.
    void open(const QUrl& url) { opened << url; }
};

// The dialogs tested here are real and block their caller, so each test first starts a timer that
// answers the dialog from inside its own event loop, and only then makes the call. Without that
// timer the call would wait for a user.
class QtModalUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boxes_data();
    void boxes();
    void questionAndChoiceCaptionTheirButtons();
    void choiceWrapsALongQuestion();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();

private:
    // The URL handlers installed in initTestCase point to this object without owning it. As a
    // member it lives as long as the tests do.
    UrlRecorder recorder_;
};

// Runs once, before the other tests. The boxes take their title from the application name set
// here.
void QtModalUiTest::initTestCase() {
    QApplication::setApplicationName(u"Korvanelle Bible Convertor"_s);
    // Schemes that must be refused are caught as well. If one of them were passed on after all, it
    // would be recorded and fail the test instead of starting a program on the machine.
    for (const QString& scheme : {u"http"_s, u"https"_s, u"file"_s, u"ftp"_s, u"mailto"_s})
        QDesktopServices::setUrlHandler(scheme, &recorder_, "open");
}

void QtModalUiTest::boxes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("icon");
    QTest::newRow("plain message") << false << int(QMessageBox::NoIcon);
    QTest::newRow("error") << true << int(QMessageBox::Critical);
}

void QtModalUiTest::boxes() {
    QFETCH(bool, error);
    QFETCH(int, icon);
    korv::QtModalUi modalUi;
    QWidget owner;
    owner.show();

    // The box exists only during the call, so its properties are copied here for the checks
    // afterwards. The starting values show a box that did not come up: found stays false and icon
    // stays at -1.
    struct Seen {
        bool found = false;
        QString title, text;
        int icon = -1;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
    } seen;
    // Answers the box once it is up, as the user would.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        // The timer may fire before the box is up. There is no active modal widget then, and the
        // next tick 10 ms later tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        answer.stop();
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = int(box->icon());
        seen.format = box->textFormat();
        // The ampersand only marks the shortcut letter and may be added by the platform, so it is
        // removed before the captions are compared.
        for (const QAbstractButton* button : box->buttons())
            seen.buttons << button->text().remove(u'&');
        // Closes the box, which lets the blocked showError or showMessage return to the test.
        box->button(QMessageBox::Ok)->click();
    });
    answer.start();
    const QString text = u"<b>No</b> Korvanelle installation found on this PC"_s;
    if (error)
        modalUi.showError(&owner, text);
    else
        modalUi.showMessage(&owner, text);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, u"Korvanelle Bible Convertor"_s);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText); // shown as it stands, never as markup
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, QStringList{u"OK"_s});
}

void QtModalUiTest::questionAndChoiceCaptionTheirButtons() {
    korv::QtModalUi modalUi;
    // The order is yes, no, OK, cancel: the first two caption askYesNo, the last two chooseItem.
    modalUi.setButtonTexts({u"&Ja"_s, u"&Nein"_s, u"Gut"_s, u"Abbrechen"_s});
    QWidget owner;
    owner.show();
    QStringList seen;
    // Reads the captions of the dialog once it is up, then presses the button named.
    const auto answerWith = [&](const QString& press) {
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [&seen, timer, press] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr)
                return;
            timer->stop();
            timer->deleteLater();
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                seen << button->text();
                if (button->text() == press)
                    pressed = button;
            }
            // Pressed only after the loop, when all captions have been collected, because the
            // click closes the dialog.
            if (pressed)
                pressed->click();
            else if (auto* box = qobject_cast<QDialog*>(dialog))
                box->reject(); // not captioned so: the checks below say it
        });
        timer->start();
    };

    answerWith(u"&Nein"_s);
    QVERIFY(!modalUi.askYesNo(&owner, u"Entpacken?"_s));
    QVERIFY2(seen.contains(u"&Ja"_s) && seen.contains(u"&Nein"_s), qPrintable(seen.join(u'|')));

    seen.clear();
    answerWith(u"Gut"_s);
    // No item is picked before the OK button is pressed, so the answer 0 also shows that the first
    // item is chosen to begin with.
    QCOMPARE(modalUi.chooseItem(&owner, u"Welche?"_s, {u"a.zip"_s, u"b.zip"_s}),
             std::optional<int>(0));
    QVERIFY2(seen.contains(u"Gut"_s) && seen.contains(u"Abbrechen"_s), qPrintable(seen.join(u'|')));
}

// The question above the list of zips is a long sentence: it wraps, and the box keeps an
// ordinary width, neither a strip across the screen nor a narrow column.
void QtModalUiTest::choiceWrapsALongQuestion() {
    korv::QtModalUi modalUi;
    QWidget owner;
    owner.show();
    const QString question =
        u"De map bevat geen bijbelbestanden van dit formaat, wel zipbestanden. Kies het bestand "
        "dat in een nieuwe map ernaast wordt uitgepakt:"_s;
    int width = 0;
    bool wrapped = false;
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [&, timer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        width = dialog->width();
        // Being allowed to wrap is not enough: the label must also be taller than one line of its
        // font, which shows that the sentence really took several lines.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text() == question)
                wrapped = label->wordWrap() && label->height() > label->fontMetrics().height();
        dialog->reject();
    });
    timer->start();
    // A rejected dialog gives no index at all, so cancelling cannot be confused with choosing item
    // 0.
    QCOMPARE(modalUi.chooseItem(&owner, question, {u"chinese_union.zip"_s, u"kjv.zip"_s}),
             std::nullopt);
    QVERIFY(wrapped);
    // The lower bound follows the font, 50 average characters; the upper one is a fixed 600
    // pixels.
    QVERIFY2(width >= owner.fontMetrics().averageCharWidth() * 50 && width <= 600,
             qPrintable(QString::number(width)));
}

void QtModalUiTest::onlyWebAddressesAreOpened_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << u"http://www.example.org/index.cfm?method=x"_s << true;
    QTest::newRow("https") << u"https://www.example.org/files/Zefania%20XML/"_s << true;
    QTest::newRow("upper-case scheme") << u"HTTPS://www.example.org/"_s << true;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("mail") << u"mailto:someone@example.org"_s << false;
    QTest::newRow("ftp") << u"ftp://example.org/"_s << false;
    QTest::newRow("no host") << u"http://"_s << false;
    QTest::newRow("bare path") << u"/usr/bin/xterm"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void QtModalUiTest::onlyWebAddressesAreOpened() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    // The recorder is shared by all rows, so what an earlier row opened must go before this one is
    // counted.
    recorder_.opened.clear();
    korv::QtModalUi().openWebAddress(address);
    QCOMPARE(recorder_.opened.size(), opened ? 1 : 0);
    // A refused address leaves the list empty, and first() may not be called on an empty list.
    if (opened)
        QCOMPARE(recorder_.opened.first(), QUrl(address));
}

QTEST_MAIN(QtModalUiTest)
#include "tst_QtModalUi.moc"
