// The readers' refusals in the window's language: the same bad bible refused in Dutch and in
// German in the window's error box, and in English by bible-import.
#include "PagesWorld.h"
#include "tests/support/BibleImportRun.h"

#include <QAction>
#include <QLabel>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Bad bibles, a bad zip and a missing target folder are shown to a window started in Dutch or
// German, and the error box or check list is compared with the sentence expected in that language.
// A settings text with a Taal entry picks the language before the window opens. refusalsOf walks
// the pages for the table of bad bibles and stops at the step where the refusal is due; tests that
// switch the language or break something halfway walk the pages themselves. The last test gives
// similar files to the bible-import program and expects English. Paths are filled in at run time,
// as the folders are temporary.
const QString program = korvtest::builtBibleImport();

// Where a bad bible is refused: when it is chosen on page 2, by page 2's Next, or by the run
// that page 3's Next starts.
enum class Refused { OnChoosing, OnPageTwoNext, ByTheRun };

// One row of the refusal table. The test fills it with braces in this order, so a field moved here
// must be moved there too.
struct BadBible {
    int format; // 1 Unbound, 2 XML, 3 bible database
    QString file;
    QByteArray contents; // empty: the file is removed after it was chosen
    // Tells refusalsOf how far to walk through the pages before it returns the errors.
    Refused refused;
};

// The settings text the window starts with; for NL it is a [Settings] section holding Taal=NL. The
// codes are plain ASCII, so toLatin1 loses nothing.
QByteArray settingsFor(const QString& language) {
    return "[Settings]\r\nTaal=" + language.toLatin1() + "\r\n";
}

} // namespace

// Lets Refused travel through Qt Test's data table as a column type. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Refused)

class ErrorLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs the test once for
    // each row, here with a new PagesWorld each time.
    void refusalInTheWindowsLanguage_data();
    void refusalInTheWindowsLanguage();
    void followsALanguageSwitch();
    void checkNamesTheUnreadableLine();
    void zipRefusalOnPageOne_data();
    void zipRefusalOnPageOne();
    void runRefusalOfTheTarget_data();
    void runRefusalOfTheTarget();
    void commandLineKeepsEnglish_data();
    void commandLineKeepsEnglish();

private:
    // Shows the bad bible to the window in language and returns the error boxes it showed.
    static QStringList refusalsOf(PagesWorld& world, const BadBible& bible, QString* path);
};

// If a page is not reached, the list returned carries a sentence saying so. The caller expects
// exactly one error with a known text, so such a walk fails there and names the page where it got
// stuck.
QStringList ErrorLanguageTest::refusalsOf(PagesWorld& world, const BadBible& bible, QString* path) {
    QStringList fixtures{u"unbound/book_names.txt"_s};
    const QString folder = world.sourceFolder(u"bad"_s, fixtures);
    *path = QDir::toNativeSeparators(QDir(folder).filePath(bible.file));
    // A file that is to vanish must first be one that can be chosen, so empty contents are written
    // as a one-verse Unbound bible. That text fits format 1 only, so a row with empty contents
    // must have format 1.
    PagesWorld::touch(QDir(folder).filePath(bible.file),
                      bible.contents.isEmpty() ? "#name\tGone\r\n01O\t1\t1\t\t10\tText\r\n"_ba
                                               : bible.contents);
    world.passPageOne(bible.format, folder);
    // QVERIFY cannot be used here: on failure it returns without a value, and this function
    // returns a list.
    if (world.currentPage() != 1)
        return {u"page 2 was not reached"_s};
    // The expected messages name the bad file, so it has to be the first entry of the list.
    // Another bible added to the folder could take that place.
    world.clickEntry("ListBox4", 0);
    if (bible.refused == Refused::OnChoosing)
        return world.user.errors;
    // Removed only now, after it was chosen: the entry is still selected on page 2, and reading it
    // for Next is what fails.
    if (bible.contents.isEmpty())
        QFile::remove(QDir(folder).filePath(bible.file));
    world.click("Button2");
    if (bible.refused == Refused::OnPageTwoNext)
        return world.user.errors;
    // Appended to the errors already shown, so an early refusal turns up in the test output beside
    // this note.
    if (world.currentPage() != 2)
        return world.user.errors << u"page 3 was not reached"_s;
    world.typeInto("BoekAfko", u"BAD"_s);
    // Page 3's Next starts the run. The errors are read straight after it, so the walk relies on
    // the click returning only once the run has ended.
    world.click("Button4");
    return world.user.errors;
}

