// Whole imports through the four pages, as a user makes them: the visible state of each page
// and the rows of the database that results; page 3's check; a run closed while it goes on;
// a run that fails.
#include "PagesWorld.h"

#include "sources/BookNames.h"

#include "conversion/ConvertBible.h"
#include "tests/RawFileNames.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QStringList verseTexts = {
    u"In the beginning God created the heaven and the earth."_s,
    u"And the earth was without form, and void."_s,
    u"Thus the heavens and the earth were finished."_s,
    u"Now these are the names of the children of Israel."_s,
};

QStringList expectedVerseRows(const QString& lineEnd) {
    return {u"1/1/1="_s + verseTexts[0] + lineEnd, u"1/1/2="_s + verseTexts[1] + lineEnd,
            u"1/2/1="_s + verseTexts[2] + lineEnd, u"2/1/1="_s + verseTexts[3] + lineEnd};
}

QStringList verseRows(const TargetRows& target) {
    QStringList verses;
    for (const QString& row : target.rows)
        if (!row.startsWith(u"0/"_s))
            verses << row;
    return verses;
}

// A bible database file of many verses, so that a run lasts long enough to be interrupted.
QByteArray manyVerses(int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i) + "\t1\t" + QByteArray::number(i / 100 + 1) + "\t" +
                QByteArray::number(i % 100 + 1) + "\tAnd it was so.\r\n";
    return text;
}

} // namespace

class WholeImportTest : public QObject {
    Q_OBJECT

private slots:
    void progressBarShowsHowMuchWasRead();
    void wholeImport_data();
    void wholeImport();
    void abbreviationIsRequired_data();
    void abbreviationIsRequired();
    void closingDuringARunCancelsIt_data();
    void closingDuringARunCancelsIt();
    void failedRunReportsAndKeepsPageFour();
    void failedSecondRunDoesNotShowTheFirstRunsTexts();
    void closeButtonClosesTheWindow();
    void runConvertsWhatPageTwoConfirmed();
    void savedNamesSurviveAnXmlImport();
    void newTestamentStandsOnItsOwnRows();
    void fileNameNotInUtf8();
    void emptyRightsStoreTheTitleAlone();
    void templateBesideTheProgramFirst_data();
    void templateBesideTheProgramFirst();
};

void WholeImportTest::wholeImport_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("fixtures");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("bibleKey");
    QTest::addColumn<QString>("proposedAbbreviation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<int>("bookNameRows");
    QTest::addColumn<bool>("duplicates");
    QTest::newRow("Unbound") << 1
                             << QStringList{u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s}
                             << u"tiny_utf8.txt"_s << u"tiny"_s << u"ENG"_s
                             << u"Tiny Unbound Bible"_s << u"\r\n"_s << 3 << true;
    QTest::newRow("XML") << 2 << QStringList{u"xml/first.xml"_s} << u"first.xml"_s << u"first"_s
                         << u"FB"_s << u"First Bible"_s << u"\r\n"_s << 2 << false;
    QTest::newRow("bible database")
        << 3 << QStringList{u"bibledb/b_tiny.txt"_s} << u"b_tiny.txt"_s << u"b_tiny"_s << QString()
        << u"b_tiny.txt"_s << QString() << 86 << false;
    // the same four verses with what each format leaves out or keeps as text around them
    QTest::newRow("OSIS") << 4 << QStringList{u"osis/first.osis.xml"_s} << u"first.osis.xml"_s
                          << u"first.osis"_s << u"FO"_s << u"First OSIS Bible"_s << u"\r\n"_s << 2
                          << false;
    QTest::newRow("USFX") << 5 << QStringList{u"usfx/first.usfx.xml"_s} << u"first.usfx.xml"_s
                          << u"first.usfx"_s << QString() << u"first.usfx"_s << u"\r\n"_s << 2
                          << false;
    // a folder of book files is the bible, listed under the folder's name
    QTest::newRow("USFM") << 6 << QStringList{u"usfm/01-GEN.usfm"_s, u"usfm/02-EXO.usfm"_s}
                          << u"bible"_s << u"bible"_s << u"FUB"_s << u"First USFM Bible"_s
                          << u"\r\n"_s << 2 << false;
}

