// The interface texts of the three languages and the order a language routine applies them.

#include "texts/LanguageTexts.h"
#include "texts/OwnTexts.h"

#include <QRegularExpression>

#include <QTest>

#include <set>

using namespace Qt::Literals::StringLiterals;
using korv::UiLanguageCode;

// Pins down the interface texts: their exact wording, their place in the table, the steps a
// language routine takes through that table, and the codes that choose a language. Expected values
// are written out here, so a changed text or a moved row has to be changed in both places. The
// routine is watched through callbacks that log each step, and the log is then compared with the
// table order. A second table of own texts is checked for its three forms, its markers and its
// fallback, and the last test holds the keys of both tables together.
Q_DECLARE_METATYPE(UiLanguageCode)

class TestLanguageTexts : public QObject {
    Q_OBJECT

private slots:
    // Qt Test does not run a slot ending in _data as a test; it calls it first, to fill the rows
    // for the slot of the same name. A slip in the name would leave the test without its data.
    void everyTextAsQuoted_data();
    void everyTextAsQuoted();
    void expectedFilesTexts_data();
    void expectedFilesTexts();
    void rowsInRoutineOrder();
    void routineRunsStepsInOrder_data();
    void routineRunsStepsInOrder();
    void languageCodes_data();
    void languageCodes();
    void unknownTargetGivesEmptyText();
    void ownTextsInThreeLanguages();
    void ownTextLookUp();
    void keysSayWhatTheTextIs();
};

