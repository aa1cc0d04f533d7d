// Close while a page reads a large bible on the spot: the XML bible that page 1's Next selects
// on page 2, the Unbound verse file page 2's Next loads, the bible database file page 3's check
// reads. The close request is sent at a chosen piece of the reading (by the probe the readers
// ask every 64 KiB), as the window system would send it, not after a while: the reading stops
// at that piece, the window closes without a message and writes nothing more, and input made
// during the reading is dropped.
#include "PagesWorld.h"
#include <QLabel>
#include <QLineEdit>

#include "../sources/TestZips.h"

#include "app/ServedReading.h"
#include "base/Cancellation.h"

#include <QCloseEvent>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Every file of a folder and its bytes.
QMap<QString, QByteArray> filesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(name, PagesWorld::contents(dir.filePath(name)));
    return files;
}

const QByteArray verseText =
    "And the word went on, verse after verse, as far as the eye could see.";

QByteArray xmlBible(int verses) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<XMLBIBLE><INFORMATION><title>Long</title>"
                      "<identifier>LNG</identifier></INFORMATION><BIBLEBOOK bnumber=\"1\">"
                      "<CHAPTER cnumber=\"1\">\n";
    for (int i = 1; i <= verses; ++i)
        text += "<VERS vnumber=\"" + QByteArray::number(i) + "\">" + verseText + "</VERS>\n";
    return text + "</CHAPTER></BIBLEBOOK></XMLBIBLE>\n";
}

QByteArray unboundBible(int verses) {
    QByteArray text = "#name\tLong\r\n#language\teng\r\n";
    for (int i = 0; i < verses; ++i)
        text += "01O\t" + QByteArray::number(i / 100 + 1) + '\t' + QByteArray::number(i % 100 + 1) +
                "\t\t" + QByteArray::number(i) + '\t' + verseText + "\r\n";
    return text;
}

QByteArray bibleDbLines(int verses) {
    QByteArray text;
    for (int i = 0; i < verses; ++i)
        text += "x\t1\t" + QByteArray::number(i / 100 + 1) + '\t' +
                QByteArray::number(i % 100 + 1) + '\t' + verseText + "\r\n";
    return text;
}

// The probe of this test, asked before the window's own: at chosen questions of a reading the
// window serves, it acts as the user would.
struct Hook {
    int questions = 0; // asked while a reading is served
    int clickAt = 0;   // a click into the book names
    int closeAt = 0;   // the close request of the window system
    std::function<void()> click, close;
};
Hook* hook = nullptr;

bool hookProbe() {
    if (hook == nullptr || !ServedReading::inProgress())
        return false;
    ++hook->questions;
    if (hook->questions == hook->clickAt && hook->click)
        hook->click();
    if (hook->questions == hook->closeAt && hook->close)
        hook->close();
    return false;
}

} // namespace

class CloseWhileReadingTest : public QObject {
    Q_OBJECT

private slots:
    void closeStopsTheReading_data();
    void closeStopsTheReading();
    void readingWithoutCloseEndsAsBefore();
    void aLongReadingShowsItIsBusy();
    void closeStopsUnpackingAZip();
    void closeStopsARunOfABibleInMemory_data();
    void closeStopsARunOfABibleInMemory();
};

void CloseWhileReadingTest::closeStopsTheReading_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("closeAt");
    QTest::newRow("XML bible selected by page 1's Next, 3rd piece") << 2 << 3;
    QTest::newRow("Unbound file loaded by page 2's Next, 4th piece") << 1 << 4;
    QTest::newRow("bible database file checked after page 2's Next, 4th piece") << 3 << 4;
    // format 4: an XML bible, read when it was selected, then checked in memory
    QTest::newRow("XML bible checked after page 2's Next, 5th question") << 4 << 5;
}

