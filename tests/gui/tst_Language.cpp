// The interface language: the stored code at start, the Options menu with its ticks, Label8,
// the folder field behind its prompt, and an unknown code.
#include "WindowFixture.h"

#include "WindowControls.h"
#include "host/PrivateProfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

using TextTable = QList<std::pair<QString, QString>>;
// Drives the main window through WindowFixture and checks which texts it shows in English, Dutch,
// German and under a code that is none of these. A language gets in by two ways, the code stored
// in the settings before the start and a trigger of a menu item, and the tests compare the outcome
// of both with the same Expected values. WindowControls gives access to the controls, while the
// messages are read from the window's context. The tests share constant tables alone: a window and
// its settings belong to one test run, so the order of the tests does not matter.
Q_DECLARE_METATYPE(TextTable)

namespace {

// Joins the object names of the ticked items, so one comparison covers all three: "NL1" means that
// one alone, two ticks would give something like "UK,DE1", and no tick gives an empty string.
QString tickedItems(const WindowControls& form) {
    QStringList ticked;
    for (const QAction* item : {form.UK, form.NL1, form.DE1})
        if (item->isChecked())
            ticked << item->objectName();
    return ticked.join(u',');
}

// The order has to match messageNames in everyRowReachesItsTarget, which finds a name there and
// takes the text at the same index here. The list holds the texts as they were at the call, so it
// must be fetched again after a switch.
QStringList messageTexts(const MainWindow& window) {
    return {window.context().texts.MsgFollowInstructions,
            window.context().texts.MsgSelectBible,
            window.context().texts.MsgNeedAbbreviation,
            window.context().texts.MsgNeedBibleToConvert,
            window.context().texts.MsgNoInstallation,
            window.context().texts.TxtAvailableFilesIn,
            window.context().texts.TxtExpectedFilesUnbound,
            window.context().texts.TxtExpectedFilesXml,
            window.context().texts.TxtExpectedFilesBibleDb,
            window.context().texts.TxtExpectedFilesOsis,
            window.context().texts.TxtExpectedFilesUsfx,
            window.context().texts.TxtExpectedFilesUsfm};
}

// What one language must show. The constants below fill the fields by position and all of them are
// QString, so two swapped values still compile and only show up as a failing comparison.
struct Expected {
    // code is the value stored in the settings, ticked the object name of the menu item. They
    // differ for Dutch ("NL" and "NL1") and German ("DE" and "DE1"). startText is not compared by
    // verifyLanguage, because Label4 changes once a format is chosen; the tests that choose none
    // compare it themselves.
    QString code, ticked, next, firstTab, availableFilesIn, noInstallation, folderPrompt, startText,
        copyList;
};

// The blank at the end of availableFilesIn belongs to the value: the folder is appended to it
// directly, which gives "Available files in typed folder".
const Expected english{u"UK"_s,
                       u"UK"_s,
                       u"&Next"_s,
                       u"Step 1"_s,
                       u"Available files in "_s,
                       u"No Korvanelle installation found on this PC"_s,
                       u"You will download a ZIP file, which you have extracted to:"_s,
                       u"Choose the format of the bible you downloaded above: the files its "
                       u"folder must hold are then listed here."_s,
                       u"Copy List"_s};
// The prefix for the file list has a colon before its closing blank here, unlike the English and
// German ones. The punctuation therefore belongs to the translation and is not added when Label8
// is put together.
const Expected dutch{u"NL"_s,
                     u"NL1"_s,
                     u"&Volgende"_s,
                     u"Stap 1"_s,
                     u"Aanwezige bestanden in: "_s,
                     u"Op deze PC staat geen Korvanelle geïnstalleerd"_s,
                     u"U download hier een ZIP file, die u vervolgens heeft uitgepakt in:"_s,
                     u"Kies hierboven het formaat van de gedownloade bijbel: hier staat dan welke "
                     u"bestanden de map moet bevatten."_s,
                     u"Lijst kopiëren"_s};
const Expected german{
    u"DE"_s,
    u"DE1"_s,
    u"&Weiter"_s,
    u"Schritt 1"_s,
    u"Zur Verfügung stehende Dateien in "_s,
    u"Auf diesem Rechner wurde keine Installation von Korvanelle gefunden."_s,
    u"Sie werden ein ZIP-Archiv herunterladen, das Sie in folgenden Ordner entpacken müssen:"_s,
    u"Wählen Sie oben das Format der heruntergeladenen Bibel: hier steht dann, welche Dateien "
    u"der Ordner enthalten muss."_s,
    u"Liste kopieren"_s};

// Compares the state that must hold in a language however it was reached, by the start or by the
// menu. A failing QCOMPARE leaves this helper but not the test that called it, so the caller's
// later checks still run and may report failures that follow from the first.
void verifyLanguage(MainWindow& window, const Expected& expected) {
    const WindowControls form(window);
    QCOMPARE(window.context().uiLanguage, expected.code);
    QCOMPARE(tickedItems(form), expected.ticked);
    // The three pages with a Next button carry separate buttons, so one of them could keep the old
    // language while the others change.
    for (const QPushButton* next : {form.Button1, form.Button2, form.Button4})
        QCOMPARE(next->text(), expected.next);
    QCOMPARE(form.PageControl1->tabText(0), expected.firstTab);
    QCOMPARE(form.Label3->text(), expected.folderPrompt);
    QCOMPARE(window.context().texts.TxtAvailableFilesIn, expected.availableFilesIn);
    QCOMPARE(window.context().texts.MsgNoInstallation, expected.noInstallation);
    // Label8 is the prefix plus the present content of Edit1. With "typed folder" in the field,
    // Dutch must give "Aanwezige bestanden in: typed folder".
    QCOMPARE(form.Label8->text(), expected.availableFilesIn + form.Edit1->text());
    QCOMPARE(form.Button5->text(), expected.copyList);
    // The same in every language: the program's name, each language's own name.
    QCOMPARE(window.windowTitle(), u"Korvanelle Bible Convertor"_s);
    QCOMPARE(form.UK->text(), u"English"_s);
    QCOMPARE(form.NL1->text(), u"Nederlands"_s);
    QCOMPARE(form.DE1->text(), u"Deutsch"_s);
}

// The prompt as wide as its text, the folder field and "?" 5 pixels behind it, as the page is
// laid out once the texts are set.
void verifyFolderFieldFollowsPrompt(const WindowControls& form) {
    // Positions mean something only after a real layout, so a window not yet visible is shown
    // first and waited for. A test that has already shown its window goes straight on.
    QWidget* window = form.Label3->window();
    if (!window->isVisible()) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // A changed label text merely posts a layout request. Delivering the pending requests here
    // makes the geometry match the present prompt; without this the checks would measure the
    // positions that belonged to the previous text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(form.Label3->width(), form.Label3->sizeHint().width());
    // x() counts from the parent widget, so the sum takes for granted that the three widgets share
    // one. With the prompt at 10 and 200 wide, the field must start at 215.
    QCOMPARE(form.Edit1->x(), form.Label3->x() + form.Label3->width() + 5);
    QCOMPARE(form.Button3->x(), form.Edit1->x() + form.Edit1->width() + 5);
}

} // namespace

