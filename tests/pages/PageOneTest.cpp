// Page 1 driven as a user would: the format buttons and their labels, the download pages,
// the hover look, the folder browser, a typed folder and "Next" with its check.
#include "PagesWorld.h"

#include "host/Settings.h"

#include <QDirIterator>
#include <QLabel>
#include <QSignalSpy>

// The type has to be known to Qt's meta-object system before it can be a column of a test table
// and be fetched with QFETCH. The macro belongs at global scope, outside any namespace.
Q_DECLARE_METATYPE(korv::SourceFormat)

using namespace Qt::StringLiterals;

// Each test starts a window in a PagesWorld of its own, acts on widgets found by object name and
// compares what the window then shows with what world.user recorded: web addresses opened, folders
// the browser was asked to start in, messages and errors. Settings, registry value and files that
// matter at the start are put in place before start(), and dialog answers before the click that
// needs them. Most names that end in _data fill the table for the test of the same name without
// that ending.
class PageOneTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithNoFormatAndNextDisabled();
    void captionsAreTheDownloadAddresses();
    void downloadPageOpensOncePerFormat();
    void labelSelectsItsFormat_data();
    void labelSelectsItsFormat();
    void labelOfTheSelectedFormatChangesNothing();
    void settingWithAnotherAddress_data();
    void settingWithAnotherAddress();
    void hoverLook_data();
    void hoverLook();
    void browserSetsTheFolderAndLists();
    void browserMakesUtilsOnlyInADataFolder_data();
    void browserMakesUtilsOnlyInADataFolder();
    void cancelledBrowserKeepsTheFolder();
    void typedFolderIsUsedWithoutBrowse();
    void enterInTheFolderFieldActsAsNext();
    void theSubFolderIsNamedInEachLanguage_data();
    void theSubFolderIsNamedInEachLanguage();
    void nextChecksTheChosenFormat_data();
    void nextChecksTheChosenFormat();
    void bookNamesThatCannotBeLoadedStopNext();
    void nextAfterAFailedLoadSaysWhy_data();
    void nextAfterAFailedLoadSaysWhy();
};

void PageOneTest::startsWithNoFormatAndNextDisabled() {
    PagesWorld world;
    MainWindow& window = world.start();
    // The chosen format counts as false until one is picked, and as long as that is so Next cannot
    // be pressed.
    QVERIFY(!window.folderPage().chosenFormat());
    QVERIFY(!world.get<QAbstractButton>("Button1")->isEnabled());
    for (const char* name : {"LMDRadioButton1", "LMDRadioButton2", "LMDRadioButton3"})
        QVERIFY(!world.get<QRadioButton>(name)->isChecked());
    QCOMPARE(world.get<QRadioButton>("LMDRadioButton1")->toolTip(), u"Click me!"_s);
    QCOMPARE(world.get<QRadioButton>("LMDRadioButton2")->toolTip(), u"Click me!"_s);
    // The third button is meant to have no tool tip, unlike the other two.
    QCOMPARE(world.get<QRadioButton>("LMDRadioButton3")->toolTip(), QString());
    // Starting the window opens no web page; that waits for a format to be chosen.
    QVERIFY(world.user.webAddresses.isEmpty());
}

void PageOneTest::captionsAreTheDownloadAddresses() {
    PagesWorld world;
    world.start();
    // The captions can be compared as they are as long as the default addresses hold no '&'. A
    // caption with one shows it doubled, as the test with an address from the settings takes into
    // account.
    QCOMPARE(world.get<QRadioButton>("LMDRadioButton1")->text(),
             korv::SourceFormat::Unbound->defaultDownloadAddress());
    QCOMPARE(world.get<QRadioButton>("LMDRadioButton2")->text(),
             korv::SourceFormat::Xml->defaultDownloadAddress());
    QCOMPARE(world.get<QRadioButton>("LMDRadioButton3")->text(),
             korv::SourceFormat::BibleDatabase->defaultDownloadAddress());
}

