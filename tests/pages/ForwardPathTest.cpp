// The one forward path through the pages: going back and changing something forgets what the
// later pages had made of it, their tabs wait for the page's Next, and a run converts the
// bible page 2 shows. Also a bible of the same name, asked about before it is replaced.
#include "PagesWorld.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

class ForwardPathTest : public QObject {
    Q_OBJECT

private slots:
    void anotherBibleGetsNoProposalsOfTheOneBefore();
    void aNewBibleAfterARunIsTheOneConverted();
    void changesDisableTheLaterTabs_data();
    void changesDisableTheLaterTabs();
    void pageTwoNextAgainKeepsWhatPageThreeHolds();
    void aLoadedBookListsFolderIsNoUnboundBible();
    void escapeCancelsABookNameEdit();
    void anEarlierBibleIsReplacedOnlyWhenTheUserSaysSo();
};

namespace {

QTabWidget* tabs(const PagesWorld& world) {
    return world.get<QTabWidget>("PageControl1");
}

QString xmlBible(const QString& identifier, const QString& language) {
    return u"<XMLBIBLE><INFORMATION><title>Griechische Bibel</title><identifier>%1</identifier>"
           "<language>%2</language><rights>Frei</rights></INFORMATION>"
           "<BIBLEBOOK bnumber=\"1\" bname=\"Genesis\"><CHAPTER cnumber=\"1\">"
           "<VERS vnumber=\"1\">Im Anfang.</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>"_s.arg(
               identifier, language);
}

} // namespace

// An XML bible proposes its identifier and language; a bible-database bible chosen after it
// proposes none: page 3 then starts empty, and the run stores what the user typed.
void ForwardPathTest::anotherBibleGetsNoProposalsOfTheOneBefore() {
    PagesWorld world;
    world.start();
    const QString xmlFolder = world.sourceFolder(u"xml"_s);
    PagesWorld::touch(QDir(xmlFolder).filePath(u"greb.xml"_s),
                      xmlBible(u"GREB"_s, u"GER"_s).toUtf8());
    world.passPageOne(2, xmlFolder);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), u"GREB"_s);
    QCOMPARE(world.get<QLineEdit>("Taalkeus")->text(), u"GER"_s);

    world.clickTab(0);
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    QVERIFY(!tabs(world)->isTabEnabled(2));
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), QString());
    QCOMPARE(world.get<QLineEdit>("Taalkeus")->text(), QString());
    QCOMPARE(world.get<QLineEdit>("Edit2")->text(), u"Public Domain"_s);
    world.typeInto("BoekAfko", u"KJV"_s);
    world.typeInto("Taalkeus", u"English"_s);
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    const TargetRows rows(world.holyBibles(u"b_tiny.mdb"_s));
    QCOMPARE(rows.startingWith(u"0/0/1="_s), QStringList{u"0/0/1=KJV"_s});
    QCOMPARE(rows.startingWith(u"0/0/2="_s), QStringList{u"0/0/2=English"_s});
}

// After a run the user picks another bible on page 2: the tabs of steps 3 and 4 wait for
// page 2's Next, and the run that follows converts the bible picked.
void ForwardPathTest::aNewBibleAfterARunIsTheOneConverted() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s, u"xml/second.xml"_s}));
    const QStringList files = PagesWorld::entries(world.get<QListWidget>("ListBox4"));
    world.clickEntry("ListBox4", int(files.indexOf(u"first.xml"_s)));
    world.click("Button2");
    world.click("Button4");
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(QFile::exists(world.holyBibles(u"first.mdb"_s)));

    world.clickTab(1);
    world.clickEntry("ListBox4", int(files.indexOf(u"second.xml"_s)));
    QVERIFY(!tabs(world)->isTabEnabled(2));
    QVERIFY(!tabs(world)->isTabEnabled(3));
    world.clickTab(2); // a disabled tab: nothing happens
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(window.confirmPage().bibleKey(), QString());

    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), u"second"_s);
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    const TargetRows rows(world.holyBibles(u"second.mdb"_s));
    QCOMPARE(rows.startingWith(u"0/0/0="_s), QStringList{u"0/0/0=second"_s});
}

// What each kind of change on a page leaves enabled: the pages up to it.
void ForwardPathTest::changesDisableTheLaterTabs_data() {
    QTest::addColumn<int>("page"); // the page changed, 0-based
    QTest::addColumn<QString>("how");
    QTest::newRow("another format") << 0 << u"format"_s;
    QTest::newRow("a folder typed") << 0 << u"folder"_s;
    QTest::newRow("a book name typed") << 1 << u"name"_s;
    QTest::newRow("Copy List") << 1 << u"copy"_s;
    QTest::newRow("the title typed") << 1 << u"title"_s;
    QTest::newRow("the abbreviation typed") << 2 << u"abbreviation"_s;
    QTest::newRow("the no-spaces box") << 2 << u"noSpaces"_s;
}

