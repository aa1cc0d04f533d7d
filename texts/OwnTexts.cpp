/*
 * Holds further interface texts in English, Dutch and German as one keyed table and hands out the
 * form a caller asks for. The table is built on first use and then only read, so single lookups
 * and the listing of all rows work on the same data. A lookup finds the row by its key and lets
 * textOfLanguage() pick the form, with English used when no language is set. Markers such as %1
 * come back unfilled, so putting values in is left to the caller. A key without a row comes back
 * as its own text.
 */
#include "texts/OwnTexts.h"

#include "base/KeyedRows.h"

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

// The three forms of a row must hold the same markers, since a caller fills them without knowing
// which language it got. Singular rows spell out the number, which shifts the markers: in
// RunVersesWritten %1 is the count and %2 the place written to, while in RunVerseWritten %1 is the
// place. The same shift holds for RunVersesLeftOut and RunVerseLeftOut, and for RunControlsBlanked
// and RunControlBlanked, where the log moves from %2 to %1. A caller must therefore choose the
// values together with the key.
std::vector<OwnText> buildTexts() {
    // Some rows are fragments worded to fit inside others, so change them together. The reasons
    // from SettingsIsFolder to SettingsUnreadable have no capital or full stop because
    // SettingsSetAside puts %2 between a colon and a full stop; their German "sie" agrees with
    // "Datei". The Kind rows bring their own article, the Format rows none, because the Dutch and
    // German FoundFile already say "het" and "das" before %2. With KindOsisDocument and
    // FormatOsis, FoundFile reads "This file is an OSIS document: choose OSIS format."
    return {
        // ---- controls of the main window ------------------------------------------------
        {"FolderUnboundFormat", u"Unbound format:"_s, u"Unbound-formaat:"_s, u"Unbound-Format:"_s},
        {"FolderXmlFormat", u"XML format:"_s, u"XML-formaat:"_s, u"XML-Format:"_s},
        {"FolderBibleDbFormat", u"Bible database format:"_s, u"Bible database-formaat:"_s,
         u"Bible-Database-Format:"_s},
        {"LinkToolTip", u"Click me!"_s, u"Klik hier!"_s, u"Klicken Sie hier!"_s},
        {"FolderChooseFormat",
         u"Choose the format of the bible you downloaded above: the files its folder must hold "
         u"are then listed here."_s,
         u"Kies hierboven het formaat van de gedownloade bijbel: hier staat dan welke bestanden "
         u"de map moet bevatten."_s,
         u"W\u00E4hlen Sie oben das Format der heruntergeladenen Bibel: hier steht dann, welche "
         u"Dateien der Ordner enthalten muss."_s},
        {"BookNamesCopyList", u"Copy List"_s, u"Lijst kopi\u00EBren"_s, u"Liste kopieren"_s},
        {"BookNamesTitle", u"Title:"_s, u"Titel:"_s, u"Titel:"_s},
        {"BookNamesLanguage", u"Language:"_s, u"Taal:"_s, u"Sprache:"_s},
        {"RunClose", u"&Close"_s, u"&Sluiten"_s, u"&Schlie\u00DFen"_s},
        {"MenuOptions", u"Options"_s, u"Opties"_s, u"Optionen"_s},
        {"MenuAbout", u"About"_s, u"Info"_s, u"\u00DCber"_s},
        // ---- the About window -----------------------------------------------------------
        {"AboutBox", u"About"_s, u"Info"_s, u"\u00DCber"_s},
        {"AboutVersion", u"Version: %1"_s, u"Versie: %1"_s, u"Version: %1"_s},
        {"AboutCopyright",
         u"Copyright \u00A9 2026 Korvanelle Convertor team\nContact: the Korvanelle user forum"_s,
         u"Copyright \u00A9 2026 Korvanelle Convertor team\nContact: Korvanelle-gebruikersforum"_s,
         u"Copyright \u00A9 2026 Korvanelle Convertor team\nKontakt: Korvanelle-Benutzerforum"_s},
        {"AboutComments",
         u"Bible Import from \n- Unboundbible\n- XML bible\n- BibleDatabase\n\nAn add-on tool for "
         u"Korvanelle"_s,
         u"Bijbelimport uit\n- Unboundbible\n- XML-bijbel\n- BibleDatabase\n\nAanvulling op "
         u"Korvanelle"_s,
         u"Bibelimport aus\n- Unboundbible\n- XML-Bibel\n- BibleDatabase\n\nEin Zusatz zu "
         u"Korvanelle"_s},
        {"NamesInLabel", u"Names in:"_s, u"Namen in:"_s, u"Namen auf:"_s},
        {"FillNamesButton", u"Fill list"_s, u"Lijst vullen"_s, u"Liste f\u00FCllen"_s},
        {"FillNamesReplaceTyped", u"Replace the book names you typed with the list \"%1\"?"_s,
         u"De boeknamen die u hebt getypt vervangen door de lijst \"%1\"?"_s,
         u"Die Buchnamen, die Sie eingegeben haben, durch die Liste \"%1\" ersetzen?"_s},

        // ---- page 3: a bible of that name is there already ----------------------------------
        {"ReplaceBibleQuestion",
         u"Korvanelle's bible library already holds \"%1\". Replace it with this bible?\n\n"
         u"Yes replaces it once the run has ended well. No keeps it: nothing is written, and "
         u"you can choose another bible file on step 2."_s,
         u"De bijbelbibliotheek van Korvanelle bevat al \"%1\". Die vervangen door deze "
         u"bijbel?\n\nJa vervangt hem zodra de conversie goed is afgelopen. Nee laat hem "
         u"staan: er wordt niets geschreven, en u kunt bij stap 2 een ander bijbelbestand "
         u"kiezen."_s,
         u"Die Bibelbibliothek von Korvanelle enth\u00E4lt bereits \"%1\". Durch diese Bibel "
         u"ersetzen?\n\nJa ersetzt sie, sobald die Umwandlung gut beendet ist. Nein beh\u00E4lt "
         u"sie: es wird nichts geschrieben, und Sie k\u00F6nnen in Schritt 2 eine andere "
         u"Bibeldatei w\u00E4hlen."_s},
        // ---- page 4: what a run did ---------------------------------------------------------
        {"RunReplacedEarlier", u"It replaced the earlier %1."_s,
         u"De eerdere %1 is daarmee vervangen."_s, u"Die fr\u00FChere %1 wurde damit ersetzt."_s},
        {"RunVersesWritten", u"%1 verses were written to %2."_s,
         u"Er zijn %1 verzen geschreven naar %2."_s, u"%1 Verse wurden in %2 geschrieben."_s},
        {"RunVerseWritten", u"1 verse was written to %1."_s, u"Er is 1 vers geschreven naar %1."_s,
         u"1 Vers wurde in %1 geschrieben."_s},
        {"RunVersesLeftOut",
         u"%1 verses were left out because they were given twice; the log %2 lists them."_s,
         u"%1 verzen zijn weggelaten omdat ze dubbel voorkwamen; het logbestand %2 noemt ze."_s,
         u"%1 Verse wurden ausgelassen, weil sie doppelt vorkamen; die Protokolldatei %2 nennt "
         u"sie."_s},
        {"RunVerseLeftOut",
         u"1 verse was left out because it was given twice; the log %1 names it."_s,
         u"1 vers is weggelaten omdat het dubbel voorkwam; het logbestand %1 noemt het."_s,
         u"1 Vers wurde ausgelassen, weil er doppelt vorkam; die Protokolldatei %1 nennt ihn."_s},
        {"RunControlBlanked",
         u"A control character in a verse text was stored as a blank; the log %1 names the "
         u"verse."_s,
         u"Een stuurteken in een verstekst is als spatie opgeslagen; het logbestand %1 noemt het "
         u"vers."_s,
         u"Ein Steuerzeichen in einem Verstext wurde als Leerzeichen gespeichert; die "
         u"Protokolldatei %1 nennt den Vers."_s},
        {"RunControlsBlanked",
         u"%1 control characters in verse texts were stored as blanks (one for each run); the "
         u"log %2 names the verses."_s,
         u"%1 stuurtekens in versteksten zijn als spaties opgeslagen (\u00E9\u00E9n per reeks); "
         u"het logbestand %2 noemt de verzen."_s,
         u"%1 Steuerzeichen in Verstexten wurden als Leerzeichen gespeichert (eines je Folge); die "
         u"Protokolldatei %2 nennt die Verse."_s},
        {"RunSourceRepaired",
         u"Reading the bible file repaired or dropped something; the log %1 says what."_s,
         u"Bij het lezen van het bijbelbestand is iets hersteld of weggelaten; het logbestand %1 "
         u"zegt wat."_s,
         u"Beim Lesen der Bibeldatei wurde etwas repariert oder ausgelassen; die Protokolldatei "
         u"%1 sagt, was."_s},

        // ---- the settings file ------------------------------------------------------------
        {"SettingsSetAside",
         u"The settings file \"%1\" could not be used: %2. It has been renamed to \"%3\", and "
         u"the program starts with its default settings."_s,
         u"Het instellingenbestand \"%1\" kon niet worden gebruikt: %2. Het heet nu \"%3\", en "
         u"het programma start met de standaardinstellingen."_s,
         u"Die Einstellungsdatei \"%1\" konnte nicht verwendet werden: %2. Sie hei\u00DFt jetzt "
         u"\"%3\", und das Programm startet mit den Standardeinstellungen."_s},
        {"SettingsIsFolder", u"it is a folder"_s, u"het is een map"_s, u"sie ist ein Ordner"_s},
        {"SettingsNotAFile", u"it is not a plain file"_s, u"het is geen gewoon bestand"_s,
         u"sie ist keine gew\u00F6hnliche Datei"_s},
        {"SettingsTooLarge", u"it is larger than 1 MiB"_s, u"het is groter dan 1 MiB"_s,
         u"sie ist gr\u00F6\u00DFer als 1 MiB"_s},
        {"SettingsNotText", u"it holds bytes that are not text"_s,
         u"het bevat bytes die geen tekst zijn"_s, u"sie enth\u00E4lt Bytes, die kein Text sind"_s},
        {"SettingsUnreadable", u"it cannot be read"_s, u"het kan niet worden gelezen"_s,
         u"sie kann nicht gelesen werden"_s},
        {"SettingsNotSaved",
         u"The settings cannot be saved. %1 The program works all the same, but it will not "
         u"remember the language and the data folder for the next start."_s,
         u"De instellingen kunnen niet worden opgeslagen. %1 Het programma werkt gewoon, maar "
         u"onthoudt de taal en de gegevensmap niet voor de volgende start."_s,
         u"Die Einstellungen k\u00F6nnen nicht gespeichert werden. %1 Das Programm arbeitet "
         u"trotzdem, merkt sich aber die Sprache und den Datenordner nicht f\u00FCr den "
         u"n\u00E4chsten Start."_s},
        // ---- page 4: after a run that failed (what stands: StoppedImport::whatStands) ----
        {"RunFileChanged", u"Choose the bible file again in step 2 to convert it as it is now."_s,
         u"Kies het bijbelbestand opnieuw in stap 2 om het te converteren zoals het nu is."_s,
         u"W\u00E4hlen Sie die Bibeldatei in Schritt 2 erneut, um sie so umzuwandeln, wie sie "
         u"jetzt ist."_s},
        {"ReadingBible", u"Reading the bible \u2026"_s, u"De bijbel wordt gelezen \u2026"_s,
         u"Die Bibel wird gelesen \u2026"_s},
        {"RunStopped", u"The conversion was stopped."_s, u"De conversie is gestopt."_s,
         u"Die Umwandlung wurde abgebrochen."_s},
        {"RunOutOfMemory", u"There is not enough memory to convert \"%1\"."_s,
         u"Er is niet genoeg geheugen om \"%1\" te converteren."_s,
         u"Es ist nicht genug Arbeitsspeicher frei, um \"%1\" umzuwandeln."_s},

        // ---- page 1 ------------------------------------------------------------------------
        {"FolderDialogTitle", u"Choose the folder you extracted the bible to"_s,
         u"Kies de map waarin u de bijbel hebt uitgepakt"_s,
         u"W\u00E4hlen Sie den Ordner, in den Sie die Bibel entpackt haben"_s},
        {"NoFolderGiven", u"No folder is given: type one, or choose one with the \"?\" button."_s,
         u"Er is geen map opgegeven: typ er een, of kies er een met de knop \"?\"."_s,
         u"Es ist kein Ordner angegeben: geben Sie einen ein oder w\u00E4hlen Sie einen mit der "
         u"Schaltfl\u00E4che \"?\"."_s},
        {"FolderMissing", u"The folder \"%1\" does not exist."_s, u"De map \"%1\" bestaat niet."_s,
         u"Der Ordner \"%1\" existiert nicht."_s},
        {"FolderNeedsBookNames", u"The folder \"%1\" holds no file book_names.txt."_s,
         u"De map \"%1\" bevat geen bestand book_names.txt."_s,
         u"Der Ordner \"%1\" enth\u00E4lt keine Datei book_names.txt."_s},
        {"FolderHoldsSubFolder", u"The folder \"%1\" holds %2: choose that folder."_s,
         u"De map \"%1\" bevat %2: kies die map."_s,
         u"Der Ordner \"%1\" enth\u00E4lt %2: w\u00E4hlen Sie diesen Ordner."_s},
        {"FolderNeedsFiles", u"The folder \"%1\" holds no file named %2."_s,
         u"De map \"%1\" bevat geen bestand met de naam %2."_s,
         u"Der Ordner \"%1\" enth\u00E4lt keine Datei mit dem Namen %2."_s},
        // ---- the buttons of questions and choices ---------------------------------------
        {"ButtonYes", u"&Yes"_s, u"&Ja"_s, u"&Ja"_s},
        {"ButtonNo", u"&No"_s, u"&Nee"_s, u"&Nein"_s},
        {"ButtonOk", u"OK"_s, u"OK"_s, u"OK"_s},
        {"ButtonCancel", u"Cancel"_s, u"Annuleren"_s, u"Abbrechen"_s},

        {"DownloadPageNotOpened",
         // the address on a line of its own: it has no blank to wrap at
         u"The download page could not be opened here. Open this address in your web browser:\r"
         u"%1"_s,
         u"De downloadpagina kon hier niet worden geopend. Open dit adres in uw webbrowser:\r%1"_s,
         u"Die Download-Seite konnte hier nicht ge\u00F6ffnet werden. \u00D6ffnen Sie diese "
         u"Adresse in Ihrem Webbrowser:\r%1"_s},

        // ---- page 2 ------------------------------------------------------------------------
        {"NamesProposal",
         u"The bible's language: %1. Click \"Fill list\" for the book names in that language."_s,
         u"Taal van de bijbel: %1. Klik op \"Lijst vullen\" voor de boeknamen in die taal."_s,
         u"Sprache der Bibel: %1. Klicken Sie auf \"Liste f\u00FCllen\" f\u00FCr die Buchnamen in "
         u"dieser Sprache."_s},

        // ---- what a folder or a file holds (when page 1 or 2 refuses it) ---------------------
        {"FoundInFolder", u"This folder holds %1 (%2): choose %3."_s,
         u"Deze map bevat %1 (%2): kies het %3."_s,
         u"Dieser Ordner enth\u00E4lt %1 (%2): w\u00E4hlen Sie das %3."_s},
        {"FoundInFolderUnread", u"This folder holds %1 (%2): not a format this program reads."_s,
         u"Deze map bevat %1 (%2): geen formaat dat dit programma leest."_s,
         u"Dieser Ordner enth\u00E4lt %1 (%2): kein Format, das dieses Programm liest."_s},
        {"FoundFile", u"This file is %1: choose %2."_s, u"Dit bestand is %1: kies het %2."_s,
         u"Diese Datei ist %1: w\u00E4hlen Sie das %2."_s},
        {"FoundFileUnread", u"This file is %1: not a format this program reads."_s,
         u"Dit bestand is %1: geen formaat dat dit programma leest."_s,
         u"Diese Datei ist %1: kein Format, das dieses Programm liest."_s},
        {"KindUnboundBible", u"an Unbound bible"_s, u"een Unbound-bijbel"_s,
         u"eine Unbound-Bibel"_s},
        {"KindXmlBible", u"an XML bible"_s, u"een XML-bijbel"_s, u"eine XML-Bibel"_s},
        {"KindBibleDatabase", u"a bible database file"_s, u"een bijbeldatabasebestand"_s,
         u"eine Bibeldatenbank-Datei"_s},
        {"KindOsisDocument", u"an OSIS document"_s, u"een OSIS-document"_s, u"ein OSIS-Dokument"_s},
        {"KindUsfmFile", u"a USFM file"_s, u"een USFM-bestand"_s, u"eine USFM-Datei"_s},
        {"KindUsfxDocument", u"a USFX document"_s, u"een USFX-document"_s, u"ein USFX-Dokument"_s},
        {"KindZefaniaDictionary", u"a Zefania dictionary"_s, u"een Zefania-woordenboek"_s,
         u"ein Zefania-W\u00F6rterbuch"_s},
        {"FormatUnbound", u"Unbound format"_s, u"Unbound-formaat"_s, u"Unbound-Format"_s},
        {"FormatXml", u"XML format"_s, u"XML-formaat"_s, u"XML-Format"_s},
        {"FormatBibleDatabase", u"Bible database format"_s, u"Bijbeldatabase-formaat"_s,
         u"Bibeldatenbank-Format"_s},
        {"FormatOsis", u"OSIS format"_s, u"OSIS-formaat"_s, u"OSIS-Format"_s},
        {"FormatUsfx", u"USFX format"_s, u"USFX-formaat"_s, u"USFX-Format"_s},
        {"FormatUsfm", u"USFM format"_s, u"USFM-formaat"_s, u"USFM-Format"_s},

        // ---- zip downloads -----------------------------------------------------------------
        {"ZipOfferOne",
         u"The folder holds no bible files of this format, but it holds the zip file \"%1\". "
         u"Unpack it into a new folder beside it and use that folder?"_s,
         u"De map bevat geen bijbelbestanden van dit formaat, wel het zipbestand \"%1\". "
         u"Uitpakken in een nieuwe map ernaast en die map gebruiken?"_s,
         u"Der Ordner enth\u00E4lt keine Bibeldateien dieses Formats, aber die Zip-Datei "
         u"\"%1\". In einen neuen Ordner daneben entpacken und diesen Ordner verwenden?"_s},
        {"ZipOfferTyped",
         u"\"%1\" is a zip file. Unpack it into a new folder beside it and use that folder?"_s,
         u"\"%1\" is een zipbestand. Uitpakken in een nieuwe map ernaast en die map "
         u"gebruiken?"_s,
         u"\"%1\" ist eine Zip-Datei. In einen neuen Ordner daneben entpacken und diesen "
         u"Ordner verwenden?"_s},
        {"ZipChoose",
         u"The folder holds no bible files of this format, but it holds zip files. Choose the "
         u"one to unpack into a new folder beside it:"_s,
         u"De map bevat geen bijbelbestanden van dit formaat, wel zipbestanden. Kies het "
         u"bestand dat in een nieuwe map ernaast wordt uitgepakt:"_s,
         u"Der Ordner enth\u00E4lt keine Bibeldateien dieses Formats, aber Zip-Dateien. "
         u"W\u00E4hlen Sie die Datei, die in einen neuen Ordner daneben entpackt wird:"_s},
        {"ZipUnpacked", u"The zip file \"%1\" was unpacked into the folder \"%2\"."_s,
         u"Het zipbestand \"%1\" is uitgepakt in de map \"%2\"."_s,
         u"Die Zip-Datei \"%1\" wurde in den Ordner \"%2\" entpackt."_s},
        {"ZipHoldsOnlyZip",
         u"The zip file \"%1\" holds nothing but another zip file, \"%2\" (unpacked into the "
         u"folder \"%3\"). Unpack \"%2\" too?"_s,
         u"Het zipbestand \"%1\" bevat alleen een ander zipbestand, \"%2\" (uitgepakt in de map "
         u"\"%3\"). Ook \"%2\" uitpakken?"_s,
         u"Die Zip-Datei \"%1\" enth\u00E4lt nur eine weitere Zip-Datei, \"%2\" (entpackt in den "
         u"Ordner \"%3\"). Auch \"%2\" entpacken?"_s},
        {"ZipReused",
         u"The folder \"%2\" already holds what the zip file \"%1\" holds; it is used "
         u"again."_s,
         u"De map \"%2\" bevat al wat het zipbestand \"%1\" bevat en wordt opnieuw "
         u"gebruikt."_s,
         u"Der Ordner \"%2\" enth\u00E4lt bereits den Inhalt der Zip-Datei \"%1\" und wird "
         u"wieder verwendet."_s},
        {"ZipSourceFolder", u"The source folder is now \"%1\"."_s, u"De bronmap is nu \"%1\"."_s,
         u"Der Quellordner ist jetzt \"%1\"."_s},

        // ---- the check of the loaded bible (page 3, bible-import --check) --------------------
        {"CheckSummary", u"Checked: %1, %2, %3."_s, u"Gecontroleerd: %1, %2, %3."_s,
         u"Gepr\u00FCft: %1, %2, %3."_s},
        {"CountBook", u"1 book"_s, u"1 boek"_s, u"1 Buch"_s},
        {"CountBooks", u"%1 books"_s, u"%1 boeken"_s, u"%1 B\u00FCcher"_s},
        {"CountChapter", u"1 chapter"_s, u"1 hoofdstuk"_s, u"1 Kapitel"_s},
        {"CountChapters", u"%1 chapters"_s, u"%1 hoofdstukken"_s, u"%1 Kapitel"_s},
        {"CountVerse", u"1 verse"_s, u"1 vers"_s, u"1 Vers"_s},
        {"CountVerses", u"%1 verses"_s, u"%1 verzen"_s, u"%1 Verse"_s},
        {"CountFinding", u"1 finding"_s, u"1 bevinding"_s, u"1 Befund"_s},
        {"CountFindings", u"%1 findings"_s, u"%1 bevindingen"_s, u"%1 Befunde"_s},
        {"CheckClean", u"Nothing was found that needs attention."_s,
         u"Er is niets gevonden dat aandacht nodig heeft."_s,
         u"Es wurde nichts gefunden, das Aufmerksamkeit braucht."_s},
        {"CheckFound", u"%1 (see Details). You may still go on."_s,
         u"%1 (zie Details). U kunt toch verder gaan."_s,
         u"%1 (siehe Details). Sie k\u00F6nnen trotzdem fortfahren."_s},
        {"CheckSuggestNoSpaces",
         u"The text has hardly any spaces: if that is normal for its language, tick the box "
         u"above."_s,
         u"De tekst bevat bijna geen spaties: als dat normaal is voor de taal, vink dan het "
         u"vakje hierboven aan."_s,
         u"Der Text enth\u00E4lt kaum Leerzeichen: wenn das f\u00FCr seine Sprache normal ist, "
         u"kreuzen Sie das K\u00E4stchen oben an."_s},
        {"CheckDetails", u"Details"_s, u"Details"_s, u"Details"_s},
        {"CheckPreview", u"Preview, as the verses will be stored:"_s,
         u"Voorbeeld, zoals de verzen worden opgeslagen:"_s,
         u"Vorschau, wie die Verse gespeichert werden:"_s},
        {"CheckBookLine", u"%1: %2, %3"_s, u"%1: %2, %3"_s, u"%1: %2, %3"_s},
        {"CheckBookUnnamed", u"Book %1"_s, u"Boek %1"_s, u"Buch %1"_s},
        {"CheckLine", u"line %1"_s, u"regel %1"_s, u"Zeile %1"_s},

        // one row per rule of the check ("Check" + the rule's name): what its finding says
        {"CheckUnreadable", u"cannot be read: %1"_s, u"kan niet gelezen worden: %1"_s,
         u"kann nicht gelesen werden: %1"_s},
        {"CheckNote", u"%1"_s, u"%1"_s, u"%1"_s},
        {"CheckDuplicate", u"verse given twice"_s, u"vers komt twee keer voor"_s,
         u"Vers kommt zweimal vor"_s},
        {"CheckMissingChapters", u"chapters %1 to %2 missing"_s,
         u"hoofdstukken %1 tot %2 ontbreken"_s, u"Kapitel %1 bis %2 fehlen"_s},
        {"CheckMissingChapter", u"chapter missing"_s, u"hoofdstuk ontbreekt"_s, u"Kapitel fehlt"_s},
        {"CheckMissingVerses", u"verses %1 to %2 missing"_s, u"verzen %1 tot %2 ontbreken"_s,
         u"Verse %1 bis %2 fehlen"_s},
        {"CheckMissingVerse", u"verse missing"_s, u"vers ontbreekt"_s, u"Vers fehlt"_s},
        {"CheckEmpty", u"empty verse"_s, u"leeg vers"_s, u"leerer Vers"_s},
        {"CheckRichText", u"rich-text code \"%1\" in the text"_s,
         u"opmaakcode (RTF) \"%1\" in de tekst"_s, u"Formatierungscode (RTF) \"%1\" im Text"_s},
        {"CheckTag", u"markup tag \"%1\" in the text"_s, u"opmaakcode \"%1\" in de tekst"_s,
         u"Auszeichnung \"%1\" im Text"_s},
        {"CheckStrongs", u"Strong's number \"%1\" in the text"_s,
         u"Strong-nummer \"%1\" in de tekst"_s, u"Strong-Nummer \"%1\" im Text"_s},
        {"CheckReplacement", u"broken character (U+FFFD) in the text"_s,
         u"beschadigd teken (U+FFFD) in de tekst"_s,
         u"besch\u00E4digtes Zeichen (U+FFFD) im Text"_s},
        {"CheckMisdecoded", u"\"%1\" in the text: UTF-8 read in another code page"_s,
         u"\"%1\" in de tekst: UTF-8 gelezen in een andere codetabel"_s,
         u"\"%1\" im Text: UTF-8 in einer anderen Codepage gelesen"_s},
        {"CheckControl", u"control character %1 in the text"_s, u"stuurteken %1 in de tekst"_s,
         u"Steuerzeichen %1 im Text"_s},
        {"CheckNoSpaces",
         u"the text has fewer than one space per 50 characters (%1 in %2), but the no-spaces "
         u"box is not ticked"_s,
         u"de tekst heeft minder dan \u00E9\u00E9n spatie per 50 tekens (%1 in %2), maar het "
         u"vakje voor tekst zonder spaties is niet aangevinkt"_s,
         u"der Text hat weniger als ein Leerzeichen pro 50 Zeichen (%1 in %2), aber das "
         u"K\u00E4stchen f\u00FCr Text ohne Leerzeichen ist nicht angekreuzt"_s},
        {"CheckNoSpacesOption",
         u"the text has fewer than one space per 50 characters (%1 in %2), and --no-spaces is "
         u"not given"_s,
         u"de tekst heeft minder dan \u00E9\u00E9n spatie per 50 tekens (%1 in %2), en "
         u"--no-spaces is niet opgegeven"_s,
         u"der Text hat weniger als ein Leerzeichen pro 50 Zeichen (%1 in %2), und --no-spaces "
         u"ist nicht angegeben"_s},
        {"CheckMerged",
         u"verse of %1 characters, over ten times the median of %2: verses merged?"_s,
         u"vers van %1 tekens, meer dan tien keer de mediaan van %2: verzen samengevoegd?"_s,
         u"Vers mit %1 Zeichen, mehr als zehnmal der Median von %2: Verse zusammengef\u00FChrt?"_s},
        // after a rule's first thousand findings: how many more there are
        {"CheckMore", u"and %1 more, not listed: %2"_s, u"en nog %1, niet getoond: %2"_s,
         u"und %1 weitere, nicht aufgef\u00FChrt: %2"_s},
    };
}

