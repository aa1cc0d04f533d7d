// Reading and writing INI files the way the Windows private-profile operations do.

#include "host/PrivateProfile.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using korv::PrivateProfile;

namespace {

// An unopenable file gives an empty array, the same result as an empty file, so a comparison with
// non-empty bytes also fails when the file is missing. The file is opened without the Text flag,
// which keeps CR and LF visible to the byte comparisons.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces whatever the file held and reports success only when the whole array was accepted. No
// Text flag here either, so the line ends spelled out in the rows reach the disk unchanged on any
// platform. The file closes on return, before a test reads it through PrivateProfile.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// KORV_FIXTURES_DIR has to be a string literal, since it is joined to the subfolder while
// compiling.
QString fixture(const char* name) {
    return QStringLiteral(KORV_FIXTURES_DIR "/app_core/") + QLatin1StringView(name);
}

// Builds the form in which error messages name a file: absolute, with the platform's own
// separators. The failure tests compare against it, so a relative path or forward slashes on
// Windows would not match.
QString nativeAbsolute(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

// Qt Test runs these slots in the order declared and calls a test once for each row of the _data
// slot that shares its name. Each call works in its own temporary folder, so rows share no files
// and can be added or reordered freely. The expected results pin down exact bytes for writing and
// exact strings for reading.
class TestPrivateProfile : public QObject {
    Q_OBJECT

private slots:
    void readsLikeWindows_data();
    void readsLikeWindows();
    void readsFixtureFiles_data();
    void readsFixtureFiles();
    void unusableFilesGiveDefaults_data();
    void unusableFilesGiveDefaults();
    void readStringsReadsSeveralKeys();

    void writeCreatesMissingFile();
    void writeKeepsTheRestOfTheFile_data();
    void writeKeepsTheRestOfTheFile();
    void writtenValuesReadBackRaw_data();
    void writtenValuesReadBackRaw();
    void writeTurnsAnAnsiFileIntoUtf8();
    void writeFailureNamesTheFileAndKeepsIt_data();
    void writeFailureNamesTheFileAndKeepsIt();
    void writeRefusesLineBreaks(); // and zero characters
};

// Each row holds the raw bytes of a file, the section and key to ask for, and the string expected
// back. A row expecting fb says the key was not found; one expecting an empty string says it was
// found without a value.
void TestPrivateProfile::readsLikeWindows_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Must stay equal to the default that readsLikeWindows() passes to readString(), or the rows
    // for missing keys fail.
    const QString fb = u"<default>"_s;
    const QString s = u"Settings"_s;
    // After C++ unescaping the file holds C:\Korv\nelle\t\x41 with single backslashes. A reader
    // that interpreted escapes would turn \n into a line break and \x41 into the letter A, which
    // would ruin Windows paths.
    QTest::newRow("raw backslashes")
        << QByteArray("[Settings]\r\nKorvanelleDataFolder=C:\\Korv\\nelle\\t\\x41\r\n") << s
        << u"KorvanelleDataFolder"_s << u"C:\\Korv\\nelle\\t\\x41"_s;
    // The backslash stands directly before the line end and must not be taken as a line
    // continuation.
    QTest::newRow("trailing backslash")
        << QByteArray("[Settings]\r\nKorvanelleDataFolder=D:\\Old\\\r\n") << s
        << u"KorvanelleDataFolder"_s << u"D:\\Old\\"_s;
    // Blanks and tabs are trimmed at both ends of the section line, the key and the value. The
    // next row shows that blanks within a value stay.
    QTest::newRow("blanks around key and value")
        << QByteArray("  [Settings]  \r\n \t Taal \t=  NL \t \r\n") << s << u"Taal"_s << u"NL"_s;
    QTest::newRow("blanks inside value kept")
        << QByteArray("[Settings]\r\nKorvanelleDataFolder= C:\\My Documents\\Korv  \r\n") << s
        << u"KorvanelleDataFolder"_s << u"C:\\My Documents\\Korv"_s;
    QTest::newRow("section name case-insensitive")
        << QByteArray("[SETTINGS]\r\nTaal=DE\r\n") << s << u"Taal"_s << u"DE"_s;
    QTest::newRow("key name case-insensitive")
        << QByteArray("[Settings]\r\ntAAL=DE\r\n") << s << u"Taal"_s << u"DE"_s;
    QTest::newRow("value case kept")
        << QByteArray("[Settings]\r\nTaal=uk\r\n") << s << u"Taal"_s << u"uk"_s;
    // Taal also stands in [Other] with another value, so this row checks both the line ends and
    // that the search begins in the right section.
    QTest::newRow("LF line ends") << QByteArray("[Other]\nTaal=NL\n[Settings]\nTaal=DE\n") << s
                                  << u"Taal"_s << u"DE"_s;
    // A lone CR has to end a line as well; otherwise the whole content would be a single line and
    // Taal would not be found.
    QTest::newRow("CR line ends") << QByteArray("[Settings]\rTaal=NL\rX=1\r") << s << u"Taal"_s
                                  << u"NL"_s;
    QTest::newRow("no final line end")
        << QByteArray("[Settings]\r\nTaal=NL") << s << u"Taal"_s << u"NL"_s;
    // 0x1A is the old DOS end-of-file mark. It must not become part of the last value, which here
    // has no line end of its own.
    QTest::newRow("Ctrl-Z at the end")
        << QByteArray("[Settings]\r\nTaal=NL\x1A") << s << u"Taal"_s << u"NL"_s;
    QTest::newRow("missing key") << QByteArray("[Settings]\r\nTaal=NL\r\n") << s
                                 << u"KorvanelleDataFolder"_s << fb;
    QTest::newRow("missing section")
        << QByteArray("[Other]\r\nTaal=NL\r\n") << s << u"Taal"_s << fb;
    QTest::newRow("key of another section")
        << QByteArray("[Settings]\r\nA=1\r\n[Other]\r\nTaal=NL\r\n") << s << u"Taal"_s << fb;
    QTest::newRow("key before any section")
        << QByteArray("Taal=NL\r\n[Settings]\r\nA=1\r\n") << s << u"Taal"_s << fb;
    // The default replaces an absent key, not an empty value. QCOMPARE treats null and empty
    // strings as equal, so either kind passes.
    QTest::newRow("empty value is not the default")
        << QByteArray("[Settings]\r\nKorvanelleDataFolder=\r\n") << s << u"KorvanelleDataFolder"_s
        << QString();
    // A bare name counts as a key with an empty value, so the default is not used here either.
    QTest::newRow("line without equals sign")
        << QByteArray("[Settings]\r\nTaal\r\n") << s << u"Taal"_s << QString();
    QTest::newRow("first of two keys")
        << QByteArray("[Settings]\r\nTaal=NL\r\nTaal=DE\r\n") << s << u"Taal"_s << u"NL"_s;
    // The search stops with the first section of that name. Taal=DE in the second [Settings] is
    // therefore out of reach and the default comes back.
    QTest::newRow("first of two sections")
        << QByteArray("[Settings]\r\nA=1\r\n[Settings]\r\nTaal=DE\r\n") << s << u"Taal"_s << fb;
    // Only the first equals sign separates key from value; the one in the query part belongs to
    // the address.
    QTest::newRow("equals sign in value")
        << QByteArray("[Settings]\r\nHostWebAddress=https://x.org/?a=b\r\n") << s
        << u"HostWebAddress"_s << u"https://x.org/?a=b"_s;
    // One pair of quotes is removed when both ends carry the same character. With a double quote
    // in front and a single one behind, as two rows further on, both stay.
    QTest::newRow("double quotes removed")
        << QByteArray("[Settings]\r\nTaal=\"NL\"\r\n") << s << u"Taal"_s << u"NL"_s;
    QTest::newRow("single quotes removed")
        << QByteArray("[Settings]\r\nTaal='NL'\r\n") << s << u"Taal"_s << u"NL"_s;
    QTest::newRow("unmatched quotes kept")
        << QByteArray("[Settings]\r\nTaal=\"NL'\r\n") << s << u"Taal"_s << u"\"NL'"_s;
    QTest::newRow("semicolon line is no key")
        << QByteArray("[Settings]\r\n;Taal=NL\r\n") << s << u"Taal"_s << fb;
    // These three rows fix the limit of 2047 characters: 2047 come back whole, 2048 lose the last
    // one, and 100000 are cut to the first 2047 without an error.
    QTest::newRow("value of 2047 kept") << ("[Settings]\r\nK=" + QByteArray(2047, 'x') + "\r\n")
                                        << s << u"K"_s << QString(2047, u'x');
    QTest::newRow("value of 2048 cut") << ("[Settings]\r\nK=" + QByteArray(2048, 'y') + "\r\n") << s
                                       << u"K"_s << QString(2047, u'y');
    QTest::newRow("value of 100000 cut") << ("[Settings]\r\nK=" + QByteArray(100000, 'z') + "\r\n")
                                         << s << u"K"_s << QString(2047, u'z');
    // The length limit applies to the returned value, not to lines that are skipped. The content
    // is 3,000,023 bytes, so PrivateProfile::MaxFileSize cannot be set below that without breaking
    // this row: a file over the maximum gives defaults.
    QTest::newRow("very long line before the section")
        << (QByteArray(3'000'000, 'q') + "\r\n[Settings]\r\nTaal=NL\r\n") << s << u"Taal"_s
        << u"NL"_s;
    // A bracket that is not closed opens no section, however long the line is.
    QTest::newRow("one very long line") << QByteArray(3'000'000, '[') << s << u"Taal"_s << fb;
    // The letters b and e are written as \x62\x65 because a hex escape takes in all hex digits
    // that follow; a plain "be" after \x9C would be read as part of that escape. The bytes C3 9C
    // are the UTF-8 form of U+00DC.
    QTest::newRow("UTF-8 value") << QByteArray("[Settings]\r\nK=C:\\\xC3\x9C\x62\x65rs\r\n") << s
                                 << u"K"_s << u"C:\\\u00DCbers"_s;
    // If the three mark bytes were left in place, the first line would not begin with the bracket
    // and the section would be missed.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Settings]\r\nTaal=NL\r\n") << s << u"Taal"_s << u"NL"_s;
    // E9 followed by the letter j is not valid UTF-8, so the text has to be decoded as
    // windows-1252. The byte 80 tells that code page from Latin-1: it must become the euro sign
    // U+20AC, not a control character.
    QTest::newRow("windows-1252 value") << QByteArray("[Settings]\r\nK=D:\\D\xE9j\xE0 \x80\\\r\n")
                                        << s << u"K"_s << u"D:\\D\u00E9j\u00E0 \u20AC\\"_s;
    QTest::newRow("not INI at all")
        << QByteArray("<?xml version=\"1.0\"?>\n<Settings Taal=\"NL\"/>") << s << u"Taal"_s << fb;
    QTest::newRow("empty file") << QByteArray() << s << u"Taal"_s << fb;
}

// The row's bytes go to disk first and a fresh PrivateProfile reads them, so decoding, line
// splitting and lookup are tested together.
void TestPrivateProfile::readsLikeWindows() {
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"bible-convertor.INI"_s);
    QVERIFY(writeAll(path, content));
    QCOMPARE(PrivateProfile(path).readString(section, key, u"<default>"_s), expected);
}