// The same 27 targets come back for UK, NL and DE. The six texts that list expected files are left
// out here: three have a test of their own below, and those for Osis, Usfx and Usfm are checked
// for being present in rowsInRoutineOrder.
void TestLanguageTexts::everyTextAsQuoted_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UK FolderTab") << u"UK"_s << QByteArray("FolderTab") << u"Step 1"_s;
    QTest::newRow("UK BookNamesTab") << u"UK"_s << QByteArray("BookNamesTab") << u"Step 2"_s;
    QTest::newRow("UK ConfirmTab") << u"UK"_s << QByteArray("ConfirmTab") << u"Step 3"_s;
    QTest::newRow("UK RunTab") << u"UK"_s << QByteArray("RunTab") << u"Step 4"_s;
    // The & marks the shortcut letter of the button: N here, V in Dutch and W in German.
    QTest::newRow("UK FolderNext") << u"UK"_s << QByteArray("FolderNext") << u"&Next"_s;
    QTest::newRow("UK BookNamesNext") << u"UK"_s << QByteArray("BookNamesNext") << u"&Next"_s;
    QTest::newRow("UK ConfirmNext") << u"UK"_s << QByteArray("ConfirmNext") << u"&Next"_s;
    QTest::newRow("UK FolderIntro")
        << u"UK"_s << QByteArray("FolderIntro")
        << u"First, you need to download the required bible in Unbound or XML format, for example from:"_s;
    QTest::newRow("UK FolderPrompt")
        << u"UK"_s << QByteArray("FolderPrompt")
        << u"You will download a ZIP file, which you have extracted to:"_s;
    // The comparison is exact to the last character: this text ends without a full stop, while its
    // Dutch and German forms end with one.
    QTest::newRow("UK MsgFollowInstructions")
        << u"UK"_s << QByteArray("MsgFollowInstructions")
        << u"Please execute the above listed instructions, before you can proceed"_s;
    QTest::newRow("UK MsgSelectBible")
        << u"UK"_s << QByteArray("MsgSelectBible") << u"Please select the bible to import!"_s;
    QTest::newRow("UK MsgNeedAbbreviation")
        << u"UK"_s << QByteArray("MsgNeedAbbreviation")
        << u"You have to enter an abbreviation for this bible"_s;
    QTest::newRow("UK MsgNeedBibleToConvert") << u"UK"_s << QByteArray("MsgNeedBibleToConvert")
                                              << u"You have to select a bible to convert"_s;
    QTest::newRow("UK BookNamesSourceHeading")
        << u"UK"_s << QByteArray("BookNamesSourceHeading") << u"Available biblebooks"_s;
    QTest::newRow("UK BookNamesUserHeading") << u"UK"_s << QByteArray("BookNamesUserHeading")
                                             << u"Correct translation in your language"_s;
    // The blank at the end is part of the text, and a table entry without it fails. The Dutch form
    // has a colon before that blank, the English and German ones have none.
    QTest::newRow("UK TxtAvailableFilesIn")
        << u"UK"_s << QByteArray("TxtAvailableFilesIn") << u"Available files in "_s;
    QTest::newRow("UK BookNamesEditHint") << u"UK"_s << QByteArray("BookNamesEditHint")
                                          << u"Press <ENTER> after editing each line!"_s;
    QTest::newRow("UK BookNamesFilesPrompt")
        << u"UK"_s << QByteArray("BookNamesFilesPrompt") << u"Select the bible to import: "_s;
    QTest::newRow("UK ConfirmAbbreviationPrompt")
        << u"UK"_s << QByteArray("ConfirmAbbreviationPrompt")
        << u"Which abbreviation do you want to use for this bible? like KJV for King James Version"_s;
    QTest::newRow("UK ConfirmCopyrightPrompt") << u"UK"_s << QByteArray("ConfirmCopyrightPrompt")
                                               << u"Next, enter the copyright information"_s;
    QTest::newRow("UK RunBookCaption") << u"UK"_s << QByteArray("RunBookCaption") << u"Book:"_s;
    QTest::newRow("UK RunChapterCaption")
        << u"UK"_s << QByteArray("RunChapterCaption") << u"Chapter:"_s;
    QTest::newRow("UK RunVerseCaption") << u"UK"_s << QByteArray("RunVerseCaption") << u"Verse:"_s;
    QTest::newRow("UK RunReady")
        << u"UK"_s << QByteArray("RunReady")
        << u"Conversion ready. Please start Korvanelle, go to Options, the tab \"Bibles\", and add your new bible."_s;
    QTest::newRow("UK ConfirmLanguagePrompt")
        << u"UK"_s << QByteArray("ConfirmLanguagePrompt")
        << u"What is the language of the bible to be imported? (e.g. English)"_s;
    QTest::newRow("UK ConfirmNoSpaces")
        << u"UK"_s << QByteArray("ConfirmNoSpaces")
        << u"It's normal that the imported text does not contain any spaces (like chinese bibles)"_s;
    QTest::newRow("UK MsgNoInstallation") << u"UK"_s << QByteArray("MsgNoInstallation")
                                          << u"No Korvanelle installation found on this PC"_s;

    QTest::newRow("NL FolderTab") << u"NL"_s << QByteArray("FolderTab") << u"Stap 1"_s;
    QTest::newRow("NL BookNamesTab") << u"NL"_s << QByteArray("BookNamesTab") << u"Stap 2"_s;
    QTest::newRow("NL ConfirmTab") << u"NL"_s << QByteArray("ConfirmTab") << u"Stap 3"_s;
    QTest::newRow("NL RunTab") << u"NL"_s << QByteArray("RunTab") << u"Stap 4"_s;
    QTest::newRow("NL FolderNext") << u"NL"_s << QByteArray("FolderNext") << u"&Volgende"_s;
    QTest::newRow("NL BookNamesNext") << u"NL"_s << QByteArray("BookNamesNext") << u"&Volgende"_s;
    QTest::newRow("NL ConfirmNext") << u"NL"_s << QByteArray("ConfirmNext") << u"&Volgende"_s;
    QTest::newRow("NL FolderIntro")
        << u"NL"_s << QByteArray("FolderIntro")
        << u"Als eerste moet u de bijbel in Unbound of XML formaat downloaden, bijvoorbeeld bij:"_s;
    QTest::newRow("NL FolderPrompt")
        << u"NL"_s << QByteArray("FolderPrompt")
        << u"U download hier een ZIP file, die u vervolgens heeft uitgepakt in:"_s;
    QTest::newRow("NL MsgFollowInstructions")
        << u"NL"_s << QByteArray("MsgFollowInstructions")
        << u"Voer eerst de instructies uit voordat u verder kunt gaan."_s;
    QTest::newRow("NL MsgSelectBible") << u"NL"_s << QByteArray("MsgSelectBible")
                                       << u"Selecteer s.v.p. de te importeren bijbel!"_s;
    QTest::newRow("NL MsgNeedAbbreviation") << u"NL"_s << QByteArray("MsgNeedAbbreviation")
                                            << u"U moet een passende afkorting opgeven"_s;
    QTest::newRow("NL MsgNeedBibleToConvert")
        << u"NL"_s << QByteArray("MsgNeedBibleToConvert")
        << u"U moet een bijbel selecteren om te converteren"_s;
    QTest::newRow("NL BookNamesSourceHeading")
        << u"NL"_s << QByteArray("BookNamesSourceHeading") << u"Beschikbare bijbelboeken"_s;
    QTest::newRow("NL BookNamesUserHeading")
        << u"NL"_s << QByteArray("BookNamesUserHeading") << u"naam vertaald in uw taal"_s;
    QTest::newRow("NL TxtAvailableFilesIn")
        << u"NL"_s << QByteArray("TxtAvailableFilesIn") << u"Aanwezige bestanden in: "_s;
    QTest::newRow("NL BookNamesEditHint")
        << u"NL"_s << QByteArray("BookNamesEditHint")
        << u"Na het bewerken van een regel steeds op <ENTER> drukken!"_s;
    QTest::newRow("NL BookNamesFilesPrompt") << u"NL"_s << QByteArray("BookNamesFilesPrompt")
                                             << u"Selecteer de bijbel om te importeren: "_s;
    // This Dutch text ends in a blank too, unlike its English and German forms.
    QTest::newRow("NL ConfirmAbbreviationPrompt")
        << u"NL"_s << QByteArray("ConfirmAbbreviationPrompt")
        << u"Welke afkorting wilt u gebruiken? Bijv. SV'77 voor de Statenvertaling "_s;
    QTest::newRow("NL ConfirmCopyrightPrompt")
        << u"NL"_s << QByteArray("ConfirmCopyrightPrompt")
        << u"Vervolgens de juiste copyright informatie opgeven"_s;
    QTest::newRow("NL RunBookCaption") << u"NL"_s << QByteArray("RunBookCaption") << u"Boek:"_s;
    QTest::newRow("NL RunChapterCaption")
        << u"NL"_s << QByteArray("RunChapterCaption") << u"Hoofdstuk:"_s;
    QTest::newRow("NL RunVerseCaption") << u"NL"_s << QByteArray("RunVerseCaption") << u"Vers:"_s;
    QTest::newRow("NL RunReady")
        << u"NL"_s << QByteArray("RunReady")
        << u"Conversie geslaagd. Start svp nu Korvanelle, ga naar Opties, tabblad \"Bibles\", en voeg uw nieuwe bijbel toe."_s;
    QTest::newRow("NL ConfirmLanguagePrompt")
        << u"NL"_s << QByteArray("ConfirmLanguagePrompt")
        << u"Wat is de taal van de te importeren bijbel (bijv nederlands)?"_s;
    QTest::newRow("NL ConfirmNoSpaces")
        << u"NL"_s << QByteArray("ConfirmNoSpaces")
        << u"Het is normaal dat in deze tekst geen spaties voorkomen (zoals bij Chinese bijbels)"_s;
    QTest::newRow("NL MsgNoInstallation")
        << u"NL"_s << QByteArray("MsgNoInstallation")
        << u"Op deze PC staat geen Korvanelle ge\u00EFnstalleerd"_s;

    QTest::newRow("DE FolderTab") << u"DE"_s << QByteArray("FolderTab") << u"Schritt 1"_s;
    QTest::newRow("DE BookNamesTab") << u"DE"_s << QByteArray("BookNamesTab") << u"Schritt 2"_s;
    QTest::newRow("DE ConfirmTab") << u"DE"_s << QByteArray("ConfirmTab") << u"Schritt 3"_s;
    QTest::newRow("DE RunTab") << u"DE"_s << QByteArray("RunTab") << u"Schritt 4"_s;
    QTest::newRow("DE FolderNext") << u"DE"_s << QByteArray("FolderNext") << u"&Weiter"_s;
    QTest::newRow("DE BookNamesNext") << u"DE"_s << QByteArray("BookNamesNext") << u"&Weiter"_s;
    QTest::newRow("DE ConfirmNext") << u"DE"_s << QByteArray("ConfirmNext") << u"&Weiter"_s;
    QTest::newRow("DE FolderIntro")
        << u"DE"_s << QByteArray("FolderIntro")
        << u"Sie m\u00FCssen zun\u00E4chst die entsprechende Bibel\u00FCbersetzung im Unbound-Format oder XML-Format herunterladen, z.B. von:"_s;
    QTest::newRow("DE FolderPrompt")
        << u"DE"_s << QByteArray("FolderPrompt")
        << u"Sie werden ein ZIP-Archiv herunterladen, das Sie in folgenden Ordner entpacken m\u00FCssen:"_s;
    QTest::newRow("DE MsgFollowInstructions")
        << u"DE"_s << QByteArray("MsgFollowInstructions")
        << u"Bitte folgen Sie den obenstehenden Anweisungen, um fortzufahren."_s;
    QTest::newRow("DE MsgSelectBible")
        << u"DE"_s << QByteArray("MsgSelectBible")
        << u"W\u00E4hlen Sie die \u00DCbersetzung f\u00FCr den Import aus!"_s;
    QTest::newRow("DE MsgNeedAbbreviation")
        << u"DE"_s << QByteArray("MsgNeedAbbreviation")
        << u"Sie m\u00FCssen eine Abk\u00FCrzung f\u00FCr die \u00DCbersetzung ausw\u00E4hlen."_s;
    QTest::newRow("DE MsgNeedBibleToConvert")
        << u"DE"_s << QByteArray("MsgNeedBibleToConvert")
        << u"Sie m\u00FCssen eine Bibel zum Umwandeln ausw\u00E4hlen."_s;
    QTest::newRow("DE BookNamesSourceHeading")
        << u"DE"_s << QByteArray("BookNamesSourceHeading") << u"Verf\u00FCgbare Bibelb\u00FCcher"_s;
    QTest::newRow("DE BookNamesUserHeading")
        << u"DE"_s << QByteArray("BookNamesUserHeading") << u"Namen in Ihrer Sprache"_s;
    QTest::newRow("DE TxtAvailableFilesIn") << u"DE"_s << QByteArray("TxtAvailableFilesIn")
                                            << u"Zur Verf\u00FCgung stehende Dateien in "_s;
    QTest::newRow("DE BookNamesEditHint")
        << u"DE"_s << QByteArray("BookNamesEditHint")
        << u"Best\u00E4tigen Sie die Bearbeitung jeder Zeile mit <ENTER>!"_s;
    QTest::newRow("DE BookNamesFilesPrompt")
        << u"DE"_s << QByteArray("BookNamesFilesPrompt")
        << u"W\u00E4hlen Sie eine \u00DCbersetzung f\u00FCr den Import aus: "_s;
    QTest::newRow("DE ConfirmAbbreviationPrompt")
        << u"DE"_s << QByteArray("ConfirmAbbreviationPrompt")
        << u"Welche Abk\u00FCrzung wollen Sie f\u00FCr diese \u00DCbersetzung verwenden? (z.B. LUT f\u00FCr Luther \u00DCbersetzung)"_s;
    QTest::newRow("DE ConfirmCopyrightPrompt")
        << u"DE"_s << QByteArray("ConfirmCopyrightPrompt")
        << u"Geben Sie bitte nun die Urheberrechts-Informationen ein"_s;
    QTest::newRow("DE RunBookCaption") << u"DE"_s << QByteArray("RunBookCaption") << u"Buch:"_s;
    QTest::newRow("DE RunChapterCaption")
        << u"DE"_s << QByteArray("RunChapterCaption") << u"Kapitel:"_s;
    QTest::newRow("DE RunVerseCaption") << u"DE"_s << QByteArray("RunVerseCaption") << u"Vers:"_s;
    // The German text gives the tab a German name, where the English and the Dutch text both call
    // it "Bibles".
    QTest::newRow("DE RunReady")
        << u"DE"_s << QByteArray("RunReady")
        << u"Umwandlung abgeschlossen. Bitte starten Sie Korvanelle, gehen Sie zu \"Optionen\", w\u00E4hlen Sie den Tab \"Bibel\u00FCbersetzungen\" aus und f\u00FCgen Sie die neue \u00DCbersetzung hinzu."_s;
    QTest::newRow("DE ConfirmLanguagePrompt")
        << u"DE"_s << QByteArray("ConfirmLanguagePrompt")
        << u"In welcher Sprache ist die \u00DCbersetzung, die Sie importieren? (z.B. Deutsch)"_s;
    QTest::newRow("DE ConfirmNoSpaces")
        << u"DE"_s << QByteArray("ConfirmNoSpaces")
        << u"Es ist normal, dass der importierte Text unter Umst\u00E4nden keine Leerzeichen enth\u00E4lt (z.B. bei chinesischen \u00DCbersetzungen)"_s;
    QTest::newRow("DE MsgNoInstallation")
        << u"DE"_s << QByteArray("MsgNoInstallation")
        << u"Auf diesem Rechner wurde keine Installation von Korvanelle gefunden."_s;
}

