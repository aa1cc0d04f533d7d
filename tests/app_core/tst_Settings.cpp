// The settings file beside the executable and the settings it may override.

#include "base/Errors.h"
#include "conversion/SourceFormat.h"
#include "host/Settings.h"
#include "host/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes in binary mode and succeeds only if all bytes were accepted. The folder must exist
// already, as QFile does not create it.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing file fails a comparison with
// non-empty content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

namespace {

// A format's download page as page 1 reads it from the settings file.
QString downloadAddress(const QString& settingsFile, korv::SourceFormat format) {
    // The format supplies both the key to look up and the address to fall back on. The korv::
    // prefix selects the function with three arguments, not this helper of the same name.
    return korv::downloadAddress(settingsFile, format->downloadSetting(),
                                 format->defaultDownloadAddress());
}

} // namespace

// The tests go from the name of the settings file, through the values read and written in it, to
// choosing between two possible places for it. They work on real files in temporary folders, each
// call in its own, so no installed settings are touched.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void settingsFilePathBesideTheExecutable_data();
    void settingsFilePathBesideTheExecutable();
    void readSettingsGivesStoredValuesOrDefaults_data();
    void readSettingsGivesStoredValuesOrDefaults();
    void startAndCloseWriteTheirKeys();
    void writeFailureNamesTheSettingsFile();
    void webAddressesHaveDefaults();
    void webAddressesMayBeOverridden_data();
    void webAddressesMayBeOverridden();
    void databaseSettings_data();
    void databaseSettings();
    void whereTheSettingsLive_data();
    void whereTheSettingsLive();
    void unusableFilesAreSetAside();
};

// The paths are plain text for settingsFilePath(); none of them needs to exist on disk.
void TestSettings::settingsFilePathBesideTheExecutable_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("settings");
    QTest::newRow("no extension") << u"/opt/korv/bible-convertor"_s
                                  << u"/opt/korv/bible-convertor.INI"_s;
    QTest::newRow("extension replaced")
        << u"/opt/korv/BibleConvertor.exe"_s << u"/opt/korv/BibleConvertor.INI"_s;
    // Only .exe is replaced. Cutting at the first dot would give bible.INI and lose part of the
    // name.
    QTest::newRow("only the last extension")
        << u"/opt/korv/bible.convertor.exe"_s << u"/opt/korv/bible.convertor.INI"_s;
    // The dot belongs to the folder. Searching the whole path for the last dot would give
    // /opt/korv.INI.
    QTest::newRow("dot in a folder name")
        << u"/opt/korv.d/convertor"_s << u"/opt/korv.d/convertor.INI"_s;
    // A leading dot is part of the name and starts no extension; otherwise the result would be
    // just /opt/korv/.INI.
    QTest::newRow("hidden file name") << u"/opt/korv/.convertor"_s << u"/opt/korv/.convertor.INI"_s;
#ifdef Q_OS_WIN
    // Backslashes separate folders on Windows only, so this row is left out elsewhere.
    QTest::newRow("Windows path") << u"C:\\Program Files\\Korv.x\\Convertor.exe"_s
                                  << u"C:\\Program Files\\Korv.x\\Convertor.INI"_s;
#endif
}

void TestSettings::settingsFilePathBesideTheExecutable() {
    QFETCH(QString, executable);
    QFETCH(QString, settings);
    QCOMPARE(korv::settingsFilePath(executable), settings);
}

// The defaults are UK for the language and an empty data folder. Each key falls back on its own,
// as the row with just a folder shows.
void TestSettings::readSettingsGivesStoredValuesOrDefaults_data() {
    QTest::addColumn<QByteArray>("content"); // "-": no file
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    QTest::newRow("no file") << QByteArray("-") << u"UK"_s << QString();
    QTest::newRow("both keys") << QByteArray("[Settings]\r\nTaal=DE\r\nKorvanelleDataFolder=D:\\"
                                             "Old\\\r\n")
                               << u"DE"_s << u"D:\\Old\\"_s;
    QTest::newRow("folder only") << QByteArray("[Settings]\r\nKorvanelleDataFolder=/k/\r\n")
                                 << u"UK"_s << u"/k/"_s;
    // The stored code is passed on without a check against known languages and without a change of
    // case, so whoever uses it must cope with an unknown one.
    QTest::newRow("other language code kept as it stands")
        << QByteArray("[Settings]\r\nTaal=fr\r\n") << u"fr"_s << QString();
    QTest::newRow("other section only")
        << QByteArray("[Downloads]\r\nTaal=NL\r\n") << u"UK"_s << QString();
}