// The same rules as above, applied to stored files in several encodings. The expected strings are
// Unicode, so the encoding of the file must not show in the result.
void TestPrivateProfile::readsFixtureFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    // As written on Windows in the ANSI code page.
    QTest::newRow("windows-1252") << fixture("windows_ansi.ini") << u"NL"_s
                                  << u"D:\\Gegevens\\Bijbels D\u00E9j\u00E0\\"_s;
    QTest::newRow("UTF-8") << fixture("utf8.ini") << u"DE"_s << u"/home/anne/\u00DCbersetzungen/"_s;
    QTest::newRow("UTF-16 with byte-order mark")
        << fixture("utf16.ini") << u"UK"_s << u"E:\\Kerk\\\u00DC\\"_s;
    // The dash is the default that readsFixtureFiles() passes, so this row expects neither key to
    // be found and no exception to be thrown.
    QTest::newRow("binary garbage") << fixture("binary.ini") << u"-"_s << u"-"_s;
}

void TestPrivateProfile::readsFixtureFiles() {
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"copy.INI"_s);
    // Works on a copy, which leaves the fixture untouched. The copy also fails when the fixture is
    // missing, so that case is not mistaken for a file without the keys.
    QVERIFY(QFile::copy(file, path));
    const PrivateProfile profile(path);
    QCOMPARE(profile.readString(u"Settings"_s, u"Taal"_s, u"-"_s), language);
    QCOMPARE(profile.readString(u"Settings"_s, u"KorvanelleDataFolder"_s, u"-"_s), folder);
}

