// The messages of our errors: every key in English, Dutch and German with the same markers,
// the keys the code throws all in the table, and a message put together in each language.

#include "base/Errors.h"
#include "base/FileChecks.h"
#include "texts/ErrorTranslations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QTest>

#include <set>
#include <string>

using namespace Qt::Literals::StringLiterals;
using korv::ErrorText;
using korv::UiLanguageCode;

// Holds the error messages to three promises: the English and the translated table match key for
// key and marker for marker, each key found by a scan of the sources is in the English table, and
// an error reads right in the language asked for. The first two tests walk whole tables and
// folders. The other two are driven by rows: a function ending in _data fills the columns that its
// namesake fetches, once per row. No test leaves state for another. The meta-type declarations let
// both types be column values.
Q_DECLARE_METATYPE(UiLanguageCode)
Q_DECLARE_METATYPE(korv::ErrorText)

class TestErrorTexts : public QObject {
    Q_OBJECT

private slots:
    void everyKeyInThreeLanguages();
    void everyKeyThrownIsInTheTable();
    void rendering_data();
    void rendering();
    void realErrorInEachLanguage_data();
    void realErrorInEachLanguage();
};

void TestErrorTexts::everyKeyInThreeLanguages() {
    // Holding std::string makes the set compare characters; with const char* it would compare
    // addresses and could miss a key written twice.
    std::set<std::string> english;
    for (const korv::ErrorTemplate& row : korv::errorTemplates()) {
        QVERIFY2(english.insert(row.key).second, row.key); // each key once
        QVERIFY2(!row.english.isEmpty(), row.key);
    }
    std::set<std::string> translated;
    for (const korv::ErrorTranslation& row : korv::errorTranslations()) {
        QVERIFY2(translated.insert(row.key).second, row.key);
        QVERIFY2(english.count(row.key) == 1, row.key); // no translation of a key that is gone
        const QString uk = korv::englishErrorTemplate(row.key);
        // The list must read 1, 2 and so on: with %1 and %3 the second entry is 3 where i + 1 is
        // 2, and the row fails.
        const QList<int> markers = korv::errorTemplateMarkers(uk);
        QVERIFY2(!row.nl.isEmpty() && !row.de.isEmpty(), row.key);
        QVERIFY2(korv::errorTemplateMarkers(row.nl) == markers, row.key);
        QVERIFY2(korv::errorTemplateMarkers(row.de) == markers, row.key);
        // markers run from %1 without a gap, so that every value has its place
        for (qsizetype i = 0; i < markers.size(); ++i)
            QVERIFY2(markers[i] == i + 1, row.key);
    }
    for (const std::string& key : english)
        QVERIFY2(translated.count(key) == 1, key.c_str()); // every key has its two forms
}

// The code below the window names its messages by key; a key missing from the table would
// show as the bare key. Every key written in an ErrorText(...) or handed to a helper that makes
// one must be in the table.
void TestErrorTexts::everyKeyThrownIsInTheTable() {
    // Also takes both keys of a choice: ErrorText(gone ? "A" : "B") gives A in group 1 and B in
    // group 2. The condition may hold no quote, parenthesis or semicolon. The raw string needs its
    // re delimiter, because the pattern itself holds a parenthesis followed by a quote.
    static const QRegularExpression keyed(
        uR"re(ErrorText\(\s*(?:[^"();]*\?\s*)?"(\w+)"(?:\s*:\s*"(\w+)")?)re"_s);
    static const QRegularExpression itemKeys(uR"re(throwNoItem\([^;]*?"(\w+)"[^;]*?"(\w+)")re"_s);
    // This pattern has one group, so captured(2) is empty and the loop below skips it. Stopping at
    // a semicolon keeps the search inside the statement of the call.
    static const QRegularExpression helperKeys(uR"re(\b(?:fail|prepare)\([^;]*?"(\w+)")re"_s);
    int found = 0;
    for (const char* folder : {"base", "sources", "conversion", "host", "texts", "app"}) {
        QDirIterator files(QStringLiteral(KORV_SOURCE_DIR "/") + QLatin1StringView(folder),
                           {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto* pattern : {&keyed, &itemKeys, &helperKeys}) {
                for (const auto& match : pattern->globalMatch(text)) {
                    for (int group = 1; group <= 2; ++group) {
                        const QString key = match.captured(group);
                        if (key.isEmpty())
                            continue;
                        // Counts places, not different keys: a key used twice counts twice.
                        ++found;
                        QVERIFY2(!korv::englishErrorTemplate(key.toLatin1().constData()).isNull(),
                                 qPrintable(file.fileName() + u": "_s + key));
                    }
                }
            }
        }
    }
    // With a wrong source path the loops would find no file, and the test would pass without
    // having checked a key.
    QVERIFY2(found > 40, "the keys of the code were not found"); // the scan itself works
}