void TestSettings::readSettingsGivesStoredValuesOrDefaults() {
    QFETCH(QByteArray, content);
    QFETCH(QString, language);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bible-convertor.INI"_s);
    if (content != "-")
        QVERIFY(writeAll(path, content));
    const korv::StoredSettings stored = korv::readSettings(path);
    QCOMPARE(stored.uiLanguage, language);
    QCOMPARE(stored.dataFolder, folder);
}

// The two writers share one file and must leave each other's key alone. The second folder write
// replaces the value where it stands, so KorvanelleDataFolder stays above Taal although it was
// written last.
void TestSettings::startAndCloseWriteTheirKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bible-convertor.INI"_s);
    korv::writeDataFolder(path, u"C:\\Korvinelle\\"_s);
    QCOMPARE(readAll(path), QByteArray("[Settings]\r\nKorvanelleDataFolder=C:\\Korvinelle\\\r\n"));
    korv::writeUiLanguage(path, u"NL"_s);
    korv::writeDataFolder(path, u"/home/anne/Korvanelle/"_s);
    QCOMPARE(readAll(path), QByteArray("[Settings]\r\nKorvanelleDataFolder=/home/anne/"
                                       "Korvanelle/\r\nTaal=NL\r\n"));
    const korv::StoredSettings stored = korv::readSettings(path);
    QCOMPARE(stored.uiLanguage, u"NL"_s);
    QCOMPARE(stored.dataFolder, u"/home/anne/Korvanelle/"_s);
}

// The parent folder is missing and neither writer may create it; both have to report the failure
// with the path.
void TestSettings::writeFailureNamesTheSettingsFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"missing/bible-convertor.INI"_s);
    // The two functions have the same signature, so their pointers fit in one list and both go
    // through the same checks.
    for (const auto& write : {&korv::writeDataFolder, &korv::writeUiLanguage}) {
        try {
            write(path, u"X"_s);
            QFAIL("the write must fail");
        } catch (const korv::Error& e) {
            QCOMPARE(e.kind(), korv::ErrorKind::File);
            // The path under the temporary folder is absolute already, so only its separators need
            // converting.
            QCOMPARE(e.message(), u"Unable to write to "_s + QDir::toNativeSeparators(path));
        }
    }
}

// The file is not created, so each address must come from the built-in defaults, without an error
// for the missing file.
void TestSettings::webAddressesHaveDefaults() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"none.INI"_s);
    QCOMPARE(downloadAddress(path, korv::SourceFormat::Unbound),
             u"https://unbound.biola.edu/index.cfm?method=downloads.showDownloadMain"_s);
    QCOMPARE(downloadAddress(path, korv::SourceFormat::Xml),
             u"https://sourceforge.net/projects/zefania-sharp/files/"
             u"Zefania%20XML%20Modules%20%28new%29/"_s);
    QCOMPARE(downloadAddress(path, korv::SourceFormat::BibleDatabase),
             u"https://www.bibledatabase.net/"_s);
    QCOMPARE(korv::hostWebAddress(path), u"https://www.korvanelle.com"_s);
}

// The second column says whether the stored address is used. That takes the scheme http or https,
// in any case, together with a host; anything else gives the default, so a settings file cannot
// make the program open a local file or start a program.
void TestSettings::webAddressesMayBeOverridden_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("taken");
    QTest::newRow("https") << QByteArray("https://example.org/bibles?x=1") << true;
    QTest::newRow("http") << QByteArray("http://example.org/") << true;
    QTest::newRow("scheme in capitals") << QByteArray("HTTPS://example.org/") << true;
    QTest::newRow("file") << QByteArray("file:///etc/passwd") << false;
    QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << false;
    QTest::newRow("ftp") << QByteArray("ftp://example.org/") << false;
    QTest::newRow("a program") << QByteArray("C:\\Windows\\notepad.exe") << false;
    // The scheme alone is not enough: this one is allowed, but there is no host to go to.
    QTest::newRow("no host") << QByteArray("https://") << false;
    QTest::newRow("relative") << QByteArray("www.example.org") << false;
    // A key that is present but empty gives the default here, unlike a plain INI read, where an
    // empty value stands.
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestSettings::webAddressesMayBeOverridden() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.INI"_s);
    // The same address is stored under each download key and for the host. A format added to
    // SourceFormat::all() needs its key here too, or it returns its default and the rows with an
    // accepted address fail.
    QVERIFY(writeAll(path, "[Downloads]\r\nUnbound=" + stored + "\r\nXml=" + stored +
                               "\r\nBibleDatabase=" + stored + "\r\nOsis=" + stored +
                               "\r\nUsfx=" + stored + "\r\nUsfm=" + stored +
                               "\r\n[Settings]\r\nHostWebAddress=" + stored + "\r\n"));
    const QString s = QString::fromUtf8(stored);
    // An accepted address comes back exactly as stored; the one with HTTPS in capitals is not
    // rewritten.
    for (const korv::SourceFormat& format : korv::SourceFormat::all())
        QCOMPARE(downloadAddress(path, format), taken ? s : format->defaultDownloadAddress());
    QCOMPARE(korv::hostWebAddress(path), taken ? s : korv::defaultHostWebAddress());
}