// The strings select a branch in the test below. "missing" matches none of them, which leaves the
// path without a file.
void TestPrivateProfile::unusableFilesGiveDefaults_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << u"missing"_s;
    QTest::newRow("missing folder") << u"missing folder"_s;
    QTest::newRow("a folder, not a file") << u"folder"_s;
    QTest::newRow("larger than any settings file") << u"huge"_s;
}

void TestPrivateProfile::unusableFilesGiveDefaults() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(u"x.INI"_s);
    if (kind == u"missing folder"_s) {
        path = dir.filePath(u"no/such/x.INI"_s);
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir(dir.path()).mkdir(u"x.INI"_s));
    } else if (kind == u"huge"_s) {
        // The file starts with a valid Taal=NL, so a reader that ignored the size limit would
        // return NL instead of the default UK.
        QVERIFY(writeAll(path, "[Settings]\r\nTaal=NL\r\n"));
        QFile f(path);
        QVERIFY(f.resize(PrivateProfile::MaxFileSize + 1)); // sparse: costs no disk
    }
    QCOMPARE(PrivateProfile(path).readString(u"Settings"_s, u"Taal"_s, u"UK"_s), u"UK"_s);
    // Two keys but a single default: a key without a default at its position gives an empty
    // string. The unusable file must not shorten the list.
    QCOMPARE(PrivateProfile(path).readStrings(u"Settings"_s, {u"Taal"_s, u"B"_s}, {u"UK"_s}),
             QStringList({u"UK"_s, QString()}));
}