void CloseWhileReadingTest::closeStopsTheReading() {
    QFETCH(int, format);
    QFETCH(int, closeAt);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"long"_s, {u"unbound/book_names.txt"_s});
    const bool checkedXml = format == 4;
    if (checkedXml)
        format = 2;
    const QString file = format == 1   ? u"long_utf8.txt"_s
                         : format == 2 ? u"long.xml"_s
                                       : u"b_long.txt"_s;
    const QByteArray bytes = format == 1   ? unboundBible(60000)
                             : format == 2 ? xmlBible(60000)
                                           : bibleDbLines(60000);
    QVERIFY(bytes.size() > 60 * 64 * 1024); // many more pieces than are read
    PagesWorld::touch(QDir(folder).filePath(file), bytes);

    Hook steps;
    steps.clickAt = 2;
    steps.closeAt = closeAt;
    QMap<QString, QByteArray> holyBiblesThen, sourceThen;
    steps.click = [&] {
        // what was there when the reading began, and a click on the first book name, which
        // would open the name's editor
        holyBiblesThen = filesIn(world.holyBibles());
        sourceThen = filesIn(folder);
        world.clickEntry("ListBox1", 0);
    };
    steps.close = [&] { QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); };
    hook = &steps;
    const korv::CancelProbe before = korv::setCancelProbe(&hookProbe);
    const auto restore = qScopeGuard([&] {
        korv::setCancelProbe(before);
        hook = nullptr;
    });

    if (format == 2 && !checkedXml) {
        world.passPageOne(2, folder); // selects the first file and reads it
    } else if (checkedXml) {
        hook = nullptr;
        world.passPageOne(2, folder);
        hook = &steps;
        world.click("Button2");
    } else {
        world.passPageOne(format, folder);
        if (format == 1)
            world.clickEntry("ListBox4", 0);
        QCOMPARE(steps.questions, 0); // nothing large read yet
        world.click("Button2");
    }

    QCOMPARE(steps.questions, closeAt); // the reading stopped at the piece of the request
    QTRY_VERIFY(!window.isVisible());
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY2(world.user.messages.isEmpty(), qPrintable(world.user.messages.join(u'\n')));
    QVERIFY(!window.bookNamesPage()
                 .bookNameEdit()
                 ->isVisible()); // the click during the reading was dropped
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
    QVERIFY(world.currentPage() <= 1); // page 3 was not reached
    // Nothing was written after the reading began: not in HolyBibles, not beside the source.
    QCOMPARE(filesIn(world.holyBibles()), holyBiblesThen);
    QCOMPARE(filesIn(folder), sourceThen);
    // The close sequence ran as for any close: the language was written.
    QVERIFY(PagesWorld::contents(world.executablePath() + u".INI"_s).contains("Taal=UK"));
    // No reading, no event loop and no probe of the window's left behind.
    QVERIFY(!ServedReading::inProgress());
    QCOMPARE(QThread::currentThread()->loopLevel(), 0);
    QVERIFY(korv::setCancelProbe(&hookProbe) == &hookProbe);
}

// A reading on page 2 that lasts over half a second shows the busy text over the left list
// instead of the books of the bible shown before; a short one never shows it.
void CloseWhileReadingTest::aLongReadingShowsItIsBusy() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"long"_s, {u"xml/first.xml"_s});
    PagesWorld::touch(QDir(folder).filePath(u"long.xml"_s), xmlBible(60000));
    world.passPageOne(2, folder);
    const QStringList files = PagesWorld::entries(world.get<QListWidget>("ListBox4"));
    auto* busy = world.get<QLabel>("BusyText");
    world.clickEntry("ListBox4", int(files.indexOf(u"first.xml"_s)));
    QVERIFY(!busy->isVisible());

    Hook steps;
    bool shownWhileReading = false;
    steps.clickAt = 2; // the reading takes its time: a slow disk
    steps.click = [&] { QThread::msleep(700); };
    steps.closeAt = 4; // not a close: a look at the page meanwhile
    steps.close = [&] { shownWhileReading = busy->isVisible(); };
    hook = &steps;
    const korv::CancelProbe before = korv::setCancelProbe(&hookProbe);
    const auto restore = qScopeGuard([&] {
        korv::setCancelProbe(before);
        hook = nullptr;
    });
    world.clickEntry("ListBox4", int(files.indexOf(u"long.xml"_s)));
    QVERIFY(shownWhileReading);
    QVERIFY(!busy->isVisible()); // gone once the bible is read
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"Long"_s);
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
}