// Goes from the code to the language and then to the text, so a row fails as well when its code is
// no longer recognised.
void TestLanguageTexts::everyTextAsQuoted() {
    QFETCH(QString, code);
    QFETCH(QByteArray, target);
    QFETCH(QString, expected);
    const auto language = korv::languageFromCode(code);
    // Has to come before the dereference below, which is undefined for an empty optional. On
    // failure QVERIFY leaves the function.
    QVERIFY(language.has_value());
    QCOMPARE(korv::languageText(*language, target.constData()), expected);
}

// Each text has six lines: an opening sentence, an empty line, two lines for file names, an empty
// line and a closing sentence. The opening and closing sentences are the same for the formats of
// one language, so each row adds only its own middle part.
void TestLanguageTexts::expectedFilesTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("expected");

    // uk1 is the first line of the six and uk6 the last; the Dutch and German pairs follow the
    // same numbering.
    const QString uk1 =
        u"If you've done it right, the directory listed above contains at least the following files:"_s;
    const QString uk6 = u"Press Next in order to proceed to step 2."_s;
    const QString nl1 =
        u"Als het goed is staan er in bovenstaande directory minimaal de volgende bestanden:"_s;
    const QString nl6 = u"Druk op Volgende om naar stap 2 te gaan."_s;
    // The two adjacent literals become one before the _s suffix is applied, so the blank at the
    // end of the first is what separates the words.
    const QString de1 = u"Wenn Sie alles richtig gemacht haben, enth\u00E4lt das oben angegebene "
                        u"Verzeichnis wenigstens die folgenden Dateien:"_s;
    const QString de6 = u"Klicken Sie auf Weiter, um mit Schritt 2 fortzufahren."_s;

    // The asterisks are plain characters of the text shown and are compared as such.
    QTest::newRow("UK Unbound") << u"UK"_s << QByteArray("TxtExpectedFilesUnbound")
                                << uk1 + u"\r\r********_utf8.txt\rbook_names.txt\r\r"_s + uk6;
    // With one file name instead of two, the fourth line stays empty. The middle part therefore
    // still has five returns, two before the name and three after it, just as the Unbound text has
    // two, one and two.
    QTest::newRow("UK Xml") << u"UK"_s << QByteArray("TxtExpectedFilesXml")
                            << uk1 + u"\r\r********.XML\r\r\r"_s + uk6;
    QTest::newRow("UK BibleDb") << u"UK"_s << QByteArray("TxtExpectedFilesBibleDb")
                                << uk1 + u"\r\rB_****.TXT\r\r\r"_s + uk6;
    QTest::newRow("NL Unbound") << u"NL"_s << QByteArray("TxtExpectedFilesUnbound")
                                << nl1 + u"\r\r********_utf8.txt\rbook_names.txt\r\r"_s + nl6;
    QTest::newRow("NL Xml") << u"NL"_s << QByteArray("TxtExpectedFilesXml")
                            << nl1 + u"\r\r********.XML\r\r\r"_s + nl6;
    QTest::newRow("NL BibleDb") << u"NL"_s << QByteArray("TxtExpectedFilesBibleDb")
                                << nl1 + u"\r\rB_****.TXT\r\r\r"_s + nl6;
    QTest::newRow("DE Unbound") << u"DE"_s << QByteArray("TxtExpectedFilesUnbound")
                                << de1 + u"\r\r********_utf8.txt\rbook_names.txt\r\r"_s + de6;
    QTest::newRow("DE Xml") << u"DE"_s << QByteArray("TxtExpectedFilesXml")
                            << de1 + u"\r\r********.XML\r\r\r"_s + de6;
    QTest::newRow("DE BibleDb") << u"DE"_s << QByteArray("TxtExpectedFilesBibleDb")
                                << de1 + u"\r\rB_****.TXT\r\r\r"_s + de6;
}