// Results and defaults go by the position of the key in the request. Taal is absent and takes the
// first default UK, while the folder is found and its empty default goes unused.
void TestPrivateProfile::readStringsReadsSeveralKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.INI"_s);
    QVERIFY(writeAll(path, "[Settings]\r\nKorvanelleDataFolder=C:\\K\\\r\n"));
    QCOMPARE(PrivateProfile(path).readStrings(u"Settings"_s, {u"Taal"_s, u"KorvanelleDataFolder"_s},
                                              {u"UK"_s, QString()}),
             QStringList({u"UK"_s, u"C:\\K\\"_s}));
}

// The first write has to create both the file and the section, with CRLF line ends. The second
// comes from a new PrivateProfile, finds the section on disk and adds its key below the existing
// one without a second header.
void TestPrivateProfile::writeCreatesMissingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bible-convertor.INI"_s);
    PrivateProfile(path).writeString(u"Settings"_s, u"KorvanelleDataFolder"_s, u"C:\\Korv\\"_s);
    QCOMPARE(readAll(path), QByteArray("[Settings]\r\nKorvanelleDataFolder=C:\\Korv\\\r\n"));
    PrivateProfile(path).writeString(u"Settings"_s, u"Taal"_s, u"NL"_s);
    QCOMPARE(readAll(path),
             QByteArray("[Settings]\r\nKorvanelleDataFolder=C:\\Korv\\\r\nTaal=NL\r\n"));
}

