/*
 * Checks the book name lists that are built into the program, one for each of seven languages.
 * Lists are tied to the standard books by position, so the tests first compare every list with the
 * standard entries and then sample single names. After that come the three questions asked of the
 * lists: which one belongs to a language as a file states it, whether a set of names is still the
 * English one the program starts with, and, combining both, which list to propose. The last test
 * holds the German names against a real bible and is skipped when that file is absent.
 */
#include "sources/BookNameLists.h"
#include "sources/BookNames.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace korv;
using namespace Qt::StringLiterals;

class TestBookNameLists : public QObject {
    Q_OBJECT

private slots:
    void offersTheSevenLanguagesInOrder();
    void everyListNamesEveryStandardBook_data();
    void everyListNamesEveryStandardBook();
    void englishListIsTheStandardList();
    void namesAreThoseOfTheirLanguage_data();
    void namesAreThoseOfTheirLanguage();
    void languageFormsOfRealFilesFindTheirList_data();
    void languageFormsOfRealFilesFindTheirList();
    void recognisesTheEnglishStartingNames_data();
    void recognisesTheEnglishStartingNames();
    void proposesTheListOfTheBiblesLanguage_data();
    void proposesTheListOfTheBiblesLanguage();
    void germanListAgreesWithLuther1912();
};

// Comparing the whole sequence means that adding, removing or moving a list fails here until the
// expected order is changed too.
void TestBookNameLists::offersTheSevenLanguagesInOrder() {
    QStringList codes, names;
    for (const BookNameList& list : builtInBookNameLists()) {
        codes << list.code;
        names << list.name;
    }
    QCOMPARE(codes, (QStringList{u"en"_s, u"nl"_s, u"de"_s, u"fr"_s, u"es"_s, u"pt"_s, u"it"_s}));
    QCOMPARE(names, (QStringList{u"English"_s, u"Nederlands"_s, u"Deutsch"_s, u"Français"_s,
                                 u"Español"_s, u"Português"_s, u"Italiano"_s}));
}

void TestBookNameLists::everyListNamesEveryStandardBook_data() {
    QTest::addColumn<QString>("code");
    // The rows are made from the lists themselves, so a further list would be checked in full
    // without a change here.
    for (const BookNameList& list : builtInBookNameLists())
        QTest::newRow(qPrintable(list.code)) << list.code;
}

// Books are matched by position: line i must carry the prefix of standard entry i and a name.
void TestBookNameLists::everyListNamesEveryStandardBook() {
    QFETCH(QString, code);
    const BookNameList* list = bookNameListFor(code);
    // Stops the test on a null pointer before the lines below use it.
    QVERIFY(list);
    QCOMPARE(list->code, code);
    const QStringList& standard = standardBookEntries();
    QCOMPARE(list->entries.size(), standard.size());
    QCOMPARE(list->names().size(), standard.size());
    for (qsizetype i = 0; i < standard.size(); ++i) {
        const QString& entry = list->entries[i];
        // The first four characters are the number, the letter and the tab; "71A\t" must stand at
        // index 70 in every language.
        QCOMPARE(entry.left(4), standard[i].left(4));
        const QString name = nameOfEntry(entry);
        QVERIFY2(!name.isEmpty(), qPrintable(entry));
        QVERIFY2(name == name.trimmed(), qPrintable(entry));
        QVERIFY2(!name.contains(u'\t') && !name.contains(u'\r'), qPrintable(entry));
        // This character is what decoding puts in place of bytes that are not valid UTF-8, so
        // finding it means that the list was stored in another encoding.
        QVERIFY2(!name.contains(QChar::ReplacementCharacter), qPrintable(entry));
        QCOMPARE(list->names()[i], name);
    }
    // The file itself: UTF-8 text, LF line ends, one line per book and nothing more.
    QFile file(u":/booknames/%1.txt"_s.arg(code));
    // The list is read here as a compiled-in resource, past the code that parses it, because the
    // parsed entries no longer show line ends or a byte order mark.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith('\n') && !bytes.endsWith("\n\n"));
    // As the last line ends in a line feed too, the number of line feeds equals the number of
    // lines, one for each standard book.
    QCOMPARE(bytes.count('\n'), standard.size());
}