void WholeImportTest::wholeImport() {
    QFETCH(int, format);
    QFETCH(QStringList, fixtures);
    QFETCH(QString, file);
    QFETCH(QString, bibleKey);
    QFETCH(QString, proposedAbbreviation);
    QFETCH(QString, title);
    QFETCH(QString, lineEnd);
    QFETCH(int, bookNameRows);
    QFETCH(bool, duplicates);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"bible"_s, fixtures);
    auto* pages = world.get<QTabWidget>("PageControl1");

    // Page 1.
    QCOMPARE(world.currentPage(), 0);
    QVERIFY(!pages->isTabVisible(1));
    QVERIFY(!world.get<QAbstractButton>("Button1")->isEnabled());
    world.chooseFormat(format);
    QVERIFY(world.get<QAbstractButton>("Button1")->isEnabled());
    world.user.folderAnswer = folder;
    world.click("Button3");
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(), folder);
    // the folder's files: the bible file, or a book file of a folder that is the bible
    QVERIFY(PagesWorld::entries(world.get<QListWidget>("ListBox3"))
                .contains(QFileInfo(fixtures.last()).fileName()));
    world.click("Button1");

    // Page 2.
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(!pages->isTabVisible(2));
    auto* files = world.get<QListWidget>("ListBox4");
    QCOMPARE(PagesWorld::entries(files), QStringList{file});
    if (format == 1) {
        QCOMPARE(PagesWorld::selectedRow(files), -1);
        world.clickEntry("ListBox4", 0);
    } else {
        QCOMPARE(PagesWorld::selectedRow(files), 0);
        QCOMPARE(world.get<QLineEdit>("BibleName")->text(), title);
    }
    auto* right = world.get<QListWidget>("ListBox1");
    QVERIFY(right->count() >= 2);
    const QString secondName = right->item(1)->text();
    world.clickEntry("ListBox1", 0);
    QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Beresjiet"_s);
    QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Return);
    QCOMPARE(right->item(0)->text(), u"Beresjiet"_s);
    world.click("Button2");

    // Page 3.
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(window.confirmPage().bibleKey(), bibleKey);
    QCOMPARE(world.get<QLineEdit>("BoekAfko")->text(), proposedAbbreviation);
    if (proposedAbbreviation.isEmpty())
        world.typeInto("BoekAfko", u"TB"_s);
    const QString abbreviation = world.get<QLineEdit>("BoekAfko")->text();
    const QString language = world.get<QLineEdit>("Taalkeus")->text();
    world.typeInto("Edit2", u"Free to share"_s);
    world.click("Button4");

    // Page 4.
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.user.messages.isEmpty());
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(!window.runPage().runInProgress());
    QVERIFY(!world.get<QFrame>("LMDSimplePanel1")->isVisible());
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    // What the run wrote, and with left-out verses how many and where the log is.
    QVERIFY(world.get<QLabel>("Label22")->isVisible());
    const QString logShown =
        QDir::toNativeSeparators(QDir(folder).filePath(u"BibleConversion "_s + title + u".log"_s));
    const qsizetype leftOut = PagesWorld::contents(logShown).count("Duplicate verse found: ");
    QCOMPARE(leftOut > 0, duplicates);
    QString outcome = u"4 verses were written to %1."_s.arg(
        QDir::toNativeSeparators(world.holyBibles(bibleKey + u".mdb"_s)));
    if (leftOut == 1)
        outcome += u"\n1 verse was left out because it was given twice; the log %1 names it."_s.arg(
            logShown);
    else if (leftOut > 1)
        outcome += u"\n%1 verses were left out because they were given twice; the log %2 lists "
                   "them."_s.arg(QString::number(leftOut), logShown);
    QCOMPARE(world.get<QLabel>("Label22")->text(), outcome);
    // The panel holds the last verse written: book 2, chapter 1, verse 1.
    QCOMPARE(world.get<QLabel>("Label17")->text(), secondName);
    QCOMPARE(world.get<QLabel>("Label18")->text(), u"   1"_s);
    QCOMPARE(world.get<QLabel>("Label19")->text(), u"   1"_s);
    QCOMPARE(world.get<QPlainTextEdit>("tekst")->toPlainText(), verseTexts[3]);
    for (int page = 0; page < 4; ++page)
        QVERIFY(pages->isTabEnabled(page));
    QVERIFY(world.get<QAbstractButton>("Button4")->isEnabled());

    // The database.
    const QString target = world.holyBibles(bibleKey + u".mdb"_s);
    QVERIFY(QFile::exists(target));
    const TargetRows rows(target);
    QCOMPARE(rows.startingWith(u"0/0/0="_s), QStringList{u"0/0/0="_s + bibleKey});
    QCOMPARE(rows.startingWith(u"0/0/1="_s), QStringList{u"0/0/1="_s + abbreviation});
    QCOMPARE(rows.startingWith(u"0/0/2="_s), QStringList{u"0/0/2="_s + language});
    QCOMPARE(rows.startingWith(u"0/0/3="_s),
             QStringList{u"0/0/3="_s + title + u" - Free to share"_s});
    QCOMPARE(rows.startingWith(u"0/0/20="_s), QStringList());
    const QStringList names = rows.startingWith(u"0/10/"_s);
    QCOMPARE(names.size(), bookNameRows);
    QCOMPARE(names.first(), u"0/10/1=Beresjiet"_s);
    QCOMPARE(names.at(1), u"0/10/2="_s + secondName);
    QCOMPARE(verseRows(rows), expectedVerseRows(lineEnd));

    // The log beside the source, and the names kept for the next import.
    const QByteArray log =
        PagesWorld::contents(QDir(folder).filePath(u"BibleConversion "_s + title + u".log"_s));
    QVERIFY(log.startsWith("Error log " + title.toUtf8() + "\r\n\r\n"));
    QCOMPARE(log.contains("Duplicate verse found: "), duplicates);
    QVERIFY(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)).contains("Beresjiet"));
}