void TestLanguageTexts::expectedFilesTexts() {
    QFETCH(QString, code);
    QFETCH(QByteArray, target);
    QFETCH(QString, expected);
    // The optional is dereferenced without a check, so the rows above may use only codes that
    // languageFromCode knows.
    const QString text = korv::languageText(*korv::languageFromCode(code), target.constData());
    QCOMPARE(text, expected);
    // Lines are parted by a lone carriage return. A text with \r\n would keep the count of five
    // below, but fail here.
    QVERIFY(!text.contains(u'\n'));
    QCOMPARE(text.count(u'\r'), 5);
}

// Compares the table row by row with a list written out here. The routine works through the table
// by position, so a row put in at the wrong place would change the order of the steps even if its
// text is right.
void TestLanguageTexts::rowsInRoutineOrder() {
    // The two remarks inside the list mark where the routine does something other than set a text.
    // They split the 33 names into 22 before Label8, 10 between Label8 and the layout, and 1 after
    // it. A new row must go on the right side of these points.
    const QList<QByteArray> order = {
        "FolderTab",
        "BookNamesTab",
        "ConfirmTab",
        "RunTab",
        "FolderNext",
        "BookNamesNext",
        "ConfirmNext",
        "FolderIntro",
        "FolderPrompt",
        "TxtExpectedFilesUnbound",
        "TxtExpectedFilesXml",
        "TxtExpectedFilesBibleDb",
        "TxtExpectedFilesOsis",
        "TxtExpectedFilesUsfx",
        "TxtExpectedFilesUsfm",
        "MsgFollowInstructions",
        "MsgSelectBible",
        "MsgNeedAbbreviation",
        "MsgNeedBibleToConvert",
        "BookNamesSourceHeading",
        "BookNamesUserHeading",
        "TxtAvailableFilesIn",
        // Label8 is recomposed here
        "BookNamesEditHint",
        "BookNamesFilesPrompt",
        "ConfirmAbbreviationPrompt",
        "ConfirmCopyrightPrompt",
        "RunBookCaption",
        "RunChapterCaption",
        "RunVerseCaption",
        "RunReady",
        "ConfirmLanguagePrompt",
        "ConfirmNoSpaces",
        // Edit1 and Button3 are placed here
        "MsgNoInstallation",
    };
    // These twelve names must have isMessage set, and the others must not. The flag should agree
    // with the callback that the routine uses for the row, as the test of the steps below shows.
    const std::set<QByteArray> messages = {
        "MsgFollowInstructions",   "MsgSelectBible",       "MsgNeedAbbreviation",
        "MsgNeedBibleToConvert",   "MsgNoInstallation",    "TxtAvailableFilesIn",
        "TxtExpectedFilesUnbound", "TxtExpectedFilesXml",  "TxtExpectedFilesBibleDb",
        "TxtExpectedFilesOsis",    "TxtExpectedFilesUsfx", "TxtExpectedFilesUsfm"};

    const auto rows = korv::languageRows();
    // Checked before the loop, because the loop takes its length from the list and indexes the
    // table with it; a shorter table would be read past its end.
    QCOMPARE(qsizetype(rows.size()), order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const korv::LanguageRow& row = rows[std::size_t(i)];
        // Wrapping the name in a QByteArray compares the characters rather than the pointers.
        QCOMPARE(QByteArray(row.target.name), order.at(i));
        QCOMPARE(row.target.isMessage, messages.count(order.at(i)) == 1);
        for (const auto language : {UiLanguageCode::UK, UiLanguageCode::NL, UiLanguageCode::DE})
            QVERIFY2(!row.text(language).isEmpty(), row.target.name);
    }
    // Both functions return a number of rows, not an index, hence the + 1. TxtAvailableFilesIn
    // stands at index 21, so 22 rows come before Label8. ConfirmNoSpaces stands at index 31, so 32
    // rows come before the layout step.
    QCOMPARE(korv::languageRowsBeforeLabel8(), order.indexOf("TxtAvailableFilesIn") + 1);
    QCOMPARE(korv::languageRowsBeforeLayout(), order.indexOf("ConfirmNoSpaces") + 1);
}