// The driver name is returned in one fixed spelling, whatever case the file uses. A connection
// pattern is filled in for QODBC alone; with JET and QSQLITE it stays empty.
void TestSettings::databaseSettings_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("pattern");
    // The pattern expected when QODBC is chosen without a usable one. %1 marks the place of the
    // target path.
    const QString access = u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1"_s;
    // The default store is the Jet file the host opens.
    QTest::newRow("no file") << QByteArray("-") << u"JET"_s << QString();
    QTest::newRow("no driver") << QByteArray("[Database]\r\n") << u"JET"_s << QString();
    QTest::newRow("Jet named") << QByteArray("[Database]\r\nDriver=jet\r\n") << u"JET"_s
                               << QString();
    QTest::newRow("SQLite named") << QByteArray("[Database]\r\nDriver=QSQLITE\r\n") << u"QSQLITE"_s
                                  << QString();
    QTest::newRow("SQLite in small letters, blanks around")
        << QByteArray("[Database]\r\nDriver= qsqlite \r\n") << u"QSQLITE"_s << QString();
    QTest::newRow("ODBC with its pattern")
        << QByteArray("[Database]\r\nDriver=QODBC\r\nConnectionString=DSN=x;DBQ=%1\r\n")
        << u"QODBC"_s << u"DSN=x;DBQ=%1"_s;
    QTest::newRow("ODBC in small letters, no pattern")
        << QByteArray("[database]\r\ndriver=qodbc\r\n") << u"QODBC"_s << access;
    // Without %1 the pattern has no place for the target path, so the built-in one replaces it
    // entirely; DSN=x is not merged in.
    QTest::newRow("ODBC pattern without the target path")
        << QByteArray("[Database]\r\nDriver=QODBC\r\nConnectionString=DSN=x\r\n") << u"QODBC"_s
        << access;
    // An unknown name falls back to JET without an error.
    QTest::newRow("unknown driver")
        << QByteArray("[Database]\r\nDriver=QMYSQL\r\n") << u"JET"_s << QString();
    // The pattern is valid, but it does not choose a driver: without Driver=QODBC it is ignored
    // and comes back empty.
    QTest::newRow("pattern alone keeps Jet")
        << QByteArray("[Database]\r\nConnectionString=DBQ=%1\r\n") << u"JET"_s << QString();
}

void TestSettings::databaseSettings() {
    QFETCH(QByteArray, content);
    QFETCH(QString, driver);
    QFETCH(QString, pattern);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.INI"_s);
    if (content != "-")
        QVERIFY(writeAll(path, content));
    const korv::DatabaseSettings settings = korv::databaseSettings(path);
    QCOMPARE(settings.driver, driver);
    QCOMPARE(settings.connectionPattern, pattern);
}

// Beside the program while its folder takes files; else the user's file. The settings count
// from the place written, or, until it holds a file, from the other one; the first write to the
// user's file starts from a copy of what was read.
void TestSettings::whereTheSettingsLive_data() {
    QTest::addColumn<bool>("programFolder"); // the program's folder exists (takes files)
    QTest::addColumn<QByteArray>("beside");  // the file beside the program; "" for none
    QTest::addColumn<QByteArray>("user");    // the file in the user's folder; "" for none
    QTest::addColumn<QString>("writeTo");    // "beside" or "user"
    QTest::addColumn<QString>("readFrom");
    // The two contents differ in their language, so the value read shows which file it came from.
    const QByteArray nl = "[Settings]\r\nTaal=NL\r\n";
    const QByteArray de = "[Settings]\r\nTaal=DE\r\n";
    QTest::newRow("portable, first start")
        << true << QByteArray() << QByteArray() << u"beside"_s << u"beside"_s;
    QTest::newRow("portable") << true << nl << de << u"beside"_s << u"beside"_s;
    // Reading and writing part ways in this row: the program's folder takes files but holds none
    // yet, so DE is still read from the user's file while the next write goes beside the program.
    QTest::newRow("portable again after the user's file")
        << true << QByteArray() << de << u"beside"_s << u"user"_s;
    QTest::newRow("no program folder, first start")
        << false << QByteArray() << QByteArray() << u"user"_s << u"user"_s;
    QTest::newRow("no program folder") << false << QByteArray() << de << u"user"_s << u"user"_s;
    // The explicit length keeps the zero byte; without it the array would stop after the first
    // letter. A binary file beside the program rules that place out although its folder takes
    // files.
    QTest::newRow("beside a binary file")
        << true << QByteArray("a\0b", 3) << de << u"user"_s << u"user"_s;
}

