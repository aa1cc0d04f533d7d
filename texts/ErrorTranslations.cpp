#include "texts/ErrorTranslations.h"

#include <QHash>

#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

std::vector<ErrorTranslation> buildTranslations() {
    return {
        // ---- texts that only join others ------------------------------------------------------
        {"At", u"%1: %2"_s, u"%1: %2"_s},
        {"FileLine", u"%1, regel %2"_s, u"%1, Zeile %2"_s},
        {"FileLineAt", u"%1, regel %2: %3"_s, u"%1, Zeile %2: %3"_s},
        {"PositionLine", u"%1 (regel %2)"_s, u"%1 (Zeile %2)"_s},
        {"Paragraphs", u"%1\n\n%2"_s, u"%1\n\n%2"_s},

        // ---- why a file cannot be read or written ---------------------------------------------
        {"ReasonIsFolder", u"het is een map"_s, u"es ist ein Ordner"_s},
        {"ReasonIsPipe", u"het is een named pipe (FIFO), geen bestand"_s,
         u"es ist eine benannte Pipe (FIFO), keine Datei"_s},
        {"ReasonIsDevice", u"het is een apparaat, geen bestand"_s,
         u"es ist ein Ger\u00E4t, keine Datei"_s},
        {"ReasonIsSocket", u"het is een socket, geen bestand"_s,
         u"es ist ein Socket, keine Datei"_s},
        {"ReasonIsLink", u"het is een symbolische koppeling"_s, u"es ist ein symbolischer Link"_s},
        {"ReasonNotRegular", u"het is geen gewoon bestand"_s,
         u"es ist keine gew\u00F6hnliche Datei"_s},
        {"ReasonLinkNotWritten",
         u"het is een symbolische koppeling, en via een koppeling wordt niets geschreven"_s,
         u"es ist ein symbolischer Link, und \u00FCber einen Link wird nichts geschrieben"_s},
        {"ReasonDanglingLink",
         u"het is een symbolische koppeling naar een bestand dat niet bestaat"_s,
         u"es ist ein symbolischer Link auf eine Datei, die nicht existiert"_s},
        {"ReasonNoFile", u"het bestand bestaat niet"_s, u"die Datei existiert nicht"_s},
        {"ReasonTooLarge", u"het bevat %1, meer dan de %2 die een bijbelbestand mag hebben"_s,
         u"sie enth\u00E4lt %1, mehr als die %2, die eine Bibeldatei haben darf"_s},
        {"ReasonNoFolder", u"de map \"%1\" bestaat niet"_s, u"der Ordner \"%1\" existiert nicht"_s},
        {"ReasonNotAFolder", u"\"%1\" is geen map"_s, u"\"%1\" ist kein Ordner"_s},
        {"ReasonFolderInTheWay", u"er staat een map met die naam in de weg"_s,
         u"ein Ordner mit diesem Namen ist im Weg"_s},

        // ---- reading and writing files ----------------------------------------------------------
        {"CannotOpenFile", u"Het bestand \"%1\" kan niet worden geopend: %2."_s,
         u"Die Datei \"%1\" kann nicht ge\u00F6ffnet werden: %2."_s},
        {"CannotReadFile", u"Het bestand \"%1\" kan niet worden gelezen: %2."_s,
         u"Die Datei \"%1\" kann nicht gelesen werden: %2."_s},
        {"CannotWriteFile", u"Het bestand \"%1\" kan niet worden geschreven: %2."_s,
         u"Die Datei \"%1\" kann nicht geschrieben werden: %2."_s},
        {"TheBibleDatabase", u"de bijbeldatabase"_s, u"die Bibeldatenbank"_s},
        {"TheLockFile", u"het vergrendelingsbestand"_s, u"die Sperrdatei"_s},
        {"TheTemporaryFile", u"het tijdelijke bestand"_s, u"die tempor\u00E4re Datei"_s},
        {"TheConversionLog", u"het conversielogboek"_s, u"das Konvertierungsprotokoll"_s},
        {"CannotWriteEntry",
         u"Kan %1 \"%2\" niet schrijven: %3. Verwijder het of zet het ergens anders neer en "
         u"probeer het dan opnieuw."_s,
         u"Es ist nicht m\u00F6glich, %1 \"%2\" zu schreiben: %3. Entfernen oder verschieben "
         u"Sie es und versuchen Sie es dann erneut."_s},
        {"FileNoMemory",
         u"Het bestand \"%1\" kan niet worden gelezen: er is niet genoeg geheugen om het te "
         u"bevatten."_s,
         u"Die Datei \"%1\" kann nicht gelesen werden: es ist nicht genug Speicher frei, um sie "
         u"aufzunehmen."_s},
        {"FileGrewTooLarge",
         u"Het bestand \"%1\" kan niet worden gelezen: het bevat meer dan de %2 MiB die een "
         u"bijbelbestand mag hebben."_s,
         u"Die Datei \"%1\" kann nicht gelesen werden: sie enth\u00E4lt mehr als die %2 MiB, die "
         u"eine Bibeldatei haben darf."_s},

        // ---- Unbound verse files ----------------------------------------------------------------
        {"UnboundBookCode", u"de boekcode \"%1\" begint niet met een getal van twee cijfers"_s,
         u"der Buchcode \"%1\" beginnt nicht mit einer zweistelligen Zahl"_s},
        {"UnboundOneField",
         u"de versregel heeft maar %1 veld; er zijn minstens de boekcode, het hoofdstuk en het "
         u"vers nodig, gescheiden door tabs"_s,
         u"die Verszeile hat nur %1 Feld; sie braucht mindestens den Buchcode, das Kapitel und "
         u"den Vers, durch Tabulatoren getrennt"_s},
        {"UnboundFewFields",
         u"de versregel heeft maar %1 velden; er zijn minstens de boekcode, het hoofdstuk en het "
         u"vers nodig, gescheiden door tabs"_s,
         u"die Verszeile hat nur %1 Felder; sie braucht mindestens den Buchcode, das Kapitel und "
         u"den Vers, durch Tabulatoren getrennt"_s},

        // ---- XML bibles: reading the file -------------------------------------------------------
        {"XmlCannotBeRead", u"%1: het bestand kan niet worden gelezen: %2"_s,
         u"%1: die Datei kann nicht gelesen werden: %2"_s},
        {"XmlNoMemory", u"%1: er is niet genoeg geheugen om deze XML-bijbel te lezen"_s,
         u"%1: es ist nicht genug Speicher frei, um diese XML-Bibel zu lesen"_s},
        {"XmlCannotOpen", u"%1: het bestand kan niet worden geopend (%2)"_s,
         u"%1: die Datei kann nicht ge\u00F6ffnet werden (%2)"_s},
        {"XmlReadFailed", u"%1: het bestand kan niet worden gelezen (%2)"_s,
         u"%1: die Datei kann nicht gelesen werden (%2)"_s},
        {"XmlRefused",
         u"%1, regel %2: het XML-bestand wordt geweigerd: %3, veel meer dan een XML-bijbel nodig "
         u"heeft"_s,
         u"%1, Zeile %2: die XML-Datei wird abgelehnt: %3, weit mehr, als eine XML-Bibel "
         u"braucht"_s},
        {"XmlParserNotStarted", u"%1: de XML-parser kan niet worden gestart"_s,
         u"%1: der XML-Parser kann nicht gestartet werden"_s},
        {"XmlNotReadable", u"%1: dit is geen leesbaar XML-bestand: %2"_s,
         u"%1: dies ist keine lesbare XML-Datei: %2"_s},
        {"XmlNoElement", u"het bestand bevat geen enkel XML-element"_s,
         u"die Datei enth\u00E4lt kein XML-Element"_s},
        {"XmlUnclosed", u"het bestand eindigt voordat het element \"%1\" is gesloten"_s,
         u"die Datei endet, bevor das Element \"%1\" geschlossen ist"_s},
        {"XmlNotWellFormed", u"het document is niet welgevormd"_s,
         u"das Dokument ist nicht wohlgeformt"_s},
        {"XmlPieceTooLong",
         u"\u00E9\u00E9n stuk van het document (een tekst zonder opmaak, een commentaar of een "
         u"tag) is langer dan de 10.000.000 tekens die de XML-parser in \u00E9\u00E9n keer "
         u"aanneemt; geen XML-bijbel heeft dat nodig, dus het bestand is waarschijnlijk "
         u"beschadigd of geen bijbel"_s,
         u"ein St\u00FCck des Dokuments (ein Text ohne jede Auszeichnung, ein Kommentar oder ein "
         u"Tag) ist l\u00E4nger als die 10.000.000 Zeichen, die der XML-Parser auf einmal "
         u"annimmt; keine XML-Bibel braucht das, die Datei ist also wohl besch\u00E4digt oder "
         u"keine Bibel"_s},
        {"XmlEntityLoop",
         u"de entiteiten die het document declareert, verwijzen in een kring naar elkaar of "
         u"groeien uit tot veel meer tekst dan een bijbel bevat"_s,
         u"die Entit\u00E4ten, die das Dokument deklariert, verweisen in einer Schleife "
         u"aufeinander oder wachsen zu weit mehr Text an, als eine Bibel enth\u00E4lt"_s},

        // ---- XML bibles: the elements -----------------------------------------------------------
        {"XmlInterfaceNotSupported", u"Interface wordt niet ondersteund"_s,
         u"Schnittstelle wird nicht unterst\u00FCtzt"_s},
        {"XmlNotXmlBible",
         u"Interface wordt niet ondersteund. Het bestand \"%1\" is geen XML-bijbel: het "
         u"hoofdelement is \"%2\", waar een XML-bijbel XMLBIBLE heeft."_s,
         u"Schnittstelle wird nicht unterst\u00FCtzt. Die Datei \"%1\" ist keine XML-Bibel: ihr "
         u"Wurzelelement ist \"%2\", wo eine XML-Bibel XMLBIBLE hat."_s},
        {"XmlNotSingleText",
         u"%1, INFORMATION: het element \"%2\" bevat niet \u00E9\u00E9n enkele tekstknoop (het "
         u"bevat andere elementen of gemengde inhoud)"_s,
         u"%1, INFORMATION: das Element \"%2\" enth\u00E4lt nicht einen einzigen Textknoten (es "
         u"enth\u00E4lt andere Elemente oder gemischten Inhalt)"_s},
        {"XmlBookAt", u"%1, boek %2"_s, u"%1, Buch %2"_s},
        {"XmlNamedBookAt", u"%1, boek %2 (\"%3\")"_s, u"%1, Buch %2 (\"%3\")"_s},
        {"XmlChapterAt", u"%1, hoofdstuk %2"_s, u"%1, Kapitel %2"_s},
        {"XmlVerseAt", u"%1, vers %2"_s, u"%1, Vers %2"_s},
        {"XmlNumberMissing", u"het attribuut %1 ontbreekt"_s, u"das Attribut %1 fehlt"_s},
        {"XmlNumberEmpty", u"het attribuut %1 is leeg"_s, u"das Attribut %1 ist leer"_s},
        {"XmlNumberNotWhole", u"het attribuut %1 \"%2\" is geen geheel getal"_s,
         u"das Attribut %1 \"%2\" ist keine ganze Zahl"_s},
        {"XmlNumberTooLarge", u"het attribuut %1 \"%2\" is te groot"_s,
         u"das Attribut %1 \"%2\" ist zu gro\u00DF"_s},
        {"XmlNumberTooSmall", u"het attribuut %1 \"%2\" is te klein"_s,
         u"das Attribut %1 \"%2\" ist zu klein"_s},
        {"XmlNoBook", u"%1: er is geen boek %2; er zijn %3 boeken"_s,
         u"%1: es gibt kein Buch %2; es sind %3 B\u00FCcher vorhanden"_s},
        {"XmlNoBookOfOne", u"%1: er is geen boek %2; er is %3 boek"_s,
         u"%1: es gibt kein Buch %2; es ist %3 Buch vorhanden"_s},
        {"XmlNoChapter", u"%1: er is geen hoofdstuk %2; er zijn %3 hoofdstukken"_s,
         u"%1: es gibt kein Kapitel %2; es sind %3 Kapitel vorhanden"_s},
        {"XmlNoChapterOfOne", u"%1: er is geen hoofdstuk %2; er is %3 hoofdstuk"_s,
         u"%1: es gibt kein Kapitel %2; es ist %3 Kapitel vorhanden"_s},
        {"XmlNoVerse", u"%1: er is geen vers %2; er zijn %3 verzen"_s,
         u"%1: es gibt keinen Vers %2; es sind %3 Verse vorhanden"_s},
        {"XmlNoVerseOfOne", u"%1: er is geen vers %2; er is %3 vers"_s,
         u"%1: es gibt keinen Vers %2; es ist %3 Vers vorhanden"_s},

        // ---- the settings file ------------------------------------------------------------------
        {"UnableToWrite", u"Kan niet schrijven naar %1"_s,
         u"Schreiben nach %1 nicht m\u00F6glich"_s},
        {"UnableToWriteWhy", u"Kan niet schrijven naar %1: %2"_s,
         u"Schreiben nach %1 nicht m\u00F6glich: %2"_s},
        {"SettingsNameUnusable",
         u"de naam \"%1\" kan niet in een instellingenbestand worden opgeslagen"_s,
         u"der Name \"%1\" kann nicht in einer Einstellungsdatei gespeichert werden"_s},
        {"SettingsValueLineBreak", u"de waarde van \"%1\" bevat een regeleinde"_s,
         u"der Wert von \"%1\" enth\u00E4lt einen Zeilenumbruch"_s},
        {"SettingsValueZero", u"de waarde van \"%1\" bevat een nulteken"_s,
         u"der Wert von \"%1\" enth\u00E4lt ein Nullzeichen"_s},

        // ---- the run ----------------------------------------------------------------------------
        {"NotWholeNumber", u"\"%1\" is geen geldig geheel getal voor de kolom %2"_s,
         u"\"%1\" ist keine g\u00FCltige ganze Zahl f\u00FCr die Spalte %2"_s},
        {"BookNumberMissing",
         u"het boeknummer ontbreekt: \"\" is geen geldig geheel getal voor de kolom BOOK"_s,
         u"die Buchnummer fehlt: \"\" ist keine g\u00FCltige ganze Zahl f\u00FCr die Spalte "
         u"BOOK"_s},
    };
}