// The macro specialises a Qt template and has to stand at global scope, hence after the unnamed
// namespace is closed although Expected is declared inside it.
Q_DECLARE_METATYPE(Expected)

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls a slot ending in _data to fill the table and then runs the test of the same name
    // once per row. A _data slot whose name does not match its test exactly would leave that test
    // without its columns.
    void storedLanguageAppliedAtStart_data();
    void storedLanguageAppliedAtStart();
    void everyRowReachesItsTarget_data();
    void everyRowReachesItsTarget();
    void menuSwitchesLanguage();
    void questionButtonsSpeakTheLanguage();
    void switchRetitlesTheChosenFormatsText_data();
    void switchRetitlesTheChosenFormatsText();
    void unknownCodeKeepsInitialTexts_data();
    void unknownCodeKeepsInitialTexts();
    void noInstallationMessageInStoredLanguage_data();
    void noInstallationMessageInStoredLanguage();
    void folderFieldFollowsGermanPrompt();
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void everyVisibleTextInEachLanguage_data();
    void everyVisibleTextInEachLanguage();
};

void LanguageTest::storedLanguageAppliedAtStart_data() {
    QTest::addColumn<Expected>("expected");
    QTest::newRow("UK") << english;
    QTest::newRow("NL") << dutch;
    QTest::newRow("DE") << german;
}

void LanguageTest::storedLanguageAppliedAtStart() {
    QFETCH(Expected, expected);
    WindowFixture world;
    // The code goes into the settings before the window is built and no menu item is triggered, so
    // whatever verifyLanguage finds comes from the start alone.
    auto window = world.startInstalled(expected.code.toLatin1());
    QVERIFY(window->shouldRun());
    verifyLanguage(*window, expected);
    verifyFolderFieldFollowsPrompt(WindowControls(*window));
    // Before a format is chosen Label4 shows the start text of the language.
    QCOMPARE(WindowControls(*window).Label4->text(), expected.startText);
}

void LanguageTest::everyRowReachesItsTarget_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("UK") << u"UK"_s;
    QTest::newRow("NL") << u"NL"_s;
    QTest::newRow("DE") << u"DE"_s;
}