void TestErrorTexts::rendering_data() {
    QTest::addColumn<ErrorText>("text");
    QTest::addColumn<UiLanguageCode>("language");
    QTest::addColumn<QString>("shown");
    // The second value is an ErrorText itself, so the reason has to follow the language of the
    // sentence around it.
    const ErrorText readGone("CannotReadFile", {u"/b/x.txt"_s, ErrorText("ReasonNoFile")});
    QTest::newRow("English") << readGone << UiLanguageCode::UK
                             << u"Cannot read the file \"/b/x.txt\": the file does not exist."_s;
    QTest::newRow("Dutch, the reason too")
        << readGone << UiLanguageCode::NL
        << u"Het bestand \"/b/x.txt\" kan niet worden gelezen: het bestand bestaat niet."_s;
    QTest::newRow("German, the reason too")
        << readGone << UiLanguageCode::DE
        << u"Die Datei \"/b/x.txt\" kann nicht gelesen werden: die Datei existiert nicht."_s;
    // The values must go in together. With one arg() call after another, the second value would
    // land in the %1 inside the path, since arg() fills the lowest marker left.
    QTest::newRow("a value that holds a marker stays as it is")
        << ErrorText("CannotOpenFile", {u"/b/%2 %1.txt"_s, u"Permission denied"_s})
        << UiLanguageCode::DE
        << u"Die Datei \"/b/%2 %1.txt\" kann nicht ge\u00F6ffnet werden: Permission denied."_s;
    // FileLine gives "b_x.txt, regel 7", NotWholeNumber gives the complaint about X, and At joins
    // the two with a colon, all in Dutch.
    QTest::newRow("nested three deep")
        << ErrorText("At", {ErrorText("FileLine", {u"b_x.txt"_s, 7}),
                            ErrorText("NotWholeNumber", {u"X"_s, u"BOOK"_s})})
        << UiLanguageCode::NL
        << u"b_x.txt, regel 7: \"X\" is geen geldig geheel getal voor de kolom BOOK"_s;
    QTest::newRow("a text without key, in any language")
        << ErrorText::verbatim(u"Something odd: %1"_s) << UiLanguageCode::DE
        << u"Something odd: %1"_s;
    QTest::newRow("a key not in the table shows itself")
        << ErrorText("NoSuchMessage", {u"x"_s}) << UiLanguageCode::NL << u"NoSuchMessage"_s;
    QTest::newRow("a marker without a value stays")
        << ErrorText("CannotReadFile", {u"/b/x.txt"_s}) << UiLanguageCode::UK
        << u"Cannot read the file \"/b/x.txt\": %2."_s;
}

void TestErrorTexts::rendering() {
    QFETCH(ErrorText, text);
    QFETCH(UiLanguageCode, language);
    QFETCH(QString, shown);
    QCOMPARE(korv::errorText(language, text), shown);
    // Wrapping the text in an Error must not change what is shown, while message() stays English
    // whatever the row's language.
    const korv::Error error(korv::ErrorKind::File, text);
    QCOMPARE(korv::errorMessage(language, error), shown);
    QCOMPARE(error.message(), text.english()); // what bible-import and the logs show
    QCOMPARE(korv::errorText(std::nullopt, text), text.english());
}

void TestErrorTexts::realErrorInEachLanguage_data() {
    QTest::addColumn<UiLanguageCode>("language");
    QTest::addColumn<QString>("shown"); // %1: the file's path
    QTest::newRow("UK") << UiLanguageCode::UK << u"Cannot read the file \"%1\": it is a folder."_s;
    QTest::newRow("NL") << UiLanguageCode::NL
                        << u"Het bestand \"%1\" kan niet worden gelezen: het is een map."_s;
    QTest::newRow("DE") << UiLanguageCode::DE
                        << u"Die Datei \"%1\" kann nicht gelesen werden: es ist ein Ordner."_s;
}

void TestErrorTexts::realErrorInEachLanguage() {
    QFETCH(UiLanguageCode, language);
    QFETCH(QString, shown);
    QTemporaryDir temp;
    // A folder with the name of a text file exists but cannot be read as a file, so the failure is
    // the same on every platform and needs no change of permissions.
    const QString folder = temp.filePath(u"b_kjv.txt"_s);
    QVERIFY(QDir().mkpath(folder));
    try {
        // This call has to throw; if it returns, the next line fails the test.
        korv::checkReadableFile(folder);
        QFAIL("a folder was taken for a file");
    } catch (const korv::Error& e) {
        QCOMPARE(korv::errorMessage(language, e), shown.arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(e.message(), u"Cannot read the file \"%1\": it is a folder."_s.arg(
                                  QDir::toNativeSeparators(folder)));
    }
}

// The test needs no window, so it runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestErrorTexts)
#include "tst_ErrorTexts.moc"
