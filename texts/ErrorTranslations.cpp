/*
 * Turns an error's text into Dutch or German, and gives the English text when no language or
 * English is asked for. The translations are templates with numbered placeholders, stored under
 * the key of the error text; English is not among them, since it comes from the ErrorText itself.
 * A message passes from errorMessage to errorText, which lets the ErrorText render itself and
 * hands it a way to fetch templates by key. Each fetch goes through translatedErrorTemplate to one
 * shared table, which is built at the first use and does not change afterwards.
 */
#include "texts/ErrorTranslations.h"

#include "base/KeyedRows.h"

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

// Each row holds the key, then the Dutch text, then the German one. Both texts are strings, so
// swapping them still compiles and shows only on screen. The placeholder numbers belong to the
// arguments of the error, not to their place in the sentence: "LineTooLong" begins with %2, the
// line, and names the file, %1, after it. A translation may change the order or repeat a number,
// as "XmlBookNumberTaken" does with %3, but each number must keep its meaning in both languages.
std::vector<ErrorTranslation> buildTranslations() {
    // Many rows are fragments that complete another row, so their grammar has to fit the gap. The
    // "Zip entry" predicates follow the entry's name in "ZipRefused", and the "After" rows are in
    // the German dative because "LineEndsAfter" puts "nach" before them. Fragments start in lower
    // case and have no full stop where the outer sentence supplies it. Singular and plural are
    // separate keys, as in "TemplateHoldsRow" and "TemplateHoldsRows". Long texts are split into
    // adjacent literals that are joined without a blank, so each piece must bring its own.
    return {
        // ---- texts that only join others ------------------------------------------------------
        {"At", u"%1: %2"_s, u"%1: %2"_s},
        {"FileLine", u"%1, regel %2"_s, u"%1, Zeile %2"_s},
        {"FileLineAt", u"%1, regel %2: %3"_s, u"%1, Zeile %2: %3"_s},
        {"PositionLine", u"%1 (regel %2)"_s, u"%1 (Zeile %2)"_s},
        {"Paragraphs", u"%1\n\n%2"_s, u"%1\n\n%2"_s},
        {"Sentences", u"%1 %2"_s, u"%1 %2"_s},

        // ---- why a file cannot be read or written ---------------------------------------------
        {"ReasonIsFolder", u"het is een map"_s, u"es ist ein Ordner"_s},
        {"ReasonDiskFull", u"de schijf is vol"_s, u"der Datentr\u00E4ger ist voll"_s},
        {"ReasonQuotaFull", u"de schijfruimte die u mag gebruiken is op"_s,
         u"der Speicherplatz, den Sie nutzen d\u00FCrfen, ist aufgebraucht"_s},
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
        {"BookNamesTooLarge",
         u"De lijst met boeknamen \"%1\" bevat %2 MiB, meer dan de 1 MiB die zo'n lijst mag "
         u"hebben (de namen van een hele bijbel nemen enkele KB in). Vervang hem door een lijst "
         u"met boeknamen of verwijder hem, en probeer het dan opnieuw."_s,
         u"Die Liste der Buchnamen \"%1\" enth\u00E4lt %2 MiB, mehr als das 1 MiB, das eine "
         u"solche Liste haben darf (die Namen einer ganzen Bibel brauchen einige KB). Ersetzen "
         u"Sie sie durch eine Liste von Buchnamen oder entfernen Sie sie, dann versuchen Sie es "
         u"erneut."_s},
        {"ReasonTooLarge", u"het bevat %1, meer dan de %2 die een bijbelbestand mag hebben"_s,
         u"sie enth\u00E4lt %1, mehr als die %2, die eine Bibeldatei haben darf"_s},
        {"ReasonNoFolder", u"de map \"%1\" bestaat niet"_s, u"der Ordner \"%1\" existiert nicht"_s},
        {"ReasonNotAFolder", u"\"%1\" is geen map"_s, u"\"%1\" ist kein Ordner"_s},
        {"ReasonFolderInTheWay", u"er staat een map met die naam in de weg"_s,
         u"ein Ordner mit diesem Namen ist im Weg"_s},
        {"EntryInUtf8", u"\"%1\" (de naam geschreven in UTF-8)"_s,
         u"\"%1\" (der Name in UTF-8 geschrieben)"_s},
        {"EntryInAnsi", u"\"%1\" (de naam geschreven in de ANSI-codetabel)"_s,
         u"\"%1\" (der Name in der ANSI-Codepage geschrieben)"_s},
        {"TwoFilesOneName",
         u"De map \"%1\" bevat twee bestanden die allebei als \"%2\" worden getoond: %3 en %4. "
         u"Geef een van beide een andere naam of verwijder het, en kies het bestand dan opnieuw."_s,
         u"Der Ordner \"%1\" enth\u00E4lt zwei Dateien, die beide als \"%2\" angezeigt werden: %3 "
         u"und %4. Benennen Sie eine davon um oder entfernen Sie sie, und w\u00E4hlen Sie die "
         u"Datei "
         u"dann erneut."_s},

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
        {"TheConversionLog", u"het logbestand"_s, u"die Protokolldatei"_s},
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
        {"LineTooLong",
         u"Regel %2 van \"%1\" is langer dan %3 MiB, veel langer dan welk vers ook (de langste "
         u"nemen enkele KB in): het is geen versregel van een bijbel. Controleer of dit het "
         u"bijbelbestand is dat u bedoelde en probeer het dan opnieuw."_s,
         u"Zeile %2 von \"%1\" ist l\u00E4nger als %3 MiB, viel l\u00E4nger als jeder Vers (die "
         u"l\u00E4ngsten brauchen einige KB): sie ist keine Verszeile einer Bibel. Pr\u00FCfen "
         u"Sie, "
         u"ob dies die gemeinte Bibeldatei ist, dann versuchen Sie es erneut."_s},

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

        // ---- book-name files
        {"BookNamesLineNoCode",
         u"%1, regel %2: \"%3\" begint niet met een boekcode (zoals 01O); de naam wordt genomen "
         u"voor boek %4, naar de plaats in het bestand"_s,
         u"%1, Zeile %2: \"%3\" beginnt nicht mit einem Buchcode (wie 01O); der Name wird "
         u"f\u00FCr Buch %4 genommen, nach seiner Stelle in der Datei"_s},
        {"BookNamesSecondLine",
         u"%1, regel %2: een tweede naam voor boek %3 is weggelaten; de naam van regel %4 wordt "
         u"genomen"_s,
         u"%1, Zeile %2: ein zweiter Name f\u00FCr Buch %3 wird ausgelassen; der Name aus Zeile "
         u"%4 wird genommen"_s},
        {"UserNameFromStandard",
         u"%1 boeknaam ontbrak in \"%2\": die wordt uit de standaardlijst genomen"_s,
         u"%1 Buchname fehlte in \"%2\": er wird aus der Standardliste genommen"_s},
        {"UserNamesFromStandard",
         u"%1 boeknamen ontbraken in \"%2\": die worden uit de standaardlijst genomen"_s,
         u"%1 Buchnamen fehlten in \"%2\": sie werden aus der Standardliste genommen"_s},

        // ---- damaged verse lines (every text format)
        // ---------------------------------------------
        {"LineEndsAfter",
         u"de regel eindigt na %1: het bestand is misschien afgebroken. Download de bijbel "
         u"opnieuw, of verbeter of verwijder die regel."_s,
         u"die Zeile endet nach %1: die Datei ist vielleicht abgeschnitten. Laden Sie die Bibel "
         u"neu herunter, oder berichtigen oder entfernen Sie diese Zeile."_s},
        {"AfterBookCode", u"de boekcode"_s, u"dem Buchcode"_s},
        {"AfterFirstField", u"het eerste veld"_s, u"dem ersten Feld"_s},
        {"AfterBookNumber", u"het boeknummer"_s, u"der Buchnummer"_s},
        {"AfterChapter", u"het hoofdstuk"_s, u"dem Kapitel"_s},
        {"AfterVerseNumber", u"het versnummer"_s, u"der Versnummer"_s},
        {"AfterColumn", u"kolom %1 (\"%2\")"_s, u"Spalte %1 (\"%2\")"_s},
        {"EmptyBookNumber",
         u"het boeknummer is leeg: de regel is misschien beschadigd. Verbeter of verwijder die "
         u"regel, of download de bijbel opnieuw."_s,
         u"die Buchnummer ist leer: die Zeile ist vielleicht besch\u00E4digt. Berichtigen oder "
         u"entfernen Sie diese Zeile, oder laden Sie die Bibel neu herunter."_s},
        {"EmptyChapter",
         u"het hoofdstuk is leeg: de regel is misschien beschadigd. Verbeter of verwijder die "
         u"regel, of download de bijbel opnieuw."_s,
         u"das Kapitel ist leer: die Zeile ist vielleicht besch\u00E4digt. Berichtigen oder "
         u"entfernen Sie diese Zeile, oder laden Sie die Bibel neu herunter."_s},
        {"EmptyVerseNumber",
         u"het versnummer is leeg: de regel is misschien beschadigd. Verbeter of verwijder die "
         u"regel, of download de bijbel opnieuw."_s,
         u"die Versnummer ist leer: die Zeile ist vielleicht besch\u00E4digt. Berichtigen oder "
         u"entfernen Sie diese Zeile, oder laden Sie die Bibel neu herunter."_s},
        {"NegativeBookNumber",
         u"het boeknummer \"%1\" is negatief; boek-, hoofdstuk- en versnummers zijn nooit kleiner "
         u"dan 0. Verbeter die regel, of download de bijbel opnieuw."_s,
         u"die Buchnummer \"%1\" ist negativ; Buch-, Kapitel- und Versnummern sind nie kleiner als "
         u"0. Berichtigen Sie diese Zeile, oder laden Sie die Bibel neu herunter."_s},
        {"NegativeChapter",
         u"het hoofdstuk \"%1\" is negatief; boek-, hoofdstuk- en versnummers zijn nooit kleiner "
         u"dan 0. Verbeter die regel, of download de bijbel opnieuw."_s,
         u"das Kapitel \"%1\" ist negativ; Buch-, Kapitel- und Versnummern sind nie kleiner als 0. "
         u"Berichtigen Sie diese Zeile, oder laden Sie die Bibel neu herunter."_s},
        {"NegativeVerseNumber",
         u"het versnummer \"%1\" is negatief; boek-, hoofdstuk- en versnummers zijn nooit kleiner "
         u"dan 0. Verbeter die regel, of download de bijbel opnieuw."_s,
         u"die Versnummer \"%1\" ist negativ; Buch-, Kapitel- und Versnummern sind nie kleiner als "
         u"0. Berichtigen Sie diese Zeile, oder laden Sie die Bibel neu herunter."_s},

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
        {"XmlTagTooLong", u"een begintag is langer dan 1 MiB"_s,
         u"ein Start-Tag ist l\u00E4nger als 1 MiB"_s},
        {"XmlTooManyAttributes", u"een begintag bevat meer dan %1 attributen"_s,
         u"ein Start-Tag enth\u00E4lt mehr als %1 Attribute"_s},
        {"XmlParserNotStarted", u"%1: de XML-parser kan niet worden gestart"_s,
         u"%1: der XML-Parser kann nicht gestartet werden"_s},
        {"XmlNotReadable", u"%1: dit is geen leesbaar XML-bestand: %2"_s,
         u"%1: dies ist keine lesbare XML-Datei: %2"_s},
        {"XmlOutsideEntity",
         u"de entiteit \"&%1;\" staat voor het externe bestand \"%2\", dat nooit wordt gelezen, "
         u"zodat de tekst ervan verloren zou gaan; schrijf de tekst zelf op die plaats"_s,
         u"die Entit\u00E4t \"&%1;\" steht f\u00FCr die externe Datei \"%2\", die nie gelesen "
         u"wird, sodass ihr Text verloren ginge; schreiben Sie den Text selbst an diese Stelle"_s},
        {"XmlVerseEntityUndeclared",
         u"de entiteit \"&%1;\" is niet in het document zelf gedeclareerd, zodat de verstekst haar "
         u"zou verliezen"_s,
         u"die Entit\u00E4t \"&%1;\" ist nicht im Dokument selbst deklariert, sodass der Verstext "
         u"sie verl\u00F6re"_s},
        {"XmlEntityUndeclared",
         u"de entiteit \"&%1;\" is niet in het document zelf gedeclareerd, zodat de tekst haar zou "
         u"verliezen"_s,
         u"die Entit\u00E4t \"&%1;\" ist nicht im Dokument selbst deklariert, sodass der Text sie "
         u"verl\u00F6re"_s},
        {"XmlByteNotInEncoding",
         u"de byte 0x%1 op positie %2 (regel %3) kan niet worden gelezen in de codering \"%4\" die "
         u"het document opgeeft; geef de codering op waarin het bestand geschreven is "
         u"(bijvoorbeeld UTF-8)"_s,
         u"das Byte 0x%1 an Position %2 (Zeile %3) kann in der Kodierung \"%4\", die das Dokument "
         u"angibt, nicht gelesen werden; geben Sie die Kodierung an, in der die Datei geschrieben "
         u"ist (etwa UTF-8)"_s},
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
        {"XmlNumberNegative",
         u"het attribuut %1 \"%2\" is negatief; boek-, hoofdstuk- en versnummers zijn nooit "
         u"kleiner dan 0. Verbeter het getal in het bestand, of download de bijbel opnieuw."_s,
         u"das Attribut %1 \"%2\" ist negativ; Buch-, Kapitel- und Versnummern sind nie "
         u"kleiner als 0. Berichtigen Sie die Zahl in der Datei, oder laden Sie die Bibel neu "
         u"herunter."_s},

        // ---- XML bibles: where the numbering of books and chapters had to decide ----------------
        {"XmlBookUnnamed", u"het boek op plaats %1"_s, u"das Buch an Stelle %1"_s},
        {"XmlBookNameOverNumber",
         u"%1 heeft boeknummer %2, dat in XML-bijbels voor %3 staat, maar de naam noemt %4: "
         u"opgeslagen als boek %5"_s,
         u"%1 hat die Buchnummer %2, die in XML-Bibeln f\u00FCr %3 steht, aber der Name nennt "
         u"%4: als Buch %5 gespeichert"_s},
        {"XmlBookNumberUnknownNamed",
         u"%1 heeft boeknummer %2, dat geen standaardboek heeft, maar de naam noemt boek %3: "
         u"opgeslagen als boek %3"_s,
         u"%1 hat die Buchnummer %2, die kein Standardbuch hat, aber der Name nennt Buch %3: "
         u"als Buch %3 gespeichert"_s},
        {"XmlBookNumberTaken",
         u"boeknummer %1 is gegeven aan %2 en aan %3: %3 opgeslagen als boek %4"_s,
         u"die Buchnummer %1 ist %2 und %3 gegeben: %3 als Buch %4 gespeichert"_s},
        {"XmlBookNumberTakenAfterList",
         u"boeknummer %1 is gegeven aan %2 en aan %3, en de naam van %3 noemt geen boek dat het "
         u"bestand mist: %3 opgeslagen als boek %4, na de standaardlijst"_s,
         u"die Buchnummer %1 ist %2 und %3 gegeben, und der Name von %3 nennt kein Buch, das der "
         u"Datei fehlt: %3 als Buch %4 gespeichert, nach der Standardliste"_s},
        {"XmlBookFoundByName",
         u"%1 heeft geen bruikbaar boeknummer (%2): opgeslagen als boek %3, het boek dat de naam "
         u"noemt"_s,
         u"%1 hat keine brauchbare Buchnummer (%2): als Buch %3 gespeichert, das Buch, das sein "
         u"Name nennt"_s},
        {"XmlBookAfterListUnnamed",
         u"%1 heeft geen bruikbaar boeknummer (%2), en de naam noemt geen boek dat het bestand "
         u"mist: opgeslagen als boek %3, na de standaardlijst"_s,
         u"%1 hat keine brauchbare Buchnummer (%2), und sein Name nennt kein Buch, das der Datei "
         u"fehlt: als Buch %3 gespeichert, nach der Standardliste"_s},
        {"XmlChapterTwice",
         u"%1: hoofdstuk %2 komt twee keer voor (regels %3 en %4); een vers dat in beide staat, "
         u"wordt \u00E9\u00E9n keer opgeslagen"_s,
         u"%1: Kapitel %2 kommt zweimal vor (Zeilen %3 und %4); ein Vers, der in beiden steht, "
         u"wird einmal gespeichert"_s},

        // ---- zip downloads
        // ------------------------------------------------------------------------
        {"SizeGiB", u"%1 GiB"_s, u"%1 GiB"_s},
        {"SizeBytes", u"%1 bytes"_s, u"%1 Byte"_s},
        {"OsisNotOsis",
         u"%1 is geen OSIS-bijbel: het eerste element is \"%2\", niet \"osis\". Kies het formaat "
         u"waarin het bestand is, of een ander bestand."_s,
         u"%1 ist keine OSIS-Bibel: ihr erstes Element ist \"%2\", nicht \"osis\". W\u00E4hlen "
         u"Sie das Format, in dem die Datei vorliegt, oder eine andere Datei."_s},
        {"OsisVerseId",
         u"%1: de osisID \"%2\" van het vers noemt geen boek, hoofdstuk en vers zoals "
         u"\"Gen.1.1\". Verbeter het in het bestand, of kies een andere bijbel."_s,
         u"%1: die osisID \"%2\" des Verses nennt kein Buch, Kapitel und Vers wie \"Gen.1.1\". "
         u"Korrigieren Sie sie in der Datei, oder w\u00E4hlen Sie eine andere Bibel."_s},
        {"UsfxNotUsfx",
         u"%1 is geen USFX-bijbel: het eerste element is \"%2\", niet \"usfx\". Kies het formaat "
         u"waarin het bestand is, of een ander bestand."_s,
         u"%1 ist keine USFX-Bibel: ihr erstes Element ist \"%2\", nicht \"usfx\". W\u00E4hlen "
         u"Sie das Format, in dem die Datei vorliegt, oder eine andere Datei."_s},
        {"UsfxNotANumber",
         u"%1: de id \"%3\" van het element %2 is geen getal. Verbeter het in het bestand, of "
         u"kies een andere bijbel."_s,
         u"%1: die id \"%3\" des Elements %2 ist keine Zahl. Korrigieren Sie sie in der Datei, "
         u"oder w\u00E4hlen Sie eine andere Bibel."_s},
        {"UsfmNoBookFiles", u"De map \"%1\" bevat geen USFM-boekbestand (.usfm, .sfm of .ptx)."_s,
         u"Der Ordner \"%1\" enth\u00E4lt keine USFM-Buchdatei (.usfm, .sfm oder .ptx)."_s},
        {"UsfmNoId",
         u"%1: een USFM-boekbestand begint met \\id en de code van het boek (zoals "
         u"\"\\id GEN\"); dit bestand niet. Haal het bestand uit de map, of verbeter het."_s,
         u"%1: eine USFM-Buchdatei beginnt mit \\id und dem Code des Buches (etwa "
         u"\"\\id GEN\"); diese nicht. Nehmen Sie die Datei aus dem Ordner, oder korrigieren Sie "
         u"sie."_s},
        {"UsfmSecondId",
         u"%1: een tweede \\id; een USFM-boekbestand bevat \u00E9\u00E9n boek. Splits het "
         u"bestand in twee\u00EBn, \u00E9\u00E9n boek per bestand."_s,
         u"%1: ein zweites \\id; eine USFM-Buchdatei enth\u00E4lt ein Buch. Teilen Sie die Datei "
         u"in zwei, ein Buch je Datei."_s},
        {"UsfmNotANumber",
         u"%1: na %2 staat \"%3\", geen getal. Verbeter het in het bestand, of kies een andere "
         u"bijbel."_s,
         u"%1: auf %2 folgt \"%3\", keine Zahl. Korrigieren Sie es in der Datei, oder w\u00E4hlen "
         u"Sie "
         u"eine andere Bibel."_s},
        {"ZipRefused",
         u"Het zipbestand \"%1\" is niet uitgepakt: het onderdeel \"%2\" %3. Er is niets "
         u"uitgepakt; pak het alleen zelf uit als u de herkomst vertrouwt."_s,
         u"Die Zip-Datei \"%1\" wurde nicht entpackt: ihr Eintrag \"%2\" %3. Es wurde nichts "
         u"entpackt; entpacken Sie sie nur selbst, wenn Sie ihrer Herkunft vertrauen."_s},
        {"ZipDamaged",
         u"Het zipbestand \"%1\" is beschadigd: het onderdeel \"%2\" kan niet worden gelezen (%3). "
         u"Er is niets uitgepakt; download het zipbestand opnieuw."_s,
         u"Die Zip-Datei \"%1\" ist besch\u00E4digt: ihr Eintrag \"%2\" kann nicht gelesen "
         u"werden (%3). Es wurde nichts entpackt; laden Sie die Zip-Datei erneut herunter."_s},
        {"ZipEntryAbsolute",
         u"heeft een absoluut pad (het zou buiten zijn map worden geschreven)"_s,
         u"hat einen absoluten Pfad (er w\u00FCrde au\u00DFerhalb seines Ordners geschrieben)"_s},
        {"ZipEntryClimbs", u"klimt met \"..\" uit zijn map"_s,
         u"steigt mit \"..\" aus seinem Ordner heraus"_s},
        {"ZipEntryBadName", u"heeft een naam die geen map kan bevatten"_s,
         u"hat einen Namen, den kein Ordner aufnehmen kann"_s},
        {"ZipEntryLink", u"is een koppeling, geen bestand"_s, u"ist ein Link, keine Datei"_s},
        {"ZipEntryEncrypted", u"is versleuteld (dit programma kan niet om het wachtwoord vragen)"_s,
         u"ist verschl\u00FCsselt (dieses Programm kann nicht nach dem Passwort fragen)"_s},
        {"ZipEntryNoName", u"heeft geen naam"_s, u"hat keinen Namen"_s},
        {"ZipEntryBomb",
         u"wordt bij het uitpakken meer dan %1 keer zo groot als ingepakt (%2 bytes uit %3), zoals "
         u"bij een zipbom"_s,
         u"wird beim Entpacken mehr als %1-mal so gro\u00DF wie gepackt (%2 Byte aus %3), wie bei "
         u"einer Zip-Bombe"_s},
        {"ZipEntryTooMuch",
         u"brengt wat het zipbestand uitpakt boven %1, meer dan een bijbeldownload bevat"_s,
         u"bringt den entpackten Inhalt der Zip-Datei \u00FCber %1, mehr als ein Bibel-Download "
         u"enth\u00E4lt"_s},
        {"ZipEntryTwice", u"komt twee keer voor"_s, u"kommt zweimal vor"_s},
        {"ZipEntryLonger", u"het bevat meer dan de opgegeven grootte"_s,
         u"er enth\u00E4lt mehr als seine angegebene Gr\u00F6\u00DFe"_s},
        {"ZipEntryShorter", u"het is korter dan de opgegeven grootte"_s,
         u"er ist k\u00FCrzer als seine angegebene Gr\u00F6\u00DFe"_s},
        {"ZipUnreadable",
         u"Het zipbestand \"%1\" kan niet worden gelezen: %2. Misschien is het afgebroken of "
         u"beschadigd; download het opnieuw of pak het zelf uit."_s,
         u"Die Zip-Datei \"%1\" kann nicht gelesen werden: %2. Vielleicht ist sie abgeschnitten "
         u"oder besch\u00E4digt; laden Sie sie erneut herunter oder entpacken Sie sie selbst."_s},
        {"ZipSupportMissing",
         u"Het zipbestand \"%1\" kan niet worden uitgepakt: de zipondersteuning van dit "
         u"programma kon niet worden geladen (%2). Pak het zipbestand zelf uit en kies de map "
         u"die daarbij ontstond, of installeer het programma opnieuw."_s,
         u"Die Zip-Datei \"%1\" kann nicht entpackt werden: die Zip-Unterst\u00FCtzung dieses "
         u"Programms konnte nicht geladen werden (%2). Entpacken Sie die Zip-Datei selbst und "
         u"w\u00E4hlen Sie den dabei entstandenen Ordner, oder installieren Sie das Programm "
         u"neu."_s},
        {"ZipCannotWrite",
         u"Het zipbestand \"%1\" kan niet worden uitgepakt in de map \"%2\": het onderdeel "
         u"\"%3\" kan niet worden geschreven (%4). Er is niets uitgepakt; maak ruimte op de "
         u"schijf of zet het zipbestand in een eigen map."_s,
         u"Die Zip-Datei \"%1\" kann nicht in den Ordner \"%2\" entpackt werden: ihr Eintrag "
         u"\"%3\" kann nicht geschrieben werden (%4). Es wurde nichts entpackt; schaffen Sie "
         u"Platz auf dem Datentr\u00E4ger oder verschieben Sie die Zip-Datei in einen eigenen "
         u"Ordner."_s},
        {"ZipFolderNotMade", u"de map kan niet worden gemaakt"_s,
         u"der Ordner kann nicht angelegt werden"_s},
        {"ZipItsFolderNotMade", u"de map ervan kan niet worden gemaakt"_s,
         u"sein Ordner kann nicht angelegt werden"_s},
        {"ZipNoFreeFolder",
         u"Het zipbestand \"%1\" kan niet worden uitgepakt: de map \"%2\" bevat al mappen met de "
         u"namen \"%3\" tot en met \"%3 (%4)\". Verwijder er een paar en probeer het opnieuw."_s,
         u"Die Zip-Datei \"%1\" kann nicht entpackt werden: der Ordner \"%2\" enth\u00E4lt bereits "
         u"Ordner namens \"%3\" bis \"%3 (%4)\". Entfernen Sie einige davon und versuchen Sie es "
         u"erneut."_s},
        {"ZipFolderReadOnly",
         u"Het zipbestand \"%1\" kan niet worden uitgepakt: in de map \"%2\" kan niet worden "
         u"geschreven. Zet het zipbestand in een eigen map en kies het daar."_s,
         u"Die Zip-Datei \"%1\" kann nicht entpackt werden: in den Ordner \"%2\" kann nicht "
         u"geschrieben werden. Verschieben Sie die Zip-Datei in einen eigenen Ordner und "
         u"w\u00E4hlen "
         u"Sie sie dort."_s},
        {"ZipTargetNotMade",
         u"Het zipbestand \"%1\" kan niet worden uitgepakt: de map \"%2\" kan niet worden "
         u"gemaakt. Er is niets uitgepakt; probeer het opnieuw."_s,
         u"Die Zip-Datei \"%1\" kann nicht entpackt werden: der Ordner \"%2\" kann nicht "
         u"angelegt werden. Es wurde nichts entpackt; versuchen Sie es erneut."_s},

        // ---- the built-in book-name lists and the host installation
        // --------------------------------
        {"BuiltInListUnreadable",
         u"De ingebouwde boeknamenlijst \"%1\" kan niet worden gelezen: %2."_s,
         u"Die eingebaute Buchnamenliste \"%1\" kann nicht gelesen werden: %2."_s},
        {"InvalidDataType", u"Ongeldig gegevenstype voor '%1'"_s,
         u"Ung\u00FCltiger Datentyp f\u00FCr '%1'"_s},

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
        {"NoVerses", u"Het bijbelbestand \"%1\" bevat geen verzen."_s,
         u"Die Bibeldatei \"%1\" enth\u00E4lt keine Verse."_s},
        {"SourceChanged", u"Het bijbelbestand \"%1\" is gewijzigd sinds het werd gekozen."_s,
         u"Die Bibeldatei \"%1\" wurde ge\u00E4ndert, seit sie gew\u00E4hlt wurde."_s},
        {"VersesNotLoaded", u"Het versbestand \"%1\" is niet geladen."_s,
         u"Die Versdatei \"%1\" wurde nicht geladen."_s},
        {"XmlNotLoaded", u"De XML-bijbel \"%1\" is niet geladen."_s,
         u"Die XML-Bibel \"%1\" wurde nicht geladen."_s},

        // ---- the target database and its files
        // ----------------------------------------------------
        {"BibleInUse",
         u"De bijbel \"%1\" is in gebruik bij een ander programma, dat hem geopend houdt. Sluit "
         u"dat "
         u"programma (bijvoorbeeld Korvanelle) en start de conversie opnieuw."_s,
         u"Die Bibel \"%1\" wird von einem anderen Programm verwendet, das sie ge\u00F6ffnet "
         u"h\u00E4lt. "
         u"Schlie\u00DFen Sie dieses Programm (zum Beispiel Korvanelle) und starten Sie die "
         u"Umwandlung erneut."_s},
        {"NameEmpty", u"de naam is leeg"_s, u"der Name ist leer"_s},
        {"NameControlCharacter", u"hij bevat een stuurteken"_s,
         u"er enth\u00E4lt ein Steuerzeichen"_s},
        {"NameForbiddenCharacter",
         u"hij bevat het teken \"%1\", dat niet in een bestandsnaam mag staan"_s,
         u"er enth\u00E4lt das Zeichen \"%1\", das in keinem Dateinamen stehen darf"_s},
        {"NameEndsInDot", u"hij eindigt op een punt of een spatie"_s,
         u"er endet mit einem Punkt oder einem Leerzeichen"_s},
        {"NameOfDevice", u"\"%1\" is de naam van een apparaat onder Windows"_s,
         u"\"%1\" ist unter Windows der Name eines Ger\u00E4ts"_s},
        {"NameTooLong", u"de naam is te lang"_s, u"der Name ist zu lang"_s},
        {"TemplateMissing",
         u"De sjabloondatabase \"%1\" bestaat niet, dus er kan geen bijbeldatabase worden gemaakt. "
         u"Zet structure.mdb daar neer en start de conversie opnieuw."_s,
         u"Die Vorlagendatenbank \"%1\" existiert nicht, daher kann keine Bibeldatenbank angelegt "
         u"werden. Legen Sie structure.mdb dort ab und starten Sie die Umwandlung erneut."_s},
        {"TemplateNotFound",
         u"De sjabloondatabase structure.mdb staat niet naast het programma (\"%1\") en ook "
         u"niet in de map waarin het werd gestart (\"%2\"), dus er kan geen bijbeldatabase "
         u"worden gemaakt. Zet structure.mdb naast het programma en begin opnieuw."_s,
         u"Die Vorlagendatenbank structure.mdb liegt weder neben dem Programm (\"%1\") noch in "
         u"dem Ordner, in dem es gestartet wurde (\"%2\"), daher kann keine Bibeldatenbank "
         u"angelegt werden. Legen Sie structure.mdb neben das Programm und beginnen Sie "
         u"erneut."_s},
        {"TemplateNotAFile", u"De sjabloondatabase \"%1\" is geen bestand."_s,
         u"Die Vorlagendatenbank \"%1\" ist keine Datei."_s},
        {"TemplateUnreadable", u"De sjabloondatabase \"%1\" kan niet worden gelezen: %2"_s,
         u"Die Vorlagendatenbank \"%1\" kann nicht gelesen werden: %2"_s},
        {"TemplateNotDatabase",
         u"Het sjabloon \"%1\" is geen bijbeldatabase (het is geen Jet- (Access-) en geen "
         u"SQLite-databasebestand)."_s,
         u"Die Vorlage \"%1\" ist keine Bibeldatenbank (sie ist weder eine Jet- (Access-) noch "
         u"eine SQLite-Datenbankdatei)."_s},
        {"TemplateIsSqlite",
         u"Het sjabloon \"%1\" is een SQLite-database, zoals oudere versies van dit programma "
         u"het maakten. De bijbeldatabase die Korvanelle opent is een Jet- (Access-) "
         u"database en heeft een Jet-sjabloon nodig: maak er een met \"bible-import "
         u"--make-template FILE\", of zet Driver=QSQLITE in de sectie [Database] van het "
         u"instellingenbestand om SQLite te schrijven."_s,
         u"Die Vorlage \"%1\" ist eine SQLite-Datenbank, wie ältere Versionen dieses Programms "
         u"sie erstellten. Die Bibeldatenbank, die Korvanelle öffnet, ist eine Jet- "
         u"(Access-) Datenbank und braucht eine Jet-Vorlage: Erstellen Sie eine mit "
         u"\"bible-import --make-template FILE\", oder setzen Sie Driver=QSQLITE im Abschnitt "
         u"[Database] der Einstellungsdatei, um SQLite zu schreiben."_s},
        {"TargetNotCreated",
         u"\"%1\" kan niet worden aangemaakt voor de nieuwe bijbel: %2. Controleer of er in de map "
         u"geschreven mag worden."_s,
         u"\"%1\" kann f\u00FCr die neue Bibel nicht angelegt werden: %2. Pr\u00FCfen Sie, ob in "
         u"den Ordner geschrieben werden darf."_s},
        {"TemplateNotCopied",
         u"De sjabloondatabase kan niet naar de map \"%1\" worden gekopieerd: %2. Misschien is de "
         u"schijf vol, of mag er niet in de map worden geschreven."_s,
         u"Die Vorlagendatenbank kann nicht in den Ordner \"%1\" kopiert werden: %2. Vielleicht "
         u"ist der Datentr\u00E4ger voll, oder in den Ordner darf nicht geschrieben werden."_s},
        {"BibleKeyUnusable",
         u"De bijbel \"%1\" kan niet worden opgeslagen als \"%1.mdb\": %2. Geef het bijbelbestand "
         u"in "
         u"de bronmap een andere naam en kies het opnieuw."_s,
         u"Die Bibel \"%1\" kann nicht als \"%1.mdb\" gespeichert werden: %2. Benennen Sie die "
         u"Bibeldatei im Quellordner um und w\u00E4hlen Sie sie erneut."_s},
        {"BibleKeyTwice",
         u"De bijbelbestanden \"%1\" en \"%2\" zouden allebei worden opgeslagen als \"%3.mdb\": "
         u"hun namen verschillen alleen in hoe hun letters zijn gecodeerd (of in hoofdletters) "
         u"en zien er hetzelfde uit. Geef een van beide een andere naam en kies hem opnieuw."_s,
         u"Die Bibeldateien \"%1\" und \"%2\" w\u00FCrden beide als \"%3.mdb\" gespeichert: ihre "
         u"Namen unterscheiden sich nur in der Kodierung ihrer Buchstaben (oder in Gro\u00DF- und "
         u"Kleinschreibung) und sehen gleich aus. Benennen Sie eine davon um und w\u00E4hlen Sie "
         u"sie erneut."_s},
        {"BibleKeyTemporary",
         u"De bijbel \"%1\" kan niet worden opgeslagen als \"%1.mdb\": namen die met \"%2\" "
         u"beginnen, "
         u"zijn gereserveerd voor onvoltooide conversies. Geef het bijbelbestand in de bronmap "
         u"een andere naam en kies het opnieuw."_s,
         u"Die Bibel \"%1\" kann nicht als \"%1.mdb\" gespeichert werden: Namen, die mit \"%2\" "
         u"beginnen, sind unvollendeten Umwandlungen vorbehalten. Benennen Sie die Bibeldatei im "
         u"Quellordner um und w\u00E4hlen Sie sie erneut."_s},
        {"PathBreaksConnection",
         u"Het pad \"%1\" bevat het teken \"%2\", dat de verbindingsgegevens van het "
         u"databasestuurprogramma zou veranderen. Gebruik een gegevensmap en een "
         u"bijbelbestandsnaam "
         u"zonder \";\", \"{\" en \"}\"."_s,
         u"Der Pfad \"%1\" enth\u00E4lt das Zeichen \"%2\", das die Verbindungszeichenfolge des "
         u"Datenbanktreibers ver\u00E4ndern w\u00FCrde. Verwenden Sie einen Datenordner und einen "
         u"Bibeldateinamen ohne \";\", \"{\" und \"}\"."_s},
        {"HolyBiblesMissing",
         u"De map \"%1\" bestaat niet, dus de bijbel kan daar niet worden opgeslagen. Controleer "
         u"of "
         u"de gegevensmap \"%2\" bij een Korvanelle-installatie hoort."_s,
         u"Der Ordner \"%1\" existiert nicht, daher kann die Bibel dort nicht gespeichert werden. "
         u"Pr\u00FCfen Sie, ob der Datenordner \"%2\" zu einer Korvanelle-Installation geh\u00F6rt."_s},
        {"ConversionRunning",
         u"Er loopt op dit moment al een andere conversie van \"%1\". Wacht tot die klaar is en "
         u"start "
         u"deze daarna opnieuw."_s,
         u"Gerade l\u00E4uft bereits eine andere Umwandlung von \"%1\". Warten Sie, bis sie "
         u"beendet "
         u"ist, und starten Sie diese dann erneut."_s},
        {"HolyBiblesReadOnly",
         u"In de map \"%1\" kan niet worden geschreven, dus de bijbel kan daar niet worden "
         u"opgeslagen. Controleer of er in de map geschreven mag worden."_s,
         u"In den Ordner \"%1\" kann nicht geschrieben werden, daher kann die Bibel dort nicht "
         u"gespeichert werden. Pr\u00FCfen Sie, ob in den Ordner geschrieben werden darf."_s},
        {"DriverMissing",
         u"Het databasestuurprogramma \"%1\" is niet ge\u00EFnstalleerd (ge\u00EFnstalleerde "
         u"stuurprogramma's: %2)."_s,
         u"Der Datenbanktreiber \"%1\" ist nicht installiert (installierte Treiber: %2)."_s},
        {"CopyNotOpened",
         u"De kopie van het sjabloon \"%1\" in \"%2\" kan niet worden geopend: %3"_s,
         u"Die Kopie der Vorlage \"%1\" unter \"%2\" kann nicht ge\u00F6ffnet werden: %3"_s},
        {"TemplateHoldsRow",
         u"De tabel bible van het sjabloon \"%1\" bevat al %2 rij: elke bijbel die ervan wordt "
         u"gemaakt, zou die houden, en een vers dat opnieuw komt, zou als dubbel weggelaten "
         u"worden. De tabel bible van een sjabloon mag geen rijen bevatten. Gebruik het sjabloon "
         u"dat dit programma maakt."_s,
         u"Die Tabelle bible der Vorlage \"%1\" enth\u00E4lt schon %2 Zeile: jede Bibel, die "
         u"daraus gemacht wird, beh\u00E4lt sie, und ein Vers, der noch einmal kommt, wird als "
         u"doppelt weggelassen. Die Tabelle bible einer Vorlage darf keine Zeilen enthalten. "
         u"Verwenden Sie die Vorlage, die dieses Programm macht."_s},
        {"TemplateHoldsRows",
         u"De tabel bible van het sjabloon \"%1\" bevat al %2 rijen: elke bijbel die ervan wordt "
         u"gemaakt, zou ze houden, en verzen die opnieuw komen, zouden als dubbel weggelaten "
         u"worden. De tabel bible van een sjabloon mag geen rijen bevatten. Gebruik het sjabloon "
         u"dat dit programma maakt."_s,
         u"Die Tabelle bible der Vorlage \"%1\" enth\u00E4lt schon %2 Zeilen: jede Bibel, die "
         u"daraus gemacht wird, beh\u00E4lt sie, und Verse, die noch einmal kommen, werden als "
         u"doppelt weggelassen. Die Tabelle bible einer Vorlage darf keine Zeilen enthalten. "
         u"Verwenden Sie die Vorlage, die dieses Programm macht."_s},
        {"TemplateNoBibleTable",
         u"Het sjabloon \"%1\" is geen bijbeldatabase: het heeft geen tabel bible met de kolommen "
         u"BOOK, CHAPTER, VERSE en BIBLETEXT (%2)."_s,
         u"Die Vorlage \"%1\" ist keine Bibeldatenbank: sie hat keine Tabelle bible mit den "
         u"Spalten "
         u"BOOK, CHAPTER, VERSE und BIBLETEXT (%2)."_s},
        {"WritingNotStarted", u"Het schrijven van \"%1\" kan niet beginnen: %2"_s,
         u"Das Schreiben von \"%1\" kann nicht beginnen: %2"_s},
        {"NotIndexed", u"De tabel bible van \"%1\" kan niet worden ge\u00EFndexeerd: %2"_s,
         u"Die Tabelle bible von \"%1\" kann nicht indiziert werden: %2"_s},
        {"NotSaved",
         u"De bijbeldatabase \"%1\" kan niet worden opgeslagen: %2. Misschien is de schijf vol."_s,
         u"Die Bibeldatenbank \"%1\" kann nicht gespeichert werden: %2. Vielleicht ist der "
         u"Datentr\u00E4ger voll."_s},
        {"NotReplaced",
         u"\"%1\" kan niet worden vervangen: %2. Misschien is het geopend in een ander programma, "
         u"bijvoorbeeld Korvanelle; sluit het en start de conversie opnieuw."_s,
         u"\"%1\" kann nicht ersetzt werden: %2. Vielleicht ist die Datei in einem anderen "
         u"Programm "
         u"ge\u00F6ffnet, zum Beispiel in Korvanelle; schlie\u00DFen Sie sie und starten Sie die "
         u"Umwandlung erneut."_s},
        {"NothingOpenForWriting", u"Er is geen bijbeldatabase geopend om te schrijven."_s,
         u"Es ist keine Bibeldatenbank zum Schreiben ge\u00F6ffnet."_s},
        {"NothingOpenForSearching", u"Er is geen bijbeldatabase geopend om te zoeken."_s,
         u"Es ist keine Bibeldatenbank zum Suchen ge\u00F6ffnet."_s},
        {"DbCannotWrite", u"De tabel bible van \"%1\" kan niet worden geschreven: %2"_s,
         u"Die Tabelle bible von \"%1\" kann nicht geschrieben werden: %2"_s},
        {"DbCannotSearch", u"In de tabel bible van \"%1\" kan niet worden gezocht: %2"_s,
         u"In der Tabelle bible von \"%1\" kann nicht gesucht werden: %2"_s},
        {"DbCannotWriteRows", u"Er kunnen geen rijen naar \"%1\" worden geschreven: %2"_s,
         u"In \"%1\" k\u00F6nnen keine Zeilen geschrieben werden: %2"_s},
        {"DbNoReason", u"het databasestuurprogramma gaf geen reden"_s,
         u"der Datenbanktreiber hat keinen Grund genannt"_s},
        {"LogNotCreated", u"Het logbestand \"%1\" kan niet worden aangemaakt: %2"_s,
         u"Die Protokolldatei \"%1\" kann nicht angelegt werden: %2"_s},
        {"LogNotWritten", u"Het logbestand \"%1\" kan niet worden geschreven: %2"_s,
         u"Die Protokolldatei \"%1\" kann nicht geschrieben werden: %2"_s},

        // ---- Jet databases ----------------------------------------------------------------------
        {"JetNotJetFile",
         u"\"%1\" is geen Access-database (geen Jet-databasebestand). Gebruik het sjabloon dat "
         u"dit programma maakt, of een Access 2000-database met de tabel bible."_s,
         u"\"%1\" ist keine Access-Datenbank (keine Jet-Datenbankdatei). Verwenden Sie die "
         u"Vorlage, die dieses Programm erstellt, oder eine Access 2000-Datenbank mit der Tabelle "
         u"bible."_s},
        {"JetVersion3",
         u"\"%1\" is een Access 97-database (Jet 3); de bijbel heeft de Access 2000-indeling (Jet "
         u"4) nodig. Zet hem in Access om naar de Access 2000-indeling, of gebruik het sjabloon "
         u"dat dit programma maakt."_s,
         u"\"%1\" ist eine Access 97-Datenbank (Jet 3); die Bibel braucht das Access "
         u"2000-Format (Jet 4). Wandeln Sie sie in Access in das Access 2000-Format um, oder "
         u"verwenden Sie die Vorlage, die dieses Programm erstellt."_s},
        {"JetLaterVersion",
         u"\"%1\" is een database in een nieuwere Access-indeling dan Access 2000 (Jet 4), die het "
         u"hostprogramma niet kan openen. Sla hem op in de Access 2000-indeling, of gebruik het "
         u"sjabloon dat dit programma maakt."_s,
         u"\"%1\" ist eine Datenbank in einem neueren Access-Format als Access 2000 (Jet 4), das "
         u"das Hostprogramm nicht \u00F6ffnen kann. Speichern Sie sie im Access 2000-Format, oder "
         u"verwenden Sie die Vorlage, die dieses Programm erstellt."_s},
        {"JetEncrypted",
         u"\"%1\" is een versleutelde Access-database. Ontsleutel hem in Access, of gebruik het "
         u"sjabloon dat dit programma maakt."_s,
         u"\"%1\" ist eine verschl\u00FCsselte Access-Datenbank. Entschl\u00FCsseln Sie sie in "
         u"Access, oder verwenden Sie die Vorlage, die dieses Programm erstellt."_s},
        {"JetDamaged",
         u"De Access-database \"%1\" is beschadigd: %2. Herstel hem in Access (Comprimeren en "
         u"herstellen), of gebruik het sjabloon dat dit programma maakt."_s,
         u"Die Access-Datenbank \"%1\" ist besch\u00E4digt: %2. Reparieren Sie sie in Access "
         u"(Komprimieren und Reparieren), oder verwenden Sie die Vorlage, die dieses Programm "
         u"erstellt."_s},
        {"JetPageMissing", u"pagina %1 ligt voorbij het einde van het bestand"_s,
         u"Seite %1 liegt hinter dem Ende der Datei"_s},
        {"JetNoBibleTable",
         u"De Access-database \"%1\" heeft geen tabel bible. Gebruik het sjabloon dat dit "
         u"programma maakt."_s,
         u"Die Access-Datenbank \"%1\" hat keine Tabelle bible. Verwenden Sie die Vorlage, die "
         u"dieses Programm erstellt."_s},
        {"JetBibleDiffers",
         u"De tabel bible van \"%1\" %2. De tabel bible van een sjabloon moet precies de kolommen "
         u"BOOK, CHAPTER en VERSE (Long Integer) en BIBLETEXT (Memo) hebben, geen index en geen "
         u"rijen. Gebruik het sjabloon dat dit programma maakt."_s,
         u"Die Tabelle bible von \"%1\" %2. Die Tabelle bible einer Vorlage muss genau die "
         u"Spalten BOOK, CHAPTER und VERSE (Long Integer) und BIBLETEXT (Memo) haben, keinen Index "
         u"und keine Zeilen. Verwenden Sie die Vorlage, die dieses Programm erstellt."_s},
        {"JetBibleColumns", u"heeft de kolommen %1"_s, u"hat die Spalten %1"_s},
        {"JetBibleColumnType", u"heeft de kolom %1 van het type %2, waar %3 nodig is"_s,
         u"hat die Spalte %1 vom Typ %2, wo %3 n\u00F6tig ist"_s},
        {"JetBibleIndex", u"heeft een index (%1)"_s, u"hat einen Index (%1)"_s},
        {"JetBibleRows", u"bevat al %1 rijen"_s, u"enth\u00E4lt schon %1 Zeilen"_s},
        // ---- what stands after an import that ended before its bible was written --------------
        {"StoppedNothingWritten", u"Er is geen bijbel geschreven."_s,
         u"Es wurde keine Bibel geschrieben."_s},
        {"StoppedEarlierBibleKept",
         u"Er is geen bijbel geschreven: de eerdere bijbel \"%1\" is ongewijzigd."_s,
         u"Es wurde keine Bibel geschrieben: die bisherige Bibel \"%1\" ist unver\u00E4ndert."_s},
        {"StoppedNoBibleWritten", u"Er is geen bijbel geschreven naar \"%1\"."_s,
         u"Es wurde keine Bibel in \"%1\" geschrieben."_s},
        {"StoppedNamesSavedBefore",
         u"De boeknamen waren al v\u00F3\u00F3r het begin van de conversie opgeslagen in \"%1\"."_s,
         u"Die Buchnamen waren schon vor Beginn der Umwandlung in \"%1\" gespeichert worden."_s},
        {"StoppedNamesSavedBeforeTwo",
         u"De boeknamen waren al v\u00F3\u00F3r het begin van de conversie opgeslagen in \"%1\" "
         u"en \"%2\"."_s,
         u"Die Buchnamen waren schon vor Beginn der Umwandlung in \"%1\" und \"%2\" gespeichert "
         u"worden."_s},
        {"JetTooLarge",
         u"\"%1\" kan niet worden geschreven: de bijbel zou hem groter maken dan de 2 GB die een "
         u"Access-database mag bevatten."_s,
         u"\"%1\" kann nicht geschrieben werden: die Bibel w\u00FCrde sie gr\u00F6\u00DFer machen "
         u"als die 2 GB, die eine Access-Datenbank fassen darf."_s},
    };
}

