// Finding the host installation's data folder: registry entry, settings file, fixed folders,
// file-open dialog; nothing made on the way, and the utils folder made only inside a data folder.

#include "base/Errors.h"
#include "host/DataFolderDiscovery.h"
#include "tests/support/FakeRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// The separator of the platform as a string: a slash on Linux, a backslash on Windows. Discovery
// returns native paths, so expected folders built by hand end with this rather than a fixed slash.
const QString sep = QDir::separator();

// "<root>/a/b" with the root put in and the native separator.
QString expand(const QString& pattern, const QString& root) {
    // An empty pattern is how a row says that a source names no folder or that no folder is
    // expected, and it comes out empty.
    if (pattern.isEmpty())
        return {};
    // The root may come with a closing separator, as in discovery(). It is cut because results are
    // compared as exact text: with root "/tmp/x/" the pattern "<root>/Old" must give "/tmp/x/Old",
    // not "/tmp/x//Old".
    QString r = QDir::fromNativeSeparators(root);
    if (r.endsWith(u'/'))
        r.chop(1);
    QString s = pattern;
    s.replace(u"<root>"_s, r);
    return QDir::toNativeSeparators(s);
}

// Makes an empty file together with its missing parent folders. An existing file is emptied, since
// WriteOnly truncates. Because parents are made, a path below a marker name turns that marker into
// a folder, which one discovery row relies on.
bool touch(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// Every entry below the folder, with its kind: what a look from outside would see.
QStringList snapshot(const QString& folder) {
    QStringList seen;
    // Hidden brings in dot files and System brings in pipes and other special files. Without them
    // something made by the discovery could stay out of the comparison.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The closing slash marks a folder, so a file replaced by a folder of the same name
        // changes the list. The utils test counts on this form when it expects "Data/utils/".
        seen << QDir(folder).relativeFilePath(info.filePath()) + (info.isDir() ? u"/"_s : u""_s);
    }
    // The iterator promises no order, so the list is sorted to let two snapshots be compared
    // directly.
    seen.sort();
    return seen;
}

// Makes a named pipe that only its owner can read and write. False on Windows, and also when the
// call fails, for instance because the name is taken; the caller then skips its row.
bool makeFifo(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}

} // namespace

// Runs the discovery against temporary folders, with a fake registry and a callback in place of
// the dialog, so no user input is needed. Tests that must show that nothing is created take a
// snapshot of the tree before the call and compare it afterwards. Slots ending in _data supply the
// rows for the slot of the same name. Only nativeRegistry() goes through the real settings
// storage, which initTestCase() has moved into configHome_.
class TestDataFolderDiscovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void discovery_data();
    void discovery();
    void dialogRequest();
    void markerPathCut_data();
    void markerPathCut();
    void wrongRegistryTypeIsRaised();
    void nothingIsMade_data();
    void nothingIsMade();
    void utilsOnlyInADataFolder_data();
    void utilsOnlyInADataFolder();
    void defaultRootIsTheHomeFolder();
    void nativeRegistry_data();
    void nativeRegistry();

private:
    // A member rather than a local, so that the folder outlives initTestCase() and is still there
    // when nativeRegistry() writes its settings file. It is removed together with the test object.
    QTemporaryDir configHome_;
};

// Qt Test calls this once before the other slots, and a failure here keeps them from running.
void TestDataFolderDiscovery::initTestCase() {
    // The native registry stand-in lives in the user's configuration folder: point it at a
    // folder of our own before anything reads it.
    QVERIFY(configHome_.isValid());
    // The variable holds bytes, so the path is encoded as a file name. nativeRegistry() decodes it
    // the same way when it checks that the setting still holds.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
}