void PageOneTest::downloadPageOpensOncePerFormat() {
    PagesWorld world;
    MainWindow& window = world.start();
    auto* label4 = world.get<QLabel>("Label4");
    auto* next = world.get<QAbstractButton>("Button1");

    // The picks in this test run 2, 1, 2, 3, 1. Only the first pick of each format opens its page,
    // so the addresses come out as XML, Unbound and bible database: three pages for five picks.
    world.chooseFormat(2);
    QCOMPARE(window.folderPage().chosenFormat(), korv::SourceFormat::Xml);
    QCOMPARE(world.user.webAddresses,
             QStringList{korv::SourceFormat::Xml->defaultDownloadAddress()});
    QCOMPARE(label4->text(), window.context().texts.TxtExpectedFilesXml);
    QVERIFY(next->isEnabled());

    world.chooseFormat(1);
    QCOMPARE(window.folderPage().chosenFormat(), korv::SourceFormat::Unbound);
    // The buttons exclude each other: picking one clears the one before.
    QVERIFY(!world.get<QRadioButton>("LMDRadioButton2")->isChecked());
    QCOMPARE(label4->text(), window.context().texts.TxtExpectedFilesUnbound);

    world.chooseFormat(2);
    world.chooseFormat(3);
    world.chooseFormat(1);
    // Format 1 had its page opened earlier, yet the label about the expected files follows this
    // pick too. Only the web page is held back on a repeat.
    QCOMPARE(label4->text(), window.context().texts.TxtExpectedFilesUnbound);
    QCOMPARE(world.user.webAddresses,
             (QStringList{korv::SourceFormat::Xml->defaultDownloadAddress(),
                          korv::SourceFormat::Unbound->defaultDownloadAddress(),
                          korv::SourceFormat::BibleDatabase->defaultDownloadAddress()}));
    // Of the six flags the first three are now set, one for each format picked, and the others
    // stay clear.
    QCOMPARE(window.folderPage().downloadPageOpened(),
             (std::vector<bool>{true, true, true, false, false, false}));
    QVERIFY(next->isEnabled());
}

void PageOneTest::labelSelectsItsFormat_data() {
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<korv::SourceFormat>("format");
    QTest::addColumn<QString>("address");
    // The row names are the English texts of the labels, while the first column holds the object
    // names by which the widgets are found.
    QTest::newRow("Unbound format:") << "Label2"_ba << korv::SourceFormat::Unbound
                                     << korv::SourceFormat::Unbound->defaultDownloadAddress();
    QTest::newRow("XML format:") << "Label23"_ba << korv::SourceFormat::Xml
                                 << korv::SourceFormat::Xml->defaultDownloadAddress();
    QTest::newRow("Bible database format:")
        << "Label24"_ba << korv::SourceFormat::BibleDatabase
        << korv::SourceFormat::BibleDatabase->defaultDownloadAddress();
}

void PageOneTest::labelSelectsItsFormat() {
    QFETCH(QByteArray, label);
    QFETCH(korv::SourceFormat, format);
    QFETCH(QString, address);
    PagesWorld world;
    MainWindow& window = world.start();
    // Clicking the label has the full effect of its button: the format is chosen, the download
    // page opens and Next becomes available.
    world.clickWidget(label.constData());
    QCOMPARE(window.folderPage().chosenFormat(), format);
    QCOMPARE(world.user.webAddresses, QStringList{address});
    QVERIFY(world.get<QAbstractButton>("Button1")->isEnabled());
}

void PageOneTest::labelOfTheSelectedFormatChangesNothing() {
    PagesWorld world;
    MainWindow& window = world.start();
    // Going 2, 1, 2 leaves XML chosen with its download page already opened. A click that wrongly
    // ran the handler again would therefore open no page, and the count of addresses alone could
    // not show it.
    world.chooseFormat(2);
    world.chooseFormat(1);
    world.chooseFormat(2);
    const int opened = int(world.user.webAddresses.size());
    // Something else in Label4 shows whether the handler ran again.
    auto* label4 = world.get<QLabel>("Label4");
    label4->setText(u"unchanged"_s);
    world.clickWidget("Label23");
    QCOMPARE(window.folderPage().chosenFormat(), korv::SourceFormat::Xml);
    QCOMPARE(label4->text(), u"unchanged"_s);
    QCOMPARE(world.user.webAddresses.size(), opened);
}