void TestLanguageTexts::routineRunsStepsInOrder_data() {
    QTest::addColumn<UiLanguageCode>("language");
    QTest::newRow("UK") << UiLanguageCode::UK;
    QTest::newRow("NL") << UiLanguageCode::NL;
    QTest::newRow("DE") << UiLanguageCode::DE;
}

// Runs the routine with callbacks that do nothing but note their call, then reads the order from
// the notes. The kind of step goes in front of the name, so a text sent to the wrong callback
// shows up as well.
void TestLanguageTexts::routineRunsStepsInOrder() {
    QFETCH(UiLanguageCode, language);
    QStringList events;
    QString txtAvailableAtLabel8;
    QString lastMessageTarget;
    korv::LanguageRoutineSteps steps;
    // The callbacks capture by reference and write to the locals above, so they may be used only
    // while this function runs. A failing QCOMPARE in here leaves just the lambda: the routine
    // goes on, the event is not noted, and the test still counts as failed.
    steps.setControlText = [&](const char* name, const QString& text) {
        QCOMPARE(text, korv::languageText(language, name));
        events << u"control "_s + QLatin1StringView(name);
    };
    steps.setMessageText = [&](const char* name, const QString& text) {
        QCOMPARE(text, korv::languageText(language, name));
        events << u"message "_s + QLatin1StringView(name);
        // Wrapped in a QByteArray because name is a plain pointer, and == on two of those would
        // compare addresses.
        if (QByteArray(name) == "TxtAvailableFilesIn")
            txtAvailableAtLabel8 = text;
    };
    // The two steps without a text leave a bare word in the list, which cannot be confused with
    // the entries that begin with "control " or "message ".
    steps.recomposeLabel8 = [&] { events << u"Label8"_s; };
    steps.placeFolderField = [&] { events << u"layout"_s; };
    korv::runLanguageRoutine(language, steps);

    // One event for each of the 33 rows and one for each of the two extra steps make 35. Together
    // with the neighbours checked below, this catches a step that is left out or run twice.
    QCOMPARE(events.size(), qsizetype(korv::languageRows().size()) + 2);
    // Label8 lands at index 22, after the 22 rows that precede it. Its neighbours are then the
    // message at 21 and the first control of the next part at 23.
    const qsizetype label8 = events.indexOf(u"Label8"_s);
    QCOMPARE(events.at(label8 - 1), u"message TxtAvailableFilesIn"_s);
    QCOMPARE(events.at(label8 + 1), u"control BookNamesEditHint"_s);
    // Controls and messages have to come mixed, as they stand in the table: FolderPrompt at index
    // 8 and the first expected-files text at 9. A routine that set all the controls first and the
    // messages afterwards would fail here.
    QCOMPARE(events.indexOf(u"control FolderPrompt"_s) + 1,
             events.indexOf(u"message TxtExpectedFilesUnbound"_s));
    // The layout step lands at index 33, since 32 rows and the Label8 step come before it. That
    // leaves index 34, the last, for MsgNoInstallation.
    const qsizetype layout = events.indexOf(u"layout"_s);
    QCOMPARE(events.at(layout - 1), u"control ConfirmNoSpaces"_s);
    QCOMPARE(events.at(layout + 1), u"message MsgNoInstallation"_s);
    QCOMPARE(events.constLast(), u"message MsgNoInstallation"_s);
    QCOMPARE(events.constFirst(), u"control FolderTab"_s);
    // The variable starts out empty, so this also fails if the text never came through the message
    // callback.
    QCOMPARE(txtAvailableAtLabel8, korv::languageText(language, "TxtAvailableFilesIn"));

    // Steps left empty are skipped without harm.
    korv::runLanguageRoutine(language, {});
}