// Each row sets up the sources and the folder they should lead to. Paths starting with "<root>"
// are filled in by discovery(), because the temporary folder is not known yet; those under "files"
// are relative to it.
void TestDataFolderDiscovery::discovery_data() {
    QTest::addColumn<QString>("fromSettings");
    QTest::addColumn<int>("registry"); // FakeRegistry::Mode
    QTest::addColumn<QString>("registryValue");
    QTest::addColumn<QStringList>("files");  // files to create under the root
    QTest::addColumn<bool>("dialogAnswers"); // false: cancelled
    QTest::addColumn<QString>("dialogPath");
    QTest::addColumn<bool>("dialogExpected");
    QTest::addColumn<QString>("expected");

    // Only these two registry states occur in the rows. A value of the wrong type raises an error
    // instead of giving a folder, so it has a test of its own.
    constexpr int absent = int(FakeRegistry::Mode::NoKey);
    constexpr int value = int(FakeRegistry::Mode::Value);
    const QString m1 = u"Korvinelle/Admin/Database/KorvinelleDb.mdb"_s;
    const QString m2 = u"KorvinelleData/Admin/Database/KorvinelleDb.mdb"_s;
    const QString m3 = u"Korvanelle/Admin/Database/KorvanelleDb.mdb"_s;

    // The marker of the first fixed folder exists as well, so this also shows that the registry
    // goes before the fixed folders. The folder it names does not exist and is still returned.
    QTest::newRow("registry over settings file")
        << u"<root>/Old"_s << value << u"<root>/FromRegistry/"_s << QStringList{m1} << false
        << QString() << false << u"<root>/FromRegistry/"_s;
    // With no registry key the settings folder is used, ahead of a fixed folder whose marker is
    // present.
    QTest::newRow("registry absent: settings folder gets its separator")
        << u"<root>/Old"_s << absent << QString() << QStringList{m1} << false << QString() << false
        << u"<root>/Old/"_s;
    QTest::newRow("settings folder already complete")
        << u"<root>/Old/"_s << absent << QString() << QStringList{} << false << QString() << false
        << u"<root>/Old/"_s;
    // The result is only the named path with its separator added. The snapshot check in
    // discovery() holds that no part of it appears on disk.
    QTest::newRow("folder need not exist: created with parents")
        << u"<root>/not/yet/there"_s << absent << QString() << QStringList{} << false << QString()
        << false << u"<root>/not/yet/there/"_s;
    QTest::newRow("registry value without separator")
        << QString() << value << u"<root>/Reg"_s << QStringList{} << false << QString() << false
        << u"<root>/Reg/"_s;
    // An empty value is not the same as an absent key: it replaces the settings folder with
    // nothing, so the search goes on to the fixed folders and finds the third.
    QTest::newRow("present registry key with empty value discards settings folder")
        << u"<root>/Old/"_s << value << QString() << QStringList{m3} << false << QString() << false
        << u"<root>/Korvanelle/"_s;
    // The settings folder is dropped as in the row before, but no marker exists here, so the
    // dialog is asked once and its cancelling leaves the result empty.
    QTest::newRow("empty registry value, nothing else: dialog cancelled")
        << u"<root>/Old/"_s << value << QString() << QStringList{} << false << QString() << true
        << QString();
    // The files are created in reverse order, so the result comes from the order of the search and
    // not from which marker was made first.
    QTest::newRow("fixed folder 1 first")
        << QString() << absent << QString() << QStringList{m3, m2, m1} << false << QString()
        << false << u"<root>/Korvinelle/"_s;
    QTest::newRow("fixed folder 2 before 3")
        << QString() << absent << QString() << QStringList{m3, m2} << false << QString() << false
        << u"<root>/KorvinelleData/"_s;
    QTest::newRow("fixed folder 3 alone") << QString() << absent << QString() << QStringList{m3}
                                          << false << QString() << false << u"<root>/Korvanelle/"_s;
    // Each folder holds the marker name of the other one. Neither pair counts, so the search falls
    // through to the dialog.
    QTest::newRow("marker names must match their folder")
        << QString() << absent << QString()
        << QStringList{u"Korvinelle/Admin/Database/KorvanelleDb.mdb"_s,
                       u"Korvanelle/Admin/Database/KorvinelleDb.mdb"_s}
        << false << QString() << true << QString();
    // Creating "inside" below the first marker path makes KorvinelleDb.mdb a folder. The search
    // must pass over it and go on to the third fixed folder.
    QTest::newRow("a marker that is a folder does not count")
        << QString() << absent << QString() << QStringList{m1 + u"/inside"_s, m3} << false
        << QString() << false << u"<root>/Korvanelle/"_s;
    // The chosen file is not created. The folder is cut out of the path as text, so its existence
    // plays no part.
    QTest::newRow("dialog: folder before Admin/Database")
        << QString() << absent << QString() << QStringList{} << true
        << u"<root>/Apps/Korvinelle/Admin/Database/KorvinelleDb.mdb"_s << true
        << u"<root>/Apps/Korvinelle/"_s;
    // The match minds upper and lower case, so this answer gives no folder even though a file was
    // chosen.
    QTest::newRow("dialog: admin/database in small letters")
        << QString() << absent << QString() << QStringList{} << true
        << u"<root>/Apps/Korvinelle/admin/database/KorvinelleDb.mdb"_s << true << QString();
    QTest::newRow("dialog: first of two occurrences")
        << QString() << absent << QString() << QStringList{} << true
        << u"<root>/A/Admin/Database/B/Admin/Database/KorvinelleDb.mdb"_s << true << u"<root>/A/"_s;
    QTest::newRow("dialog: no Admin/Database in the path")
        << QString() << absent << QString() << QStringList{} << true
        << u"<root>/Elsewhere/KorvinelleDb.mdb"_s << true << QString();
    QTest::newRow("dialog cancelled") << QString() << absent << QString() << QStringList{} << false
                                      << QString() << true << QString();
}