void PageOneTest::settingWithAnotherAddress_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("opened");
    // The '&' in this address is there for the caption, where it needs special care, as well as
    // for the address opened.
    QTest::newRow("https address")
        << "https://example.org/bibles?a=1&b=2"_ba << u"https://example.org/bibles?a=1&b=2"_s;
    QTest::newRow("http address") << "http://example.org/x"_ba << u"http://example.org/x"_s;
    // Only http and https addresses are taken from the settings. Anything else, such as a file
    // address or a name without a scheme, falls back to the format's default.
    QTest::newRow("a program, not an address")
        << "file:///bin/sh"_ba << korv::SourceFormat::Xml->defaultDownloadAddress();
    QTest::newRow("no scheme") << "example.org/x"_ba
                               << korv::SourceFormat::Xml->defaultDownloadAddress();
}

// The caption shows exactly the address opened, '&' included.
void PageOneTest::settingWithAnotherAddress() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, opened);
    PagesWorld world;
    // The settings are handed to start() as the text of the settings file, so the stored address
    // is there before the buttons get their captions.
    world.start("[Settings]\r\nTaal=UK\r\n[Downloads]\r\nXml=" + stored + "\r\n");
    auto* button = world.get<QRadioButton>("LMDRadioButton2");
    QString shown = button->text();
    // Qt takes a single '&' in a button's text as the mark of a shortcut key and shows "&&" as one
    // '&'. Undoing the doubling gives what a user reads.
    QCOMPARE(shown.replace(u"&&"_s, u"&"_s), opened);
    world.chooseFormat(2);
    QCOMPARE(world.user.webAddresses, QStringList{opened});
}

void PageOneTest::hoverLook_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("labelFollows");
    QTest::newRow("Unbound") << 1 << false;
    QTest::newRow("XML") << 2 << false;
    // Only the third button takes its label along when hovered; the other two change colour alone.
    QTest::newRow("Bible database") << 3 << true;
}

void PageOneTest::hoverLook() {
    QFETCH(int, number);
    QFETCH(bool, labelFollows);
    PagesWorld world;
    world.start();
    const QByteArray name = "LMDRadioButton" + QByteArray::number(number);
    auto* button = world.get<QRadioButton>(name.constData());
    const QColor purple(128, 0, 128), blue(0, 0, 255);
    const QLabel* labels[] = {world.get<QLabel>("Label2"), world.get<QLabel>("Label23"),
                              world.get<QLabel>("Label24")};

    // The resting look is checked first, so that the change after the mouse moves can only come
    // from the hover.
    QVERIFY(button->font().bold());
    QVERIFY(!button->font().underline());
    QCOMPARE(button->palette().color(QPalette::WindowText), purple);

    QTest::mouseMove(button, button->rect().center());
    // The underline is waited for because the enter event reaches the button through the event
    // loop. Once it is there the colours can be compared directly.
    QTRY_VERIFY(button->font().underline());
    QVERIFY(button->font().bold());
    QCOMPARE(button->palette().color(QPalette::WindowText), blue);
    for (int i = 0; i < 3; ++i) {
        // Index 2 is Label24, the label beside the third button. In the other rows all three
        // labels must stay purple.
        const bool follows = labelFollows && i == 2;
        QCOMPARE(labels[i]->palette().color(QPalette::WindowText), follows ? blue : purple);
    }

    // The pointer goes to the bottom left corner of the window, away from the button, to bring
    // about the leave event that restores the resting look.
    QTest::mouseMove(world.window.get(), QPoint(2, world.window->height() - 2));
    QTRY_VERIFY(!button->font().underline());
    QVERIFY(button->font().bold());
    QCOMPARE(button->palette().color(QPalette::WindowText), purple);
    for (const QLabel* label : labels) {
        QCOMPARE(label->palette().color(QPalette::WindowText), purple);
        QVERIFY(label->font().bold());
    }
}