void TestBookNameLists::englishListIsTheStandardList() {
    // The standard list as it is, except the two names it cuts or misspells; a list of
    // these names still counts as the English names the program starts with.
    const BookNameList* english = bookNameListFor(u"en"_s);
    QVERIFY(english);
    QStringList expected = standardBookEntries();
    // Index 70 is book 71, which the standard list has as "Ecclesiasticus (Sira"; index 84 is book
    // 85.
    expected[70] = u"71A\tEcclesiasticus (Sirach)"_s;
    expected[84] = u"85A\tPsalms of Solomon"_s;
    QCOMPARE(english->entries, expected);
    // The corrected names differ from the standard ones in two places and must still be
    // recognised. Otherwise someone who chose the English list would no longer be offered another
    // language.
    QVERIFY(holdsEnglishStandardNames(english->names()));
    QCOMPARE(proposedBookNameList(u"en"_s, english->names()), nullptr);
}

void TestBookNameLists::namesAreThoseOfTheirLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("name");
    QTest::newRow("nl numbers") << u"nl"_s << 4 << u"Numeri"_s;
    QTest::newRow("nl diaeresis") << u"nl"_s << 9 << u"1 Samuël"_s;
    QTest::newRow("nl judges") << u"nl"_s << 7 << u"Richteren"_s;
    QTest::newRow("nl revelation") << u"nl"_s << 66 << u"Openbaring"_s;
    // one style throughout: Esther and Judith as the Old Testament's Esther, 3 and 4 Ezra
    QTest::newRow("nl greek esther") << u"nl"_s << 69 << u"Esther (Grieks)"_s;
    QTest::newRow("nl judith") << u"nl"_s << 68 << u"Judith"_s;
    QTest::newRow("nl 3 ezra") << u"nl"_s << 81 << u"3 Ezra"_s;
    QTest::newRow("nl 4 ezra") << u"nl"_s << 82 << u"4 Ezra"_s;
    QTest::newRow("en sirach") << u"en"_s << 71 << u"Ecclesiasticus (Sirach)"_s;
    QTest::newRow("en psalms of solomon") << u"en"_s << 85 << u"Psalms of Solomon"_s;
    QTest::newRow("de genesis") << u"de"_s << 1 << u"1. Mose"_s;
    QTest::newRow("de matthew") << u"de"_s << 40 << u"Matthäus"_s;
    QTest::newRow("de revelation") << u"de"_s << 66 << u"Offenbarung"_s;
    QTest::newRow("fr genesis") << u"fr"_s << 1 << u"Genèse"_s;
    QTest::newRow("fr isaiah") << u"fr"_s << 23 << u"Ésaïe"_s;
    QTest::newRow("es exodus") << u"es"_s << 2 << u"Éxodo"_s;
    QTest::newRow("es james") << u"es"_s << 59 << u"Santiago"_s;
    QTest::newRow("pt job") << u"pt"_s << 18 << u"Jó"_s;
    QTest::newRow("pt john") << u"pt"_s << 43 << u"João"_s;
    QTest::newRow("it job") << u"it"_s << 18 << u"Giobbe"_s;
    QTest::newRow("it 1 kings") << u"it"_s << 11 << u"1 Re"_s;
    QTest::newRow("it sirach") << u"it"_s << 71 << u"Siracide"_s;
}

void TestBookNameLists::namesAreThoseOfTheirLanguage() {
    QFETCH(QString, code);
    QFETCH(int, book);
    QFETCH(QString, name);
    const BookNameList* list = bookNameListFor(code);
    QVERIFY(list);
    // Book numbers start at 1 and the list at 0, so book 66 is read at index 65.
    QCOMPARE(list->names().at(book - 1), name);
}

