// Page 2's built-in book-name lists driven as a user would: "Names in" and "Fill list", the
// proposal of the list of the bible's language, their texts in the three languages, and a
// whole import that stores the names of a list.
#include "PagesWorld.h"

#include "sources/BookNameLists.h"
#include "sources/BookNames.h"
#include "sources/TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The list's own names serve as the expected values, so correcting a name in a list does not break
// these tests; a few literal checks, such as João at index 42, pin the contents. The lookup result
// is used unchecked, so the code passed must have a list.
QStringList namesOf(const char* code) {
    return korv::bookNameListFor(QString::fromLatin1(code))->names();
}

// The English names the program starts with: the standard list's (the built-in English list
// mends two of them).
QStringList englishNames() {
    QStringList names;
    for (const QString& entry : korv::standardBookEntries())
        names << korv::nameOfEntry(entry);
    return names;
}

// An Unbound folder with the 86 standard entries and one verse file in language (no
// "#language" line when empty).
QString unboundFolder(const PagesWorld& world, const QByteArray& language) {
    // Writes the two files into the source folder "bible" and returns its path for passPageOne.
    const QString folder = world.sourceFolder(u"bible"_s);
    PagesWorld::touch(QDir(folder).filePath(u"book_names.txt"_s),
                      korv::standardBookNamesText().toLatin1());
    // The file starts with the three bytes of the UTF-8 byte order mark. The escape \xBF ends at
    // "#" because that is no hex digit; a following digit or letter from a to f would be read as
    // part of it.
    QByteArray verses = "\xEF\xBB\xBF#name\tKleine Bijbel\r\n#filetype\tUnmapped-BCVS\r\n"
                        "#copyright\tPublic Domain\r\n#abbreviation\t\r\n";
    // An empty language leaves the whole line out, which differs from a "#language" line without a
    // value.
    if (!language.isEmpty())
        verses += "#language\t" + language + "\r\n";
    // Two books get one verse apiece, while the name list beside them covers the whole standard
    // set.
    verses +=
        "#note\t\r\n01O\t1\t1\t\t10\tIn het begin.\r\n02O\t1\t1\t\t20\tDit zijn de namen.\r\n";
    // The whole import at the end opens kleine.mdb, so a change of this file name has to be
    // followed there.
    PagesWorld::touch(QDir(folder).filePath(u"kleine_utf8.txt"_s), verses);
    return folder;
}

// UserBooknames.txt as the program writes it: the standard prefixes, names in windows-1252.
void saveUserNames(const PagesWorld& world, const QStringList& names) {
    // The list may be shorter than the standard one, as with the 66 names in unboundProposal_data,
    // but not longer, because at(i) needs a standard entry for each name. The first four
    // characters of that entry become the prefix of the line.
    QStringList lines;
    for (qsizetype i = 0; i < names.size(); ++i)
        lines << korv::standardBookEntries().at(i).left(4) + names[i];
    // toLatin1 gives the same bytes as windows-1252 for accented letters such as ã and ç. Names
    // have to stay within Latin-1, or characters are lost here.
    PagesWorld::touch(world.holyBibles(u"UserBooknames.txt"_s),
                      (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
}

// Reads back what saveUserNames or the program wrote, dropping the four-character prefix. The CR
// LF after the last name gives an empty part, which is skipped; a line with a prefix and no name
// would still count, as an empty name.
QStringList savedUserNames(const PagesWorld& world) {
    const QString text =
        korv::decodeTextBytes(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)));
    QStringList names;
    for (const QString& line : text.split(u"\r\n"_s, Qt::SkipEmptyParts))
        names << line.mid(4);
    return names;
}

// Chooses an entry of a combo box with the keyboard, as a user does.
void choose(const PagesWorld& world, const char* comboName, const QString& text) {
    // The checks in this helper return from the helper, not from the test that calls it, so after
    // a failure here the test still runs on with the wrong entry chosen.
    auto* combo = world.get<QComboBox>(comboName);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // Home goes to the first entry and Down moves one further, so Português, at index 5, takes
    // Home and five Downs. The entries passed on the way become current for a moment, even when
    // the wanted entry was already chosen.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table of rows for
// the test of the same name. Tests and rows share no state, since each run builds its own
// PagesWorld.
class PageTwoNamesTest : public QObject {
    Q_OBJECT

private slots:
    void offersEveryListAndStartsWithTheWindowsLanguage_data();
    void offersEveryListAndStartsWithTheWindowsLanguage();
    void fillListTakesTheChosenList();
    void unboundProposal_data();
    void unboundProposal();
    void xmlProposal_data();
    void xmlProposal();
    void proposalGoesWhenTheUserNamesABook();
    void fillListAsksBeforeReplacingTypedNames_data();
    void fillListAsksBeforeReplacingTypedNames();
    void textsInTheThreeLanguages_data();
    void textsInTheThreeLanguages();
    void wholeImportStoresTheGermanNames();
};

void PageTwoNamesTest::offersEveryListAndStartsWithTheWindowsLanguage_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("first");
    QTest::newRow("English") << "[Settings]\r\nTaal=UK\r\n"_ba << u"English"_s;
    QTest::newRow("Dutch") << "[Settings]\r\nTaal=NL\r\n"_ba << u"Nederlands"_s;
    QTest::newRow("German") << "[Settings]\r\nTaal=DE\r\n"_ba << u"Deutsch"_s;
    // Without stored settings the program is expected to come up in English, and the combo box
    // with it.
    QTest::newRow("none stored") << QByteArray() << u"English"_s;
}