void PageOneTest::browserSetsTheFolderAndLists() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"kjv"_s, {u"unbound/book_names.txt"_s});
    world.user.folderAnswer = folder;
    world.click("Button3");
    // With no folder chosen before, the browser opens on "utils" in the data folder.
    QCOMPARE(world.user.folderRequests, QStringList{world.dataFolder() + u"utils"_s});
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(), folder);
    // Browsing fills this list at once, before Next is pressed; a folder that is only typed does
    // not.
    QVERIFY(PagesWorld::entries(world.get<QListWidget>("ListBox3")).contains(u"book_names.txt"_s));
    QCOMPARE(world.get<QLabel>("Label8")->text(),
             window.context().texts.TxtAvailableFilesIn + folder);
}

void PageOneTest::browserMakesUtilsOnlyInADataFolder_data() {
    QTest::addColumn<QString>("dataFolder"); // under the world; "host" is a whole installation
    QTest::addColumn<bool>("made");
    // Only this row points at a folder laid out as an installation. The others each fail in their
    // own way: missing, a file, without the expected sub-folders, or reached through "..".
    QTest::newRow("the installation") << u"host"_s << true;
    QTest::newRow("a missing folder") << u"outside/missing/deep"_s << false;
    QTest::newRow("a file") << u"outside/a file"_s << false;
    QTest::newRow("a folder without Admin/Database or HolyBibles") << u"outside"_s << false;
    QTest::newRow("a path that climbs") << u"start/../outside/missing"_s << false;
}

// The default folder utils is made when the browser needs it, and only inside a data folder;
// the start makes nothing at all, wherever the data folder points.
void PageOneTest::browserMakesUtilsOnlyInADataFolder() {
    QFETCH(QString, dataFolder);
    QFETCH(bool, made);
    PagesWorld world;
    // The world comes with a utils folder, so it is removed first; otherwise the first row could
    // not show that the browser makes it.
    QVERIFY(QDir(world.utils()).removeRecursively());
    QVERIFY(QDir().mkpath(world.path(u"outside"_s)));
    PagesWorld::touch(world.path(u"outside/a file"_s), "not a folder");
    // The registry value must be set before start(), since the window is to run with this data
    // folder from the beginning.
    world.registry.value = world.path(dataFolder) + QDir::separator();
    // Lists every path under the world, hidden ones included, so that two snapshots differ if
    // anything was made or removed. Sorting is needed because the iterator promises no order.
    const auto tree = [&] {
        QStringList seen;
        QDirIterator it(world.temp.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            seen << it.next();
        // the settings file is the program's (the iterator spells paths with "/")
        seen.removeAll(QDir::fromNativeSeparators(world.executablePath() + u".INI"_s));
        seen.sort();
        return seen;
    };
    QStringList before = tree();
    world.start();
    // Starting the window may add nothing, in the rows with a missing or unsuitable data folder as
    // well as in the good one.
    QCOMPARE(tree(), before);
    // The user cancels, which shows that utils is made before the browser opens and does not
    // depend on a folder being picked.
    world.user.folderAnswer.reset(); // cancelled
    world.click("Button3");
    if (made) {
        // In the good row utils is the one path expected on top of the earlier snapshot. It is
        // brought to "/" because that is how the iterator spells paths.
        before << QDir::fromNativeSeparators(world.utils());
        before.sort();
    }
    QCOMPARE(tree(), before);
    QCOMPARE(QFileInfo(world.path(dataFolder) + u"/utils"_s).isDir(), made);
    // A data folder in which utils may not be made is passed over quietly; the user gets no error
    // for it.
    QVERIFY(world.user.errors.isEmpty());
}

void PageOneTest::cancelledBrowserKeepsTheFolder() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"bibles"_s, {u"unbound/book_names.txt"_s});
    world.user.folderAnswer = folder;
    world.click("Button3");
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(), folder);

    // The browser opens on the folder shown; cancelling it keeps that folder.
    world.user.folderAnswer.reset();
    world.click("Button3");
    // The requests add up over the test, so the last one belongs to the click just made.
    QCOMPARE(world.user.folderRequests.last(), folder);
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(), folder);
    QVERIFY(PagesWorld::entries(world.get<QListWidget>("ListBox3")).contains(u"book_names.txt"_s));
    QCOMPARE(world.get<QLabel>("Label8")->text(),
             window.context().texts.TxtAvailableFilesIn + folder);

    // A folder shown that has gone: the browser opens on the default folder.
    QVERIFY(QDir(folder).removeRecursively());
    world.click("Button3");
    QCOMPARE(world.user.folderRequests.last(), world.dataFolder() + u"utils"_s);
    // The field keeps the path of the vanished folder even though the browser opened elsewhere,
    // because cancelling changes nothing on the page.
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(), folder);
    QCOMPARE(world.user.folderTitles.last(), u"Choose the folder you extracted the bible to"_s);
}