void TestBookNameLists::languageFormsOfRealFilesFindTheirList_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code"); // empty: no list
    // The accepted forms are two-letter codes, both kinds of three-letter codes ("deu" and "ger"),
    // English and native names with or without diacritics, and codes followed by a region after a
    // hyphen or an underscore. Case and outer blanks do not count. The forms near the end show
    // that a match must be whole: "deutschland" and "germanic" merely begin like a known form, "d"
    // is too short, and "-de" has nothing before its hyphen.
    const QList<std::pair<QString, QString>> cases = {
        {u"deu"_s, u"de"_s},
        {u"ger"_s, u"de"_s},
        {u"GER"_s, u"de"_s},
        {u"de"_s, u"de"_s},
        {u"German"_s, u"de"_s},
        {u"Deutsch"_s, u"de"_s},
        {u"DEUTSCH"_s, u"de"_s},
        {u" deu "_s, u"de"_s},
        {u"de-CH"_s, u"de"_s},
        {u"nld"_s, u"nl"_s},
        {u"dut"_s, u"nl"_s},
        {u"DUT"_s, u"nl"_s},
        {u"nl"_s, u"nl"_s},
        {u"Dutch"_s, u"nl"_s},
        {u"Nederlands"_s, u"nl"_s},
        {u"nl_BE"_s, u"nl"_s},
        {u"fra"_s, u"fr"_s},
        {u"fre"_s, u"fr"_s},
        {u"FRE"_s, u"fr"_s},
        {u"French"_s, u"fr"_s},
        {u"Français"_s, u"fr"_s},
        {u"FRANÇAIS"_s, u"fr"_s},
        {u"Francais"_s, u"fr"_s},
        {u"spa"_s, u"es"_s},
        {u"es"_s, u"es"_s},
        {u"Español"_s, u"es"_s},
        {u"Espanol"_s, u"es"_s},
        {u"Spanish"_s, u"es"_s},
        {u"por"_s, u"pt"_s},
        {u"pt"_s, u"pt"_s},
        {u"pt-BR"_s, u"pt"_s},
        {u"Português"_s, u"pt"_s},
        {u"ita"_s, u"it"_s},
        {u"it"_s, u"it"_s},
        {u"Italiano"_s, u"it"_s},
        {u"eng"_s, u"en"_s},
        {u"ENG"_s, u"en"_s},
        {u"en"_s, u"en"_s},
        {u"English"_s, u"en"_s},
        {u"en_US"_s, u"en"_s},
        {u"chi"_s, QString()},
        {u"CHI"_s, QString()},
        {u"zh-Hant"_s, QString()},
        {u""_s, QString()},
        {u"  "_s, QString()},
        {u"-de"_s, QString()},
        {u"deutschland"_s, QString()},
        {u"germanic"_s, QString()},
        {u"d"_s, QString()},
        {u"e"_s, QString()},
    };
    // The quotes keep the row names of the empty and the blank language visible and apart in the
    // test output.
    for (const auto& [language, code] : cases)
        QTest::newRow(qPrintable(u"\"%1\""_s.arg(language))) << language << code;
}

void TestBookNameLists::languageFormsOfRealFilesFindTheirList() {
    QFETCH(QString, language);
    QFETCH(QString, code);
    const BookNameList* list = bookNameListFor(language);
    // A missing list is turned into an empty string, so one comparison serves both the found and
    // the not found rows.
    QCOMPARE(list ? list->code : QString(), code);
}

void TestBookNameLists::recognisesTheEnglishStartingNames_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("english");
    QStringList standard;
    for (const QString& entry : standardBookEntries())
        standard << nameOfEntry(entry);
    // A bible without the deuterocanonical books has 66 names, and these must be enough to count
    // as English. Two of them are also accepted in another wording: "Psalm" for book 19 and "Acts"
    // for book 44.
    QStringList unbound = standard.mid(0, 66);
    unbound[18] = u"Psalm"_s;
    unbound[43] = u"Acts"_s;
    // A single changed or emptied name makes the answer false, since the set then holds something
    // the user decided.
    QStringList oneOwnName = standard;
    oneOwnName[4] = u"Deuteronomium"_s;
    QStringList oneEmpty = standard;
    oneEmpty[10].clear();
    // Without its first entry every name stands one place too early. All are English names, but
    // they are compared by position, so the answer is false.
    QStringList shifted = standard.mid(1);
    // 87 names are one more than there are books; the 86 correct ones before the extra do not
    // help.
    QStringList longer = standard;
    longer << u"Extra"_s;
    QTest::newRow("the standard names") << standard << true;
    QTest::newRow("the first 66") << standard.mid(0, 66) << true;
    QTest::newRow("an Unbound download's list") << unbound << true;
    QTest::newRow("one name of the user's own") << oneOwnName << false;
    QTest::newRow("one name emptied") << oneEmpty << false;
    QTest::newRow("out of place") << shifted << false;
    QTest::newRow("more names than books") << longer << false;
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("Dutch") << bookNameListFor(u"nl"_s)->names() << false;
    // Full entries are not names: "01O\tGenesis" must not pass for "Genesis".
    QTest::newRow("entries with prefixes") << standardBookEntries() << false;
}