// The table sits behind a function and not in a global variable, so it is built when first asked
// for. A call made while other global objects are still being initialised therefore finds it
// complete, and a run that shows only English errors through errorText does not build it.
const KeyedRows<ErrorTranslation>& table() {
    // The language guarantees that a local static is initialised once, even when several threads
    // arrive here together. If building it throws, for example for lack of memory, it counts as
    // not initialised and the next call tries again. Being const, the rows can be read afterwards
    // without a lock.
    static const KeyedRows<ErrorTranslation> rows(buildTranslations());
    return rows;
}

} // namespace

// Gives the whole table for going through it row by row, where translatedErrorTemplate answers for
// a single key. Calling it builds the table if no lookup has done so yet.
std::span<const ErrorTranslation> errorTranslations() {
    // A span owns nothing: it points at the rows of the static table, which stay in place until
    // the program ends. Callers may keep it while the program runs and need not free anything.
    return table().rows();
}

// Gives the template with its placeholders still unfilled. The result is empty in two cases that
// the caller can't tell apart: the language is English, or the table has no row for the key. A key
// without a translation is thus no failure here. For "ReasonNoFile", NL gives "het bestand bestaat
// niet", DE gives "die Datei existiert nicht" and UK gives an empty string.
QString translatedErrorTemplate(UiLanguageCode language, const char* key) {
    // English is settled before the table is touched, because the rows have no English field.
    // Without this test an English request would find a row and reach the choice below, which
    // would answer in German.
    const ErrorTranslation* row = language == UiLanguageCode::UK ? nullptr : table().find(key);
    // Both the English case and an unknown key arrive here as a null pointer, so this one test has
    // to come before any field of the row is read.
    if (!row)
        return {};
    // With English already gone, whatever is not Dutch gets the German text. A further interface
    // language would need its own field in the rows and its own branch here; without them it would
    // show German.
    return language == UiLanguageCode::NL ? row->nl : row->de;
}