void PageOneTest::typedFolderIsUsedWithoutBrowse() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"typed"_s, {u"bibledb/b_tiny.txt"_s});
    // The list and its label are noted before typing, so the test can show that typing leaves both
    // as they were. They follow the browser, not the field.
    const QStringList listedBefore = PagesWorld::entries(world.get<QListWidget>("ListBox3"));
    const QString label8Before = world.get<QLabel>("Label8")->text();

    world.chooseFormat(3);
    world.typeInto("Edit1", folder);
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(), folder);
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox3")), listedBefore);
    QCOMPARE(world.get<QLabel>("Label8")->text(), label8Before);

    // Next reads the field as it stands, so the typed folder is checked and used although the list
    // on page 1 never showed it.
    world.click("Button1");
    QVERIFY(world.user.messages.isEmpty());
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox4")), QStringList{u"b_tiny.txt"_s});
    // For a bible database the files are listed on arrival at page 2, and this flag records that
    // it was done.
    QVERIFY(window.bookNamesPage().bibleDbFilesListed());
}

// Enter in the folder field presses Next: the typed folder is checked and page 2 shown; with
// no format chosen yet (Next disabled) it does nothing.
void PageOneTest::enterInTheFolderFieldActsAsNext() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"typed"_s, {u"bibledb/b_tiny.txt"_s});
    world.typeInto("Edit1", folder);
    // Next is still disabled here, so Enter must neither change the page nor bring up the refusal.
    QTest::keyClick(world.get<QLineEdit>("Edit1"), Qt::Key_Return);
    QCOMPARE(world.currentPage(), 0);
    QVERIFY(world.user.messages.isEmpty());

    world.chooseFormat(3);
    world.typeInto("Edit1", world.path(u"sources/gone"_s));
    // Key_Enter is the key on the number pad and Key_Return the one on the main keyboard. Both
    // have to work as Next, so each is used once with a format chosen.
    QTest::keyClick(world.get<QLineEdit>("Edit1"), Qt::Key_Enter);
    QCOMPARE(world.currentPage(), 0);
    QCOMPARE(world.user.messages.size(), 1); // the refusal, once

    world.typeInto("Edit1", folder);
    QTest::keyClick(world.get<QLineEdit>("Edit1"), Qt::Key_Return);
    QCOMPARE(world.currentPage(), 1);
    // The count still stands at the one refusal from before, so this press went through without a
    // message.
    QCOMPARE(world.user.messages.size(), 1);
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox4")), QStringList{u"b_tiny.txt"_s});
    QVERIFY(window.bookNamesPage().bibleDbFilesListed());
}

void PageOneTest::theSubFolderIsNamedInEachLanguage_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("English") << "UK"_ba
                             << u"The folder \"Unbound KJV\" holds an Unbound bible: choose that "
                                "folder."_s;
    QTest::newRow("Dutch") << "NL"_ba
                           << u"De map \"Unbound KJV\" bevat een Unbound-bijbel: kies die map."_s;
    // The umlauts are written as escapes, which keeps the expected text independent of how this
    // source file is encoded. Each escape takes exactly four digits, so the letters after it are
    // not swallowed.
    QTest::newRow("German") << "DE"_ba
                            << u"Der Ordner \"Unbound KJV\" enth\u00E4lt eine Unbound-Bibel: "
                               "w\u00E4hlen Sie diesen Ordner."_s;
}

