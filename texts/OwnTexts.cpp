#include "texts/OwnTexts.h"

#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

std::vector<OwnText> buildTexts() {
    return {
        // ---- controls of the main window (by object name) ----------------------------------
        {"Label2", u"Unbound format:"_s, u"Unbound-formaat:"_s, u"Unbound-Format:"_s},
        {"Label23", u"XML format:"_s, u"XML-formaat:"_s, u"XML-Format:"_s},
        {"Label24", u"Bible database format:"_s, u"Bible database-formaat:"_s,
         u"Bible-Database-Format:"_s},
        {"LinkToolTip", u"Click me!"_s, u"Klik hier!"_s, u"Klicken Sie hier!"_s},
        {"Label4",
         u"Choose the format of the bible you downloaded above: the files its folder must hold "
         u"are then listed here."_s,
         u"Kies hierboven het formaat van de gedownloade bijbel: hier staat dan welke bestanden "
         u"de map moet bevatten."_s,
         u"W\u00E4hlen Sie oben das Format der heruntergeladenen Bibel: hier steht dann, welche "
         u"Dateien der Ordner enthalten muss."_s},
        {"Button5", u"Copy List"_s, u"Lijst kopi\u00EBren"_s, u"Liste kopieren"_s},
        {"LabelBibleName", u"Title:"_s, u"Titel:"_s, u"Titel:"_s},
        {"LabelBibleLanguage", u"Language:"_s, u"Taal:"_s, u"Sprache:"_s},
        {"BitBtn1", u"&Close"_s, u"&Sluiten"_s, u"&Schlie\u00DFen"_s},
        {"Options1", u"Options"_s, u"Opties"_s, u"Optionen"_s},
        {"About2", u"About"_s, u"Info"_s, u"\u00DCber"_s},
        {"NamesInLabel", u"Names in:"_s, u"Namen in:"_s, u"Namen auf:"_s},
        {"FillNamesButton", u"Fill list"_s, u"Lijst vullen"_s, u"Liste f\u00FCllen"_s},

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
        {"FolderNeedsFiles", u"The folder \"%1\" holds no file named %2."_s,
         u"De map \"%1\" bevat geen bestand met de naam %2."_s,
         u"Der Ordner \"%1\" enth\u00E4lt keine Datei mit dem Namen %2."_s},
        {"DownloadPageNotOpened",
         u"The download page could not be opened here. Open this address in your web browser: "
         u"%1"_s,
         u"De downloadpagina kon hier niet worden geopend. Open dit adres in uw webbrowser: %1"_s,
         u"Die Download-Seite konnte hier nicht ge\u00F6ffnet werden. \u00D6ffnen Sie diese "
         u"Adresse in Ihrem Webbrowser: %1"_s},

        // ---- page 2 ------------------------------------------------------------------------
        {"NamesProposal",
         u"The bible's language: %1. Click \"Fill list\" for the book names in that language."_s,
         u"Taal van de bijbel: %1. Klik op \"Lijst vullen\" voor de boeknamen in die taal."_s,
         u"Sprache der Bibel: %1. Klicken Sie auf \"Liste f\u00FCllen\" f\u00FCr die Buchnamen in "
         u"dieser Sprache."_s},
    };
}

const std::vector<OwnText>& table() {
    static const std::vector<OwnText> texts = buildTexts();
    return texts;
}

} // namespace

const QString& OwnText::text(UiLanguageCode language) const {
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

std::span<const OwnText> ownTexts() {
    const auto& texts = table();
    return {texts.data(), texts.size()};
}

QString ownText(UiLanguageCode language, const char* key) {
    if (!key)
        return {};
    for (const OwnText& row : table()) {
        if (std::strcmp(row.key, key) == 0)
            return row.text(language);
    }
    return QString::fromLatin1(key);
}

QString ownText(std::optional<UiLanguageCode> language, const char* key) {
    return ownText(language.value_or(UiLanguageCode::UK), key);
}

QString programName() {
    return u"Korvanelle Bible Convertor"_s;
}

} // namespace korv