// Each row compares the complete file before and after one write, so any change beyond the
// intended one makes it fail.
void TestPrivateProfile::writeKeepsTheRestOfTheFile_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("replace a key, keep comments and other sections")
        << QByteArray("; my notes\r\n[Downloads]\r\nXml=https://x.org/\r\n\r\n[Settings]\r\n"
                      "Taal=UK\r\nKorvanelleDataFolder=C:\\K\\\r\n")
        << u"Settings"_s << u"Taal"_s << u"DE"_s
        << QByteArray("; my notes\r\n[Downloads]\r\nXml=https://x.org/\r\n\r\n[Settings]\r\n"
                      "Taal=DE\r\nKorvanelleDataFolder=C:\\K\\\r\n");
    // The changed line is rebuilt as name=value, which drops its indent and the blanks around the
    // equals sign. The name is taken from the file, TAAL, and not from the caller's Taal; the
    // section line keeps its own spelling too.
    QTest::newRow("key keeps its spelling, section found in any case")
        << QByteArray("[settings]\r\n  TAAL = UK\r\n") << u"Settings"_s << u"Taal"_s << u"NL"_s
        << QByteArray("[settings]\r\nTAAL=NL\r\n");
    // The new key belongs after the last line with content. Placed after the blank line, it would
    // stick to the [Database] header and lose the gap between the sections.
    QTest::newRow("new key at the end of its section, before the blank line")
        << QByteArray("[Settings]\r\nTaal=UK\r\n\r\n[Database]\r\nDriver=QSQLITE\r\n")
        << u"Settings"_s << u"KorvanelleDataFolder"_s << u"/home/a/K/"_s
        << QByteArray("[Settings]\r\nTaal=UK\r\nKorvanelleDataFolder=/home/a/K/\r\n\r\n"
                      "[Database]\r\nDriver=QSQLITE\r\n");
    // A write normalises line ends: the LF lines that were already there come out with CRLF. One
    // blank line separates the new section from the one before it.
    QTest::newRow("new section after the others")
        << QByteArray("[Database]\nDriver=QODBC\n") << u"Settings"_s << u"Taal"_s << u"NL"_s
        << QByteArray("[Database]\r\nDriver=QODBC\r\n\r\n[Settings]\r\nTaal=NL\r\n");
    // Agrees with reading, where the first of two equal keys counts. Changing the second one
    // instead would leave the old value in force.
    QTest::newRow("only the first of two keys changes")
        << QByteArray("[Settings]\r\nTaal=UK\r\nTaal=NL\r\n") << u"Settings"_s << u"Taal"_s
        << u"DE"_s << QByteArray("[Settings]\r\nTaal=DE\r\nTaal=NL\r\n");
    // Lines that cannot be parsed, such as the bracket without its partner, are carried over in
    // place and not dropped.
    QTest::newRow("lines that are not INI are kept")
        << QByteArray("garbage line\r\n[broken\r\n[Settings]\r\nTaal=UK\r\n") << u"Settings"_s
        << u"Taal"_s << u"NL"_s
        << QByteArray("garbage line\r\n[broken\r\n[Settings]\r\nTaal=NL\r\n");
    // The result is UTF-8 without a mark, which reading accepts just as well.
    QTest::newRow("byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBF[Settings]\r\nTaal=UK\r\n") << u"Settings"_s << u"Taal"_s
        << u"NL"_s << QByteArray("[Settings]\r\nTaal=NL\r\n");
}

void TestPrivateProfile::writeKeepsTheRestOfTheFile() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.INI"_s);
    QVERIFY(writeAll(path, before));
    PrivateProfile(path).writeString(section, key, value);
    QCOMPARE(readAll(path), after);
}