// The window sets each row of the table on the control or message it names.
void LanguageTest::everyRowReachesItsTarget() {
    QFETCH(QString, code);
    // The result is an optional value and is dereferenced unchecked, which is allowed here because
    // the rows hold the three known codes and nothing else. A row with an unknown code would have
    // to test it first.
    const korv::UiLanguageCode language = *korv::languageFromCode(code);
    WindowFixture world;
    // Under a code that is no language the messages are empty, so one that the switch forgets
    // shows up as an empty text and cannot pass with a value left from the start.
    auto window = world.startInstalled("FR"); // the initial texts
    const WindowControls form(*window);
    QAction* const items[] = {form.UK, form.NL1, form.DE1}; // in the order of UiLanguageCode
    // The enum value is the index: UK takes item 0, NL item 1, DE item 2. A language added to
    // UiLanguageCode needs its menu item at the same place in this array, and in the one in
    // everyVisibleTextInEachLanguage.
    items[int(language)]->trigger();
    QCOMPARE(window->context().uiLanguage, code);

    const QTabWidget* pages = form.PageControl1;
    // Same order as messageTexts(). If one list gets a new entry in another place than the other,
    // names are compared with the text of their neighbour.
    const QStringList messageNames = {
        u"MsgFollowInstructions"_s,   u"MsgSelectBible"_s,       u"MsgNeedAbbreviation"_s,
        u"MsgNeedBibleToConvert"_s,   u"MsgNoInstallation"_s,    u"TxtAvailableFilesIn"_s,
        u"TxtExpectedFilesUnbound"_s, u"TxtExpectedFilesXml"_s,  u"TxtExpectedFilesBibleDb"_s,
        u"TxtExpectedFilesOsis"_s,    u"TxtExpectedFilesUsfx"_s, u"TxtExpectedFilesUsfm"_s};
    // Taken after the trigger, since the list does not follow later changes.
    const QStringList messages = messageTexts(*window);
    int rows = 0;
    for (const korv::LanguageRow& row : korv::languageRows()) {
        const QString name = QString::fromLatin1(row.target.name);
        const QString expected = row.text(language);
        QString actual;
        if (row.target.isMessage) {
            // indexOf gives -1 for a message that the table names and this list lacks. The check
            // stops the test with that name before the index is used.
            const qsizetype index = messageNames.indexOf(name);
            QVERIFY2(index >= 0, qPrintable(name));
            actual = messages.at(index);
        } else {
            // The one control that shows the text; a page's text is its tab's.
            QList<QWidget*> targets;
            // Widgets are matched by their textKey property and not by object name, and all
            // matches are collected. None means a row that reaches nothing, two mean that one key
            // was put on two widgets; both fail below.
            for (QWidget* widget : window->findChildren<QWidget*>())
                if (widget->property("textKey").toByteArray() == row.target.name)
                    targets << widget;
            QVERIFY2(targets.size() == 1, qPrintable(name));
            QWidget* target = targets.constFirst();
            // "TabSheet3" loses its first eight characters, leaving 3, and becomes index 2, as
            // tabs count from 0. Other widgets get -1, which marks them as showing their own text.
            const int page = target->objectName().startsWith(u"TabSheet"_s)
                                 ? target->objectName().mid(8).toInt() - 1
                                 : -1;
            // findChild searches below the page and never returns the page itself, so the TabSheet
            // widget must lie inside the tab whose number it bears. Without this check a caption
            // could be read from the wrong tab.
            if (page >= 0)
                QCOMPARE(pages->widget(page)->findChild<QWidget*>(target->objectName()), target);
            // Reading the text through the Qt property serves labels, buttons and check boxes
            // alike without a cast. A widget without such a property gives an empty string and
            // fails against a row that has a text.
            actual = page >= 0 ? pages->tabText(page) : target->property("text").toString();
        }
        QVERIFY2(actual == expected, qPrintable(name + u": "_s + actual));
        ++rows;
    }
    // The loop by itself would also pass over a table that is empty or has lost rows; the count
    // prevents that. It has to be raised together with a new row.
    QCOMPARE(rows, 33); // 21 controls and 12 messages
}

void LanguageTest::menuSwitchesLanguage() {
    WindowFixture world;
    auto window = world.startInstalled("UK");
    const WindowControls form(*window);
    window->show();
    // What the user typed stays as it is; with no format chosen, Label4 shows the start text
    // of the language in force.
    form.Edit1->setText(u"typed folder"_s);

    // The order runs through all three languages and back to the first, so the English texts must
    // also replace the German ones and are not merely left from the start.
    form.NL1->trigger();
    verifyLanguage(*window, dutch);
    // The prefix and the typed folder are written out here, while verifyLanguage builds its
    // expected text from the field itself and would not notice if the field had been changed.
    QCOMPARE(form.Label8->text(), u"Aanwezige bestanden in: typed folder"_s);
    form.DE1->trigger();
    verifyLanguage(*window, german);
    verifyFolderFieldFollowsPrompt(form);
    form.UK->trigger();
    verifyLanguage(*window, english);
    verifyFolderFieldFollowsPrompt(form);
    // Choosing the language in force again changes nothing, its tick stays.
    form.UK->trigger();
    // Triggering a checkable action normally toggles it, so the second choice of UK could clear
    // its own tick. tickedItems must still give "UK" here.
    verifyLanguage(*window, english);

    // Compared here because verifyLanguage leaves Label4 out. No format was clicked in this test,
    // so the start text is what has to be there.
    QCOMPARE(form.Label4->text(), english.startText);
    QCOMPARE(form.Edit1->text(), u"typed folder"_s);
    // Read from the settings file while the window is still open. The default is empty, so a key
    // that has gone missing cannot pass for "UK".
    QCOMPARE(
        korv::PrivateProfile(world.settingsPath()).readString(u"Settings"_s, u"Taal"_s, QString()),
        u"UK"_s);
    QCOMPARE(world.modalUi.errors, QStringList());
}

// The buttons of the window's questions (unpack this zip?) and choices (which zip?) are
// captioned in the language in force, from the start and after each switch.
void LanguageTest::questionButtonsSpeakTheLanguage() {
    WindowFixture world;
    auto window = world.startInstalled("DE");
    const WindowControls form(*window);
    // Looks into the fixture's modalUi at each call, so the same lambda gives the captions that
    // hold at that moment. A list taken once would keep the German ones.
    const auto captions = [&] {
        const korv::DialogButtonTexts& t = world.modalUi.buttonTexts;
        return QStringList{t.yes, t.no, t.ok, t.cancel};
    };
    // The parentheses around the list are needed: the preprocessor does not group by braces and
    // would take the commas inside as separators between macro arguments.
    QCOMPARE(captions(), (QStringList{u"&Ja"_s, u"&Nein"_s, u"OK"_s, u"Abbrechen"_s}));
    form.NL1->trigger();
    QCOMPARE(captions(), (QStringList{u"&Ja"_s, u"&Nee"_s, u"OK"_s, u"Annuleren"_s}));
    form.UK->trigger();
    QCOMPARE(captions(), (QStringList{u"&Yes"_s, u"&No"_s, u"OK"_s, u"Cancel"_s}));
}