// The language is held as an int, so that -1 can stand for no language in the same column. This
// works as long as no UiLanguageCode has a negative value.
void TestLanguageTexts::languageCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("language"); // -1: none
    QTest::newRow("UK") << u"UK"_s << int(UiLanguageCode::UK);
    QTest::newRow("NL") << u"NL"_s << int(UiLanguageCode::NL);
    QTest::newRow("DE") << u"DE"_s << int(UiLanguageCode::DE);
    // Codes are matched by case: neither "uk" nor "Nl" is taken for its form in capitals.
    QTest::newRow("uk in small letters") << u"uk"_s << -1;
    QTest::newRow("Nl mixed case") << u"Nl"_s << -1;
    QTest::newRow("FR") << u"FR"_s << -1;
    // English goes by the code UK, so the usual EN is as unknown as FR.
    QTest::newRow("EN") << u"EN"_s << -1;
    QTest::newRow("empty") << QString() << -1;
    // A code is not trimmed, and a blank on either side makes it unknown.
    QTest::newRow("leading blank") << u" UK"_s << -1;
    QTest::newRow("trailing blank") << u"DE "_s << -1;
    // The whole string has to match, so a code with something after it is not accepted for its
    // first two letters.
    QTest::newRow("UK1 menu caption") << u"UK1"_s << -1;
}