void PageTwoNamesTest::offersEveryListAndStartsWithTheWindowsLanguage() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, first);
    PagesWorld world;
    world.start(settings);
    auto* combo = world.get<QComboBox>("NamesInList");
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    // The order counts as well as the names, since the two string lists are compared position by
    // position.
    QCOMPARE(offered, (QStringList{u"English"_s, u"Nederlands"_s, u"Deutsch"_s, u"Français"_s,
                                   u"Español"_s, u"Português"_s, u"Italiano"_s}));
    QCOMPARE(combo->currentText(), first);
}

void PageTwoNamesTest::fillListTakesTheChosenList() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(1, unboundFolder(world, "eng"));
    // Pages are counted from 0, so 1 is page 2.
    QCOMPARE(world.currentPage(), 1);
    auto* right = world.get<QListWidget>("ListBox1");
    // The starting names come from the standard entries, not from namesOf("en"), which differs in
    // two names.
    QCOMPARE(PagesWorld::entries(right), englishNames());

    // An edit in progress is dropped with the list it belonged to.
    world.clickEntry("ListBox1", 3);
    QVERIFY(window.bookNamesPage().bookNameEdit()->isVisible());
    choose(world, "NamesInList", u"Português"_s);
    QCOMPARE(PagesWorld::entries(right), englishNames()); // choosing fills nothing yet
    world.click("FillNamesButton");
    QVERIFY(world.user.errors.isEmpty());
    // The list must match entirely, entry 3 included, so nothing of the open edit may end up in
    // it.
    QCOMPARE(PagesWorld::entries(right), namesOf("pt"));
    QVERIFY(!window.bookNamesPage().bookNameEdit()->isVisible());
    // An index of -1 means that no entry is being edited. Hiding the edit box alone would not be
    // enough, as a kept index could still point at an entry of the new list.
    QCOMPARE(window.bookNamesPage().editIndex(), -1);
    // Index 42 is the 43rd book: 39 books of the Old Testament, then Matthew, Mark, Luke and John.
    QCOMPARE(right->item(42)->text(), u"João"_s);

    // Every name can still be edited, and what the user confirms is saved.
    world.clickEntry("ListBox1", 0);
    // The typed text has to replace the old name, not extend it: the name expected in the file is
    // "Bereshit" alone.
    QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Bereshit"_s);
    QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Return);
    world.clickEntry("ListBox4", 0); // saved once the file is confirmed
    world.click("Button2");
    QVERIFY(world.user.messages.isEmpty());
    QStringList expected = namesOf("pt");
    expected[0] = u"Bereshit"_s;
    QCOMPARE(savedUserNames(world), expected);
}

// ---- the proposal -------------------------------------------------------------------------

void PageTwoNamesTest::unboundProposal_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QStringList>("saved"); // empty: no UserBooknames.txt yet
    QTest::addColumn<QString>("proposed");  // empty: none
    QStringList ownName = englishNames();
    ownName[0] = u"Beresjiet"_s;
    // An Unbound list of 66 books that spells two names differently from the standard list: index
    // 18 is the Psalms and index 43 is Acts. It must still count as plain English names that the
    // user did not choose.
    QStringList unboundEnglish = englishNames().mid(0, 66);
    unboundEnglish[18] = u"Psalm"_s;
    unboundEnglish[43] = u"Acts"_s;
    QTest::newRow("Dutch, first import") << "dut"_ba << QStringList() << u"Nederlands"_s;
    QTest::newRow("Dutch, English names saved") << "dut"_ba << englishNames() << u"Nederlands"_s;
    // This row also covers a second code for Dutch, written in capitals.
    QTest::newRow("Dutch, an Unbound list saved") << "NLD"_ba << unboundEnglish << u"Nederlands"_s;
    QTest::newRow("German, English names saved") << "deu"_ba << englishNames() << u"Deutsch"_s;
    // One changed name out of the whole list is enough to hold the proposal back.
    QTest::newRow("Dutch, a name of the user's") << "dut"_ba << ownName << QString();
    QTest::newRow("Dutch, Dutch names saved") << "dut"_ba << namesOf("nl") << QString();
    // Saved names in another language count as a choice too, even when they do not match the
    // bible's language.
    QTest::newRow("Dutch, German names saved") << "dut"_ba << namesOf("de") << QString();
    QTest::newRow("English") << "eng"_ba << englishNames() << QString();
    QTest::newRow("a language without a list") << "chi"_ba << englishNames() << QString();
    QTest::newRow("no language line") << QByteArray() << englishNames() << QString();
}