// Rows refused on choosing or by page 2's Next hold the whole text of the box, rows refused by the
// run only its first paragraph. A text with a blank line in it, such as the OSIS one, therefore
// cannot be used with ByTheRun.
void ErrorLanguageTest::refusalInTheWindowsLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Refused>("refused");
    QTest::addColumn<QString>("shown"); // %1: the bible file's path as the window shows it

    const QByteArray otherXml = "<?xml version=\"1.0\"?>\n<html><body/></html>\n";
    const QByteArray cutXml =
        "<?xml version=\"1.0\"?>\n<XMLBIBLE>\n<BIBLEBOOK bnumber=\"1\">\n<CHAPTER cnumber=\"1\">\n";
    const QByteArray badVerse = "<?xml version=\"1.0\"?>\n<XMLBIBLE><BIBLEBOOK bnumber=\"1\">"
                                "<CHAPTER cnumber=\"1\"><VERS vnumber=\"one\">Text</VERS>"
                                "</CHAPTER></BIBLEBOOK></XMLBIBLE>\n";
    // The second field is the BOOK column. The other fields are sound, so the X is the only thing
    // to refuse.
    const QByteArray badBook = "1\tX\t1\t1\tIn the beginning.\r\n";
    const QByteArray badCode = "#name\tBad\r\nXX\t1\t1\t\t10\tIn the beginning.\r\n";
    // A book code and a chapter, then nothing: the line ends before its verse number, hence the
    // message that it ends after the chapter.
    const QByteArray fewFields = "#name\tBad\r\n01O\t1\r\n";

    QTest::newRow("NL: XML file that is no XML bible")
        << u"NL"_s << 2 << u"other.xml"_s << otherXml << Refused::OnChoosing
        << u"Interface wordt niet ondersteund. Het bestand \"other.xml\" is geen XML-bijbel: het "
           "hoofdelement is \"html\", waar een XML-bijbel XMLBIBLE heeft."_s;
    QTest::newRow("DE: XML file that is no XML bible")
        << u"DE"_s << 2 << u"other.xml"_s << otherXml << Refused::OnChoosing
        << u"Schnittstelle wird nicht unterst\u00FCtzt. Die Datei \"other.xml\" ist keine "
           "XML-Bibel: ihr Wurzelelement ist \"html\", wo eine XML-Bibel XMLBIBLE hat."_s;
    const QByteArray osis = "<?xml version=\"1.0\"?>\n<osis><osisText/></osis>\n";
    QTest::newRow("DE: an OSIS document, and what it is")
        << u"DE"_s << 2 << u"osis.xml"_s << osis << Refused::OnChoosing
        << u"Schnittstelle wird nicht unterst\u00FCtzt. Die Datei \"osis.xml\" ist keine "
           "XML-Bibel: ihr Wurzelelement ist \"osis\", wo eine XML-Bibel XMLBIBLE hat.\n\nDiese "
           "Datei ist ein OSIS-Dokument: w\u00E4hlen Sie das OSIS-Format."_s;
    // The loop runs from 0 to 1000 inclusive and so writes 1001 attributes, one more than the
    // limit of 1000 in the message. Each gets a name of its own, a0 to a1000, because a repeated
    // name would make the XML malformed and bring another refusal.
    QByteArray manyAttributes = "<?xml version=\"1.0\"?>\n<XMLBIBLE";
    for (int i = 0; i <= 1000; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"x\"";
    manyAttributes += "/>\n";
    QTest::newRow("DE: XML start tag of too many attributes")
        << u"DE"_s << 2 << u"many.xml"_s << manyAttributes << Refused::OnChoosing
        << u"many.xml, Zeile 2: die XML-Datei wird abgelehnt: ein Start-Tag enth\u00E4lt mehr als "
           "1000 Attribute, weit mehr, als eine XML-Bibel braucht."_s;
    QTest::newRow("NL: XML bible cut short")
        << u"NL"_s << 2 << u"cut.xml"_s << cutXml << Refused::OnChoosing
        << u"cut.xml, regel 4: dit is geen leesbaar XML-bestand: het bestand eindigt voordat het "
           "element \"CHAPTER\" is gesloten."_s;
    QTest::newRow("DE: XML bible cut short")
        << u"DE"_s << 2 << u"cut.xml"_s << cutXml << Refused::OnChoosing
        << u"cut.xml, Zeile 4: dies ist keine lesbare XML-Datei: die Datei endet, bevor das "
           "Element \"CHAPTER\" geschlossen ist."_s;
    QTest::newRow("DE: XML verse number that is no number")
        << u"DE"_s << 2 << u"verse.xml"_s << badVerse << Refused::ByTheRun
        << u"verse.xml, Buch 1, Kapitel 1, Vers 1 (Zeile 2): das Attribut vnumber \"one\" ist "
           "keine ganze Zahl."_s;
    // The file is named by its full path here, so the text needs %1; rows that name only the file
    // have it written out.
    QTest::newRow("NL: Unbound verse file gone before Next")
        << u"NL"_s << 1 << u"gone_utf8.txt"_s << QByteArray() << Refused::OnPageTwoNext
        << u"Het bestand \"%1\" kan niet worden gelezen: het bestand bestaat niet."_s;
    QTest::newRow("DE: Unbound verse file gone before Next")
        << u"DE"_s << 1 << u"gone_utf8.txt"_s << QByteArray() << Refused::OnPageTwoNext
        << u"Die Datei \"%1\" kann nicht gelesen werden: die Datei existiert nicht."_s;
    QTest::newRow("NL: Unbound book code")
        << u"NL"_s << 1 << u"bad_utf8.txt"_s << badCode << Refused::ByTheRun
        << u"bad_utf8.txt, regel 2: de boekcode \"XX\" begint niet met een getal van twee "
           "cijfers."_s;
    QTest::newRow("DE: Unbound line of two fields")
        << u"DE"_s << 1 << u"bad_utf8.txt"_s << fewFields << Refused::ByTheRun
        << u"bad_utf8.txt, Zeile 2: die Zeile endet nach dem Kapitel: die Datei ist vielleicht "
           "abgeschnitten. Laden Sie die Bibel neu herunter, oder berichtigen oder entfernen Sie "
           "diese Zeile."_s;
    QTest::newRow("NL: bible database book that is no number")
        << u"NL"_s << 3 << u"b_bad.txt"_s << badBook << Refused::ByTheRun
        << u"%1, regel 1: \"X\" is geen geldig geheel getal voor de kolom BOOK."_s;
    QTest::newRow("DE: bible database book that is no number")
        << u"DE"_s << 3 << u"b_bad.txt"_s << badBook << Refused::ByTheRun
        << u"%1, Zeile 1: \"X\" ist keine g\u00FCltige ganze Zahl f\u00FCr die Spalte BOOK."_s;
}