void TestDataFolderDiscovery::discovery() {
    QFETCH(QString, fromSettings);
    QFETCH(int, registry);
    QFETCH(QString, registryValue);
    QFETCH(QStringList, files);
    QFETCH(bool, dialogAnswers);
    QFETCH(QString, dialogPath);
    QFETCH(bool, dialogExpected);
    QFETCH(QString, expected);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The root is handed over with its closing separator; dialogRequest() does the same, while
    // other tests leave it off.
    const QString root = QDir::toNativeSeparators(home.path()) + sep;
    for (const QString& f : files)
        QVERIFY(touch(home.filePath(f)));

    FakeRegistry fake;
    fake.mode = FakeRegistry::Mode(registry);
    fake.value = expand(registryValue, root);
    int dialogs = 0;
    korv::DiscoveryEnvironment env;
    env.registry = &fake;
    env.fixedFolderRoot = root;
    // The callback counts its calls and holds references to locals of this test, so env must not
    // be used after the test returns.
    env.askForMarkerFile = [&](const korv::FileDialogRequest&) -> std::optional<QString> {
        ++dialogs;
        if (!dialogAnswers)
            return std::nullopt;
        return QDir::fromNativeSeparators(expand(dialogPath, root)); // as Qt hands it back
    };

    // Taken after the row's files are in place, so that only changes made by the discovery can
    // show up.
    const QStringList before = snapshot(home.path());
    const QString found = korv::discoverDataFolder(expand(fromSettings, root), env);
    QCOMPARE(found, expand(expected, root));
    // The registry is asked exactly once, also when the settings already name a folder, because
    // its answer takes precedence.
    QCOMPARE(fake.reads, 1);
    QCOMPARE(dialogs, dialogExpected ? 1 : 0);
    if (!found.isEmpty())
        QVERIFY(found.endsWith(sep));
    QCOMPARE(snapshot(home.path()), before); // found, not made: not even utils
}

