/*
 * Keeps the wizard's texts in English, Dutch and German in one ordered table and applies the
 * column of one language to a window through callbacks. The table is built on first use and never
 * altered afterwards, so the references and spans given out stay valid for as long as the program
 * runs normally. Row order matters: two boundaries, found by looking up the key of the last row
 * before each, split the table into three stretches, and the layout steps run between them. Single
 * texts can also be looked up by key, without running the routine.
 */
#include "texts/LanguageTexts.h"

#include <QStringList>

#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

// The first and the last line of the expected-files texts, by language.
struct ExpectedFilesFrame {
    // Ends in a colon because the file names follow below it.
    QString firstLine;
    // Names the button by its caption in that language, so it has to change together with the
    // FolderNext row: "Volgende" here, "&Volgende" there.
    QString lastLine;
};

// The frames are function-local statics, so the returned reference outlives the call and the
// strings are set up once.
const ExpectedFilesFrame& expectedFilesFrame(UiLanguageCode language) {
    static const ExpectedFilesFrame uk{
        u"If you've done it right, the directory listed above contains at least the following "
        u"files:"_s,
        u"Press Next in order to proceed to step 2."_s};
    static const ExpectedFilesFrame nl{
        u"Als het goed is staan er in bovenstaande directory minimaal de volgende bestanden:"_s,
        u"Druk op Volgende om naar stap 2 te gaan."_s};
    static const ExpectedFilesFrame de{
        u"Wenn Sie alles richtig gemacht haben, enth\u00E4lt das oben angegebene Verzeichnis "
        u"wenigstens die folgenden Dateien:"_s,
        u"Klicken Sie auf Weiter, um mit Schritt 2 fortzufahren."_s};
    // There is no default label, so a compiler that checks enum switches can point here when a
    // language is added. Until it has a case, such a language gets the English frame.
    switch (language) {
    case UiLanguageCode::NL:
        return nl;
    case UiLanguageCode::DE:
        return de;
    case UiLanguageCode::UK:
        break;
    }
    return uk;
}

// Six lines joined by a single carriage return each: the language's first line, an empty
// line, three lines naming the format's files, the language's last line.
QString expectedFilesText(UiLanguageCode language, const QString& line3, const QString& line4) {
    const ExpectedFilesFrame& frame = expectedFilesFrame(language);
    // An empty line4 still counts as a line. For "********.XML" without a second file the text
    // keeps its six lines and five carriage returns, three of them between the file name and the
    // last line, so all formats give texts of the same height.
    return QStringList{frame.firstLine, QString(), line3, line4, QString(), frame.lastLine}.join(
        u'\r');
}

// Builds a message row, never a control row. English and Dutch share one third line and German has
// its own parameter, while the fourth line is the same for all three.
LanguageRow expectedFilesRow(const char* name, const QString& line3UkNl, const QString& line4,
                             const QString& line3De) {
    return {{name, true},
            expectedFilesText(UiLanguageCode::UK, line3UkNl, line4),
            expectedFilesText(UiLanguageCode::NL, line3UkNl, line4),
            expectedFilesText(UiLanguageCode::DE, line3De, line4)};
}