void ErrorLanguageTest::refusalInTheWindowsLanguage() {
    QFETCH(QString, language);
    QFETCH(int, format);
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(Refused, refused);
    QFETCH(QString, shown);
    PagesWorld world;
    world.start(settingsFor(language));
    QString path;
    const QStringList errors = refusalsOf(world, {format, file, contents, refused}, &path);
    // Checked before first() is used, which needs a list that is not empty. It also catches a
    // refusal shown twice.
    QCOMPARE(errors.size(), 1);
    // a failed run goes on to say what stands after it, in paragraphs of their own
    const QString message =
        refused == Refused::ByTheRun ? errors.first().section(u"\n\n"_s, 0, 0) : errors.first();
    // replace leaves a text without %1 as it is, where arg would warn about the missing marker.
    QCOMPARE(message, QString(shown).replace(u"%1"_s, path));
    // The later paragraphs are not compared word for word. The word for bible, spelled differently
    // in the two languages, shows that the box speaks the right one.
    if (refused == Refused::ByTheRun)
        QVERIFY2(errors.first().contains(language == u"NL"_s ? u"bijbel"_s : u"Bibel"_s),
                 qPrintable(errors.first()));
}

// A message is put into words when it is shown: page 3's note of a bible that cannot be checked
// follows a switch of the language like the rest of the page.
void ErrorLanguageTest::followsALanguageSwitch() {
    PagesWorld world;
    world.start(settingsFor(u"NL"_s));
    const QString folder = world.sourceFolder(u"bad"_s, {u"unbound/book_names.txt"_s});
    const QString file = QDir(folder).filePath(u"b_bad.txt"_s);
    // A sound line, so that choosing the file goes well and only the later check fails.
    PagesWorld::touch(file, "1\t1\t1\t1\tText\r\n"_ba);
    world.passPageOne(3, folder);
    world.clickEntry("ListBox4", 0);
    // the check reads the file; one that is not there any more cannot be checked
    QVERIFY(QFile::remove(file));
    // A folder takes the file's name, so the reason shown is that it is a folder, not that the
    // file does not exist.
    QVERIFY(QDir().mkpath(file));
    world.click("Button2");
    // A database file that cannot be read does not hold the user on page 2: page 3 opens and
    // carries the refusal as its note, without an error box.
    QCOMPARE(world.currentPage(), 2);
    auto* summary = world.get<QLabel>("CheckSummary");
    const QString shown = QDir::toNativeSeparators(file);
    QCOMPARE(summary->text(),
             u"Het bestand \"%1\" kan niet worden gelezen: het is een map."_s.arg(shown));
    // The action is triggered directly, with no menu opened. The same label is read again at once,
    // so the switch must have reworded it by the time trigger returns.
    world.window->findChild<QAction*>(u"DE1"_s)->trigger();
    QCOMPARE(summary->text(),
             u"Die Datei \"%1\" kann nicht gelesen werden: es ist ein Ordner."_s.arg(shown));
}

