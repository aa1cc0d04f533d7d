// What only Windows has: the host program's registry entry (set with reg.exe, as an installer
// or a user would), the fixed folders on drive C:, the ANSI code page of the system,
// backslash paths and file names beyond the ANSI code page.

#include "TargetTestSupport.h"
#include "tests/support/FakeRegistry.h"

#include "base/Errors.h"
#include "host/DataFolderDiscovery.h"
#include "sources/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <qt_windows.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace korv::test;

namespace {

// A real key of the current user: initTestCase and cleanup delete it whole, with whatever values
// it holds.
const QString hostKey = u"HKCU\\Software\\Korvanelle\\config"_s;

// reg.exe with the arguments; true when it succeeded.
bool reg(const QStringList& arguments) {
    // The conditions cover different failures: reg.exe did not start or ran longer than 60
    // seconds, it crashed, or it ended with a code other than 0.
    QProcess process;
    process.start(u"reg"_s, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The result is dropped because the delete fails when there is no key, as before the first test.
// /f keeps reg.exe from asking for confirmation.
void deleteHostKey() {
    (void)reg({u"delete"_s, hostKey, u"/f"_s});
}

// Makes an empty file and its missing parent folders. It returns false instead of failing the
// test, so the caller can skip where the drive cannot be written.
bool touch(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

// The tests share state outside the program, the real registry key and in one test the real drive
// C:, so each has to leave both as the next one expects them.
class TestWindowsPlatform : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void registryEntry_data();
    void registryEntry();
    void registryEntryComesFirst();
    void fixedFoldersOnDriveC_data();
    void fixedFoldersOnDriveC();
    void ansiCodePageIsTheSystems();
    void backslashPaths_data();
    void backslashPaths();
    void settingsFolderGetsItsBackslash();
    void nonAsciiFileNames();
};

// A QSKIP in initTestCase skips the whole class, the tests that never touch the registry included.
void TestWindowsPlatform::initTestCase() {
    if (!reg({u"query"_s, u"HKCU\\Software"_s}))
        QSKIP("reg.exe cannot be run here: the registry tests need it");
    // A key left by a run that was broken off would spoil the row that expects none.
    deleteHostKey();
}

// Qt Test calls this after each test function and each data row, also when a check failed and
// returned early, so no entry reaches the next row.
void TestWindowsPlatform::cleanup() {
    deleteHostKey();
}

void TestWindowsPlatform::registryEntry_data() {
    QTest::addColumn<QStringList>("regAdd"); // after "reg add <key>"; empty: the key is absent
    // True when rootDirectory is to return a value, even an empty one; false means nullopt.
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("expected");
    // True when the read must throw; opens and expected are then not looked at.
    QTest::addColumn<bool>("wrongType");

    QTest::newRow("absent key") << QStringList() << false << QString() << false;
    QTest::newRow("plain text") << QStringList{u"/v"_s, u"root_directory"_s,
                                               u"/t"_s, u"REG_SZ"_s,
                                               u"/d"_s, u"D:\\Korvanelle Daten"_s}
                                << true << u"D:\\Korvanelle Daten"_s << false;
    QTest::newRow("letters beyond the ANSI code page")
        << QStringList{u"/v"_s, u"root_directory"_s,        u"/t"_s, u"REG_SZ"_s,
                       u"/d"_s, u"C:\\Библии\\Ελληνικά\\"_s}
        << true << u"C:\\Библии\\Ελληνικά\\"_s << false;
    QTest::newRow("expandable text stays unexpanded")
        << QStringList{u"/v"_s, u"root_directory"_s,           u"/t"_s, u"REG_EXPAND_SZ"_s,
                       u"/d"_s, u"%USERPROFILE%\\Korvanelle"_s}
        << true << u"%USERPROFILE%\\Korvanelle"_s << false;
    // A key without root_directory reads as an empty string, which differs from the nullopt of an
    // absent key.
    QTest::newRow("key without the value")
        << QStringList{u"/v"_s, u"other"_s, u"/d"_s, u"x"_s} << true << QString() << false;
    // A number under the right name must raise an error and not come back as the text "7".
    QTest::newRow("number") << QStringList{u"/v"_s, u"root_directory"_s,
                                           u"/t"_s, u"REG_DWORD"_s,
                                           u"/d"_s, u"7"_s}
                            << true << QString() << true;
}

void TestWindowsPlatform::registryEntry() {
    QFETCH(QStringList, regAdd);
    QFETCH(bool, opens);
    QFETCH(QString, expected);
    QFETCH(bool, wrongType);
    if (!regAdd.isEmpty())
        QVERIFY(reg(QStringList{u"add"_s, hostKey} + regAdd + QStringList{u"/f"_s}));

    // By now the key is in the state the row asks for: an empty regAdd ran no command, and the
    // cleanup before it left no key.
    const korv::NativeHostRegistry registry;
    if (wrongType) {
        try {
            (void)registry.rootDirectory();
            // QFAIL returns from the function, so a read that does not throw cannot pass
            // unnoticed.
            QFAIL("a number was taken as the data folder");
        } catch (const korv::Error& e) {
            QCOMPARE(e.kind(), korv::ErrorKind::InvalidDataType);
            QCOMPARE(QString::fromUtf8(e.what()), u"Invalid data type for 'root_directory'"_s);
        }
        return;
    }
    const std::optional<QString> value = registry.rootDirectory();
    QCOMPARE(value.has_value(), opens);
    // The comparison above has already returned if value and opens disagree, so the optional is
    // dereferenced only when it holds something.
    if (opens)
        QCOMPARE(*value, expected);
}

void TestWindowsPlatform::registryEntryComesFirst() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fromRegistry = QDir::toNativeSeparators(dir.path() + u"/Daten Ü"_s);
    // Without /t reg.exe stores the value as REG_SZ.
    QVERIFY(reg({u"add"_s, hostKey, u"/v"_s, u"root_directory"_s, u"/d"_s, fromRegistry, u"/f"_s}));
    const QString settingsFolder = QDir::toNativeSeparators(dir.path() + u"/Old"_s);

    korv::DiscoveryEnvironment env; // the real registry
    // Moves the search for the fixed folders into the temporary folder, so that an installation on
    // the real drive C: cannot decide the result.
    env.fixedFolderRoot = QDir::toNativeSeparators(dir.path() + u"/root"_s);
    // Both folders are offered and the registry's wins. It was stored without a trailing
    // backslash, and discovery adds one.
    QCOMPARE(korv::discoverDataFolder(settingsFolder, env), fromRegistry + u'\\');
    // Found, not made: neither the folder the registry names nor its utils.
    QVERIFY(!QFileInfo::exists(dir.path() + u"/Daten Ü"_s));
    QVERIFY(!QFileInfo::exists(dir.path() + u"/Old"_s));

    // The key gone, the settings file's folder holds.
    deleteHostKey();
    QCOMPARE(korv::discoverDataFolder(settingsFolder, env), settingsFolder + u'\\');
}

// The rows pair each folder with its own marker name: the first two share KorvinelleDb.mdb, the
// third has KorvanelleDb.mdb.
void TestWindowsPlatform::fixedFoldersOnDriveC_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("marker");
    QTest::newRow("C:\\Korvinelle") << u"Korvinelle"_s << u"KorvinelleDb.mdb"_s;
    QTest::newRow("C:\\KorvinelleData") << u"KorvinelleData"_s << u"KorvinelleDb.mdb"_s;
    QTest::newRow("C:\\Korvanelle") << u"Korvanelle"_s << u"KorvanelleDb.mdb"_s;
}

// Checks the list of fixed folders as text first, then makes the row's folder on C: and lets
// discovery find it.
void TestWindowsPlatform::fixedFoldersOnDriveC() {
    QFETCH(QString, folder);
    QFETCH(QString, marker);
    QCOMPARE(korv::defaultFixedFolderRoot(), u"C:\\"_s);
    const QList<korv::FixedFolder> fixed = korv::fixedFolders(korv::defaultFixedFolderRoot());
    QCOMPARE(fixed.size(), 3);
    // Compared by index, so the order of the list is fixed here as well as its content.
    QCOMPARE(fixed[0].markerFile, u"C:\\Korvinelle\\Admin\\Database\\KorvinelleDb.mdb"_s);
    QCOMPARE(fixed[1].markerFile, u"C:\\KorvinelleData\\Admin\\Database\\KorvinelleDb.mdb"_s);
    QCOMPARE(fixed[2].markerFile, u"C:\\Korvanelle\\Admin\\Database\\KorvanelleDb.mdb"_s);
    // The file dialog starts in the second folder of the list, not in the first.
    QCOMPARE(korv::markerFileDialogRequest(korv::defaultFixedFolderRoot()).initialFolder,
             u"C:\\KorvinelleData\\"_s);

    // A real installation is left alone: the folders are made only where none is.
    for (const char* name : {"Korvinelle", "KorvinelleData", "Korvanelle"}) {
        // All three are checked, not just the row's own: another one might be found in its place.
        // This must also stay ahead of Remover, which deletes the folder with everything in it.
        if (QFileInfo::exists(u"C:/"_s + QLatin1String(name)))
            QSKIP("C:\\Korvinelle, C:\\KorvinelleData or C:\\Korvanelle exists already");
    }
    const QString root = u"C:/"_s + folder;
    // Declared before touch, so that the folder goes however the function ends: after a failed
    // check, a skip, or a touch that made only part of the path.
    struct Remover {
        QString path;
        ~Remover() { QDir(path).removeRecursively(); }
    } remover{root};
    if (!touch(root + u"/Admin/Database/"_s + marker))
        QSKIP("drive C: cannot be written here");

    const FakeRegistry noRegistry;
    korv::DiscoveryEnvironment env;
    // With no registry entry and an empty settings folder, the fixed folders are left to decide.
    // fixedFolderRoot is not set here, because the search is meant to reach drive C:.
    env.registry = &noRegistry;
    QCOMPARE(korv::discoverDataFolder(QString(), env), u"C:\\"_s + folder + u'\\');
    // Found, not made: utils comes only when the folder browser asks for it, with backslashes.
    QVERIFY(!QFileInfo::exists(root + u"/utils"_s));
    QVERIFY(korv::makeUtilsFolder(u"C:\\"_s + folder + u'\\'));
    QVERIFY(QFileInfo(root + u"/utils"_s).isDir());
}

void TestWindowsPlatform::ansiCodePageIsTheSystems() {
    // Code page 1252, for example, gives "windows-1252".
    QCOMPARE(korv::ansiCodePageName(), u"windows-%1"_s.arg(GetACP()));
    // Every byte decodes as the system's own conversion decodes it.
    for (int b = 0x20; b < 0x100; ++b) {
        const char single = char(b);
        wchar_t wide[2] = {};
        // The lengths are passed explicitly because single has no terminating null, and wide gets
        // none either.
        const int n = MultiByteToWideChar(CP_ACP, 0, &single, 1, wide, 2);
        QVERIFY(n > 0);
        QCOMPARE(korv::decodeAnsi(QByteArrayView(&single, 1)), QString::fromWCharArray(wide, n));
    }
    // A file that is not UTF-8 is read in that code page.
    if (GetACP() == 1252) {
        korv::TextDecoding how;
        // The byte FC cannot occur in UTF-8, so the decoder has to fall back to the code page. The
        // literal is split because the e after \xdf would otherwise be read as another hexadecimal
        // digit.
        QCOMPARE(korv::decodeText("Gr\xfc\xdf"
                                  "e \x80 \x93Schrift\x94",
                                  &how),
                 QString::fromUtf8("Grüße € “Schrift”"));
        QCOMPARE(how.encoding, korv::TextDecoding::Encoding::Ansi);
    }
}

void TestWindowsPlatform::backslashPaths_data() {
    QTest::addColumn<QString>("chosen");
    // Empty when the chosen file does not lie in an Admin\Database folder.
    QTest::addColumn<QString>("dataFolder");
    QTest::newRow("backslashes") << u"D:\\Apps\\Korvinelle\\Admin\\Database\\KorvinelleDb.mdb"_s
                                 << u"D:\\Apps\\Korvinelle\\"_s;
    // Forward slashes are accepted, but the answer has backslashes all the same.
    QTest::newRow("the dialog's slashes")
        << u"D:/Apps/Korvinelle/Admin/Database/KorvinelleDb.mdb"_s << u"D:\\Apps\\Korvinelle\\"_s;
    QTest::newRow("twice: the first decides")
        << u"E:\\Admin\\Database\\Admin\\Database\\KorvinelleDb.mdb"_s << u"E:\\"_s;
    QTest::newRow("lower case is another folder")
        << u"D:\\Apps\\admin\\database\\KorvinelleDb.mdb"_s << QString();
    // The two leading backslashes of the share must survive.
    QTest::newRow("network share")
        << u"\\\\server\\k\\Admin\\Database\\KorvinelleDb.mdb"_s << u"\\\\server\\k\\"_s;
}

void TestWindowsPlatform::backslashPaths() {
    QFETCH(QString, chosen);
    QFETCH(QString, dataFolder);
    // None of these paths is made by the test, so the answer has to come from the text alone.
    QCOMPARE(korv::dataFolderOfMarkerFile(chosen), dataFolder);
}

void TestWindowsPlatform::settingsFolderGetsItsBackslash() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = QDir::toNativeSeparators(dir.path() + u"/Old"_s);
    // If the input already ended in a backslash, the comparison below would not show that one is
    // added.
    QVERIFY(!old.endsWith(u'\\'));
    const FakeRegistry noRegistry;
    korv::DiscoveryEnvironment env;
    env.registry = &noRegistry;
    // Nothing is made below this root, so no fixed folder can be found.
    env.fixedFolderRoot = QDir::toNativeSeparators(dir.path() + u"/root"_s);
    QCOMPARE(korv::discoverDataFolder(old, env), old + u'\\');
    // Found, not made: the folder the settings name is passed on as it is.
    QVERIFY(!QFileInfo::exists(dir.path() + u"/Old"_s));
}