// Checks the choice first, then carries out a first write and checks that no setting was lost by
// it.
void TestSettings::whereTheSettingsLive() {
    QFETCH(bool, programFolder);
    QFETCH(QByteArray, beside);
    QFETCH(QByteArray, user);
    QFETCH(QString, writeTo);
    QFETCH(QString, readFrom);
    QTemporaryDir dir;
    const QString besideFile = dir.filePath(u"program/bible-convertor.INI"_s);
    const QString userFile = dir.filePath(u"user/bible-convertor.INI"_s);
    // A folder that does not exist stands in for one that takes no files. Rows with content for
    // the file beside the program therefore need true here.
    if (programFolder)
        QVERIFY(QDir(dir.path()).mkdir(u"program"_s));
    if (!beside.isEmpty())
        QVERIFY(writeAll(besideFile, beside));
    // The user's folder is made only for rows that store a file in it. On a first start without a
    // program folder it is missing, so prepareSettingsWrite() has to create it: writeDataFolder()
    // fails in a missing folder.
    if (!user.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(u"user"_s) && writeAll(userFile, user));
    const auto fileOf = [&](const QString& place) {
        return place == u"beside"_s ? besideFile : userFile;
    };
    korv::SettingsLocation location = korv::locateSettings(besideFile, userFile);
    QCOMPARE(location.writeTo, fileOf(writeTo));
    QCOMPARE(location.readFrom, fileOf(readFrom));
    // Read before anything is written, to compare with the language after the move. On a first
    // start this is the default UK.
    const QString languageRead = korv::readSettings(location.readFrom).uiLanguage;

    // Must run before the write. It copies the settings that were read to the new place and points
    // readFrom there. Take the row that reads DE from the user's file: without the copy, the new
    // file would hold just the data folder and the language would fall back to UK.
    korv::prepareSettingsWrite(location);
    korv::writeDataFolder(location.writeTo, u"/data/"_s);
    QCOMPARE(location.readFrom, location.writeTo);
    const korv::StoredSettings after = korv::readSettings(location.readFrom);
    QCOMPARE(after.uiLanguage, languageRead); // kept by the copy
    QCOMPARE(after.dataFolder, u"/data/"_s);
    // A fresh search must agree: the place written now holds a file, so it is also the place to
    // read from at the next start.
    QCOMPARE(korv::locateSettings(besideFile, userFile).readFrom, location.writeTo);
    if (writeTo == u"user"_s && !beside.isEmpty())
        QCOMPARE(readAll(besideFile), beside); // the file beside the program is left alone
}

// Goes through a missing, a usable and a too large file in turn under the same name, so the order
// of the steps matters.
void TestSettings::unusableFilesAreSetAside() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"bible-convertor.INI"_s);
    QCOMPARE(korv::setAsideUnusableSettings(file), std::nullopt); // missing
    QVERIFY(writeAll(file, "[Settings]\r\nTaal=NL\r\n"));
    QCOMPARE(korv::setAsideUnusableSettings(file), std::nullopt); // usable
    QVERIFY(QFile::remove(file));
    // A folder occupies the first name that would be used, which forces the numbered name checked
    // below. An existing entry must not be overwritten.
    QVERIFY(QDir(dir.path()).mkdir(u"bible-convertor.INI.unusable"_s)); // the name is taken
    // One byte above the limit, the smallest size that counts as too large.
    QVERIFY(writeAll(file, QByteArray(korv::SettingsFileMaxSize + 1, 'x')));
    const auto setAside = korv::setAsideUnusableSettings(file);
    // The optional must hold a value before the next lines use it; a failure here ends the test.
    QVERIFY(setAside);
    QCOMPARE(setAside->state, korv::SettingsFileState::TooLarge);
    QCOMPARE(setAside->to, file + u".unusable-2"_s);
    QVERIFY(!QFileInfo::exists(file));
    // With the old name gone and the size unchanged, the file was moved whole, so its content can
    // still be recovered.
    QCOMPARE(QFileInfo(setAside->to).size(), korv::SettingsFileMaxSize + 1);
    // UTF-16 holds zero bytes and is text all the same
    QVERIFY(writeAll(file, QByteArray("\xFF\xFE[\0S\0]\0", 8)));
    // The eight bytes are the little-endian mark FF FE followed by [S] in two bytes each. Zero
    // bytes alone therefore do not make a file binary; the mark has to be looked at first.
    QCOMPARE(korv::inspectSettingsFile(file), korv::SettingsFileState::Usable);
}

// Needs no display, as no window is opened. The .moc file included below carries the meta-object
// code by which Qt Test finds the slots.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_Settings.moc"
