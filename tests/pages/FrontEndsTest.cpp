// The window and bible-import are two front ends of one import: the same bible, the same
// choices, the same rows.
#include "PagesWorld.h"
#include "tests/support/BibleImportRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Set before main runs, so before QTEST_MAIN makes the application object: what it calls has to
// work without one.
const QString program = korvtest::builtBibleImport();

// A second installation's data folder in the world, for bible-import.
QString secondDataFolder(const PagesWorld& world) {
    // mkpath makes host2 and HolyBibles in one go. With a folder of its own, bible-import cannot
    // overwrite the bible and UserBooknames.txt that the window wrote and that are compared with
    // its own.
    QDir(world.temp.path()).mkpath(u"host2/HolyBibles"_s);
    return world.path(u"host2"_s);
}

} // namespace

// Each data row does one import twice, first through the window and then through bible-import, and
// compares the two results.
class FrontEndsTest : public QObject {
    Q_OBJECT

private slots:
    void sameRows_data();
    void sameRows();
    void sameWordsAfterAFailure_data();
    void sameWordsAfterAFailure();
};

void FrontEndsTest::sameRows_data() {
    // The format's number from 1, as page 1 takes it; formatOption is the same format by its
    // bible-import name, so the two must agree in each row.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("formatOption");
    QTest::addColumn<QStringList>("fixtures");
    QTest::addColumn<QString>("file");
    // The name of the .mdb both front ends write. It is not always the file name less its suffix:
    // tiny_utf8.txt gives tiny, while first.osis.xml gives first.osis.
    QTest::addColumn<QString>("bibleKey");
    QTest::addColumn<QString>("abbreviation"); // typed on page 3 and given as an option
    QTest::addColumn<QString>("copyright");    // likewise
    QTest::addColumn<bool>("copyList");        // "Copy List" / --book-names source
    QTest::addColumn<bool>("noSpaces");
    // Empty leaves this step out; otherwise it is the data of an entry in the window's list, such
    // as de, and goes to bible-import unchanged.
    QTest::addColumn<QString>("namesList"); // "Names in" + "Fill list" / --book-names-list
    const QStringList unbound{u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s};
    QTest::newRow("Unbound, as proposed")
        << 1 << u"unbound"_s << unbound << u"tiny_utf8.txt"_s << u"tiny"_s << QString() << QString()
        << false << false << QString();
    QTest::newRow("Unbound, fields given")
        << 1 << u"unbound"_s << unbound << u"tiny_utf8.txt"_s << u"tiny"_s << u"TU"_s
        << u"Free to share"_s << true << true << QString();
    QTest::newRow("XML, as proposed")
        << 2 << u"xml"_s << QStringList{u"xml/first.xml"_s} << u"first.xml"_s << u"first"_s
        << QString() << QString() << false << false << QString();
    QTest::newRow("XML, fields given")
        << 2 << u"xml"_s << QStringList{u"xml/first.xml"_s} << u"first.xml"_s << u"first"_s
        << u"FX"_s << u"Rights reserved"_s << true << false << QString();
    // A bible-database bible proposes no abbreviation, so even this plain row gives one.
    QTest::newRow("bible database")
        << 3 << u"bibledb"_s << QStringList{u"bibledb/b_tiny.txt"_s} << u"b_tiny.txt"_s
        << u"b_tiny"_s << u"TB"_s << QString() << false << false << QString();
    QTest::newRow("bible database, fields given")
        << 3 << u"bibledb"_s << QStringList{u"bibledb/b_tiny.txt"_s} << u"b_tiny.txt"_s
        << u"b_tiny"_s << u"TB"_s << u"Free to share"_s << true << true << QString();
    QTest::newRow("Unbound, a built-in list")
        << 1 << u"unbound"_s << unbound << u"tiny_utf8.txt"_s << u"tiny"_s << QString() << QString()
        << false << false << u"de"_s;
    QTest::newRow("XML, a built-in list")
        << 2 << u"xml"_s << QStringList{u"xml/first.xml"_s} << u"first.xml"_s << u"first"_s
        << QString() << QString() << false << false << u"pt"_s;
    QTest::newRow("OSIS, as proposed")
        << 4 << u"osis"_s << QStringList{u"osis/first.osis.xml"_s} << u"first.osis.xml"_s
        << u"first.osis"_s << QString() << QString() << false << false << QString();
    // a USFX bible proposes no abbreviation
    QTest::newRow("USFX, fields given")
        << 5 << u"usfx"_s << QStringList{u"usfx/first.usfx.xml"_s} << u"first.usfx.xml"_s
        << u"first.usfx"_s << u"UX"_s << u"Free to share"_s << true << false << QString();
    // the folder is the bible: bible-import is given no --file
    QTest::newRow("USFM, as proposed")
        << 6 << u"usfm"_s << QStringList{u"usfm/01-GEN.usfm"_s, u"usfm/02-EXO.usfm"_s} << u"bible"_s
        << u"bible"_s << QString() << QString() << false << false << QString();
    QTest::newRow("USFM, a built-in list")
        << 6 << u"usfm"_s << QStringList{u"usfm/01-GEN.usfm"_s, u"usfm/02-EXO.usfm"_s} << u"bible"_s
        << u"bible"_s << QString() << QString() << false << false << u"de"_s;
}