// Checks both directions for a known code: to the language, and from there back to the same code.
void TestLanguageTexts::languageCodes() {
    QFETCH(QString, code);
    QFETCH(int, language);
    const std::optional<UiLanguageCode> found = korv::languageFromCode(code);
    // Rows for unknown codes end here, since there is no language to turn back into a code.
    if (language < 0) {
        QVERIFY(!found.has_value());
        return;
    }
    QVERIFY(found.has_value());
    QCOMPARE(int(*found), language);
    QCOMPARE(korv::codeOfLanguage(*found), code);
}

// An unknown target gives an empty text and not an error. The comparison accepts a null or an
// empty QString alike, because Qt treats the two as equal.
void TestLanguageTexts::unknownTargetGivesEmptyText() {
    // Label8 has a step of its own in the routine and therefore no row in the table, so looking it
    // up finds nothing.
    QCOMPARE(korv::languageText(UiLanguageCode::UK, "Label8"), QString());
    QCOMPARE(korv::languageText(UiLanguageCode::NL, "FolderChooseFormat"), QString());
    QCOMPARE(korv::languageText(UiLanguageCode::DE, "label1"), QString());
    // A null name is allowed as well and has to end in the same empty text, so the look-up must
    // not read through the pointer unchecked.
    QCOMPARE(korv::languageText(UiLanguageCode::DE, nullptr), QString());
}