// bible-import with a source folder, a file and a data folder whose names hold letters of
// several scripts, all given with backslashes: the bible lands where its name says.
void TestWindowsPlatform::nonAsciiFileNames() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.path() + u"/Bíblia Ελληνικά 中文"_s;
    copyFixture(u"unbound"_s, source);
    // The new name mixes Greek letters with ü, which no single Windows ANSI code page for Greek or
    // Western Europe holds together.
    QVERIFY(QFile::rename(source + u"/sample_utf8.txt"_s, source + u"/Ψαλμοί_ü_utf8.txt"_s));
    const QString data = makeDataFolder(dir.path() + u"/Дані"_s);
    const QString templ = makeTemplate(dir.path());

    QProcess process;
    // Runs the real program, so the names also pass through a Windows command line and not just
    // through function calls.
    process.start(QStringLiteral(KORV_BINARY_DIR "/bible-import.exe"),
                  {u"--format"_s, u"unbound"_s, u"--source"_s, QDir::toNativeSeparators(source),
                   u"--file"_s, u"Ψαλμοί_ü_utf8.txt"_s, u"--data-folder"_s,
                   QDir::toNativeSeparators(data), u"--template"_s,
                   QDir::toNativeSeparators(templ)});
    QVERIFY(process.waitForFinished(120000));
    // When the import fails, its error output becomes the test's message.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAllStandardError().constData());

    // The ending _utf8 of the source name is not part of the bible's name: Ψαλμοί_ü_utf8.txt
    // becomes Ψαλμοί_ü.mdb.
    const QString target = data + u"HolyBibles/Ψαλμοί_ü.mdb"_s;
    QVERIFY2(QFileInfo(target).isFile(),
             qPrintable(QDir(data + u"HolyBibles"_s).entryList().join(u", "_s)));
    // The file alone could be an empty database, so at least one verse must be read back from it.
    const QList<Row> verses = readRows(target, u"WHERE BOOK > 0"_s);
    QVERIFY(!verses.isEmpty());
}

// No test needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestWindowsPlatform)
#include "tst_WindowsPlatform.moc"