// The one way to the texts for the rest of the file. The function-local static is built by the
// first call, and the language guarantees that this happens once even when several threads call at
// the same time. Code that runs during the set-up of other static objects can therefore ask for a
// text too, which a table at namespace scope would not ensure. Since the table is const, later
// calls only read it.
const KeyedRows<OwnText>& table() {
    // The vector from buildTexts() is a temporary handed straight to KeyedRows, so this object is
    // the only lasting holder of the rows. A new text needs just its row in buildTexts(); nothing
    // has to be registered here.
    static const KeyedRows<OwnText> texts(buildTexts());
    return texts;
}

} // namespace

// Shares textOfLanguage() with LanguageRow::text(), so both tables fall back to English in the
// same way for a value outside the enum. The result refers to a member of this row and not to a
// copy: it must not be kept longer than the row, and calling this on a temporary OwnText leaves a
// dangling reference once the expression ends.
const QString& OwnText::text(UiLanguageCode language) const {
    // The argument order English, Dutch, German is what ties each member to its language. All
    // three have the same type, so the compiler would not notice a swap.
    return textOfLanguage(language, uk, nl, de);
}

// Lets a caller go through all texts, for instance to compare the markers of the three forms,
// without knowing any key. The span owns nothing; it stays usable because table() keeps its object
// until the program ends. The first call builds the table if no lookup has done so yet.
std::span<const OwnText> ownTexts() {
    return table().rows();
}