// Pairs the button of a format with the key of the text that describes its files. The key is
// looked up in the language table, so a reworded translation needs no change here.
void LanguageTest::switchRetitlesTheChosenFormatsText_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("Unbound") << "LMDRadioButton1"_ba
                             << "TxtExpectedFilesUnbound"_ba;
    QTest::newRow("XML") << "LMDRadioButton2"_ba
                         << "TxtExpectedFilesXml"_ba;
    QTest::newRow("Bible database") << "LMDRadioButton3"_ba
                                    << "TxtExpectedFilesBibleDb"_ba;
}

// A format chosen in English, then Dutch: Label8 and Label4 follow at once, so the page speaks
// one language.
void LanguageTest::switchRetitlesTheChosenFormatsText() {
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, text);
    WindowFixture world;
    auto window = world.startInstalled("UK");
    const WindowControls form(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* format = control<QAbstractButton>(*window, button.constData());
    // Any format other than the one under test will do: LMDRadioButton2 for the first row,
    // LMDRadioButton1 for the other two.
    auto* other = control<QAbstractButton>(
        *window, button == "LMDRadioButton1"_ba ? "LMDRadioButton2" : "LMDRadioButton1");
    // This local QString hides the Expected constant of the same name for the rest of the
    // function, whereas dutch below still means the constant.
    const QString english = korv::languageText(korv::UiLanguageCode::UK, text.constData());
    const QString dutchText = korv::languageText(korv::UiLanguageCode::NL, text.constData());
    // If both languages had the same text, the comparison after the switch would pass even when
    // Label4 was never updated.
    QVERIFY(english != dutchText);

    format->click();
    QCOMPARE(form.Label4->text(), english);
    form.NL1->trigger();
    // Label8 is checked along with Label4 since both depend on the language and on something the
    // user chose: the folder in one case, the format in the other.
    QCOMPARE(form.Label8->text(), dutch.availableFilesIn + form.Edit1->text());
    QCOMPARE(form.Label4->text(), dutchText);
    // Chosen again (by way of another format), the format shows the Dutch text.
    other->click();
    format->click();
    // The first click showed the English text. Getting Dutch now means the text is looked up in
    // the language in force when the format is chosen, not kept from the earlier click.
    QCOMPARE(form.Label4->text(), dutchText);
    QCOMPARE(world.modalUi.errors, QStringList());
}

// Codes are matched exactly, case included: "uk" and "Nl" count as unknown just as "FR" does. The
// empty row is a key that is present but has no value.
void LanguageTest::unknownCodeKeepsInitialTexts_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("another language") << QByteArray("FR");
    QTest::newRow("English in lower case") << QByteArray("uk");
    QTest::newRow("Dutch in mixed case") << QByteArray("Nl");
    QTest::newRow("empty value") << QByteArray("");
}

void LanguageTest::unknownCodeKeepsInitialTexts() {
    QFETCH(QByteArray, code);
    WindowFixture world;
    auto window = world.startInstalled(code);
    const WindowControls form(*window);
    QVERIFY(window->shouldRun());

    // The unknown code stays in the context as it was read and is not replaced by a default
    // language. No item is ticked, as none stands for it.
    QCOMPARE(window->context().uiLanguage, QString::fromLatin1(code));
    QCOMPARE(tickedItems(form), QString());
    for (const QString& text : messageTexts(*window))
        QCOMPARE(text, QString());
    // The texts the window is built with are a mixture of Dutch, English and bare object names.
    // "Volgende" without the ampersand tells them apart from the Dutch table, which has
    // "&Volgende"; likewise Label3 ends in "uitpakt in:" here and in "heeft uitgepakt in:" there.
    QCOMPARE(form.Button1->text(), u"Volgende"_s);
    QCOMPARE(form.PageControl1->tabText(0), u"TabSheet1"_s);
    QCOMPARE(form.PageControl1->tabText(3), u"TabSheet4"_s);
    QCOMPARE(form.Label1->text(),
             u"Als eerste moet u de bijbel in Unbound formaat downloaden, bijvoorbeeld bij:"_s);
    QCOMPARE(form.Label3->text(), u"U download hier een ZIP file, die u vervolgens uitpakt in:"_s);
    QCOMPARE(form.PageControl1->tabText(1), u"TabSheet2"_s);
    QCOMPARE(form.PageControl1->tabText(2), u"TabSheet3"_s);
    QCOMPARE(form.Button2->text(), u"Volgende"_s);
    QCOMPARE(form.Button4->text(), u"Volgende"_s);
    QCOMPARE(form.Label6->text(), u"Bijbelboeken"_s);
    QCOMPARE(form.Label7->text(), u"Uw vertaling"_s);
    QCOMPARE(form.Label9->text(), u"BijbelboekenBijbelboekenBijbelboekenBijbelboeken"_s);
    QCOMPARE(form.Label11->text(),
             u"Welke afkorting wilt u gebruiken? Bijv. SV'77 voor de Statenvertaling Welke "
             u"afkorting wilt u gebruiken? Bijv. SV'77 voor de Statenvertaling "_s);
    QCOMPARE(form.Label21->text(),
             u"Wat is de taal van de te importeren bijbel (bijv nederlands)?Wat is de taal van de "
             u"te importeren bijbel (bijv nederlands)?"_s);
    QCOMPARE(form.Label10->text(), u"Bijbel om te importeren: Bijbel om te importeren: "_s);
    QCOMPARE(form.Label12->text(),
             u"Vervolgens de juiste copyright informatie opgevenVervolgens de juiste copyright "
             u"informatie opgeven"_s);
    QCOMPARE(form.CheckBox1->text(),
             u"Het is normaal dat in deze tekst geen spaties voorkomen , zoals bij chinese "
             u"bijbelsHet is normaal dat in deze tekst geen spaties voorkomen , zoals "_s);
    QCOMPARE(form.Label14->text(), u"Book"_s);
    QCOMPARE(form.Label15->text(), u"Chapter :"_s);
    QCOMPARE(form.Label16->text(), u"Verse "_s);
    QCOMPARE(form.Label20->text(), u"Conversion ready. Please start Korvinelle, goto options, the "
                                   u"tab 'Bibles'and add your new bible."_s);
    // The first listing names the folder alone.
    QCOMPARE(form.Label8->text(), form.Edit1->text());

    // Closing must succeed and must leave the stored code alone, so that running the program once
    // does not turn an unknown code into one of the three languages.
    window->show();
    QVERIFY(window->close());
    // The default is a marker and not an empty string, because one row stores an empty value: with
    // an empty default, a key that had been removed would look the same as a key that was kept.
    QCOMPARE(korv::PrivateProfile(world.settingsPath())
                 .readString(u"Settings"_s, u"Taal"_s, u"<missing>"_s),
             QString::fromLatin1(code));
}