// Every target in the order a routine sets it.
std::vector<LanguageRow> buildRows() {
    return {
        {{"FolderTab", false}, u"Step 1"_s, u"Stap 1"_s, u"Schritt 1"_s},
        {{"BookNamesTab", false}, u"Step 2"_s, u"Stap 2"_s, u"Schritt 2"_s},
        {{"ConfirmTab", false}, u"Step 3"_s, u"Stap 3"_s, u"Schritt 3"_s},
        {{"RunTab", false}, u"Step 4"_s, u"Stap 4"_s, u"Schritt 4"_s},
        {{"FolderNext", false}, u"&Next"_s, u"&Volgende"_s, u"&Weiter"_s},
        {{"BookNamesNext", false}, u"&Next"_s, u"&Volgende"_s, u"&Weiter"_s},
        {{"ConfirmNext", false}, u"&Next"_s, u"&Volgende"_s, u"&Weiter"_s},
        {{"FolderIntro", false},
         u"First, you need to download the required bible in Unbound or XML format, for example from:"_s,
         u"Als eerste moet u de bijbel in Unbound of XML formaat downloaden, bijvoorbeeld bij:"_s,
         u"Sie m\u00FCssen zun\u00E4chst die entsprechende Bibel\u00FCbersetzung im Unbound-Format oder XML-Format herunterladen, z.B. von:"_s},
        {{"FolderPrompt", false},
         u"You will download a ZIP file, which you have extracted to:"_s,
         u"U download hier een ZIP file, die u vervolgens heeft uitgepakt in:"_s,
         u"Sie werden ein ZIP-Archiv herunterladen, das Sie in folgenden Ordner entpacken m\u00FCssen:"_s},
        expectedFilesRow("TxtExpectedFilesUnbound", u"********_utf8.txt"_s, u"book_names.txt"_s,
                         u"********_utf8.txt"_s),
        expectedFilesRow("TxtExpectedFilesXml", u"********.XML"_s, QString(), u"********.XML"_s),
        expectedFilesRow("TxtExpectedFilesBibleDb", u"B_****.TXT"_s, QString(), u"B_****.TXT"_s),
        expectedFilesRow("TxtExpectedFilesOsis", u"********.XML (OSIS)"_s, QString(),
                         u"********.XML (OSIS)"_s),
        expectedFilesRow("TxtExpectedFilesUsfx", u"********.XML (USFX)"_s, QString(),
                         u"********.XML (USFX)"_s),
        expectedFilesRow("TxtExpectedFilesUsfm", u"**GEN.USFM, **EXO.USFM ... (.SFM, .PTX)"_s,
                         QString(), u"**GEN.USFM, **EXO.USFM ... (.SFM, .PTX)"_s),
        {{"MsgFollowInstructions", true},
         u"Please execute the above listed instructions, before you can proceed"_s,
         u"Voer eerst de instructies uit voordat u verder kunt gaan."_s,
         u"Bitte folgen Sie den obenstehenden Anweisungen, um fortzufahren."_s},
        {{"MsgSelectBible", true},
         u"Please select the bible to import!"_s,
         u"Selecteer s.v.p. de te importeren bijbel!"_s,
         u"W\u00E4hlen Sie die \u00DCbersetzung f\u00FCr den Import aus!"_s},
        {{"MsgNeedAbbreviation", true},
         u"You have to enter an abbreviation for this bible"_s,
         u"U moet een passende afkorting opgeven"_s,
         u"Sie m\u00FCssen eine Abk\u00FCrzung f\u00FCr die \u00DCbersetzung ausw\u00E4hlen."_s},
        {{"MsgNeedBibleToConvert", true},
         u"You have to select a bible to convert"_s,
         u"U moet een bijbel selecteren om te converteren"_s,
         u"Sie m\u00FCssen eine Bibel zum Umwandeln ausw\u00E4hlen."_s},
        {{"BookNamesSourceHeading", false},
         u"Available biblebooks"_s,
         u"Beschikbare bijbelboeken"_s,
         u"Verf\u00FCgbare Bibelb\u00FCcher"_s},
        {{"BookNamesUserHeading", false},
         u"Correct translation in your language"_s,
         u"naam vertaald in uw taal"_s,
         u"Namen in Ihrer Sprache"_s},
        {{"TxtAvailableFilesIn", true},
         u"Available files in "_s,
         u"Aanwezige bestanden in: "_s,
         u"Zur Verf\u00FCgung stehende Dateien in "_s},
        {{"BookNamesEditHint", false},
         u"Press <ENTER> after editing each line!"_s,
         u"Na het bewerken van een regel steeds op <ENTER> drukken!"_s,
         u"Best\u00E4tigen Sie die Bearbeitung jeder Zeile mit <ENTER>!"_s},
        {{"BookNamesFilesPrompt", false},
         u"Select the bible to import: "_s,
         u"Selecteer de bijbel om te importeren: "_s,
         u"W\u00E4hlen Sie eine \u00DCbersetzung f\u00FCr den Import aus: "_s},
        {{"ConfirmAbbreviationPrompt", false},
         u"Which abbreviation do you want to use for this bible? like KJV for King James Version"_s,
         u"Welke afkorting wilt u gebruiken? Bijv. SV'77 voor de Statenvertaling "_s,
         u"Welche Abk\u00FCrzung wollen Sie f\u00FCr diese \u00DCbersetzung verwenden? (z.B. LUT f\u00FCr Luther \u00DCbersetzung)"_s},
        {{"ConfirmCopyrightPrompt", false},
         u"Next, enter the copyright information"_s,
         u"Vervolgens de juiste copyright informatie opgeven"_s,
         u"Geben Sie bitte nun die Urheberrechts-Informationen ein"_s},
        {{"RunBookCaption", false}, u"Book:"_s, u"Boek:"_s, u"Buch:"_s},
        {{"RunChapterCaption", false}, u"Chapter:"_s, u"Hoofdstuk:"_s, u"Kapitel:"_s},
        {{"RunVerseCaption", false}, u"Verse:"_s, u"Vers:"_s, u"Vers:"_s},
        {{"RunReady", false},
         u"Conversion ready. Please start Korvanelle, go to Options, the tab \"Bibles\", and add your new bible."_s,
         u"Conversie geslaagd. Start svp nu Korvanelle, ga naar Opties, tabblad \"Bibles\", en voeg uw nieuwe bijbel toe."_s,
         u"Umwandlung abgeschlossen. Bitte starten Sie Korvanelle, gehen Sie zu \"Optionen\", w\u00E4hlen Sie den Tab \"Bibel\u00FCbersetzungen\" aus und f\u00FCgen Sie die neue \u00DCbersetzung hinzu."_s},
        {{"ConfirmLanguagePrompt", false},
         u"What is the language of the bible to be imported? (e.g. English)"_s,
         u"Wat is de taal van de te importeren bijbel (bijv nederlands)?"_s,
         u"In welcher Sprache ist die \u00DCbersetzung, die Sie importieren? (z.B. Deutsch)"_s},
        {{"ConfirmNoSpaces", false},
         u"It's normal that the imported text does not contain any spaces (like chinese bibles)"_s,
         u"Het is normaal dat in deze tekst geen spaties voorkomen (zoals bij Chinese bijbels)"_s,
         u"Es ist normal, dass der importierte Text unter Umst\u00E4nden keine Leerzeichen enth\u00E4lt (z.B. bei chinesischen \u00DCbersetzungen)"_s},
        {{"MsgNoInstallation", true},
         u"No Korvanelle installation found on this PC"_s,
         u"Op deze PC staat geen Korvanelle ge\u00EFnstalleerd"_s,
         u"Auf diesem Rechner wurde keine Installation von Korvanelle gefunden."_s},
    };
}