void WholeImportTest::abbreviationIsRequired_data() {
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks only") << u"  "_s << false; // blanks are no abbreviation
    QTest::newRow("one letter") << u"K"_s << true;
}

void WholeImportTest::abbreviationIsRequired() {
    QFETCH(QString, abbreviation);
    QFETCH(bool, accepted);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s});
    world.passPageOne(3, folder);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.typeInto("BoekAfko", abbreviation);
    world.typeInto("Taalkeus", QString());
    world.typeInto("Edit2", QString());
    const auto holyBiblesNow = [&] {
        QStringList seen;
        for (const QFileInfo& entry : QDir(world.holyBibles()).entryInfoList(QDir::Files))
            seen << entry.fileName() + u'=' +
                        QString::fromUtf8(PagesWorld::contents(entry.filePath()));
        return seen;
    };
    const QStringList holyBiblesBefore = holyBiblesNow();
    const QStringList sourceBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
    world.click("Button4");

    const QString target = world.holyBibles(u"b_tiny.mdb"_s);
    if (!accepted) {
        // refused before anything was written
        QCOMPARE(holyBiblesNow(), holyBiblesBefore);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), sourceBefore);
        QCOMPARE(world.user.messages, QStringList{window.context().texts.MsgNeedAbbreviation});
        QCOMPARE(world.currentPage(), 2);
        QVERIFY(!world.get<QTabWidget>("PageControl1")->isTabVisible(3));
        QVERIFY(!QFile::exists(target));
        return;
    }
    QVERIFY(world.user.messages.isEmpty());
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 3);
    const TargetRows rows(target);
    QCOMPARE(rows.startingWith(u"0/0/1="_s), QStringList{u"0/0/1="_s + abbreviation});
    QCOMPARE(rows.startingWith(u"0/0/2="_s), QStringList{u"0/0/2="_s});
}

void WholeImportTest::closingDuringARunCancelsIt_data() {
    QTest::addColumn<bool>("byCloseButton");
    QTest::newRow("window closed") << false;
    QTest::newRow("Close button") << true;
}

void WholeImportTest::closingDuringARunCancelsIt() {
    QFETCH(bool, byCloseButton);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"long"_s);
    PagesWorld::touch(QDir(folder).filePath(u"b_long.txt"_s), manyVerses(20000));
    world.passPageOne(3, folder);
    world.click("Button2");
    world.typeInto("BoekAfko", u"LB"_s);

    // What the user sees and can do while the run goes on, then the close.
    bool sawRun = false, tabsLocked = false, nextLocked = false, panelShown = false;
    QTimer::singleShot(0, &window, [&] {
        sawRun = window.runPage().runInProgress();
        auto* pages = world.get<QTabWidget>("PageControl1");
        tabsLocked = !pages->isTabEnabled(0) && !pages->isTabEnabled(1) && !pages->isTabEnabled(2);
        nextLocked = !world.get<QAbstractButton>("Button4")->isEnabled();
        panelShown = world.get<QFrame>("LMDSimplePanel1")->isVisible();
        if (byCloseButton)
            world.click("BitBtn1");
        else
            window.close();
        // the window stays until the run has stopped
        QVERIFY(window.isVisible());
    });
    world.click("Button4");

    QVERIFY(sawRun);
    QVERIFY(tabsLocked);
    QVERIFY(nextLocked);
    QVERIFY(panelShown);
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(!window.runPage().runInProgress());
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    // Nothing of the run landed in HolyBibles: only the user's book names are there.
    QCOMPARE(QDir(world.holyBibles()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"UserBooknames.txt"_s});
    // The close sequence ran: the language was written.
    QVERIFY(PagesWorld::contents(world.executablePath() + u".INI"_s).contains("Taal=UK"));
}