// Page 3's check lists a verse line it cannot read with the reader's reason in the window's
// language, and again in the other language after a switch.
void ErrorLanguageTest::checkNamesTheUnreadableLine() {
    PagesWorld world;
    world.start(settingsFor(u"NL"_s));
    const QString folder = world.sourceFolder(u"bad"_s, {u"unbound/book_names.txt"_s});
    PagesWorld::touch(QDir(folder).filePath(u"bad_utf8.txt"_s),
                      "#name\tBad\r\n01O\t1\t1\t\t10\tIn the beginning.\r\n"
                      "XX\t1\t2\t\t20\tAnd the earth.\r\n"_ba);
    world.passPageOne(1, folder);
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    auto* details = world.get<QListWidget>("CheckDetails");
    // Searches the list afresh at each call, so it sees the entries as they are after the switch.
    // Part of an entry is enough, as more text may stand around the reason.
    const auto shows = [&](const QString& text) {
        return !details->findItems(text, Qt::MatchContains).isEmpty();
    };
    QVERIFY2(shows(u"kan niet gelezen worden: bad_utf8.txt, regel 3: de boekcode \"XX\" begint "
                   "niet met een getal van twee cijfers"_s),
             qPrintable(PagesWorld::entries(details).join(u'\n')));
    world.window->findChild<QAction*>(u"DE1"_s)->trigger();
    QVERIFY2(shows(u"kann nicht gelesen werden: bad_utf8.txt, Zeile 3: der Buchcode \"XX\" beginnt "
                   "nicht mit einer zweistelligen Zahl"_s),
             qPrintable(PagesWorld::entries(details).join(u'\n')));
}

// The sentence is split in two because libzip's reason stands in the middle. Only the text before
// and after it is fixed by the window's language.
void ErrorLanguageTest::zipRefusalOnPageOne_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("opening"); // %1: the zip's path
    QTest::addColumn<QString>("closing");
    QTest::newRow("NL") << u"NL"_s << u"Het zipbestand \"%1\" kan niet worden gelezen: "_s
                        << u". Misschien is het afgebroken of beschadigd; download het opnieuw of "
                           "pak het zelf uit."_s;
    QTest::newRow("DE")
        << u"DE"_s << u"Die Zip-Datei \"%1\" kann nicht gelesen werden: "_s
        << u". Vielleicht ist sie abgeschnitten oder besch\u00E4digt; laden Sie sie "
           "erneut herunter oder entpacken Sie sie selbst."_s;
}

// A download that is no zip at all, offered for unpacking on page 1; libzip's own reason stays
// as it is inside the sentence.
void ErrorLanguageTest::zipRefusalOnPageOne() {
    QFETCH(QString, language);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    PagesWorld world;
    world.start(settingsFor(language));
    const QString folder = world.sourceFolder(u"downloads"_s);
    const QString zip = QDir(folder).filePath(u"bible.zip"_s);
    PagesWorld::touch(zip, "this is no zip file at all, only a few words"_ba);
    // The folder is given, not the zip itself. The zip is all it holds, and the single question
    // counted below is the offer to unpack it.
    world.passPageOne(1, folder);
    QCOMPARE(world.user.questions.size(), 1);
    QCOMPARE(world.user.errors.size(), 1);
    const QString shown = world.user.errors.first();
    QVERIFY2(shown.startsWith(QString(opening).replace(u"%1"_s, QDir::toNativeSeparators(zip))),
             qPrintable(shown));
    QVERIFY2(shown.endsWith(closing), qPrintable(shown));
    // After the refusal the user is still on page 1 and can choose another folder.
    QCOMPARE(world.currentPage(), 0);
}

void ErrorLanguageTest::runRefusalOfTheTarget_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown"); // %1: HolyBibles, %2: the data folder
    QTest::newRow("NL") << u"NL"_s
                        << u"De map \"%1\" bestaat niet, dus de bijbel kan daar niet worden "
                           "opgeslagen. Controleer of de gegevensmap \"%2\" bij een "
                           "Korvanelle-installatie hoort."_s;
    QTest::newRow("DE")
        << u"DE"_s
        << u"Der Ordner \"%1\" existiert nicht, daher kann die Bibel dort nicht "
           "gespeichert werden. Pr\u00FCfen Sie, ob der Datenordner \"%2\" zu einer "
           "Korvanelle-Installation geh\u00F6rt."_s;
}