// The demo's utils folder holds no bible itself, but its sub-folder "Unbound KJV" does.
void PageOneTest::theSubFolderIsNamedInEachLanguage() {
    QFETCH(QByteArray, code);
    QFETCH(QString, sentence);
    PagesWorld world;
    world.start("[Settings]\r\nTaal=" + code + "\r\n");
    // The sub-folder is made before the two files are put into it. Both are needed for it to count
    // as an Unbound bible.
    QDir(world.utils()).mkpath(u"Unbound KJV"_s);
    PagesWorld::touch(QDir(world.utils()).filePath(u"Unbound KJV/book_names.txt"_s));
    PagesWorld::touch(QDir(world.utils()).filePath(u"Unbound KJV/kjv_utf8.txt"_s));
    world.chooseFormat(1);
    // No folder is typed or browsed to, so Next checks the default folder, utils itself.
    world.click("Button1");
    QCOMPARE(world.currentPage(), 0);
    QCOMPARE(world.user.messages.size(), 1);
    const QStringList paragraphs = world.user.messages[0].split(u"\n\n"_s);
    // The first paragraph is the general instruction and the second says what is wrong. The hint
    // about the sub-folder belongs to the second, after the sentence about the missing file, hence
    // the space before it in the comparison.
    QCOMPARE(paragraphs.size(), 2);
    QVERIFY2(paragraphs[1].endsWith(u' ' + sentence), qPrintable(paragraphs[1]));
}

void PageOneTest::nextChecksTheChosenFormat_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("lacking"); // the refusal's second paragraph, %1 the folder
    const QStringList none;
    // When both Unbound files are missing this is the sentence shown: the names file is looked for
    // first, as the row with the bible in a sub-folder expects.
    const QString noBookNames = u"The folder \"%1\" holds no file book_names.txt."_s;
    const QString noXml = u"The folder \"%1\" holds no file named *.xml."_s;
    const QString noBibleDb = u"The folder \"%1\" holds no file named b_*.txt."_s;
    // book_names.txt alone is what page 2 writes into any folder it loads: no Unbound bible
    const QString noVerseFile = u"The folder \"%1\" holds no file named *utf8.txt."_s;
    QTest::newRow("Unbound, book_names.txt only")
        << 1 << QStringList{u"book_names.txt"_s} << none << false << none << noVerseFile;
    QTest::newRow("Unbound, verse file only")
        << 1 << QStringList{u"kjv_utf8.txt"_s} << none << false << none << noBookNames;
    // A folder does not count as book_names.txt, whereas in the XML format a folder with a fitting
    // name does pass, as a later row shows.
    QTest::newRow("Unbound, book_names.txt is a folder")
        << 1 << none << QStringList{u"book_names.txt"_s} << false << none << noBookNames;
    QTest::newRow("Unbound, verse file and names")
        << 1 << QStringList{u"book_names.txt"_s, u"kjv_utf8.txt"_s} << none << true
        << QStringList{u"kjv_utf8.txt"_s} << QString();
    // a third paragraph says what the folder holds instead
    QTest::newRow("XML, bible database file only")
        << 2 << QStringList{u"b_kjv.txt"_s} << none << false << none
        << noXml + u"\n\nThis folder holds a bible database file (b_kjv.txt): choose Bible "
                   "database format."_s;
    QTest::newRow("XML, a folder named .xml") << 2 << none << QStringList{u"modules.xml"_s} << true
                                              << QStringList{u"modules.xml"_s} << QString();
    // The pattern b_*.txt is matched without regard to capitals, and the name is listed as it is
    // spelled on disk.
    QTest::newRow("bible database, capitals") << 3 << QStringList{u"B_GEN.TXT"_s} << none << true
                                              << QStringList{u"B_GEN.TXT"_s} << QString();
    // The reverse of the mix-up above, but here no third paragraph with a hint is expected. Each
    // file in this table gets the same line of verse text, so kjv.xml is XML by name only.
    QTest::newRow("bible database, XML only")
        << 3 << QStringList{u"kjv.xml"_s} << none << false << none << noBibleDb;
    QTest::newRow("empty folder") << 3 << none << none << false << none << noBibleDb;
    // The test looks for this row by its name, so a new name has to be changed there as well.
    QTest::newRow("no such folder")
        << 2 << none << none << false << none << u"The folder \"%1\" does not exist."_s;
    // a download unpacked into a folder of its own: the refusal names that folder
    QTest::newRow("Unbound, a sub-folder holds the bible")
        << 1 << QStringList{u"Unbound KJV/book_names.txt"_s, u"Unbound KJV/kjv_utf8.txt"_s}
        << QStringList{u"Other"_s} << false << none
        << noBookNames + u" The folder \"Unbound KJV\" holds an Unbound bible: choose that "
                         "folder."_s;
    // The sub-folder named is the first by name, not by the order in which they are made: Bibles
    // comes before zefania. Empty holds only a text file and does not count for XML.
    QTest::newRow("XML, the first of two sub-folders that hold one")
        << 2 << QStringList{u"zefania/kjv.xml"_s, u"Bibles/luther.xml"_s, u"Empty/b_x.txt"_s}
        << none << false << none
        << noXml + u" The folder \"Bibles\" holds an XML bible: choose that folder."_s;
    // Only folders directly below are searched. A bible two levels down brings no hint, just the
    // sentence about the missing file.
    QTest::newRow("bible database, only deeper down")
        << 3 << QStringList{u"outer/inner/b_gen.txt"_s} << none << false << none << noBibleDb;
}