void FrontEndsTest::sameRows() {
    QFETCH(int, format);
    QFETCH(QString, formatOption);
    QFETCH(QStringList, fixtures);
    QFETCH(QString, file);
    QFETCH(QString, bibleKey);
    QFETCH(QString, abbreviation);
    QFETCH(QString, copyright);
    QFETCH(bool, copyList);
    QFETCH(bool, noSpaces);
    QFETCH(QString, namesList);
    QVERIFY2(QFileInfo::exists(program), "bible-import has not been built");
    PagesWorld world;
    world.start();

    // The window.
    // each front end's copy in a folder of the same name (a USFM folder is named by it)
    world.passPageOne(format, world.sourceFolder(u"window/bible"_s, fixtures));
    // Pages count from 0 here, so 1 is page 2: the format and folder were accepted.
    QCOMPARE(world.currentPage(), 1);
    // Only the Unbound rows pick a bible by hand; the other formats go on with what page 2 has
    // chosen.
    if (format == 1)
        world.clickEntry("ListBox4", 0);
    if (copyList)
        world.click("Button5");
    if (!namesList.isEmpty()) {
        auto* lists = world.get<QComboBox>("NamesInList");
        lists->setFocus();
        QTest::keyClick(lists, Qt::Key_Home);
        // Walks down from the first entry until the data matches. The check against count ends the
        // loop at the last entry, where Down moves no further; a code not in the list then fails
        // the comparison below instead of looping for ever.
        while (lists->currentData().toString() != namesList &&
               lists->currentIndex() + 1 < lists->count())
            QTest::keyClick(lists, Qt::Key_Down);
        QCOMPARE(lists->currentData().toString(), namesList);
        world.click("FillNamesButton");
    }
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    // An empty value leaves page 3's own proposal standing. The matching option is left out below
    // as well, so both front ends fall back on what they take from the bible.
    if (!abbreviation.isEmpty())
        world.typeInto("BoekAfko", abbreviation);
    if (!copyright.isEmpty())
        world.typeInto("Edit2", copyright);
    if (noSpaces)
        world.get<QCheckBox>("CheckBox1")->setChecked(true);
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.user.messages.isEmpty());
    QCOMPARE(world.currentPage(), 3);

    // bible-import, started in the same folder as the window, over a copy of the same bible.
    const QString data = secondDataFolder(world);
    // The source is a fresh copy because a run can write book_names.txt into its source folder;
    // over a shared folder bible-import would find the file the window had just written.
    QStringList arguments{u"--format"_s,      formatOption,
                          u"--source"_s,      world.sourceFolder(u"command-line/bible"_s, fixtures),
                          u"--data-folder"_s, data};
    // Formats count from 1 in the rows and from 0 in all(): USFM, 6, is entry 5, and its folder
    // stands for the bible, so no file is named.
    if (!korv::SourceFormat::all().at(format - 1)->folderIsTheBible())
        arguments << u"--file"_s << file;
    // The window could do both Copy List and Fill list, but only one of these options is passed. A
    // row should therefore not set both copyList and namesList.
    if (namesList.isEmpty())
        arguments << u"--book-names"_s << (copyList ? u"source"_s : u"saved"_s);
    else
        arguments << u"--book-names-list"_s << namesList;
    if (!abbreviation.isEmpty())
        arguments << u"--abbreviation"_s << abbreviation;
    if (!copyright.isEmpty())
        arguments << u"--copyright"_s << copyright;
    if (noSpaces)
        arguments << u"--no-spaces"_s;
    korvtest::ImportRunOptions options;
    options.program = program;
    options.workingFolder = world.path(u"start"_s);
    const korvtest::ImportRun run = korvtest::runBibleImport(arguments, options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));

    const TargetRows fromWindow(world.holyBibles(bibleKey + u".mdb"_s));
    const TargetRows fromCommandLine(QDir(data).filePath(u"HolyBibles/"_s + bibleKey + u".mdb"_s));
    // Two bibles read as empty would compare equal, so the window's must first prove to hold rows.
    QVERIFY(fromWindow.rows.size() > 4);
    QCOMPARE(fromCommandLine.rows, fromWindow.rows);
    QCOMPARE(PagesWorld::contents(QDir(data).filePath(u"HolyBibles/UserBooknames.txt"_s)),
             PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)));
}