void LanguageTest::noInstallationMessageInStoredLanguage_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("NL") << QByteArray("NL") << dutch.noInstallation;
    QTest::newRow("DE") << QByteArray("DE") << german.noInstallation;
    // The message is still shown, with no text in it. The test expects a list of one empty string,
    // which is not the same as an empty list.
    QTest::newRow("unknown: empty text") << QByteArray("FR") << QString();
}

void LanguageTest::noInstallationMessageInStoredLanguage() {
    QFETCH(QByteArray, code);
    QFETCH(QString, message);
    WindowFixture world;
    // The settings are written by hand because this test must not use startInstalled(): the
    // language has to be known although no installation is found.
    world.writeSettings("[Settings]\r\nTaal=" + code + "\r\n");
    auto window = world.start(); // no registry key, no fixed folder, dialog cancelled
    QVERIFY(!window->shouldRun());
    // Comparing the whole list also requires that the message appears exactly once.
    QCOMPARE(world.modalUi.messages, QStringList{message});
}

void LanguageTest::folderFieldFollowsGermanPrompt() {
    WindowFixture world;
    // The unknown code leaves the shorter initial prompt in place, which gives a starting layout
    // to compare the German one with.
    auto window = world.startInstalled("FR");
    const WindowControls form(*window);
    // The initial layout, before any routine has set the prompt.
    verifyFolderFieldFollowsPrompt(form);
    // Copies of the geometry, taken after the helper has shown the window and settled its layout.
    // Taken earlier, they could hold positions from before the first layout.
    const QRect field = form.Edit1->geometry();
    const QRect button = form.Button3->geometry();

    form.DE1->trigger();
    verifyFolderFieldFollowsPrompt(form);
    // The long German prompt pushes the field to the right; it gives up width for it, and
    // the "?" button stays where it was, on the same line.
    QVERIFY(form.Edit1->x() > field.x());
    // A fixed right edge with a larger x means that the field shrinks by what it moved. If x goes
    // from 400 to 450 and the right edge stays at 599, the width drops from 200 to 150.
    QCOMPARE(form.Edit1->geometry().right(), field.right());
    QCOMPARE(form.Edit1->y(), field.y());
    // Compares position and size together, so the button may neither move nor be squeezed by the
    // longer prompt.
    QCOMPARE(form.Button3->geometry(), button);
    // Still inside page 1.
    QVERIFY(form.Button3->geometry().right() < form.TabSheet1->width());
}

void LanguageTest::everyTextFitsItsControl_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("UK") << "UK"_ba;
    QTest::newRow("NL") << "NL"_ba;
    QTest::newRow("DE") << "DE"_ba;
    // The initial texts are measured as well, since they are what a user with an unknown code
    // sees.
    QTest::newRow("initial texts") << "FR"_ba;
}