void PageOneTest::nextChecksTheChosenFormat() {
    QFETCH(int, format);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(bool, passes);
    QFETCH(QStringList, listed);
    QFETCH(QString, lacking);
    PagesWorld world;
    MainWindow& window = world.start();
    QString folder = world.sourceFolder(u"check"_s);
    // This row needs a path that was never made, so the folder just created is left aside.
    if (QByteArray(QTest::currentDataTag()) == "no such folder")
        folder = world.path(u"sources/gone"_s);
    for (const QString& file : files) {
        // For a file without a folder part path() gives ".", which exists already, so the same
        // line serves plain names and names inside a sub-folder.
        QDir(folder).mkpath(QFileInfo(file).path());
        PagesWorld::touch(QDir(folder).filePath(file), "1\t1\t1\t1\tIn the beginning.\r\n");
    }
    for (const QString& sub : folders)
        QDir(folder).mkpath(sub);

    world.passPageOne(format, folder);
    if (!passes) {
        // What is wrong comes as a second paragraph of the same message.
        QCOMPARE(world.user.messages, QStringList{window.context().texts.MsgFollowInstructions +
                                                  u"\n\n"_s + lacking.arg(folder)});
        QCOMPARE(world.currentPage(), 0);
        // A refused folder leaves the tab of page 2 hidden, so it cannot be reached by clicking
        // past the check.
        QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(1));
        return;
    }
    QVERIFY(world.user.messages.isEmpty());
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(world.get<QTabWidget>("PageControl1")->isTabVisible(1));
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox4")), listed);
    // Page 2's book lists are filled for every format.
    QVERIFY(world.get<QListWidget>("ListBox2")->count() > 0);
    // The two book lists belong together entry by entry, so their lengths must agree whichever
    // format was chosen.
    QCOMPARE(world.get<QListWidget>("ListBox1")->count(),
             world.get<QListWidget>("ListBox2")->count());
    // Read, not written: the book-name files are written when the run starts.
    QVERIFY(!QFile::exists(world.holyBibles(u"UserBooknames.txt"_s)));
    // The file may be there only if the row put it there itself; going to page 2 must not create
    // one in the source folder.
    QCOMPARE(QFile::exists(QDir(folder).filePath(u"book_names.txt"_s)),
             files.contains(u"book_names.txt"_s));
}