void FrontEndsTest::sameWordsAfterAFailure_data() {
    QTest::addColumn<bool>("earlier");       // an earlier bible of that name is there
    QTest::addColumn<bool>("bookListThere"); // book_names.txt is in the source folder
    // With book_names.txt already in the source folder, the run saves only UserBooknames.txt;
    // without it, the run saves book_names.txt there too.
    QTest::newRow("earlier bible kept, one file saved") << true << true;
    QTest::newRow("nothing written, two files saved") << false << false;
}

// A run that fails the same way in both front ends ends with the same sentences about what
// stands: the bible not written or the earlier one kept, the book-name files saved before.
void FrontEndsTest::sameWordsAfterAFailure() {
    QFETCH(bool, earlier);
    QFETCH(bool, bookListThere);
    QVERIFY2(QFileInfo::exists(program), "bible-import has not been built");
    PagesWorld world;
    world.start();
    const QStringList fixtures =
        bookListThere ? QStringList{u"unbound/book_names.txt"_s} : QStringList{};
    // Each front end has its own installation and source folder; their paths are put as
    // markers before the texts are compared.
    struct Side {
        QString source, holyBibles;
    };
    // Held with native separators, the form in which marked() looks for it; source is converted
    // only there.
    const Side window{world.sourceFolder(u"window"_s, fixtures),
                      QDir::toNativeSeparators(QDir::cleanPath(world.holyBibles()))};
    const QString data = secondDataFolder(world);
    const Side commandLine{world.sourceFolder(u"command-line"_s, fixtures),
                           QDir::toNativeSeparators(QDir(data).filePath(u"HolyBibles"_s))};
    // Both sides get the same bible without verses, and the same earlier .mdb if the row asks for
    // one, so both runs fail for the same reason.
    for (const Side& side : {window, commandLine}) {
        PagesWorld::touch(QDir(side.source).filePath(u"b_one.txt"_s), "\r\n\r\n"); // no verses
        if (earlier)
            PagesWorld::touch(QDir(side.holyBibles).filePath(u"b_one.mdb"_s), "earlier");
    }
    // The text is taken by value because replace changes it in place.
    const auto marked = [](QString text, const Side& side) {
        return text.replace(QDir::toNativeSeparators(side.source), u"<source>"_s)
            .replace(QDir::toNativeSeparators(side.holyBibles), u"<HolyBibles>"_s);
    };

    world.passPageOne(3, window.source);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.typeInto("BoekAfko", u"ONE"_s);
    world.click("Button4");
    QCOMPARE(world.user.errors.size(), 1);
    const QString shown = world.user.errors.constFirst();
    // The closing sentences are the last paragraph of the window's message: section with -1 takes
    // what follows the last blank line.
    const QString fromWindow = marked(shown.section(u"\n\n"_s, -1), window);

    korvtest::ImportRunOptions options;
    options.program = program;
    options.workingFolder = world.path(u"start"_s);
    const korvtest::ImportRun run =
        korvtest::runBibleImport({u"--format"_s, u"bibledb"_s, u"--source"_s, commandLine.source,
                                  u"--file"_s, u"b_one.txt"_s, u"--data-folder"_s, data,
                                  u"--book-names"_s, u"saved"_s, u"--abbreviation"_s, u"ONE"_s},
                                 options);
    QVERIFY2(run.exitCode != 0, qPrintable(run.describe()));
    // Here they are the last line of the error output. Without trimmed, a final line break would
    // make that last section empty.
    const QString fromCommandLine = marked(run.err.trimmed().section(u'\n', -1), commandLine);

    // Shows that the part cut out is the closing one and fits the row, before the two texts are
    // compared.
    QVERIFY2(fromWindow.startsWith(earlier ? u"No bible was written: the earlier bible"_s
                                           : u"No bible was written to"_s),
             qPrintable(shown));
    QVERIFY2(fromWindow.contains(u"<HolyBibles>"_s), qPrintable(fromWindow));
    // The source folder is named only when book_names.txt was saved into it: once if the file was
    // missing, not at all if it was there.
    QCOMPARE(fromWindow.count(u"<source>"_s), bookListThere ? 0 : 1);
    QCOMPARE(fromCommandLine, fromWindow);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(FrontEndsTest)
#include "FrontEndsTest.moc"