// Two kinds of missing text are kept apart: a null key gives an empty string, an unknown key gives
// the key itself. For Dutch, "ButtonNo" gives "&Nee", while "ButtonNope", which has no row, gives
// "ButtonNope". This differs from languageText(), which answers an unknown key with an empty text,
// so an empty result cannot be used here to test whether a key exists. The text is returned by
// value, so a caller can fill its markers without touching the table.
QString ownText(UiLanguageCode language, const char* key) {
    // Has to come before the lookup and the fallback below, both of which take key as a real
    // string. Callers may thus pass null to mean "no text".
    if (!key)
        return {};
    // A pointer to the row inside the shared table, or null when no row has this key. Nothing is
    // owned here, so there is nothing to free.
    const OwnText* row = table().find(key);
    // The fallback shows the key on screen, so a mistyped or forgotten key can be seen and
    // searched for, where a blank label would be easy to miss. fromLatin1 turns each byte into one
    // character and cannot fail, and the keys in the table are plain ASCII. It also copies the
    // characters, so the result does not depend on how long the caller's key lives.
    return row ? row->text(language) : QString::fromLatin1(key);
}

// For callers that may not have a language yet, such as one that holds the result of
// languageFromCode() for an unknown code. The rules for null and unknown keys are those of the
// other overload, because this one only settles the language.
QString ownText(std::optional<UiLanguageCode> language, const char* key) {
    // value_or() yields a plain UiLanguageCode, which matches the other overload exactly, whereas
    // this one would need a conversion to optional. The call therefore goes to the other overload
    // and does not recurse. Passing the optional on unchanged would call this function again
    // without end. With nullopt and "ButtonCancel" the result is "Cancel".
    return ownText(language.value_or(UiLanguageCode::UK), key);
}

// Takes no language because the name is the same in all three. It has no row in the table, so
// ownTexts() does not list it and ownText("programName") style lookups do not apply; callers get
// it only through this function.
QString programName() {
    return u"Korvanelle Bible Convertor"_s;
}

} // namespace korv