const std::vector<ErrorTranslation>& table() {
    static const std::vector<ErrorTranslation> translations = buildTranslations();
    return translations;
}

const QHash<QByteArray, qsizetype>& index() {
    static const QHash<QByteArray, qsizetype> byKey = [] {
        QHash<QByteArray, qsizetype> h;
        const auto& t = table();
        for (qsizetype i = 0; i < qsizetype(t.size()); ++i)
            h.insert(QByteArray(t[size_t(i)].key), i);
        return h;
    }();
    return byKey;
}

} // namespace

std::span<const ErrorTranslation> errorTranslations() {
    const auto& t = table();
    return {t.data(), t.size()};
}

QString translatedErrorTemplate(UiLanguageCode language, const char* key) {
    if (!key || language == UiLanguageCode::UK)
        return {};
    const auto& h = index();
    const auto found = h.constFind(QByteArray::fromRawData(key, qsizetype(std::strlen(key))));
    if (found == h.cend())
        return {};
    const ErrorTranslation& row = table()[size_t(*found)];
    return language == UiLanguageCode::NL ? row.nl : row.de;
}

QString errorText(std::optional<UiLanguageCode> language, const ErrorText& text) {
    if (!language || *language == UiLanguageCode::UK)
        return text.english();
    const UiLanguageCode in = *language;
    return text.rendered([in](const char* key) { return translatedErrorTemplate(in, key); });
}

QString errorMessage(std::optional<UiLanguageCode> language, const Error& error) {
    return errorText(language, error.text());
}

} // namespace korv