void TestDataFolderDiscovery::dialogRequest() {
    QTemporaryDir home;
    const QString root = QDir::toNativeSeparators(home.path()) + sep;
    FakeRegistry fake;
    // Stays empty until the callback runs, so it tells a dialog that was never asked for from one
    // with wrong texts.
    std::optional<korv::FileDialogRequest> asked;
    korv::DiscoveryEnvironment env;
    env.registry = &fake;
    env.fixedFolderRoot = root;
    env.askForMarkerFile = [&](const korv::FileDialogRequest& request) {
        asked = request;
        return std::optional<QString>();
    };
    QCOMPARE(korv::discoverDataFolder(QString(), env), QString());
    QVERIFY(asked.has_value());
    // The title keeps its backslashes on every platform; it is text for the user and not a path.
    QCOMPARE(asked->title, u"Please find KorvinelleDb.mdb in the ..\\Admin\\Database folder"_s);
    // both names of the marker file the fixed folders look for
    QCOMPARE(asked->filter, u"KorvanelleDatabase file (KorvinelleDb.mdb KorvanelleDb.mdb)"_s);
    // The dialog starts in the second fixed folder, although nothing has been created under the
    // root.
    QCOMPARE(asked->initialFolder, root + u"KorvinelleData"_s + sep);

    // Without a dialog the search simply ends empty.
    env.askForMarkerFile = {};
    QCOMPARE(korv::discoverDataFolder(QString(), env), QString());
}

// These paths are cut purely as text and need not exist. The separator before Admin stays as the
// end of the result: "/a/Admin/Database/x.mdb" gives "/a/". A path without a match gives an empty
// string.
void TestDataFolderDiscovery::markerPathCut_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << u"/media/usb/Korv/Admin/Database/KorvinelleDb.mdb"_s
                           << u"/media/usb/Korv/"_s;
    // Nothing but the leading separator stands before Admin, so the result is the root itself and
    // not an empty string, which would mean no match.
    QTest::newRow("at the root") << u"/Admin/Database/KorvinelleDb.mdb"_s << u"/"_s;
    QTest::newRow("case differs") << u"/media/Korv/Admin/database/KorvinelleDb.mdb"_s << QString();
    // Admin must begin a path component. The text "Admin/Database" does occur here, but as the
    // tail of "KorvAdmin/Database".
    QTest::newRow("no separator before Admin") << u"/media/KorvAdmin/Database/x.mdb"_s << QString();
    QTest::newRow("two occurrences") << u"/a/Admin/Database/b/Admin/Database/x.mdb"_s << u"/a/"_s;
    QTest::newRow("empty") << QString() << QString();
#ifdef Q_OS_WIN
    QTest::newRow("Windows path") << u"D:\\Apps\\Korvinelle\\Admin\\Database\\KorvinelleDb.mdb"_s
                                  << u"D:\\Apps\\Korvinelle\\"_s;
    QTest::newRow("Windows path with slashes")
        << u"D:/Apps/Korvinelle/Admin/Database/KorvinelleDb.mdb"_s << u"D:\\Apps\\Korvinelle\\"_s;
#else
    // Outside Windows a backslash is an ordinary character in a file name, so this whole text is
    // one name with no folder to cut.
    QTest::newRow("backslashes are no separators here")
        << u"D:\\Apps\\Korvinelle\\Admin\\Database\\KorvinelleDb.mdb"_s << QString();
#endif
}

void TestDataFolderDiscovery::markerPathCut() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    // On Windows the folder comes back with backslashes, however the path was written.
    QCOMPARE(korv::dataFolderOfMarkerFile(path), QDir::toNativeSeparators(folder));
}