void PageTwoNamesTest::unboundProposal() {
    QFETCH(QByteArray, language);
    QFETCH(QStringList, saved);
    QFETCH(QString, proposed);
    PagesWorld world;
    world.start();
    // The file has to be there before page 1 is passed, so that page 2 finds the saved names when
    // it opens.
    if (!saved.isEmpty())
        saveUserNames(world, saved);
    world.passPageOne(1, unboundFolder(world, language));
    QCOMPARE(world.currentPage(), 1);
    auto* proposal = world.get<QLabel>("NamesProposal");
    auto* combo = world.get<QComboBox>("NamesInList");
    auto* right = world.get<QListWidget>("ListBox1");
    // What the right list starts with depends on the saved names of the row, so its own contents
    // are kept for the comparison below.
    const QStringList before = PagesWorld::entries(right);
    QVERIFY(!proposal->isVisible()); // no file chosen yet
    QCOMPARE(combo->currentText(), u"English"_s);

    // The language stands in the verse file, so the proposal can come no earlier than the choice
    // of that file.
    world.clickEntry("ListBox4", 0);
    QVERIFY(world.user.errors.isEmpty());
    QCOMPARE(proposal->isVisible(), !proposed.isEmpty());
    QCOMPARE(PagesWorld::entries(right), before); // never filled in silently
    if (proposed.isEmpty()) {
        QCOMPARE(combo->currentText(), u"English"_s);
        return;
    }
    QCOMPARE(combo->currentText(), proposed);
    QVERIFY2(proposal->text().contains(proposed), qPrintable(proposal->text()));

    // One click takes it.
    world.click("FillNamesButton");
    // The lookup takes the name a list shows, such as "Nederlands", as well as a code such as
    // "nl".
    QCOMPARE(PagesWorld::entries(right), korv::bookNameListFor(proposed)->names());
    QVERIFY(!proposal->isVisible());
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    QCOMPARE(savedUserNames(world), korv::bookNameListFor(proposed)->names());
}

void PageTwoNamesTest::xmlProposal_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("proposed");
    // The language of an XML bible comes in several forms: a code in capitals or small letters, a
    // language's own name, or a tag with a region, where "pt-BR" must lead to Português.
    QTest::newRow("GER") << u"GER"_s << u"Deutsch"_s;
    QTest::newRow("Deutsch") << u"Deutsch"_s << u"Deutsch"_s;
    QTest::newRow("fre") << u"fre"_s << u"Français"_s;
    QTest::newRow("pt-BR") << u"pt-BR"_s << u"Português"_s;
    QTest::newRow("ENG") << u"ENG"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void PageTwoNamesTest::xmlProposal() {
    QFETCH(QString, language);
    QFETCH(QString, proposed);
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"xml"_s);
    // The adjacent literals join into one QString, with the prefix on the first and the suffix on
    // the last applying to the whole. %1 is the one place marker in it.
    PagesWorld::touch(QDir(folder).filePath(u"bible.xml"_s),
                      (u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE><INFORMATION>"
                       "<title>Bibel</title><language>%1</language><identifier>B</identifier>"
                       "</INFORMATION><BIBLEBOOK bnumber=\"1\" bname=\"1 Mose\"><CHAPTER "
                       "cnumber=\"1\"><VERS vnumber=\"1\">Am Anfang.</VERS></CHAPTER>"
                       "</BIBLEBOOK></XMLBIBLE>\n"_s.arg(language))
                          .toUtf8());
    world.passPageOne(2, folder);
    QCOMPARE(world.currentPage(), 1);
    QVERIFY(world.user.errors.isEmpty());
    auto* proposal = world.get<QLabel>("NamesProposal");
    // Unlike the Unbound case, no file is clicked first: the proposal must be there as soon as
    // page 2 opens.
    QCOMPARE(proposal->isVisible(), !proposed.isEmpty());
    // The names stay English although the file itself calls its first book "1 Mose".
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox1")), englishNames());
    if (!proposed.isEmpty())
        QCOMPARE(world.get<QComboBox>("NamesInList")->currentText(), proposed);
}