void ForwardPathTest::changesDisableTheLaterTabs() {
    QFETCH(int, page);
    QFETCH(QString, how);
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    world.click("Button2");
    world.typeInto("BoekAfko", u"TB"_s);
    world.click("Button4");
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    for (int i = 0; i < 4; ++i)
        QVERIFY(tabs(world)->isTabEnabled(i));

    world.clickTab(page);
    if (how == u"format"_s) {
        world.chooseFormat(2);
    } else if (how == u"folder"_s) {
        world.typeInto("Edit1", world.utils());
    } else if (how == u"name"_s) {
        world.clickEntry("ListBox1", 0);
        QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Genese"_s);
        QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Return);
    } else if (how == u"copy"_s) {
        world.click("Button5");
    } else if (how == u"title"_s) {
        world.typeInto("BibleName", u"Tiny"_s);
    } else if (how == u"abbreviation"_s) {
        world.typeInto("BoekAfko", u"TB2"_s);
    } else if (how == u"noSpaces"_s) {
        world.clickWidget("CheckBox1");
    }
    QCOMPARE(world.currentPage(), page);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tabs(world)->isTabEnabled(i), i <= page);
    // Page 4 keeps nothing of the run made from what was changed.
    QVERIFY(!world.get<QLabel>("Label20")->isVisible());
    QVERIFY(!world.get<QLabel>("Label22")->isVisible());
}

// Back on page 2 and Next again with nothing changed: page 3 keeps what the user typed.
void ForwardPathTest::pageTwoNextAgainKeepsWhatPageThreeHolds() {
    PagesWorld world;
    world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    world.click("Button2");
    world.typeInto("BoekAfko", u"MINE"_s);
    world.typeInto("Edit2", u"(c) mine"_s);
    world.clickTab(1);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), u"MINE"_s);
    QCOMPARE(world.get<QLineEdit>("Edit2")->text(), u"(c) mine"_s);
    QVERIFY(world.get<QLabel>("CheckSummary")->isVisible());
}

// A run writes book_names.txt into the folder of a bible that has none (page 2 only reads the
// lists): a bible-database folder converted so holds no Unbound bible, and page 1 does not
// send an Unbound user there.
void ForwardPathTest::aLoadedBookListsFolderIsNoUnboundBible() {
    PagesWorld world;
    world.start();
    const QString db = world.sourceFolder(u"Bible database KJV"_s, {u"bibledb/b_tiny.txt"_s});
    world.passPageOne(3, db);
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(!QFile::exists(QDir(db).filePath(u"book_names.txt"_s)));
    world.click("Button2");
    world.typeInto("BoekAfko", u"KJV"_s);
    world.click("Button4");
    QTRY_VERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(QFile::exists(QDir(db).filePath(u"book_names.txt"_s)));

    world.clickTab(0);
    world.passPageOne(1, world.path(u"sources"_s));
    QCOMPARE(world.currentPage(), 0);
    QCOMPARE(world.user.messages.size(), 1);
    QVERIFY2(!world.user.messages[0].contains(u"Bible database KJV"_s),
             qPrintable(world.user.messages[0]));
    world.user.messages.clear();
    world.passPageOne(1, db);
    QCOMPARE(world.currentPage(), 0);
    QCOMPARE(world.user.messages.size(), 1);
    QVERIFY2(world.user.messages[0].contains(u"*utf8.txt"_s), qPrintable(world.user.messages[0]));
}

void ForwardPathTest::escapeCancelsABookNameEdit() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    auto* names = world.get<QListWidget>("ListBox1");
    const QString before = names->item(4)->text();
    world.clickEntry("ListBox1", 4);
    QTRY_VERIFY(window.bookNamesPage().bookNameEdit()->isVisible());
    QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Typed"_s);
    QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Escape);
    QVERIFY(!window.bookNamesPage().bookNameEdit()->isVisible());
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
    QCOMPARE(names->item(4)->text(), before);
    QVERIFY(names->hasFocus());
    world.click("Button2"); // the names saved are the ones shown
    QVERIFY(!PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)).contains("Typed"));
}

// A bible of the same name: No keeps it and stays on page 3; Yes replaces it, and page 4 says so.
void ForwardPathTest::anEarlierBibleIsReplacedOnlyWhenTheUserSaysSo() {
    PagesWorld world;
    world.start();
    const QString earlier = world.holyBibles(u"b_tiny.mdb"_s);
    PagesWorld::touch(earlier, "the earlier bible");
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    world.click("Button2");
    world.typeInto("BoekAfko", u"TB"_s);

    world.user.yesAnswer = false;
    world.click("Button4");
    QCOMPARE(world.user.questions.size(), 1);
    QVERIFY2(world.user.questions[0].contains(earlier), qPrintable(world.user.questions[0]));
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(PagesWorld::contents(earlier), QByteArray("the earlier bible"));

    world.user.yesAnswer = true;
    world.click("Button4");
    QCOMPARE(world.user.questions.size(), 2);
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(
        world.get<QLabel>("Label22")->text().endsWith(u"It replaced the earlier b_tiny.mdb."_s));
    const TargetRows rows(earlier);
    QCOMPARE(rows.startingWith(u"0/0/1="_s), QStringList{u"0/0/1=TB"_s});

    // A new bible is not asked about, and its line says nothing of an earlier one.
    world.clickTab(0);
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    world.click("Button2");
    world.click("Button4");
    QCOMPARE(world.user.questions.size(), 2);
    QVERIFY(!world.get<QLabel>("Label22")->text().contains(u"replaced"_s));
}

QTEST_MAIN(ForwardPathTest)
#include "ForwardPathTest.moc"