// A registry value of the wrong type ends the search with an error instead of falling back to
// another source.
void TestDataFolderDiscovery::wrongRegistryTypeIsRaised() {
    FakeRegistry fake;
    fake.mode = FakeRegistry::Mode::WrongType;
    int dialogs = 0;
    korv::DiscoveryEnvironment env;
    env.registry = &fake;
    env.askForMarkerFile = [&](const korv::FileDialogRequest&) {
        ++dialogs;
        return std::optional<QString>();
    };
    QTemporaryDir home;
    env.fixedFolderRoot = home.path();
    try {
        // A settings folder is given on purpose: it must not hide the registry error.
        korv::discoverDataFolder(home.filePath(u"Old"_s), env);
        QFAIL("the wrong type must be raised");
    } catch (const korv::Error& e) {
        QCOMPARE(e.kind(), korv::ErrorKind::InvalidDataType);
        QCOMPARE(e.message(), u"Invalid data type for 'root_directory'"_s);
    }
    // The error has to come before the dialog is reached, and the untouched temporary folder shows
    // that nothing was created on the way.
    QCOMPARE(dialogs, 0);
    QCOMPARE(snapshot(home.path()), QStringList());
}

// Each way a folder reaches the discovery, naming something that is no data folder: the
// folder is passed on as named, and nothing appears anywhere (the tree outside is unchanged).
void TestDataFolderDiscovery::nothingIsMade_data() {
    QTest::addColumn<QString>("via");  // settings, registry, dialog
    QTest::addColumn<QString>("what"); // missing, file, fifo, climbs
    // Three sources times four targets give twelve rows, with names such as "registry: fifo".
    for (const char* via : {"settings", "registry", "dialog"}) {
        for (const char* what : {"missing", "file", "fifo", "climbs"})
            QTest::addRow("%s: %s", via, what)
                << QString::fromLatin1(via) << QString::fromLatin1(what);
    }
}

void TestDataFolderDiscovery::nothingIsMade() {
    QFETCH(QString, via);
    QFETCH(QString, what);
    QTemporaryDir home;
    // Both levels must exist, so that the "climbs" path below goes through real folders before it
    // leaves them with "..".
    QVERIFY(QDir(home.path()).mkpath(u"inside/deeper"_s));
    const QString outside = home.filePath(u"outside"_s);
    QVERIFY(QDir().mkpath(outside));
    QString named; // the data folder as the source names it
    if (what == u"missing"_s) {
        // Two levels are missing, so creating just the parent would already change the snapshot.
        named = outside + u"/missing/deep"_s;
    } else if (what == u"file"_s) {
        QVERIFY(touch(outside + u"/a file"_s));
        named = outside + u"/a file"_s;
    } else if (what == u"fifo"_s) {
        // A platform without named pipes skips the row instead of failing it.
        if (!makeFifo(outside + u"/a pipe"_s))
            QSKIP("no named pipes here");
        named = outside + u"/a pipe"_s;
    } else {
        // This leads to "outside/missing" after two steps up. The test expects the ".." parts back
        // unresolved, since the folder is passed on as named.
        named = home.filePath(u"inside/deeper/../../outside/missing"_s);
    }
    const QStringList before = snapshot(home.path());

    FakeRegistry fake;
    korv::DiscoveryEnvironment env;
    env.registry = &fake;
    // This root is never created, so no fixed folder can match and stand in for the source under
    // test.
    env.fixedFolderRoot = home.filePath(u"fixed"_s);
    QString fromSettings;
    if (via == u"settings"_s) {
        fromSettings = QDir::toNativeSeparators(named);
    } else if (via == u"registry"_s) {
        fake.mode = FakeRegistry::Mode::Value;
        fake.value = QDir::toNativeSeparators(named);
    } else {
        // For the file and the pipe this answer names something below an entry that can hold
        // nothing. The cut still yields the named path, as it works on the text alone.
        env.askForMarkerFile = [&](const korv::FileDialogRequest&) -> std::optional<QString> {
            return named + u"/Admin/Database/KorvinelleDb.mdb"_s;
        };
    }
    const QString found = korv::discoverDataFolder(fromSettings, env);
    // The name comes back with one separator added and nothing else changed, so a file "a file" is
    // returned as "a file/" on Linux.
    QCOMPARE(found, QDir::toNativeSeparators(named) + sep);
    QCOMPARE(snapshot(home.path()), before);
    QVERIFY(!korv::looksLikeDataFolder(found));
    // Being returned by the discovery does not make a folder fit for utils. The second snapshot
    // shows that the refusal leaves nothing behind either.
    QVERIFY(!korv::makeUtilsFolder(found)); // nor when the folder browser asks for utils
    QCOMPARE(snapshot(home.path()), before);
}