void PageTwoNamesTest::proposalGoesWhenTheUserNamesABook() {
    PagesWorld world;
    MainWindow& window = world.start();
    world.passPageOne(1, unboundFolder(world, "dut"));
    world.clickEntry("ListBox4", 0);
    auto* proposal = world.get<QLabel>("NamesProposal");
    QVERIFY(proposal->isVisible());
    // Naming a single book is taken as an answer to the proposal, so it has to disappear once
    // Return confirms the name.
    world.clickEntry("ListBox1", 4);
    QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Deuteronomium"_s);
    QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Return);
    QVERIFY(!proposal->isVisible());
    // "Copy List" puts the English names back: the proposal returns.
    world.click("Button5");
    QVERIFY(proposal->isVisible());
    // Choosing another list answers it too.
    choose(world, "NamesInList", u"Italiano"_s);
    QVERIFY(!proposal->isVisible());
}

void PageTwoNamesTest::fillListAsksBeforeReplacingTypedNames_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    // The question names the list as the combo box shows it, so "Italiano" stays the same in the
    // Dutch and German rows.
    const QString english = u"Replace the book names you typed with the list \"Italiano\"?"_s;
    QTest::newRow("English, No") << "[Settings]\r\nTaal=UK\r\n"_ba << false << english;
    QTest::newRow("English, Yes") << "[Settings]\r\nTaal=UK\r\n"_ba << true << english;
    QTest::newRow("Dutch")
        << "[Settings]\r\nTaal=NL\r\n"_ba << false
        << u"De boeknamen die u hebt getypt vervangen door de lijst \"Italiano\"?"_s;
    QTest::newRow("German")
        << "[Settings]\r\nTaal=DE\r\n"_ba << true
        << u"Die Buchnamen, die Sie eingegeben haben, durch die Liste \"Italiano\" ersetzen?"_s;
}

// "Fill list" replaces the names without asking while none was typed; once the user has
// typed one, it asks first, and No leaves the list as it is.
void PageTwoNamesTest::fillListAsksBeforeReplacingTypedNames() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    PagesWorld world;
    MainWindow& window = world.start(settings);
    world.passPageOne(1, unboundFolder(world, "eng"));
    auto* right = world.get<QListWidget>("ListBox1");
    choose(world, "NamesInList", u"Português"_s);
    world.click("FillNamesButton");
    // The names replaced so far were the starting ones, so there was nothing typed to lose.
    QVERIFY(world.user.questions.isEmpty());
    QCOMPARE(PagesWorld::entries(right), namesOf("pt"));

    // An entry opened and left as it was is no typed name either.
    world.clickEntry("ListBox1", 2);
    // Return without typing confirms the old name. If that were counted as typing, the next fill
    // would ask a question and the check after it would fail.
    QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Return);
    choose(world, "NamesInList", u"Deutsch"_s);
    world.click("FillNamesButton");
    QVERIFY(world.user.questions.isEmpty());
    QCOMPARE(PagesWorld::entries(right), namesOf("de"));

    world.clickEntry("ListBox1", 0);
    QTest::keyClicks(window.bookNamesPage().bookNameEdit(), u"Bereshit"_s);
    QTest::keyClick(window.bookNamesPage().bookNameEdit(), Qt::Key_Return);
    QStringList typed = namesOf("de");
    typed[0] = u"Bereshit"_s;
    QCOMPARE(PagesWorld::entries(right), typed);
    choose(world, "NamesInList", u"Italiano"_s);
    // The answer must be set before the click, because the question is asked and answered while
    // the click is handled.
    world.user.yesAnswer = yes;
    world.click("FillNamesButton");
    // Comparing the whole list also proves that the question came once and in the language of the
    // settings.
    QCOMPARE(world.user.questions, QStringList{question});
    QCOMPARE(PagesWorld::entries(right), yes ? namesOf("it") : typed);
    if (!yes)
        return;
    // The list filled is the user's choice: the next fill asks nothing.
    choose(world, "NamesInList", u"English"_s);
    world.click("FillNamesButton");
    // Still the one question from before: filling the list has cleared the mark left by the typed
    // name.
    QCOMPARE(world.user.questions.size(), 1);
    // Here namesOf("en") is right and englishNames() would fail, since the names now come from the
    // built-in list and no longer from the standard entries.
    QCOMPARE(PagesWorld::entries(right), namesOf("en"));
}