// No caption of a language is cut off: single-line captions fit their width, wrapped ones
// their height. Label8 and the progress values show data, Label4 draws its own lines.
void LanguageTest::everyTextFitsItsControl() {
    QFETCH(QByteArray, code);
    WindowFixture world;
    auto window = world.startInstalled(code);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // These labels are left out because their content varies with the data or is drawn in another
    // way, so the size hint of a caption says nothing about them.
    const QStringList dataLabels = {u"Label4"_s, u"Label8"_s, u"Label17"_s, u"Label18"_s,
                                    u"Label19"_s};
    int checked = 0;
    // Each page as it is laid out when it is shown; the labels it shows now.
    QTabWidget* pages = WindowControls(*window).PageControl1;
    for (int page = 0; page < pages->count(); ++page) {
        // isVisible() is true only if the parents are shown too, so a page has to be the current
        // one while its labels are measured. Its tab is made visible first so that it can be
        // selected.
        pages->setTabVisible(page, true);
        pages->setCurrentIndex(page);
        // The layout requests are delivered first; processEvents then handles what is still
        // waiting, so the sizes below are those of the page as shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        for (const QLabel* label : pages->widget(page)->findChildren<QLabel*>()) {
            if (dataLabels.contains(label->objectName()) || !label->isVisible())
                continue;
            // A wrapped label has no single natural width, so the height it needs at its present
            // width is compared: one that needs 48 pixels and is 32 high loses a line. An
            // unwrapped label is cut off at the side, so there the width counts.
            const bool fits = label->wordWrap()
                                  ? label->heightForWidth(label->width()) <= label->height()
                                  : label->sizeHint().width() <= label->width();
            QVERIFY2(fits, qPrintable(label->objectName() + u": "_s + label->text() + u" "_s +
                                      QString::number(label->sizeHint().width()) + u" in "_s +
                                      QString::number(label->width())));
            ++checked;
        }
    }
    pages->setCurrentIndex(0);
    // Labels that are not visible are skipped, so a mistake in showing the pages could leave
    // nothing to measure and the loop would still pass. The lower bound makes that fail.
    QVERIFY2(checked >= 12, qPrintable(QString::number(checked))); // the labels shown
    // The initial text of the check box, written twice over, is wider than any page.
    const QCheckBox* noSpaces = WindowControls(*window).CheckBox1;
    // languageFromCode finds no language for "FR", so the check box is measured for the three real
    // languages and passed over for the initial texts.
    if (korv::languageFromCode(QString::fromLatin1(code)))
        QVERIFY2(noSpaces->sizeHint().width() <= noSpaces->width(), qPrintable(noSpaces->text()));
    // The advance counts the ampersand as a character, so the measure is slightly larger than what
    // is drawn. With the 8 pixels added, a caption measuring 60 needs a button at least 68 wide.
    for (const QPushButton* next :
         {WindowControls(*window).Button1, WindowControls(*window).Button2,
          WindowControls(*window).Button4})
        QVERIFY(next->fontMetrics().horizontalAdvance(next->text()) + 8 <= next->width());
}