// utils is made, on its own, only in a folder holding Admin/Database or HolyBibles.
void TestDataFolderDiscovery::utilsOnlyInADataFolder_data() {
    QTest::addColumn<QStringList>("folders"); // made under the data folder first
    QTest::addColumn<QString>("blocker");     // a file made there first
    QTest::addColumn<bool>("made");
    QTest::newRow("Admin/Database") << QStringList{u"Data/Admin/Database"_s} << QString() << true;
    QTest::newRow("HolyBibles") << QStringList{u"Data/HolyBibles"_s} << QString() << true;
    // A utils folder that already exists counts as success, so the result means that the folder is
    // there, not that this call made it.
    QTest::newRow("utils is there")
        << QStringList{u"Data/HolyBibles"_s, u"Data/utils"_s} << QString() << true;
    QTest::newRow("only Admin") << QStringList{u"Data/Admin"_s} << QString() << false;
    QTest::newRow("empty folder") << QStringList{u"Data"_s} << QString() << false;
    QTest::newRow("missing folder") << QStringList() << QString() << false;
    QTest::newRow("HolyBibles is a file")
        << QStringList{u"Data"_s} << u"Data/HolyBibles"_s << false;
    // The data folder qualifies, but a file occupies the name utils. The call reports false and
    // the file stays in place.
    QTest::newRow("utils is a file")
        << QStringList{u"Data/HolyBibles"_s} << u"Data/utils"_s << false;
}

void TestDataFolderDiscovery::utilsOnlyInADataFolder() {
    QFETCH(QStringList, folders);
    QFETCH(QString, blocker);
    QFETCH(bool, made);
    QTemporaryDir home;
    for (const QString& folder : folders)
        QVERIFY(QDir(home.path()).mkpath(folder));
    if (!blocker.isEmpty())
        QVERIFY(touch(home.filePath(blocker)));
    QStringList expected = snapshot(home.path());
    // The expected tree is the one before the call plus utils. Where utils was already there it
    // must not be added again, or the list would hold it twice.
    if (made && !expected.contains(u"Data/utils/"_s)) {
        expected << u"Data/utils/"_s;
        // snapshot() returns a sorted list, so the added entry has to be put in its sorted place
        // before comparing.
        expected.sort();
    }
    const QString dataFolder = QDir::toNativeSeparators(home.filePath(u"Data"_s)) + sep;
    QCOMPARE(korv::makeUtilsFolder(dataFolder), made);
    QCOMPARE(snapshot(home.path()), expected);
}

void TestDataFolderDiscovery::defaultRootIsTheHomeFolder() {
#ifdef Q_OS_WIN
    QCOMPARE(korv::defaultFixedFolderRoot(), u"C:\\"_s);
    QCOMPARE(korv::fixedFolders(korv::defaultFixedFolderRoot()).at(0).markerFile,
             u"C:\\Korvinelle\\Admin\\Database\\KorvinelleDb.mdb"_s);
#else
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    // A home folder of "/" already ends with the separator and must not get a second one.
    QCOMPARE(korv::defaultFixedFolderRoot(), home.endsWith(sep) ? home : home + sep);
#endif
    // The root is given without its closing separator here, and the paths must still come out as
    // "/r/Korvinelle/" and so on. The order of the three entries is also the order in which
    // discovery() expects them to be tried.
    const QList<korv::FixedFolder> fixed = korv::fixedFolders(u"/r"_s);
    QCOMPARE(fixed.size(), 3);
    const QString r = QDir::toNativeSeparators(u"/r/"_s);
    QCOMPARE(fixed.at(0).markerFile,
             QDir::toNativeSeparators(u"/r/Korvinelle/Admin/Database/KorvinelleDb.mdb"_s));
    QCOMPARE(fixed.at(0).dataFolder, r + u"Korvinelle"_s + sep);
    QCOMPARE(fixed.at(1).markerFile,
             QDir::toNativeSeparators(u"/r/KorvinelleData/Admin/Database/KorvinelleDb.mdb"_s));
    QCOMPARE(fixed.at(1).dataFolder, r + u"KorvinelleData"_s + sep);
    QCOMPARE(fixed.at(2).markerFile,
             QDir::toNativeSeparators(u"/r/Korvanelle/Admin/Database/KorvanelleDb.mdb"_s));
    QCOMPARE(fixed.at(2).dataFolder, r + u"Korvanelle"_s + sep);
}