void WholeImportTest::failedRunReportsAndKeepsPageFour() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"bad"_s);
    PagesWorld::touch(QDir(folder).filePath(u"b_bad.txt"_s),
                      "1\t1\t1\t1\tIn the beginning.\r\n2\t1\t1\tx\tAnd the earth.\r\n");
    world.passPageOne(3, folder);
    world.click("Button2");
    world.typeInto("BoekAfko", u"BB"_s);
    world.click("Button4");

    QCOMPARE(world.user.errors.size(), 1);
    QVERIFY2(world.user.errors.first().contains(u"b_bad.txt"_s),
             qPrintable(world.user.errors.first()));
    QVERIFY2(world.user.errors.first().contains(u"line 2"_s),
             qPrintable(world.user.errors.first()));
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(!window.runPage().runInProgress());
    QVERIFY(world.get<QFrame>("LMDSimplePanel1")->isVisible());
    QVERIFY(!world.get<QLabel>("Label20")->isVisible());
    QVERIFY(!world.get<QLabel>("Label22")->isVisible());
    QVERIFY(!QFile::exists(world.holyBibles(u"b_bad.mdb"_s)));
    // The run can be started again from page 3.
    QVERIFY(world.get<QTabWidget>("PageControl1")->isTabEnabled(2));
    QVERIFY(world.get<QAbstractButton>("Button4")->isEnabled());
}

// A second run that fails must not leave page 4 saying the conversion is ready, nor point to
// the log of the run before.
void WholeImportTest::failedSecondRunDoesNotShowTheFirstRunsTexts() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(1, world.sourceFolder(u"unbound"_s, {u"unbound/book_names.txt"_s,
                                                           u"unbound/tiny_utf8.txt"_s}));
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(world.get<QLabel>("Label22")->isVisible()); // the fixture repeats a verse
    // The result at the top, where the panel stood during the run: no empty band above it;
    // the last verse follows below the texts.
    const auto* panel = world.get<QFrame>("LMDSimplePanel1");
    const auto* ready = world.get<QLabel>("Label20");
    const auto* outcome = world.get<QLabel>("Label22");
    const auto* verse = world.get<QWidget>("tekst");
    QCOMPARE(ready->y(), panel->y());
    QVERIFY(outcome->y() > ready->geometry().bottom());
    QVERIFY(verse->y() > outcome->geometry().bottom());

    const QString folder = world.sourceFolder(u"bad"_s);
    PagesWorld::touch(QDir(folder).filePath(u"b_bad.txt"_s),
                      "1\t1\t1\t1\tIn the beginning.\r\n2\t1\t1\tx\tAnd the earth.\r\n");
    world.clickTab(0);
    world.passPageOne(3, folder);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.typeInto("BoekAfko", u"BB"_s);
    world.click("Button4");

    QCOMPARE(world.user.errors.size(), 1);
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(world.get<QFrame>("LMDSimplePanel1")->isVisible());
    QVERIFY(!world.get<QLabel>("Label20")->isVisible());
    QVERIFY(!world.get<QLabel>("Label22")->isVisible());
    // The panel and the verse in their places of the run again, the verse below the panel.
    QVERIFY(verse->y() > panel->geometry().bottom());
    // The failed run had found its title before the bad line: it names the next log.
    QCOMPARE(window.runPage().bibleTitle(), u"b_bad.txt"_s);
}

void WholeImportTest::closeButtonClosesTheWindow() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    world.click("Button2");
    world.typeInto("BoekAfko", u"TB"_s);
    world.click("Button4");
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    world.click("BitBtn1");
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(QFile::exists(world.holyBibles(u"b_tiny.mdb"_s)));
}