// Every text the window shows, in each language: one table. A control of the pages that shows
// a text and is not in the table (other than the data it shows) fails the test, so that a new
// control cannot stay in one language.
void LanguageTest::everyVisibleTextInEachLanguage_data() {
    // A row holds a whole language as a list of name and text pairs. Most names are object names
    // of widgets; Options1, About2 and toolTip are keys that the test resolves itself, and
    // TabSheet names stand for the captions of the tabs.
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<TextTable>("texts");
    using Texts = TextTable;
    // toolTip has to stay the last entry in all three lists, because the test takes the expected
    // tip of the second format button from texts.last().
    QTest::newRow("UK")
        << "UK"_ba
        << Texts{
               {u"TabSheet1"_s, u"Step 1"_s},
               {u"TabSheet2"_s, u"Step 2"_s},
               {u"TabSheet3"_s, u"Step 3"_s},
               {u"TabSheet4"_s, u"Step 4"_s},
               {u"Label1"_s,
                u"First, you need to download the required bible in Unbound or XML format, for example from:"_s},
               {u"Label2"_s, u"Unbound format:"_s},
               {u"Label23"_s, u"XML format:"_s},
               {u"Label24"_s, u"Bible database format:"_s},
               {u"FormatLabel_osis"_s, u"OSIS format:"_s},
               {u"FormatLabel_usfx"_s, u"USFX format:"_s},
               {u"FormatLabel_usfm"_s, u"USFM format:"_s},
               {u"Label3"_s, u"You will download a ZIP file, which you have extracted to:"_s},
               {u"Button3"_s, u"?"_s},
               {u"Label4"_s,
                u"Choose the format of the bible you downloaded above: the files its folder must hold are then listed here."_s},
               {u"Button1"_s, u"&Next"_s},
               {u"Label6"_s, u"Available biblebooks"_s},
               {u"Label7"_s, u"Correct translation in your language"_s},
               {u"Button5"_s, u"Copy List"_s},
               {u"Label9"_s, u"Press <ENTER> after editing each line!"_s},
               {u"Label10"_s, u"Select the bible to import: "_s},
               {u"LabelBibleName"_s, u"Title:"_s},
               {u"LabelBibleLanguage"_s, u"Language:"_s},
               {u"NamesInLabel"_s, u"Names in:"_s},
               {u"BusyText"_s, u"Reading the bible \u2026"_s},
               {u"FillNamesButton"_s, u"Fill list"_s},
               {u"Button2"_s, u"&Next"_s},
               {u"Label11"_s,
                u"Which abbreviation do you want to use for this bible? like KJV for King James Version"_s},
               {u"Label21"_s,
                u"What is the language of the bible to be imported? (e.g. English)"_s},
               {u"Label12"_s, u"Next, enter the copyright information"_s},
               {u"CheckBox1"_s,
                u"It's normal that the imported text does not contain any spaces (like chinese bibles)"_s},
               {u"Button4"_s, u"&Next"_s},
               {u"Label14"_s, u"Book:"_s},
               {u"Label15"_s, u"Chapter:"_s},
               {u"Label16"_s, u"Verse:"_s},
               {u"Label20"_s,
                u"Conversion ready. Please start Korvanelle, go to Options, the tab \"Bibles\", and add your new bible."_s},
               {u"BitBtn1"_s, u"&Close"_s},
               {u"Options1"_s, u"Options"_s},
               {u"About2"_s, u"About"_s},
               {u"toolTip"_s, u"Click me!"_s},
           };
    // The names must be the same as in the English list: the search for unlisted controls runs
    // separately for each row, so a control added to one list alone fails in the other two
    // languages.
    QTest::newRow("NL")
        << "NL"_ba
        << Texts{
               {u"TabSheet1"_s, u"Stap 1"_s},
               {u"TabSheet2"_s, u"Stap 2"_s},
               {u"TabSheet3"_s, u"Stap 3"_s},
               {u"TabSheet4"_s, u"Stap 4"_s},
               {u"Label1"_s,
                u"Als eerste moet u de bijbel in Unbound of XML formaat downloaden, bijvoorbeeld bij:"_s},
               {u"Label2"_s, u"Unbound-formaat:"_s},
               {u"Label23"_s, u"XML-formaat:"_s},
               {u"Label24"_s, u"Bible database-formaat:"_s},
               {u"FormatLabel_osis"_s, u"OSIS-formaat:"_s},
               {u"FormatLabel_usfx"_s, u"USFX-formaat:"_s},
               {u"FormatLabel_usfm"_s, u"USFM-formaat:"_s},
               {u"Label3"_s,
                u"U download hier een ZIP file, die u vervolgens heeft uitgepakt in:"_s},
               {u"Button3"_s, u"?"_s},
               {u"Label4"_s,
                u"Kies hierboven het formaat van de gedownloade bijbel: hier staat dan welke bestanden de map moet bevatten."_s},
               {u"Button1"_s, u"&Volgende"_s},
               {u"Label6"_s, u"Beschikbare bijbelboeken"_s},
               {u"Label7"_s, u"naam vertaald in uw taal"_s},
               {u"Button5"_s, u"Lijst kopiëren"_s},
               {u"Label9"_s, u"Na het bewerken van een regel steeds op <ENTER> drukken!"_s},
               {u"Label10"_s, u"Selecteer de bijbel om te importeren: "_s},
               {u"LabelBibleName"_s, u"Titel:"_s},
               {u"LabelBibleLanguage"_s, u"Taal:"_s},
               {u"NamesInLabel"_s, u"Namen in:"_s},
               {u"BusyText"_s, u"De bijbel wordt gelezen \u2026"_s},
               {u"FillNamesButton"_s, u"Lijst vullen"_s},
               {u"Button2"_s, u"&Volgende"_s},
               {u"Label11"_s,
                u"Welke afkorting wilt u gebruiken? Bijv. SV'77 voor de Statenvertaling "_s},
               {u"Label21"_s, u"Wat is de taal van de te importeren bijbel (bijv nederlands)?"_s},
               {u"Label12"_s, u"Vervolgens de juiste copyright informatie opgeven"_s},
               {u"CheckBox1"_s,
                u"Het is normaal dat in deze tekst geen spaties voorkomen (zoals bij Chinese bijbels)"_s},
               {u"Button4"_s, u"&Volgende"_s},
               {u"Label14"_s, u"Boek:"_s},
               {u"Label15"_s, u"Hoofdstuk:"_s},
               {u"Label16"_s, u"Vers:"_s},
               {u"Label20"_s,
                u"Conversie geslaagd. Start svp nu Korvanelle, ga naar Opties, tabblad \"Bibles\", en voeg uw nieuwe bijbel toe."_s},
               {u"BitBtn1"_s, u"&Sluiten"_s},
               {u"Options1"_s, u"Opties"_s},
               {u"About2"_s, u"Info"_s},
               {u"toolTip"_s, u"Klik hier!"_s},
           };
    // Texts are compared character for character. The blank that ends Label10 in all three
    // languages is part of the expected value, and so are the ampersands that mark the shortcut
    // keys.
    QTest::newRow("DE")
        << "DE"_ba
        << Texts{
               {u"TabSheet1"_s, u"Schritt 1"_s},
               {u"TabSheet2"_s, u"Schritt 2"_s},
               {u"TabSheet3"_s, u"Schritt 3"_s},
               {u"TabSheet4"_s, u"Schritt 4"_s},
               {u"Label1"_s,
                u"Sie müssen zunächst die entsprechende Bibelübersetzung im Unbound-Format oder XML-Format herunterladen, z.B. von:"_s},
               {u"Label2"_s, u"Unbound-Format:"_s},
               {u"Label23"_s, u"XML-Format:"_s},
               {u"Label24"_s, u"Bible-Database-Format:"_s},
               {u"FormatLabel_osis"_s, u"OSIS-Format:"_s},
               {u"FormatLabel_usfx"_s, u"USFX-Format:"_s},
               {u"FormatLabel_usfm"_s, u"USFM-Format:"_s},
               {u"Label3"_s,
                u"Sie werden ein ZIP-Archiv herunterladen, das Sie in folgenden Ordner entpacken müssen:"_s},
               {u"Button3"_s, u"?"_s},
               {u"Label4"_s,
                u"Wählen Sie oben das Format der heruntergeladenen Bibel: hier steht dann, welche Dateien der Ordner enthalten muss."_s},
               {u"Button1"_s, u"&Weiter"_s},
               {u"Label6"_s, u"Verfügbare Bibelbücher"_s},
               {u"Label7"_s, u"Namen in Ihrer Sprache"_s},
               {u"Button5"_s, u"Liste kopieren"_s},
               {u"Label9"_s, u"Bestätigen Sie die Bearbeitung jeder Zeile mit <ENTER>!"_s},
               {u"Label10"_s, u"Wählen Sie eine Übersetzung für den Import aus: "_s},
               {u"LabelBibleName"_s, u"Titel:"_s},
               {u"LabelBibleLanguage"_s, u"Sprache:"_s},
               {u"NamesInLabel"_s, u"Namen auf:"_s},
               {u"BusyText"_s, u"Die Bibel wird gelesen \u2026"_s},
               {u"FillNamesButton"_s, u"Liste füllen"_s},
               {u"Button2"_s, u"&Weiter"_s},
               {u"Label11"_s,
                u"Welche Abkürzung wollen Sie für diese Übersetzung verwenden? (z.B. LUT für Luther Übersetzung)"_s},
               {u"Label21"_s,
                u"In welcher Sprache ist die Übersetzung, die Sie importieren? (z.B. Deutsch)"_s},
               {u"Label12"_s, u"Geben Sie bitte nun die Urheberrechts-Informationen ein"_s},
               {u"CheckBox1"_s,
                u"Es ist normal, dass der importierte Text unter Umständen keine Leerzeichen enthält (z.B. bei chinesischen Übersetzungen)"_s},
               {u"Button4"_s, u"&Weiter"_s},
               {u"Label14"_s, u"Buch:"_s},
               {u"Label15"_s, u"Kapitel:"_s},
               {u"Label16"_s, u"Vers:"_s},
               {u"Label20"_s,
                u"Umwandlung abgeschlossen. Bitte starten Sie Korvanelle, gehen Sie zu \"Optionen\", wählen Sie den Tab \"Bibelübersetzungen\" aus und fügen Sie die neue Übersetzung hinzu."_s},
               {u"BitBtn1"_s, u"&Schließen"_s},
               {u"Options1"_s, u"Optionen"_s},
               {u"About2"_s, u"Über"_s},
               {u"toolTip"_s, u"Klicken Sie hier!"_s},
           };
}