// "opens" says whether an answer is expected at all, even an empty one, and "wrongType" whether
// reading must raise an error.
void TestDataFolderDiscovery::nativeRegistry_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("wrongType");
    QTest::newRow("no entry") << u"none"_s << false << QString() << false;
    QTest::newRow("folder with backslashes") << u"text"_s << true << u"C:\\Korvinelle\\"_s << false;
    QTest::newRow("folder") << u"text"_s << true << u"/home/anne/Korvanelle/"_s << false;
    QTest::newRow("empty value") << u"text"_s << true << QString() << false;
    // The settings file exists but lacks root_directory. This reads as an empty value and not as
    // an absent entry, a difference that decides whether the discovery keeps the settings folder.
    QTest::newRow("value missing") << u"other key"_s << true << QString() << false;
    QTest::newRow("a list") << u"list"_s << true << QString() << true;
}

void TestDataFolderDiscovery::nativeRegistry() {
#ifdef Q_OS_WIN
    QSKIP("the Windows registry is read as it stands; not written by tests");
#else
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QFETCH(QString, value);
    QFETCH(bool, wrongType);
    // If the variable no longer points to the temporary folder, the test stops here, before it
    // opens any settings.
    QVERIFY(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) == configHome_.path());

    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"Korvanelle"_s,
                           u"config"_s);
        // Checked before clear(), because a file outside the temporary folder would be the user's
        // own configuration and would lose its contents.
        QVERIFY(settings.fileName().startsWith(configHome_.path()));
        // The rows share one settings file, so entries left by an earlier row have to go first.
        settings.clear();
        if (kind == u"text"_s)
            settings.setValue(u"root_directory"_s, value);
        else if (kind == u"other key"_s)
            settings.setValue(u"version"_s, 7);
        else if (kind == u"list"_s)
            settings.setValue(u"root_directory"_s, QStringList{u"/a"_s, u"/b"_s});
        // Writes the changes out now. The file can then be checked, and after removal the closing
        // settings object has nothing pending that would bring it back.
        settings.sync();
        if (kind == u"none"_s)
            QFile::remove(settings.fileName());
        QCOMPARE(QFileInfo::exists(settings.fileName()), kind != u"none"_s);
    }

    const korv::NativeHostRegistry registry;
    try {
        const std::optional<QString> read = registry.rootDirectory();
        // Reached only when nothing was raised, so the list row fails here if its value is
        // accepted.
        QVERIFY(!wrongType);
        QCOMPARE(read.has_value(), opens);
        if (read)
            QCOMPARE(*read, value);
    } catch (const korv::Error& e) {
        // An error in a row that expects none fails with the error's own message.
        QVERIFY2(wrongType, qPrintable(e.message()));
        QCOMPARE(e.kind(), korv::ErrorKind::InvalidDataType);
        QCOMPARE(e.message(), u"Invalid data type for 'root_directory'"_s);
    }
#endif
}

// Runs with a core application and no GUI, which is enough because the dialog is only a callback
// here. The tests therefore need no display.
QTEST_GUILESS_MAIN(TestDataFolderDiscovery)
#include "tst_DataFolderDiscovery.moc"