// The value written and the value expected back are separate columns because reading trims and
// cuts: surrounding blanks are lost, and 3000 characters come back as 2047.
void TestPrivateProfile::writtenValuesReadBackRaw_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("backslashes") << u"C:\\a\\n\\t\\\\b"_s << u"C:\\a\\n\\t\\\\b"_s;
    QTest::newRow("trailing backslash") << u"D:\\Old\\"_s << u"D:\\Old\\"_s;
    QTest::newRow("semicolon and hash") << u"a;b#c"_s << u"a;b#c"_s;
    QTest::newRow("non-ASCII") << u"/home/j\u00F6rg/\u00DCbersetzungen/\u20AC"_s
                               << u"/home/j\u00F6rg/\u00DCbersetzungen/\u20AC"_s;
    // The read in the test passes a dash as default, so an empty result proves that the key was
    // really written.
    QTest::newRow("empty") << QString() << QString();
    // Windows trims the blanks around a value when it reads it.
    QTest::newRow("surrounding blanks") << u"  x y  "_s << u"x y"_s;
    QTest::newRow("longer than 2047") << QString(3000, u'k') << QString(2047, u'k');
}

// A second PrivateProfile does the reading, so the result comes from the file and not from
// anything the writing object may hold.
void TestPrivateProfile::writtenValuesReadBackRaw() {
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.INI"_s);
    PrivateProfile(path).writeString(u"Settings"_s, u"KorvanelleDataFolder"_s, value);
    QCOMPARE(PrivateProfile(path).readString(u"Settings"_s, u"KorvanelleDataFolder"_s, u"-"_s),
             readBack);
}

// A write converts the whole file, not just the changed line. Mixed encodings would spoil the
// untouched folder name: its é is the single byte E9 in the old file and must become C3 A9.
void TestPrivateProfile::writeTurnsAnAnsiFileIntoUtf8() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.INI"_s);
    QVERIFY(QFile::copy(fixture("windows_ansi.ini"), path));
    // QFile::copy() takes over the permissions of the source. A fixture from a read-only source
    // tree would give a read-only copy, and writeString() refuses to write to such a file.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    PrivateProfile(path).writeString(u"Settings"_s, u"Taal"_s, u"DE"_s);
    QCOMPARE(readAll(path), u"[Settings]\r\nKorvanelleDataFolder=D:\\Gegevens\\Bijbels "
                            u"D\u00E9j\u00E0\\\r\nTaal=DE\r\n"_s.toUtf8());
    // The empty default makes a lost key show up as a difference from the expected folder.
    QCOMPARE(PrivateProfile(path).readString(u"Settings"_s, u"KorvanelleDataFolder"_s, {}),
             u"D:\\Gegevens\\Bijbels D\u00E9j\u00E0\\"_s);
}

void TestPrivateProfile::writeFailureNamesTheFileAndKeepsIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only file") << u"read-only file"_s;
    QTest::newRow("read-only folder") << u"read-only folder"_s;
    QTest::newRow("missing folder") << u"missing folder"_s;
    QTest::newRow("folder in the way") << u"folder"_s;
    QTest::newRow("file larger than any settings file") << u"huge"_s;
}