void LanguageTest::everyVisibleTextInEachLanguage() {
    QFETCH(QByteArray, code);
    QFETCH(TextTable, texts);
    // Started in English and switched, so that no text is left from the start.
    WindowFixture world;
    // The English row has to start in another language, as switching from English to English would
    // prove nothing; it starts in German, the other two in English.
    auto window = world.startInstalled(code == "UK" ? "DE" : "UK");
    const WindowControls form(*window);
    QAction* const items[] = {form.UK, form.NL1, form.DE1};
    items[int(*korv::languageFromCode(QString::fromLatin1(code)))]->trigger();

    // Collects the names that were checked. The search at the end of the test uses it to find
    // controls that show a text but have no entry.
    QStringList named;
    for (const auto& [name, text] : texts) {
        named << name;
        QString shown;
        // A menu has a title, a tab its caption in the tab widget and a tip its own getter, so
        // these are read separately. For a tab the number after the eighth character is used:
        // "TabSheet4" gives index 3. Whatever is left must be a widget with a text property.
        if (name == u"Options1"_s)
            shown = form.Options1->title();
        else if (name == u"About2"_s)
            shown = form.About2->text();
        else if (name == u"toolTip"_s)
            shown = form.LMDRadioButton1->toolTip();
        else if (name.startsWith(u"TabSheet"_s))
            shown = form.PageControl1->tabText(name.mid(8).toInt() - 1);
        else {
            QWidget* control = window->findChild<QWidget*>(name);
            // Stops at a name that no widget bears, before the pointer is used. A renamed control
            // is thus reported by its name.
            QVERIFY2(control != nullptr, qPrintable(name));
            shown = control->property("text").toString();
        }
        QVERIFY2(shown == text, qPrintable(name + u": "_s + shown));
    }
    // The table has one entry for the tip, read from the first format button above; the second
    // button must show the same one.
    QCOMPARE(form.LMDRadioButton2->toolTip(), texts.last().second);
    QCOMPARE(window->windowTitle(), u"Korvanelle Bible Convertor"_s);
    QCOMPARE(form.Label8->text(), window->context().texts.TxtAvailableFilesIn + form.Edit1->text());

    // Every control that shows a text of its own is in the table. Label8, the progress values,
    // the results and the download addresses show data.
    const QStringList data = {u"Label8"_s,
                              u"Label17"_s,
                              u"Label18"_s,
                              u"Label19"_s,
                              u"Label22"_s,
                              u"LMDRadioButton1"_s,
                              u"LMDRadioButton2"_s,
                              u"LMDRadioButton3"_s,
                              u"FormatButton_osis"_s,
                              u"FormatButton_usfx"_s,
                              u"FormatButton_usfm"_s};
    // The search goes through the pages at any depth and does not ask whether a control is
    // visible, so controls on steps not yet reached are covered as well.
    for (const QWidget* control : form.PageControl1->findChildren<QWidget*>()) {
        const QString text = control->property("text").toString();
        // The casts restrict the search to labels and buttons, since an input field also has a
        // text property but holds what the user entered. Controls without a text are passed over.
        if ((qobject_cast<const QLabel*>(control) ||
             qobject_cast<const QAbstractButton*>(control)) &&
            !text.isEmpty() && !data.contains(control->objectName()))
            QVERIFY2(named.contains(control->objectName()), qPrintable(control->objectName()));
    }
}

// Provides the application object that widgets need before the first one is created, then runs the
// slots. The moc output is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(LanguageTest)
#include "tst_Language.moc"