void TestBookNameLists::recognisesTheEnglishStartingNames() {
    QFETCH(QStringList, names);
    QFETCH(bool, english);
    QCOMPARE(holdsEnglishStandardNames(names), english);
}

void TestBookNameLists::proposesTheListOfTheBiblesLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("proposed"); // empty: nothing
    const QStringList english = bookNameListFor(u"en"_s)->names();
    // The same short English list as in the recognition test, with its two different wordings.
    QStringList unbound = english.mid(0, 66);
    unbound[18] = u"Psalm"_s;
    unbound[43] = u"Acts"_s;
    QStringList ownName = english;
    ownName[0] = u"Genesis (Bereshit)"_s;
    const QStringList german = bookNameListFor(u"de"_s)->names();
    QTest::newRow("Dutch bible, English names") << u"dut"_s << english << u"nl"_s;
    QTest::newRow("German bible, Unbound's English list") << u"DEU"_s << unbound << u"de"_s;
    QTest::newRow("Italian bible, English names") << u"Italiano"_s << english << u"it"_s;
    // The names are in the wrong language for this bible, yet nothing is proposed, because they
    // are no longer the English starting names and may have been chosen on purpose.
    QTest::newRow("Dutch bible, German names of the user") << u"nld"_s << german << QString();
    QTest::newRow("German bible, already German") << u"GER"_s << german << QString();
    QTest::newRow("Dutch bible, one name of the user") << u"dut"_s << ownName << QString();
    QTest::newRow("English bible, English names") << u"eng"_s << english << QString();
    // The names differ from the built-in English list in two places, but a bible in English is
    // given no proposal for that.
    QTest::newRow("English bible, Unbound's list") << u"ENG"_s << unbound << QString();
    // No list exists for this language, so even untouched English names bring no proposal.
    QTest::newRow("Chinese bible") << u"chi"_s << english << QString();
    QTest::newRow("no language") << QString() << english << QString();
    // Without names there is nothing to replace, although a French list exists.
    QTest::newRow("no names") << u"fra"_s << QStringList() << QString();
}

void TestBookNameLists::proposesTheListOfTheBiblesLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    QFETCH(QString, proposed);
    const BookNameList* list = proposedBookNameList(language, names);
    // No proposal is a null pointer and becomes the empty string that the rows use for it.
    QCOMPARE(list ? list->code : QString(), proposed);
}

// The names of the 66 books as the shared corpus's Luther 1912 prints them, the ordinal
// written "1." as in German bibles today. (Its apocrypha follow another numbering.)
void TestBookNameLists::germanListAgreesWithLuther1912() {
    // The folder is a macro holding a string literal, joined to the rest of the path at compile
    // time.
    const QString path = QStringLiteral(KORV_SHARED_DIR "/corpus/zefania/") +
                         u"SF_2006-12-20_GER_LUTH1912AP_(LUTHER 1912 - MIT APOKRYPHEN).xml"_s;
    QFile file(path);
    // The corpus is optional, so its absence skips the test and does not fail it.
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("The shared corpus (Luther 1912) is not here.");
    const QString text = QString::fromUtf8(file.readAll());
    // The raw string needs the delimiter "re" because the pattern itself contains a closing
    // bracket followed by a quote, which would end a plain raw string. The first group is the
    // book's number, the second its name, and the two attributes must follow each other in this
    // order.
    const QRegularExpression book(uR"re(<BIBLEBOOK bnumber="(\d+)" bname="([^"]*)")re"_s);
    const QStringList german = bookNameListFor(u"deu"_s)->names();
    int checked = 0;
    for (auto it = book.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int number = m.captured(1).toInt();
        if (number > 66)
            continue;
        QString name = m.captured(2);
        // Puts a dot after a leading ordinal, so "1 Mose" becomes "1. Mose". The range goes up to
        // 5 for the five books of Moses; names without a number stay as they are.
        name.replace(QRegularExpression(u"^([1-5]) "_s), u"\\1. "_s);
        QCOMPARE(german.at(number - 1), name);
        ++checked;
    }
    // Guards against an empty success: if the pattern matched nothing, the loop would compare
    // nothing and the test would pass.
    QCOMPARE(checked, 66);
}

QTEST_GUILESS_MAIN(TestBookNameLists)
#include "tst_BookNameLists.moc"
