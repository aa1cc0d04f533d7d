// What each page shows a user, in each interface language and for each format: the controls
// the page needs are visible, no control stands on another, and no text is cut off at the edge
// of its control. Through the real window, page by page as a user reaches them.

#include "PagesWorld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The controls directly on the page that a user sees now.
QList<QWidget*> shownControls(QWidget* page) {
    QList<QWidget*> shown;
    for (QWidget* widget : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (widget->isVisibleTo(page) && !widget->geometry().isEmpty())
            shown << widget;
    return shown;
}

// The room a label's text takes, laid out as the label draws it (a CR alone breaks a line).
QSize textRoom(const QLabel* label) {
    QString text = label->text();
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect room = label->contentsRect();
    return label->fontMetrics().boundingRect(room, flags, text).size();
}

// Every fault of the page as a user would name it; empty when the page is sound. The page is
// looked at as a user sees it: once its layout has followed the texts set last.
QStringList layoutFaults(QWidget* page) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QStringList faults;
    const QList<QWidget*> shown = shownControls(page);
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << u"%1 stands on %2"_s.arg(nameOf(shown[i]), nameOf(shown[j]));
    for (QWidget* widget : shown) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QSize needed = textRoom(label);
            const QSize room = label->contentsRect().size();
            if (needed.width() > room.width() || needed.height() > room.height())
                faults << u"%1 is cut off: \"%2\" needs %3 x %4, has %5 x %6"_s
                              .arg(nameOf(label), label->text())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(room.width())
                              .arg(room.height());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // A push button's own hint has a style minimum; its caption is what must fit.
            QString caption = button->text();
            caption.remove(u'&');
            const int needed = qobject_cast<QPushButton*>(button)
                                   ? button->fontMetrics().horizontalAdvance(caption) + 8
                                   : button->sizeHint().width();
            if (needed > button->width())
                faults << u"%1 is cut off: \"%2\" needs %3, has %4"_s
                              .arg(nameOf(button), button->text())
                              .arg(needed)
                              .arg(button->width());
        }
    }
    return faults;
}

QByteArray settingsFor(const QByteArray& language) {
    return "[Settings]\r\nTaal=" + language + "\r\n";
}

} // namespace

class PageLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void everyPageIsWhole_data();
    void everyPageIsWhole();
    void theFocusedListShowsItsFrame();
    void thePreviewShowsItsVersesWhole();
};

void PageLayoutTest::everyPageIsWhole_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("fixtures");
    QTest::addColumn<QString>("abbreviation");
    const QStringList unbound = {u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s};
    const QStringList xml = {u"xml/first.xml"_s};
    const QStringList bibleDb = {u"bibledb/b_tiny.txt"_s};
    for (const char* language : {"UK", "NL", "DE"}) {
        const QByteArray code(language);
        QTest::addRow("%s Unbound", language) << code << 1 << unbound << QString();
        QTest::addRow("%s XML", language) << code << 2 << xml << QString();
        QTest::addRow("%s bible database", language) << code << 3 << bibleDb << u"TB"_s;
    }
}

void PageLayoutTest::everyPageIsWhole() {
    QFETCH(QByteArray, language);
    QFETCH(int, format);
    QFETCH(QStringList, fixtures);
    QFETCH(QString, abbreviation);
    PagesWorld world;
    world.user.browserOpens = false; // the page then also says where to download
    world.start(settingsFor(language));
    const QString folder = world.sourceFolder(u"bible"_s, fixtures);

    // Page 1 with the format chosen and the folder browsed to.
    world.chooseFormat(format);
    world.user.folderAnswer = folder;
    world.click("Button3");
    auto* page1 = world.get<QWidget>("TabSheet1");
    QVERIFY2(layoutFaults(page1).isEmpty(), qPrintable(layoutFaults(page1).join(u'\n')));
    world.click("Button1");

    // Page 2 with the bible file chosen.
    QCOMPARE(world.currentPage(), 1);
    if (format == 1)
        world.clickEntry("ListBox4", 0);
    auto* page2 = world.get<QWidget>("TabSheet2");
    QVERIFY2(layoutFaults(page2).isEmpty(), qPrintable(layoutFaults(page2).join(u'\n')));
    world.click("Button2");

    // Page 3 with its check: the fields, the no-spaces box and Next stay in reach.
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);
    auto* page3 = world.get<QWidget>("TabSheet3");
    for (const char* name : {"BoekAfko", "Taalkeus", "Edit2", "CheckBox1", "Button4"})
        QVERIFY2(world.get<QWidget>(name)->isVisible(), name);
    QVERIFY2(layoutFaults(page3).isEmpty(), qPrintable(layoutFaults(page3).join(u'\n')));
    if (!abbreviation.isEmpty())
        world.typeInto("BoekAfko", abbreviation);
    world.click("Button4");

    // Page 4 with the result.
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 3);
    QTRY_VERIFY(!world.window->runPage().runInProgress());
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    auto* page4 = world.get<QWidget>("TabSheet4");
    QVERIFY2(layoutFaults(page4).isEmpty(), qPrintable(layoutFaults(page4).join(u'\n')));
}

// The colours of a list's frame as drawn: the pixels in the middle of each of its four edges.
QList<QColor> frameColours(QListWidget* list) {
    const QImage image = list->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    return {image.pixelColor(w / 2, 0), image.pixelColor(0, h / 2), image.pixelColor(w / 2, h - 1),
            image.pixelColor(w - 1, h / 2)};
}

// The list with the keyboard focus is framed in the selection colour, on every side; the
// others show no frame (the list's own cream).
void PageLayoutTest::theFocusedListShowsItsFrame() {
    PagesWorld world;
    world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    QCOMPARE(world.currentPage(), 1);
    auto* files = world.get<QListWidget>("ListBox4");
    auto* available = world.get<QListWidget>("ListBox2");
    const QColor cream(255, 251, 240);
    const QColor highlight = files->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(highlight != cream);

    world.clickEntry("ListBox4", 0);
    QTRY_VERIFY(files->hasFocus());
    QCOMPARE(frameColours(files), QList<QColor>(4, highlight));
    QCOMPARE(frameColours(available), QList<QColor>(4, cream));

    world.clickEntry("ListBox2", 1);
    QTRY_VERIFY(available->hasFocus());
    QCOMPARE(frameColours(available), QList<QColor>(4, highlight));
    QCOMPARE(frameColours(files), QList<QColor>(4, cream));
}

// Page 3's preview of the demo's King James Version (John 3:16 takes two lines) is read
// without scrolling.
void PageLayoutTest::thePreviewShowsItsVersesWhole() {
    PagesWorld world;
    world.start();
    const QString demo = u"../../../demo/data/utils/Unbound KJV/"_s;
    world.passPageOne(
        1, world.sourceFolder(u"demo"_s, {demo + u"book_names.txt"_s, demo + u"kjv_utf8.txt"_s}));
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);
    auto* preview = world.get<QPlainTextEdit>("PreviewText");
    QVERIFY(preview->isVisible());
    QVERIFY(preview->toPlainText().contains(u"John 3:16"_s));
    QCOMPARE(preview->verticalScrollBar()->maximum(), 0);
    auto* page3 = world.get<QWidget>("TabSheet3");
    QVERIFY2(layoutFaults(page3).isEmpty(), qPrintable(layoutFaults(page3).join(u'\n')));
}

QTEST_MAIN(PageLayoutTest)
#include "PageLayoutTest.moc"