// Without a close the reading is served to its end, and the page goes on as before.
void CloseWhileReadingTest::readingWithoutCloseEndsAsBefore() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"long"_s, {u"unbound/book_names.txt"_s});
    PagesWorld::touch(QDir(folder).filePath(u"long_utf8.txt"_s), unboundBible(60000));
    Hook steps;
    steps.clickAt = 2;
    steps.click = [&] { world.clickEntry("ListBox1", 0); };
    hook = &steps;
    const korv::CancelProbe before = korv::setCancelProbe(&hookProbe);
    const auto restore = qScopeGuard([&] {
        korv::setCancelProbe(before);
        hook = nullptr;
    });
    world.passPageOne(1, folder);
    world.clickEntry("ListBox4", 0);
    world.click("Button2");

    QVERIFY(steps.questions > 60); // every piece of the file was served
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);
    QVERIFY(window.isVisible());
    QVERIFY(!window.bookNamesPage().bookNameEdit()->isVisible());
    QVERIFY(window.confirmPage().unboundFile());
    QVERIFY(window.confirmPage().checkResult());
    QCOMPARE(window.confirmPage().checkResult()->verses, 60000);
    QVERIFY(!ServedReading::inProgress());
}

// Page 1's Next unpacking a large zip given as the folder: Close stops it, and nothing of the
// zip is left unpacked.
void CloseWhileReadingTest::closeStopsUnpackingAZip() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"download"_s);
    const QString zip = QDir(folder).filePath(u"long.zip"_s);
    // stored as it is: a repeated text packed would be refused as packed too small
    QVERIFY(korvtest::writeZip(zip, {{"book_names.txt", "01O\tGenesis\r\n", false, true},
                                     {"long_utf8.txt", unboundBible(60000), false, true}}));
    Hook steps;
    steps.closeAt = 3;
    steps.close = [&] { QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); };
    hook = &steps;
    const korv::CancelProbe before = korv::setCancelProbe(&hookProbe);
    const auto restore = qScopeGuard([&] {
        korv::setCancelProbe(before);
        hook = nullptr;
    });
    const QMap<QString, QByteArray> holyBiblesBefore = filesIn(world.holyBibles());

    world.passPageOne(1, zip); // the zip as the folder: unpacked when the user agrees
    QCOMPARE(world.user.questions.size(), 1);

    QCOMPARE(steps.questions, 3);
    QTRY_VERIFY(!window.isVisible());
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY2(world.user.messages.isEmpty(), qPrintable(world.user.messages.join(u'\n')));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"long.zip"_s});
    QCOMPARE(filesIn(world.holyBibles()), holyBiblesBefore);
    QCOMPARE(world.currentPage(), 0);
    QVERIFY(!ServedReading::inProgress());
}

// Page 4's run of a bible page 2 holds in memory (an Unbound line store, an XML bible): the
// close request of the window system, delivered when the run first serves the window, stops
// it.
void CloseWhileReadingTest::closeStopsARunOfABibleInMemory_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("Unbound") << 1;
    QTest::newRow("XML") << 2;
}

void CloseWhileReadingTest::closeStopsARunOfABibleInMemory() {
    QFETCH(int, format);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"long"_s, {u"unbound/book_names.txt"_s});
    PagesWorld::touch(QDir(folder).filePath(format == 1 ? u"long_utf8.txt"_s : u"long.xml"_s),
                      format == 1 ? unboundBible(60000) : xmlBible(60000));
    world.passPageOne(format, folder);
    if (format == 1)
        world.clickEntry("ListBox4", 0);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.typeInto("BoekAfko", u"LNG"_s);
    const QMap<QString, QByteArray> holyBiblesBefore = filesIn(world.holyBibles());

    bool duringTheRun = false;
    QTimer::singleShot(0, &window, [&] {
        duringTheRun = window.runPage().runInProgress();
        QCloseEvent close;
        QCoreApplication::sendEvent(window.windowHandle(), &close);
    });
    world.click("Button4");

    QVERIFY(duringTheRun);
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(!window.runPage().runInProgress());
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(filesIn(world.holyBibles()), holyBiblesBefore); // no bible, no temporary file
}

QTEST_MAIN(CloseWhileReadingTest)
#include "CloseWhileReadingTest.moc"