// The language is optional so that a caller without one can pass an empty value and get English,
// the same as with UK. For Dutch and German the ErrorText keeps control of its keys and arguments,
// and this function only supplies the templates.
QString errorText(std::optional<UiLanguageCode> language, const ErrorText& text) {
    // The order of the two tests matters: reading *language is allowed only once it is known to
    // hold a value. Both cases take the English text directly, without any lookup by key.
    if (!language || *language == UiLanguageCode::UK)
        return text.english();
    // A plain copy of the value, taken where the optional is known to be filled, so the lambda
    // below needs no test of its own.
    const UiLanguageCode in = *language;
    // The lambda takes the key as a parameter instead of being given one finished template, so a
    // text made of several keyed parts can fetch each part in the same language. With
    // "CannotOpenFile" as the outer row, "ReasonIsFolder" as its %2 and a.xml as its %1, the
    // German reads: Die Datei "a.xml" kann nicht geöffnet werden: es ist ein Ordner.
    return text.rendered([in](const char* key) { return translatedErrorTemplate(in, key); });
}

// The shortcut for code that has caught an Error and wants to show it. Only the error's text is
// used; its kind does not influence the wording. An empty language gives English here as well,
// since the value is passed on unchanged to errorText.
QString errorMessage(std::optional<UiLanguageCode> language, const Error& error) {
    return errorText(language, error.text());
}

} // namespace korv