// Each kind sets up one obstacle; the same write must then throw and leave things as they were.
// The final count in the folder is 1 when the path is a file and 0 for a missing folder or a
// folder in the way, since QDir::Files leaves folders out.
void TestPrivateProfile::writeFailureNamesTheFileAndKeepsIt() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"app"_s);
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + u"/bible-convertor.INI"_s;
    const QByteArray old("[Settings]\r\nTaal=NL\r\n");
    // Tells the end of the test whether the bytes must still equal old. It is cleared where there
    // is no such file, and for the huge file, whose content was extended.
    bool keepsOld = true;

    if (kind == u"read-only file"_s) {
        QVERIFY(writeAll(path, old));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    } else if (kind == u"read-only folder"_s) {
        QVERIFY(writeAll(path, old));
        // Reading and entering the folder stay allowed, but creating a file in it does not.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Permissions do not bind every user; root, for one, can still create files here. The
        // probe finds that out, and the row is then skipped because the write would succeed.
        QFile probe(folder + u"/probe"_s);
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            // QSKIP leaves the function at once, so the permissions go back first and the
            // temporary folder can be cleaned up.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into read-only folders (the read-only file case covers "
                  "the refusal)");
        }
    } else if (kind == u"missing folder"_s) {
        path = folder + u"/gone/bible-convertor.INI"_s;
        keepsOld = false;
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir(folder).mkdir(u"bible-convertor.INI"_s));
        keepsOld = false;
    } else if (kind == u"huge"_s) {
        QVERIFY(writeAll(path, old));
        // Resizing appends zero bytes after the valid start. The write must refuse the file
        // because of its size rather than cut it down, which the size check at the end confirms.
        QFile f(path);
        QVERIFY(f.resize(PrivateProfile::MaxFileSize + 10));
        keepsOld = false;
        QVERIFY(QFileInfo(path).size() == PrivateProfile::MaxFileSize + 10);
    }

    // Recorded in a flag and checked after the permissions are restored, because a failing check
    // returns from the function straight away.
    bool thrown = false;
    try {
        PrivateProfile(path).writeString(u"Settings"_s, u"Taal"_s, u"DE"_s);
    } catch (const korv::Error& e) {
        thrown = true;
        QCOMPARE(e.kind(), korv::ErrorKind::File);
        QCOMPARE(e.message(), u"Unable to write to "_s + nativeAbsolute(path));
    }
    // Has to come before the checks below: the temporary folder can only delete its content when
    // this folder is writable again. For the other kinds it changes nothing that matters.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(thrown, "the write must fail");
    if (keepsOld)
        QCOMPARE(readAll(path), old);
    if (kind == u"huge"_s)
        QCOMPARE(QFileInfo(path).size(), PrivateProfile::MaxFileSize + 10);
    // No temporary file is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(),
             qsizetype(QFileInfo(path).isFile() ? 1 : 0));
}

void TestPrivateProfile::writeRefusesLineBreaks() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.INI"_s);
    const QByteArray old("[Settings]\r\nKorvanelleDataFolder=C:\\K\\\r\n");
    QVERIFY(writeAll(path, old));
    // Written as it stands, the first value would end its own line and add a line Taal=DE, so a
    // folder name could set another key. LF and CR alone are refused too, since reading accepts
    // each of them as a line end.
    for (const QString& value : {u"C:\\K\\\r\nTaal=DE"_s, u"a\nb"_s, u"a\rb"_s}) {
        try {
            PrivateProfile(path).writeString(u"Settings"_s, u"KorvanelleDataFolder"_s, value);
            QFAIL("a value with a line break must be refused");
        } catch (const korv::Error& e) {
            QCOMPARE(e.kind(), korv::ErrorKind::File);
            // Only the beginning is compared, because here the message goes on to give the reason,
            // which the next check looks for.
            QVERIFY2(e.message().startsWith(u"Unable to write to "_s + nativeAbsolute(path)),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"line break"_s), qPrintable(e.message()));
        }
    }
    try {
        // QChar(0) puts a real zero between the two letters, making a string of three characters.
        PrivateProfile(path).writeString(u"Settings"_s, u"Taal"_s, u"N"_s + QChar(0) + u"L"_s);
        QFAIL("a value with a zero character must be refused");
    } catch (const korv::Error& e) {
        QVERIFY2(e.message().contains(u"zero character"_s), qPrintable(e.message()));
    }
    // Checked once after the four refused writes, so none of them may have changed a byte.
    QCOMPARE(readAll(path), old);
}

// Runs with a QCoreApplication, so no display is needed. The .moc file has to be included below
// because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestPrivateProfile)
#include "tst_PrivateProfile.moc"