// A file clicked on page 2 after its "Next" is what page 3 is entered for next: the step 3
// tab waits for page 2's Next, which confirms the file clicked, and the run converts it.
void WholeImportTest::runConvertsWhatPageTwoConfirmed() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s, u"xml/second.xml"_s}));
    const QStringList files = PagesWorld::entries(world.get<QListWidget>("ListBox4"));
    world.clickEntry("ListBox4", int(files.indexOf(u"second.xml"_s)));
    world.click("Button2");
    QCOMPARE(window.confirmPage().bibleKey(), u"second"_s);

    world.clickTab(1);
    world.clickEntry("ListBox4", int(files.indexOf(u"first.xml"_s)));
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"First Bible"_s);
    world.clickTab(2);
    QCOMPARE(world.currentPage(), 1); // its tab is disabled until Next
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.click("Button4");

    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(!QFile::exists(world.holyBibles(u"second.mdb"_s)));
    const TargetRows rows(world.holyBibles(u"first.mdb"_s));
    QCOMPARE(rows.startingWith(u"0/0/0="_s), QStringList{u"0/0/0=first"_s});
    QCOMPARE(verseRows(rows), expectedVerseRows(u"\r\n"_s));
}

// The user's names are saved under the standard prefixes, whatever the XML bible calls its
// books: a bible with fewer books, with short names or none leaves the other names as they
// were, and the next import reads them whole.
void WholeImportTest::savedNamesSurviveAnXmlImport() {
    PagesWorld world;
    QByteArray saved;
    QStringList names;
    for (int i = 1; i <= 66; ++i) {
        names << u"Boek %1"_s.arg(i);
        saved += QByteArray::number(i).rightJustified(2, '0') + (i <= 39 ? "O\t" : "N\t") +
                 names.last().toUtf8() + "\r\n";
    }
    PagesWorld::touch(world.holyBibles(u"UserBooknames.txt"_s), saved);
    world.start();
    const QString xmlFolder = world.sourceFolder(u"xml"_s);
    PagesWorld::touch(QDir(xmlFolder).filePath(u"short.xml"_s),
                      "<XMLBIBLE><INFORMATION><title>Short</title><identifier>SH</identifier>"
                      "</INFORMATION>"
                      "<BIBLEBOOK bnumber=\"1\"><CHAPTER cnumber=\"1\"><VERS vnumber=\"1\">One"
                      "</VERS></CHAPTER></BIBLEBOOK>"
                      "<BIBLEBOOK bnumber=\"2\" bname=\"Ex\"><CHAPTER cnumber=\"1\">"
                      "<VERS vnumber=\"1\">Two</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>");
    world.passPageOne(2, xmlFolder);
    // The saved file names 66 books: the other 20 of the standard list take their standard
    // names, and are saved with the rest.
    QStringList all = names;
    QByteArray savedAll = saved;
    for (int i = 66; i < 86; ++i) {
        const QString entry = korv::standardBookEntries()[i];
        all << entry.mid(4);
        savedAll += entry.toUtf8() + "\r\n";
    }
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox1")), all);
    // Page 2 says where those names came from.
    auto* notes = world.get<QLabel>("BookListNotes");
    QVERIFY(notes->isVisible());
    QVERIFY2(notes->text().startsWith(u"20 book names were missing from \""_s) &&
                 notes->text().endsWith(u"UserBooknames.txt\": they are taken from the standard "
                                        "list."_s),
             qPrintable(notes->text()));
    world.click("Button2");
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QCOMPARE(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)), savedAll);

    // Next an Unbound bible from another folder: all 66 names come back whole.
    world.clickTab(0);
    world.passPageOne(1, world.sourceFolder(u"unbound"_s, {u"unbound/book_names.txt"_s,
                                                           u"unbound/tiny_utf8.txt"_s}));
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox1")).mid(0, 66), names);
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)), savedAll);
    const TargetRows rows(world.holyBibles(u"tiny.mdb"_s));
    QCOMPARE(rows.startingWith(u"0/10/"_s),
             (QStringList{u"0/10/1=Boek 1"_s, u"0/10/2=Boek 2"_s, u"0/10/3=Boek 3"_s}));
}