void PageTwoNamesTest::textsInTheThreeLanguages_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("namesIn");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("proposal");
    // The first column is the object name of the menu action that switches the language, not a
    // text on screen. The bible is German in all three rows, so each proposal names Deutsch.
    QTest::newRow("English") << u"UK"_s << u"Names in:"_s << u"Fill list"_s
                             << u"The bible's language: Deutsch. Click \"Fill list\" for the "
                                "book names in that language."_s;
    QTest::newRow("Dutch") << u"NL1"_s << u"Namen in:"_s << u"Lijst vullen"_s
                           << u"Taal van de bijbel: Deutsch. Klik op \"Lijst vullen\" voor de "
                              "boeknamen in die taal."_s;
    QTest::newRow("German") << u"DE1"_s << u"Namen auf:"_s << u"Liste füllen"_s
                            << u"Sprache der Bibel: Deutsch. Klicken Sie auf \"Liste füllen\" "
                               "für die Buchnamen in dieser Sprache."_s;
}

void PageTwoNamesTest::textsInTheThreeLanguages() {
    QFETCH(QString, menu);
    QFETCH(QString, namesIn);
    QFETCH(QString, fill);
    QFETCH(QString, proposal);
    PagesWorld world;
    world.start();
    world.passPageOne(1, unboundFolder(world, "deu"));
    world.clickEntry("ListBox4", 0);
    // The language is switched while the proposal is shown: it follows.
    world.window->findChild<QAction*>(menu)->trigger();
    // Qt posts layout requests instead of handling them at once. Without delivering them here, the
    // widths measured below could still be those for the previous texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // laid out for the texts
    auto* label = world.get<QLabel>("NamesInLabel");
    auto* button = world.get<QPushButton>("FillNamesButton");
    auto* shown = world.get<QLabel>("NamesProposal");
    QCOMPARE(label->text(), namesIn);
    QCOMPARE(button->text(), fill);
    QCOMPARE(shown->text(), proposal);
    // Each fits its place.
    QVERIFY(label->fontMetrics().horizontalAdvance(namesIn) <= label->width());
    // The text must leave at least 8 pixels of the button's width free.
    QVERIFY(button->fontMetrics().horizontalAdvance(fill) + 8 <= button->width());
    // The text is wrapped at the label's real width in a box 1000 high, tall enough not to limit
    // it, so the height returned is what the wrapped text needs.
    const QRect needed = shown->fontMetrics().boundingRect(QRect(0, 0, shown->width(), 1000),
                                                           Qt::TextWordWrap, proposal);
    QVERIFY2(needed.height() <= shown->height(), qPrintable(QString::number(needed.height())));
}

// ---- a whole import -----------------------------------------------------------------------

void PageTwoNamesTest::wholeImportStoresTheGermanNames() {
    PagesWorld world;
    world.start();
    world.passPageOne(1, unboundFolder(world, "deu"));
    world.clickEntry("ListBox4", 0);
    // Deutsch is already proposed by now; choosing it again by keyboard must lead to the same
    // list.
    choose(world, "NamesInList", u"Deutsch"_s);
    world.click("FillNamesButton");
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.click("Button4");
    // The joined errors are shown on failure, so the log tells why the import stopped.
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 3);

    const TargetRows rows(world.holyBibles(u"kleine.mdb"_s));
    const QStringList german = namesOf("de");
    QStringList expected;
    // Books are numbered from 1 in the rows, one above the index: index 0 gives "0/10/1=1. Mose"
    // and index 39 gives "0/10/40=Matthäus".
    for (qsizetype i = 0; i < german.size(); ++i)
        expected << u"0/10/%1=%2"_s.arg(i + 1).arg(german[i]);
    // The whole German list must be stored, not just the names of the two books that have verses.
    QCOMPARE(rows.startingWith(u"0/10/"_s), expected);
    QCOMPARE(expected.at(0), u"0/10/1=1. Mose"_s);
    QCOMPARE(expected.at(39), u"0/10/40=Matthäus"_s);
    // The "=" closes the prefix, so a row starting with 1/1/10 would not be counted. The single
    // verse of the first book must be stored once.
    QCOMPARE(rows.startingWith(u"1/1/1="_s).size(), 1);
    QCOMPARE(savedUserNames(world), german);
}

// Supplies main with the application object that widgets need. The moc file is included below it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(PageTwoNamesTest)
#include "PageTwoNamesTest.moc"