// Page 2 is shown with what was loaded; its file list offers nothing, not even what an
// earlier press had listed.
void PageOneTest::bookNamesThatCannotBeLoadedStopNext() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s});
    // A first pass that succeeds fills the file list, so that the failing pass later has an old
    // entry to clear.
    world.passPageOne(3, folder);
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox4")), QStringList{u"b_tiny.txt"_s});

    // UserBooknames.txt turned into something that cannot be read
    QVERIFY(QDir().mkpath(world.holyBibles(u"UserBooknames.txt"_s)) &&
            QDir().rmdir(world.holyBibles(u"UserBooknames.txt"_s)));
    // Making and removing a folder of this name leaves the folders above it in place, so that the
    // file can now be created there.
    QFile blocker(world.holyBibles(u"UserBooknames.txt"_s));
    // 2 << 20 is 2,097,152 bytes, twice the limit, so the load is refused for its size whatever
    // the content.
    QVERIFY(blocker.open(QIODevice::WriteOnly) &&
            blocker.write(QByteArray(2 << 20, 'x')) == (2 << 20)); // over the 1 MiB of a list
    blocker.close();
    world.clickTab(0);
    // Pressing Next on page 1 again loads the book names anew, which is where the oversized file
    // is met.
    world.click("Button1");
    QCOMPARE(world.user.errors.size(), 1);
    QVERIFY2(world.user.errors.first().contains(u"UserBooknames.txt"_s),
             qPrintable(world.user.errors.first()));
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(world.get<QListWidget>("ListBox2")->count(), 86);
    // The available books are still shown, but the list that depends on the loaded names is empty.
    QCOMPARE(world.get<QListWidget>("ListBox1")->count(), 0);
    QCOMPARE(world.get<QListWidget>("ListBox4")->count(), 0);
    QVERIFY(!window.bookNamesPage().bibleDbFilesListed());

    // With no bible file listed, Next on page 2 has nothing to go on with and the page stays.
    world.click("Button2");
    QCOMPARE(world.currentPage(), 1);
}

void PageOneTest::nextAfterAFailedLoadSaysWhy_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fixture");
    // There is no row for Unbound: the trick used below, a folder named book_names.txt, would
    // already be refused on page 1 for that format.
    QTest::newRow("XML") << 2 << u"xml/first.xml"_s;
    QTest::newRow("bible database") << 3 << u"bibledb/b_tiny.txt"_s;
}

// After book names that cannot be read, page 2 lists no bible file: "Next" stays and says
// what is missing instead of doing nothing, and does not save the half-loaded lists.
void PageOneTest::nextAfterAFailedLoadSaysWhy() {
    QFETCH(int, format);
    QFETCH(QString, fixture);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"source"_s, {fixture});
    world.passPageOne(format, folder);
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(world.user.errors.isEmpty());

    // names saved by an earlier import
    const QString userNames = world.holyBibles(u"UserBooknames.txt"_s);
    // Written only after the first pass, so that pass loads without these names. The content is
    // read back at once to have the exact bytes for the comparison at the end.
    PagesWorld::touch(userNames, "01O\tErstes Buch Mose\r\n");
    const QByteArray savedNames = PagesWorld::contents(userNames);

    // A folder where the book list should be cannot be read.
    const QString bookNames = QDir(folder).filePath(u"book_names.txt"_s);
    QVERIFY(!QFile::exists(bookNames)); // page 1 wrote none
    // mkdir fails if the name is taken, which is why the line before makes sure that no such file
    // exists.
    QVERIFY(QDir().mkdir(bookNames));
    world.clickTab(0);
    world.click("Button1");
    // The failed load is reported once, and page 2 is still shown, with an empty file list.
    QCOMPARE(world.user.errors.size(), 1);
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(world.get<QListWidget>("ListBox4")->count(), 0);

    // Cleared so that the comparison below sees only what the next click says.
    world.user.messages.clear();
    world.click("Button2");
    QCOMPARE(world.currentPage(), 1);
    // The message asks for a bible to be selected, as that is what page 2 now lacks; the failed
    // load was reported before.
    QCOMPARE(world.user.messages, QStringList{window.context().texts.MsgSelectBible});
    // The lists shown are not the user's names: the names saved earlier are kept.
    QCOMPARE(PagesWorld::contents(userNames), savedNames);
}

QTEST_MAIN(PageOneTest)
#include "PageOneTest.moc"