// A New Testament: page 2 shows its names beside the user's names of the same books, and the
// run stores, shows and logs each book under its own number.
void WholeImportTest::newTestamentStandsOnItsOwnRows() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"nt"_s);
    PagesWorld::touch(QDir(folder).filePath(u"nt.xml"_s),
                      "<XMLBIBLE><INFORMATION><title>NT</title><identifier>NT</identifier>"
                      "</INFORMATION>"
                      "<BIBLEBOOK bnumber=\"40\" bname=\"Matth\xC3\xA4us\"><CHAPTER cnumber=\"1\">"
                      "<VERS vnumber=\"1\">Buch</VERS></CHAPTER></BIBLEBOOK>"
                      "<BIBLEBOOK bnumber=\"66\" bname=\"Offenbarung\"><CHAPTER cnumber=\"22\">"
                      "<VERS vnumber=\"21\">Amen</VERS><VERS vnumber=\"21\">Amen!</VERS>"
                      "</CHAPTER></BIBLEBOOK></XMLBIBLE>");
    world.passPageOne(2, folder);
    const QStringList left = PagesWorld::entries(world.get<QListWidget>("ListBox2"));
    QStringList expected(66, QString());
    expected[39] = u"Matthäus"_s;
    expected[65] = u"Offenbarung"_s;
    QCOMPARE(left, expected);
    const QStringList right = PagesWorld::entries(world.get<QListWidget>("ListBox1"));
    QCOMPARE(right.at(39), u"Matthew"_s);
    QCOMPARE(right.at(65), u"Revelation"_s);
    world.clickEntry("ListBox2", 39); // the rows stand for the same book
    QCOMPARE(PagesWorld::selectedRow(world.get<QListWidget>("ListBox1")), 39);
    world.click("Button2");
    world.click("Button4");

    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.get<QLabel>("Label17")->text(), u"Revelation"_s);
    QCOMPARE(world.get<QLabel>("Label18")->text(), u"  22"_s);
    QVERIFY(world.get<QLabel>("Label22")->isVisible());
    const TargetRows rows(world.holyBibles(u"nt.mdb"_s));
    QCOMPARE(rows.startingWith(u"0/10/"_s).size(), 66);
    QCOMPARE(rows.startingWith(u"0/10/40="_s), QStringList{u"0/10/40=Matthew"_s});
    QCOMPARE(verseRows(rows), (QStringList{u"40/1/1=Buch\r\n"_s, u"66/22/21=Amen\r\n"_s}));
    QCOMPARE(PagesWorld::contents(QDir(folder).filePath(u"BibleConversion NT.log"_s)),
             QByteArray("Error log NT\r\n\r\nDuplicate verse found: Revelation   22:  21\r\n"));
}

// A downloaded bible whose file name is written in the ANSI code page is listed, shown,
// checked, read and named by the name shown.
void WholeImportTest::fileNameNotInUtf8() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"french"_s);
    const korvtest::RawNamedFile file(
        folder, korvtest::kAnsiBibleName,
        PagesWorld::contents(QStringLiteral(KORV_FIXTURES_DIR "/pages/xml/first.xml")));
    if (!file.written())
        QSKIP("file names are text on this system");
    world.chooseFormat(2);
    world.user.folderAnswer = folder;
    world.click("Button3");
    QVERIFY(PagesWorld::entries(world.get<QListWidget>("ListBox3"))
                .contains(korvtest::kShownBibleName));
    world.click("Button1");
    QVERIFY2(world.user.messages.isEmpty(), qPrintable(world.user.messages.join(u'\n')));
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox4")),
             QStringList{korvtest::kShownBibleName});
    QCOMPARE(world.get<QLineEdit>("BibleName")->text(), u"First Bible"_s);
    world.click("Button2");
    const QString key = u"SF_2009_FRE_LS_(LOUIS SEGOND FRANÇAISE)"_s;
    QCOMPARE(world.window->confirmPage().bibleKey(), key);
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    const TargetRows rows(world.holyBibles(key + u".mdb"_s));
    QCOMPARE(rows.startingWith(u"0/0/0="_s), QStringList{u"0/0/0="_s + key});
    QCOMPARE(verseRows(rows), expectedVerseRows(u"\r\n"_s));
}