// Building inside a function means the table exists before its first reader needs it, whatever the
// order in which other static objects are set up.
const std::vector<LanguageRow>& rows() {
    static const std::vector<LanguageRow> table = buildRows();
    return table;
}

// Gives the position just behind the named row, which serves as the exclusive end of one stretch
// and the start of the next. targetName must not be null, since strcmp reads it.
qsizetype indexAfter(const char* targetName) {
    const auto& table = rows();
    for (qsizetype i = 0; i < qsizetype(table.size()); ++i) {
        if (std::strcmp(table[std::size_t(i)].target.name, targetName) == 0)
            return i + 1;
    }
    // An unknown name puts the boundary at the end of the table: no row is lost, but all of them
    // then come before the step in question.
    return qsizetype(table.size());
}

} // namespace

// The English code is "UK", not "EN". Input such as "nl" or an empty string gives nullopt, which
// leaves the choice of a fallback to the caller.
std::optional<UiLanguageCode> languageFromCode(const QString& code) {
    if (code == "UK"_L1)
        return UiLanguageCode::UK;
    if (code == "NL"_L1)
        return UiLanguageCode::NL;
    if (code == "DE"_L1)
        return UiLanguageCode::DE;
    return std::nullopt;
}

// The inverse of languageFromCode(): each code returned here is read back as the same language.
QString codeOfLanguage(UiLanguageCode language) {
    switch (language) {
    case UiLanguageCode::NL:
        return u"NL"_s;
    case UiLanguageCode::DE:
        return u"DE"_s;
    case UiLanguageCode::UK:
        break;
    }
    return u"UK"_s;
}