// Every text of our own has its three forms, with the same markers, under a key of its own.
void TestLanguageTexts::ownTextsInThreeLanguages() {
    // Takes one digit after the percent sign, so %12 would be read as %1.
    static const QRegularExpression marker(u"%[0-9]"_s);
    // Returns the markers of a text sorted, so a translation may put its values in another order.
    // Repeats are kept: a text with %1 twice gives two entries and does not match one that has it
    // once.
    const auto markers = [](const QString& text) {
        QStringList found;
        for (const auto& match : marker.globalMatch(text))
            found << match.captured();
        found.sort();
        return found;
    };
    std::set<QByteArray> keys;
    for (const korv::OwnText& row : korv::ownTexts()) {
        const QByteArray key(row.key);
        // The insertion reports false for a key that is already in the set, so a key used for two
        // rows fails at the second.
        QVERIFY2(keys.insert(key).second, row.key);
        QVERIFY2(!row.uk.isEmpty() && !row.nl.isEmpty() && !row.de.isEmpty(), row.key);
        QVERIFY2(markers(row.nl) == markers(row.uk), row.key);
        QVERIFY2(markers(row.de) == markers(row.uk), row.key);
    }
    // An empty table would pass the loop above without a single check.
    QVERIFY(!keys.empty());
}

void TestLanguageTexts::ownTextLookUp() {
    QCOMPARE(korv::ownText(UiLanguageCode::NL, "BookNamesCopyList"), u"Lijst kopi\u00EBren"_s);
    // The table gives the text with its marker still in place, and the caller fills in the value.
    // The doubled backslashes stand for one each.
    QCOMPARE(korv::ownText(UiLanguageCode::DE, "FolderMissing").arg(u"C:\\Bibles"_s),
             u"Der Ordner \"C:\\Bibles\" existiert nicht."_s);
    // No language in force: English. An unknown key shows itself.
    QCOMPARE(korv::ownText(std::nullopt, "BookNamesCopyList"), u"Copy List"_s);
    // Unlike languageText, which gives an empty text for an unknown name, this look-up returns the
    // key, so a missing text can be seen on screen.
    QCOMPARE(korv::ownText(UiLanguageCode::UK, "NoSuchText"), u"NoSuchText"_s);
}

// Every key of both tables names what its text is, not the control that shows it (a control
// may be renamed or show another text), is used once over both tables, and has its three forms.
void TestLanguageTexts::keysSayWhatTheTextIs() {
    // The first part matches a control type followed by digits and nothing more, as in Label23 or
    // UK1; a bare type name without digits passes. The second part matches Label with a capital
    // letter after it, whatever follows, as in LabelBibleName. FolderTab matches neither, since
    // both parts are tied to the start of the key.
    static const QRegularExpression controlName(
        u"^(Label|Button|BitBtn|TabSheet|ListBox|Edit|Memo|CheckBox|RadioButton|LMDRadioButton|"
        u"LMDSimplePanel|Panel|PageControl|MainMenu|Options|About|UK|NL|DE)[0-9]+$|^Label[A-Z]"_s);
    // One set serves both tables, so a key of the own texts that repeats a target name of the
    // language rows fails too.
    std::set<QByteArray> keys;
    // Takes the parts of a row one by one, because the two tables have different row types. A
    // failed QVERIFY2 in here returns only from the lambda, so the loops below have to ask for the
    // outcome themselves.
    const auto check = [&](const char* key, const QString& uk, const QString& nl,
                           const QString& de) {
        QVERIFY2(!controlName.match(QString::fromLatin1(key)).hasMatch(), key);
        QVERIFY2(keys.insert(QByteArray(key)).second, key);
        QVERIFY2(!uk.isEmpty() && !nl.isEmpty() && !de.isEmpty(), key);
    };
    for (const korv::LanguageRow& row : korv::languageRows()) {
        check(row.target.name, row.uk, row.nl, row.de);
        // Without this question the loop would go on after a failure and report further rows under
        // a test that has already failed.
        if (QTest::currentTestFailed())
            return;
    }
    for (const korv::OwnText& row : korv::ownTexts()) {
        check(row.key, row.uk, row.nl, row.de);
        if (QTest::currentTestFailed())
            return;
    }
    // The pattern catches what it is meant to.
    for (const char* name : {"Label23", "Button1", "TabSheet4", "CheckBox1", "LabelBibleName"})
        QVERIFY2(controlName.match(QString::fromLatin1(name)).hasMatch(), name);
}

// No slot here creates a widget, so a main function without a GUI is enough.
QTEST_GUILESS_MAIN(TestLanguageTexts)
#include "tst_LanguageTexts.moc"