// An XML bible that states no rights: page 3's copyright stays empty and the title row holds
// the title alone, without a dangling " - "; a copyright typed on page 3 follows the title.
void WholeImportTest::emptyRightsStoreTheTitleAlone() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"norights"_s);
    PagesWorld::touch(QDir(folder).filePath(u"nr.xml"_s),
                      "<XMLBIBLE><INFORMATION><title>Meister NT</title><identifier>NR</identifier>"
                      "<rights></rights></INFORMATION>"
                      "<BIBLEBOOK bnumber=\"40\" bname=\"Matth\xC3\xA4us\"><CHAPTER cnumber=\"1\">"
                      "<VERS vnumber=\"1\">Buch</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>");
    world.passPageOne(2, folder);
    world.click("Button2");
    QCOMPARE(world.get<QLineEdit>("Edit2")->text(), QString());
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    {
        const TargetRows rows(world.holyBibles(u"nr.mdb"_s));
        QCOMPARE(rows.startingWith(u"0/0/3="_s), QStringList{u"0/0/3=Meister NT"_s});
    }

    world.clickTab(2);
    world.typeInto("Edit2", u"(c) 1920"_s);
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    const TargetRows rows(world.holyBibles(u"nr.mdb"_s));
    QCOMPARE(rows.startingWith(u"0/0/3="_s), QStringList{u"0/0/3=Meister NT - (c) 1920"_s});
}

// The template is looked for beside the program, then in the folder the window was started
// in: a shortcut with another "Start in" converts all the same. With neither, page 1's Next
// says so, naming both, before anything is unpacked or saved.
void WholeImportTest::templateBesideTheProgramFirst_data() {
    QTest::addColumn<bool>("beside");  // structure.mdb beside the program
    QTest::addColumn<bool>("started"); // structure.mdb in the folder started in
    QTest::newRow("beside the program, started elsewhere") << true << false;
    QTest::newRow("in the folder started in") << false << true;
    QTest::newRow("in neither") << false << false;
}

void WholeImportTest::templateBesideTheProgramFirst() {
    QFETCH(bool, beside);
    QFETCH(bool, started);
    PagesWorld world;
    const QString inStart = world.path(u"start/structure.mdb"_s);
    const QString inBin = world.path(u"bin/structure.mdb"_s);
    if (beside)
        QVERIFY(QFile::copy(inStart, inBin));
    if (!started)
        QVERIFY(QFile::remove(inStart));
    world.start();
    const QString folder = world.sourceFolder(u"bibledb"_s, {u"bibledb/b_tiny.txt"_s});
    world.passPageOne(3, folder);
    if (!beside && !started) {
        QCOMPARE(world.user.errors,
                 QStringList{u"The template database structure.mdb is neither beside the "
                             "program (\"%1\") nor in the folder it was started in (\"%2\"), so "
                             "no bible database can be made. Put structure.mdb beside the program "
                             "and start again."_s.arg(inBin, inStart)});
        QCOMPARE(world.currentPage(), 0);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(u"book_names.txt"_s)));
        QVERIFY(!QFileInfo::exists(world.holyBibles(u"UserBooknames.txt"_s)));
        return;
    }
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    world.typeInto("BoekAfko", u"T"_s);
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(QFileInfo(world.holyBibles(u"b_tiny.mdb"_s)).isFile());
}

// Beside the verse being written, a bar says how much of the bible has been read: a run that
// fails half way leaves it there; a run that ends well puts the result in its place.
void WholeImportTest::progressBarShowsHowMuchWasRead() {
    PagesWorld world;
    world.start();
    auto* bar = world.get<QProgressBar>("RunProgress");
    QVERIFY(!bar->isVisible());
    const QString folder = world.sourceFolder(u"bad"_s);
    QByteArray lines;
    for (int verse = 1; verse <= 50; ++verse)
        lines += "1\t1\t1\t" + QByteArray::number(verse) + "\tIn the beginning.\r\n";
    PagesWorld::touch(QDir(folder).filePath(u"b_bad.txt"_s),
                      lines + "2\t1\t1\tx\tAnd.\r\n" + lines);
    world.passPageOne(3, folder);
    world.click("Button2");
    world.typeInto("BoekAfko", u"BB"_s);
    world.click("Button4");
    QCOMPARE(world.user.errors.size(), 1);
    QVERIFY(bar->isVisible());
    QVERIFY2(bar->value() > bar->minimum() && bar->value() < bar->maximum(),
             qPrintable(QString::number(bar->value())));

    world.clickTab(0);
    world.passPageOne(3, world.sourceFolder(u"db"_s, {u"bibledb/b_tiny.txt"_s}));
    world.click("Button2");
    world.typeInto("BoekAfko", u"TB"_s);
    world.click("Button4");
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(!bar->isVisible());
}

QTEST_MAIN(WholeImportTest)
#include "WholeImportTest.moc"