// The target's refusal when the run starts: HolyBibles went away after step 2.
void ErrorLanguageTest::runRefusalOfTheTarget() {
    QFETCH(QString, language);
    QFETCH(QString, shown);
    PagesWorld world;
    world.start(settingsFor(language));
    world.passPageOne(3, world.sourceFolder(u"bibledb"_s, {u"bibledb/b_tiny.txt"_s}));
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    // Page 3 has to be reached before HolyBibles is removed, so that the run is the first to meet
    // the missing folder.
    QCOMPARE(world.currentPage(), 2);
    QVERIFY(QDir(world.holyBibles()).removeRecursively());
    world.typeInto("BoekAfko", u"TB"_s);
    world.click("Button4");
    QCOMPARE(world.user.errors.size(), 1);
    // Both paths get the system's separators, as the window shows them. HolyBibles is cleaned
    // first, so that a doubled separator or a dot in the path cannot spoil the comparison.
    const QString expected =
        QString(shown)
            .replace(u"%1"_s, QDir::toNativeSeparators(QDir::cleanPath(world.holyBibles())))
            .replace(u"%2"_s, QDir::toNativeSeparators(world.dataFolder()));
    // Only the first paragraph is the target's refusal; what the failed run adds after a blank
    // line is left out.
    QCOMPARE(world.user.errors.first().section(u"\n\n"_s, 0, 0), expected);
}

// These texts are looked for inside all that the program wrote to its error output, so they need
// not be whole: two of them stop before the end of the sentence.
void ErrorLanguageTest::commandLineKeepsEnglish_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("english"); // %1: the bible file's path
    QTest::newRow("XML file that is no XML bible")
        << u"xml"_s << u"other.xml"_s << "<?xml version=\"1.0\"?>\n<html/>\n"_ba
        << u"Interface not supported. The file \"other.xml\" is no XML bible: its root element is "
           "\"html\", where an XML bible has XMLBIBLE."_s;
    QTest::newRow("Unbound book code")
        << u"unbound"_s << u"bad_utf8.txt"_s << "#name\tBad\r\nXX\t1\t1\t\t10\tText\r\n"_ba
        << u"bad_utf8.txt, line 2: the book code \"XX\" does not start with a two-digit number"_s;
    QTest::newRow("bible database book that is no number")
        << u"bibledb"_s << u"b_bad.txt"_s << "1\tX\t1\t1\tText\r\n"_ba
        << u"%1, line 1: \"X\" is not a valid whole number for the column BOOK"_s;
}

// bible-import speaks English whatever language the window was left in.
void ErrorLanguageTest::commandLineKeepsEnglish() {
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, english);
    // A missing program is reported in plain words here, not as a run that failed to start.
    QVERIFY2(QFileInfo::exists(program), "bible-import has not been built");
    PagesWorld world;
    world.start(settingsFor(u"DE"_s));
    const QString folder = world.sourceFolder(u"bad"_s, {u"unbound/book_names.txt"_s});
    PagesWorld::touch(QDir(folder).filePath(file), contents);
    // The program gets a data folder of its own, apart from the window's. HolyBibles must exist in
    // it, or a refusal of the target could take the place of the refusal of the bible.
    QDir(world.temp.path()).mkpath(u"host2/HolyBibles"_s);
    korvtest::ImportRunOptions options;
    options.program = program;
    options.workingFolder = world.path(u"start"_s);
    const korvtest::ImportRun run = korvtest::runBibleImport(
        {u"--format"_s, format, u"--source"_s, folder, u"--file"_s, file, u"--data-folder"_s,
         world.path(u"host2"_s), u"--abbreviation"_s, u"BAD"_s},
        options);
    // An exit code means something only if the program ended by itself, so this is checked before
    // the code.
    QVERIFY(run.finished);
    const QString errors = run.err;
    // The refusal must also show in the exit code, since a script calling the program may look at
    // nothing else.
    QVERIFY2(run.exitCode != 0, qPrintable(errors));
    const QString expected =
        QString(english).replace(u"%1"_s, QDir::toNativeSeparators(QDir(folder).filePath(file)));
    QVERIFY2(errors.contains(expected), qPrintable(errors));
}

// Supplies main, with a QApplication for the widgets. The moc output is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ErrorLanguageTest)
#include "ErrorLanguageTest.moc"