// Returns a reference to one of the arguments and copies nothing. The arguments must therefore
// outlive the use of the result; with temporaries the reference is dead at the end of the full
// expression.
const QString& textOfLanguage(UiLanguageCode language, const QString& uk, const QString& nl,
                              const QString& de) {
    switch (language) {
    case UiLanguageCode::NL:
        return nl;
    case UiLanguageCode::DE:
        return de;
    case UiLanguageCode::UK:
        break;
    }
    return uk;
}

// The reference points into the row itself, so it is valid only while the row exists; rows of the
// shared table last until the program ends.
const QString& LanguageRow::text(UiLanguageCode language) const {
    return textOfLanguage(language, uk, nl, de);
}

// The span only views the shared table, whose vector never grows or moves, so callers may keep it.
std::span<const LanguageRow> languageRows() {
    const auto& table = rows();
    return {table.data(), table.size()};
}

// With the present rows this is 22: TxtAvailableFilesIn has index 21. Searching once is enough
// because the table does not change.
qsizetype languageRowsBeforeLabel8() {
    static const qsizetype n = indexAfter("TxtAvailableFilesIn");
    return n;
}

// With the present rows this is 32, which leaves one row, MsgNoInstallation, for after the layout
// step. It must not be smaller than languageRowsBeforeLabel8(), or the middle stretch would be
// empty and rows would be applied twice.
qsizetype languageRowsBeforeLayout() {
    static const qsizetype n = indexAfter("ConfirmNoSpaces");
    return n;
}

// Scans the rows from the top, so the first row with the key would win if a key occurred twice.
// The result is a QString of its own, not a reference into the table.
QString languageText(UiLanguageCode language, const char* targetName) {
    // strcmp must not be given a null pointer, so a null name is answered here with an empty text.
    if (!targetName)
        return {};
    for (const LanguageRow& row : rows()) {
        if (std::strcmp(row.target.name, targetName) == 0)
            return row.text(language);
    }
    return {};
}

// Runs synchronously on the caller's thread: all callbacks have returned by the time this does, so
// they may capture locals by reference.
void runLanguageRoutine(UiLanguageCode language, const LanguageRoutineSteps& steps) {
    const auto table = languageRows();
    // Applies the half-open range [from, to), so adjoining calls that share a boundary neither
    // skip nor repeat a row.
    const auto apply = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const LanguageRow& row = table[std::size_t(i)];
            // Both branches are members of the same const type, so this binds a reference and
            // copies no std::function. An empty callback skips its rows while the others still
            // run.
            const auto& set = row.target.isMessage ? steps.setMessageText : steps.setControlText;
            if (set)
                set(row.target.name, row.text(language));
        }
    };
    // The stretch ends with TxtAvailableFilesIn, so the folder line is recomposed from the new
    // language's text and not from the previous one's.
    apply(0, languageRowsBeforeLabel8());
    if (steps.recomposeLabel8)
        steps.recomposeLabel8();
    // FolderPrompt was set in the first stretch, so its new width can be measured by the time the
    // folder field is placed behind it.
    apply(languageRowsBeforeLabel8(), languageRowsBeforeLayout());
    if (steps.placeFolderField)
        steps.placeFolderField();
    apply(languageRowsBeforeLayout(), qsizetype(table.size()));
}

} // namespace korv
