// The creation sequence: where the host installation is found, what is written to the settings
// file at start and at close, and what an error during start-up leaves behind.
#include "WindowFixture.h"

#include "WindowControls.h"
#include "host/PrivateProfile.h"
#include "host/Settings.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString noInstallationUk = u"No Korvanelle installation found on this PC"_s;

// Reads the file anew on each call, so it shows what is on disk and not what the window holds in
// memory. The default "<missing>" tells an absent key from one that is present but empty.
QString storedValue(const QString& settingsFile, const QString& key) {
    return korv::PrivateProfile(settingsFile).readString(u"Settings"_s, key, u"<missing>"_s);
}

// The files that mark an installation in the fixed folders, in the order in which the start looks
// for them. The markers column of the discovery table holds indexes into this list.
const QStringList fixedMarkers = {
    u"fixed/Korvinelle/Admin/Database/KorvinelleDb.mdb"_s,
    u"fixed/KorvinelleData/Admin/Database/KorvinelleDb.mdb"_s,
    u"fixed/Korvanelle/Admin/Database/KorvanelleDb.mdb"_s,
};

void makeFile(const QTemporaryDir& temp, const QString& relative) {
    QDir(temp.path()).mkpath(QFileInfo(relative).path());
    QFile file(temp.filePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Handles the raw bytes, past the settings parser, so a comparison also notices changes in line
// ends or order. A failed write ends the run, since nothing after it would mean anything; a file
// that cannot be read gives "<missing>", which can be compared like any other content.
struct SettingsBytes {
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

// Each test prepares the fixture's registry, files and answers first and then calls start, which
// runs the whole creation sequence at once. Anything set up after that call comes too late for the
// search. What the sequence did is then read from the window, from the recorded boxes and from the
// settings file on disk.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void discovery_data();
    void discovery();
    void settingsWrittenAtStartAndAtClose();
    void startFolderIsTheCurrentFolder();
    void registryValueOfWrongTypeEndsTheSequence();
    void unusableSettingsFileIsSetAside_data();
    void unusableSettingsFileIsSetAside();
    void settingsGoToTheUserFolderWhenTheProgramFolderTakesNoFiles_data();
    void settingsGoToTheUserFolderWhenTheProgramFolderTakesNoFiles();
    void settingsThatCannotBeSavedAreSaidOnce();
    void unusableSettingsFileGivesDefaults_data();
    void unusableSettingsFileGivesDefaults();
};

// The sources are tried in turn: registry, settings file, the three fixed folders, and last the
// file dialog. Each row gives several sources, or leaves them out, so that the expected folder
// shows which one won.
void StartUpTest::discovery_data() {
    QTest::addColumn<QString>("settingsFolder"); // relative; "" for none
    QTest::addColumn<int>("registryMode");
    QTest::addColumn<QString>("registryFolder"); // relative; "" for an empty value
    QTest::addColumn<QList<int>>("markers");     // which fixed markers exist (0, 1, 2)
    QTest::addColumn<QString>("dialogAnswer");   // relative; "" for a cancelled dialog
    QTest::addColumn<QString>("expected");       // relative data folder; "" for none found
    QTest::addColumn<bool>("dialogShown");

    // The modes travel through the table as int and are cast back in the test.
    const int noKey = int(FakeRegistry::Mode::NoKey);
    const int value = int(FakeRegistry::Mode::Value);
    QTest::newRow("registry over settings file")
        << u"old"_s << value << u"reg"_s << QList<int>{0} << QString() << u"reg"_s << false;
    QTest::newRow("settings file without registry key, separator appended")
        << u"old"_s << noKey << QString() << QList<int>{0} << QString() << u"old"_s << false;
    // An empty registry value is not the same as no key: it wipes the folder from the settings
    // file, so "old" is lost and the search goes on to the fixed folders, where marker 1 gives
    // KorvinelleData.
    QTest::newRow("empty registry value discards the settings folder")
        << u"old"_s << value << QString() << QList<int>{1} << QString() << u"fixed/KorvinelleData"_s
        << false;
    QTest::newRow("first fixed folder of three")
        << QString() << noKey << QString() << QList<int>{0, 1, 2} << QString()
        << u"fixed/Korvinelle"_s << false;
    QTest::newRow("second fixed folder before the third")
        << QString() << noKey << QString() << QList<int>{1, 2} << QString()
        << u"fixed/KorvinelleData"_s << false;
    QTest::newRow("only the third fixed folder") << QString() << noKey << QString() << QList<int>{2}
                                                 << QString() << u"fixed/Korvanelle"_s << false;
    // The chosen path contains Admin/Database twice. Cutting at the first one leaves apps/K;
    // cutting at the last would leave apps/K/Admin/Database/old.
    QTest::newRow("dialog path cut at the first Admin/Database")
        << QString() << noKey << QString() << QList<int>{}
        << u"apps/K/Admin/Database/old/Admin/Database/KorvinelleDb.mdb"_s << u"apps/K"_s << true;
    // The folder names are matched with their case, so this answer gives no data folder although
    // the dialog was not cancelled.
    QTest::newRow("dialog path in lower case is no installation")
        << QString() << noKey << QString() << QList<int>{}
        << u"apps/K/admin/database/KorvinelleDb.mdb"_s << QString() << true;
    QTest::newRow("dialog cancelled is no installation")
        << QString() << value << QString() << QList<int>{} << QString() << QString() << true;
}

void StartUpTest::discovery() {
    QFETCH(QString, settingsFolder);
    QFETCH(int, registryMode);
    QFETCH(QString, registryFolder);
    QFETCH(QList<int>, markers);
    QFETCH(QString, dialogAnswer);
    QFETCH(QString, expected);
    QFETCH(bool, dialogShown);

    WindowFixture world;
    QByteArray settings = "[Settings]\r\nTaal=UK\r\n";
    // The key is left out altogether when the row has no folder, which is the state of a settings
    // file that has not yet stored one.
    if (!settingsFolder.isEmpty())
        settings += "KorvanelleDataFolder=" + world.path(settingsFolder).toUtf8() + "\r\n";
    world.writeSettings(settings);
    world.registry.mode = FakeRegistry::Mode(registryMode);
    world.registry.value = registryFolder.isEmpty() ? QString() : world.path(registryFolder);
    for (int marker : markers)
        makeFile(world.temp, fixedMarkers.at(marker));
    // Without an answer set, the file dialog of the fixture behaves as cancelled.
    if (!dialogAnswer.isEmpty())
        world.modalUi.fileAnswer = world.path(dialogAnswer);

    auto window = world.start();

    // The dialog is the last resort, so it must not appear at all when one of the earlier sources
    // gave a folder.
    QCOMPARE(world.modalUi.fileRequests.size(), dialogShown ? 1 : 0);
    if (dialogShown) {
        QCOMPARE(world.modalUi.fileRequests.first().title,
                 u"Please find KorvinelleDb.mdb in the ..\\Admin\\Database folder"_s);
        QCOMPARE(world.modalUi.fileRequests.first().initialFolder,
                 world.folder(u"fixed/KorvinelleData"_s));
    }
    QCOMPARE(world.modalUi.errors, QStringList());

    // With nothing found the program is not to run: there is one message, the window stays hidden
    // and the settings file keeps its exact bytes.
    if (expected.isEmpty()) {
        QVERIFY(!window->shouldRun());
        QCOMPARE(world.modalUi.messages, QStringList{noInstallationUk});
        QCOMPARE(world.settingsContents(), settings); // nothing written
        QVERIFY(!window->isVisible());
        return;
    }
    // folder gives the path with a separator at its end, unlike path, which is why utils can be
    // appended directly below.
    const QString dataFolder = world.folder(expected);
    QVERIFY(window->shouldRun());
    QCOMPARE(world.modalUi.messages, QStringList());
    QCOMPARE(window->context().dataFolder, dataFolder);
    // Found, not made: utils is the default folder even before the folder browser makes it.
    QVERIFY(!QFileInfo::exists(dataFolder + u"utils"_s));
    QCOMPARE(WindowControls(*window).Edit1->text(), dataFolder + u"utils"_s);
    // The folder is written back in its completed form, with the separator, whichever source it
    // came from.
    QCOMPARE(storedValue(world.settingsPath(), u"KorvanelleDataFolder"_s), dataFolder);
}

void StartUpTest::settingsWrittenAtStartAndAtClose() {
    WindowFixture world;
    world.registry.mode = FakeRegistry::Mode::Value;
    world.registry.value = world.makeInstallation(u"host"_s);
    // Makes sure that the start below really meets a missing file; otherwise the checks for
    // default values would prove nothing.
    QVERIFY(!QFileInfo::exists(world.settingsPath()));

    auto window = world.start();
    QVERIFY(window->shouldRun());
    // A missing settings file: English.
    QCOMPARE(window->context().uiLanguage, u"UK"_s);
    QVERIFY(WindowControls(*window).UK->isChecked());
    QCOMPARE(storedValue(world.settingsPath(), u"KorvanelleDataFolder"_s), world.folder(u"host"_s));
    // The start stores only the data folder. The language in use is a default at this point and is
    // not yet in the file.
    QCOMPARE(storedValue(world.settingsPath(), u"Taal"_s), u"<missing>"_s);

    window->show();
    WindowControls(*window).DE1->trigger();
    // The menu changes only the value in memory; the file learns it at close.
    QCOMPARE(storedValue(world.settingsPath(), u"Taal"_s), u"<missing>"_s);
    // Closing is the moment the language is saved, so DE appears in the file only after this line.
    QVERIFY(window->close());
    QCOMPARE(storedValue(world.settingsPath(), u"Taal"_s), u"DE"_s);
    QCOMPARE(storedValue(world.settingsPath(), u"KorvanelleDataFolder"_s), world.folder(u"host"_s));
    QCOMPARE(world.modalUi.errors, QStringList());
}

void StartUpTest::startFolderIsTheCurrentFolder() {
    WindowFixture world;
    QDir(world.temp.path()).mkpath(u"elsewhere"_s);
    // The current folder belongs to the whole process and would carry over into the later tests,
    // so it is remembered here.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(world.temp.filePath(u"elsewhere"_s)));
    auto window = world.startInstalled();
    // Put back before the first check on the window, because a failing check leaves the function
    // at once and would skip this line.
    QDir::setCurrent(previous);

    QCOMPARE(window->context().startFolder,
             QDir::toNativeSeparators(world.temp.filePath(u"elsewhere"_s)));
    // The settings file is still the one beside the executable.
    QCOMPARE(window->context().settingsFile(), world.settingsPath());
    QVERIFY(QFileInfo::exists(world.settingsPath()));
    // Starting from another folder must not create a second settings file there.
    QVERIFY(!QFileInfo::exists(world.temp.filePath(u"elsewhere/bible-convertor.INI"_s)));
}

// The registry is read in the middle of the creation sequence. An error there stops the remaining
// steps but not the program, so the checks below split into what was done before it and what was
// left out.
void StartUpTest::registryValueOfWrongTypeEndsTheSequence() {
    WindowFixture world;
    const QString old = world.path(u"old"_s); // no trailing separator: completion never ran
    const QByteArray settings = "[Settings]\r\nKorvanelleDataFolder=" + old.toUtf8() + "\r\n";
    world.writeSettings(settings);
    world.registry.mode = FakeRegistry::Mode::WrongType;

    auto window = world.start();
    const WindowControls form(*window);

    QCOMPARE(world.modalUi.errors, QStringList{u"Invalid data type for 'root_directory'"_s});
    QCOMPARE(world.modalUi.messages, QStringList());
    QVERIFY(window->shouldRun()); // the window opens in the state reached
    // The value read from the settings file is still as written, without the separator that the
    // later step would have added.
    QCOMPARE(window->context().dataFolder, old);
    QVERIFY(!QFileInfo::exists(old));
    // Steps before discovery ran ...
    QCOMPARE(form.Button1->text(), u"&Next"_s);
    QVERIFY(window->bookNamesPage().bookNameEdit() != nullptr);
    QVERIFY(!form.PageControl1->isTabVisible(1));
    QVERIFY(!window->context().startFolder.isEmpty());
    // ... the later ones did not.
    QCOMPARE(form.Edit1->text(), u"Edit1"_s);
    QCOMPARE(form.ListBox3->count(), 0);
    QCOMPARE(world.settingsContents(), settings);
}

// A settings file that cannot be used is set aside with one note: the pages' texts are whole,
// page 1 lists its folder, the close writes a fresh file, and the next start says nothing.
void StartUpTest::unusableSettingsFileIsSetAside_data() {
    // The kind decides how the test spoils the file; the reason is the text expected inside the
    // message to the user.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << u"folder"_s << u"it is a folder"_s;
#ifndef Q_OS_WIN
    QTest::newRow("a pipe") << u"fifo"_s << u"it is not a plain file"_s;
#endif
    QTest::newRow("over 1 MiB") << u"large"_s << u"it is larger than 1 MiB"_s;
    QTest::newRow("binary") << u"binary"_s << u"it holds bytes that are not text"_s;
}

void StartUpTest::unusableSettingsFileIsSetAside() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    WindowFixture world;
    world.registry.mode = FakeRegistry::Mode::Value;
    world.registry.value = world.makeInstallation(u"host"_s);
    const QString utils = world.folder(u"host"_s) + u"utils"_s;
    // Gives page 1 something to list, so that a full list can show that the sequence ran to its
    // end.
    makeFile(world.temp, u"host/utils/book_names.txt"_s);
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(world.settingsPath()));
    } else if (kind == u"fifo") {
#ifndef Q_OS_WIN
        QCOMPARE(mkfifo(QFile::encodeName(world.settingsPath()).constData(), 0600), 0);
#endif
    } else if (kind == u"large") {
        // The text before the filling takes 21 bytes and the filling 1,048,576, so the file is 21
        // bytes larger than 1 MiB. It opens with a valid language, NL, which must be ignored all
        // the same.
        world.writeSettings("[Settings]\r\nTaal=NL\r\n" + QByteArray(1 << 20, ';'));
    } else {
        // The length is given because the data contains a zero byte, at which a constructor
        // without a length would stop. It counts 21 bytes of text, the three bytes after them and
        // the zero that ends the literal.
        world.writeSettings(QByteArray("[Settings]\r\nTaal=NL\r\n\x00\x01\x02", 25));
    }

    auto window = world.start();
    QVERIFY(window->shouldRun());
    QCOMPARE(world.modalUi.errors, QStringList());
    const QString setAside = world.settingsPath() + u".unusable"_s;
    QCOMPARE(world.modalUi.messages,
             QStringList{u"The settings file \"%1\" could not be used: %2. It has been renamed to "
                         "\"%3\", and the program starts with its default settings."_s.arg(
                             world.settingsPath(), reason, setAside)});
    // The unusable file is renamed and not deleted, so what it held is still there under the new
    // name.
    QVERIFY(QFileInfo::exists(setAside));
    QCOMPARE(window->context().uiLanguage, u"UK"_s);
    // the creation sequence ran to its end
    QCOMPARE(WindowControls(*window).Label8->text(), u"Available files in "_s + utils);
    QVERIFY(WindowControls(*window).ListBox3->count() > 0);
    // A fresh file has already taken the old name during the start, holding the data folder.
    QCOMPARE(storedValue(world.settingsPath(), u"KorvanelleDataFolder"_s), world.folder(u"host"_s));

    window->show();
    QVERIFY(window->close());
    QCOMPARE(world.modalUi.errors, QStringList());
    QCOMPARE(storedValue(world.settingsPath(), u"Taal"_s), u"UK"_s);
    // The first window is destroyed before the second start, as when the program is run again. The
    // recorded messages are cleared too, so that a repeated note would show.
    window.reset();
    world.modalUi.messages.clear();
    window = world.start();
    QCOMPARE(world.modalUi.messages, QStringList());
    QCOMPARE(world.modalUi.errors, QStringList());
}

// A program folder that takes no files (Program Files, a read-only share): the settings go to
// the user's settings folder, start from what the file beside the program says, and are read
// from there at the next start. No error box at start or close.
void StartUpTest::settingsGoToTheUserFolderWhenTheProgramFolderTakesNoFiles_data() {
    QTest::addColumn<bool>("readOnly"); // a read-only folder with a settings file, else none
    QTest::newRow("no such folder") << false;
    QTest::newRow("read-only, with a settings file") << true;
}

void StartUpTest::settingsGoToTheUserFolderWhenTheProgramFolderTakesNoFiles() {
    QFETCH(bool, readOnly);
    WindowFixture world;
    world.registry.mode = FakeRegistry::Mode::Value;
    world.registry.value = world.makeInstallation(u"host"_s);
    const QString beside = world.path(u"program/bible-convertor.INI"_s);
    // The program folder is set inside a folder that does not exist yet. The first row leaves it
    // so, which means no file can be made beside the program; the second row creates it read-only.
    world.programPath = world.path(u"program/bible-convertor"_s);
    if (readOnly) {
#ifdef Q_OS_WIN
        QSKIP("Windows ignores a folder's read-only mark; its access lists, which this test "
              "cannot set, refuse files");
#else
        if (geteuid() == 0)
            QSKIP("a read-only folder takes files from root all the same");
#endif
        QVERIFY(QDir().mkpath(world.path(u"program"_s)));
        // Written while the folder still takes files; the permissions are withdrawn only
        // afterwards. The Downloads section is there to see whether settings other than the
        // language are carried over as well.
        SettingsBytes::write(beside, "[Settings]\r\nTaal=DE\r\n[Downloads]\r\n"
                                     "Xml=https://example.org/xml\r\n");
        QVERIFY(
            QFile::setPermissions(world.path(u"program"_s), QFile::ReadOwner | QFile::ExeOwner));
    }
    // Gives the folder its write permission back however the test ends, including a failed check,
    // so that the temporary folder can be emptied. It is declared after the fixture and therefore
    // runs before the fixture is destroyed.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(world.path(u"program"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // In the row without a program folder this is "<missing>", so the comparison at the end then
    // checks that no file was created there.
    const QByteArray besideBefore = SettingsBytes::read(beside);

    auto window = world.start();
    QVERIFY(window->shouldRun());
    QCOMPARE(world.modalUi.errors, QStringList());
    QVERIFY2(world.modalUi.messages.isEmpty(), qPrintable(world.modalUi.messages.join(u'\n')));
    // The file used for writing is now the one in the user's folder, which is a different question
    // from where the program stands.
    QCOMPARE(window->context().settingsFileWritten(), world.userSettingsPath());
    // DE can only have come from the read-only file beside the program; without that file the
    // default is UK.
    QCOMPARE(window->context().uiLanguage, readOnly ? u"DE"_s : u"UK"_s);
    QCOMPARE(storedValue(world.userSettingsPath(), u"KorvanelleDataFolder"_s),
             world.folder(u"host"_s));
    if (readOnly) // what the file beside the program said is kept
        QCOMPARE(korv::PrivateProfile(world.userSettingsPath())
                     .readString(u"Downloads"_s, u"Xml"_s, QString()),
                 u"https://example.org/xml"_s);
    control<QAction>(*window, "NL1")->trigger();
    window->show();
    QVERIFY(window->close());
    QCOMPARE(world.modalUi.errors, QStringList());
    QCOMPARE(storedValue(world.userSettingsPath(), u"Taal"_s), u"NL"_s);
    // Neither the start nor the close touched the file beside the program, byte for byte.
    QCOMPARE(SettingsBytes::read(beside), besideBefore);

    // the next start reads the user's file: the language is kept
    window.reset();
    window = world.start();
    QCOMPARE(window->context().uiLanguage, u"NL"_s);
    QCOMPARE(world.modalUi.errors, QStringList());
    QVERIFY2(world.modalUi.messages.isEmpty(), qPrintable(world.modalUi.messages.join(u'\n')));
}

// Settings that can be written nowhere: said once at start, not again at close.
void StartUpTest::settingsThatCannotBeSavedAreSaidOnce() {
    WindowFixture world;
    world.registry.mode = FakeRegistry::Mode::Value;
    world.registry.value = world.makeInstallation(u"host"_s);
    world.programPath = world.path(u"program/bible-convertor"_s); // no such folder
    // A plain file now stands at the path of the user's settings folder, so that folder cannot be
    // made. With the program folder missing as well, both places for the settings are ruled out.
    SettingsBytes::write(world.userFolder(), "a file where the folder should be");
    auto window = world.start();
    QVERIFY(window->shouldRun());
    QCOMPARE(world.modalUi.errors, QStringList());
    QCOMPARE(world.modalUi.messages.size(), 1);
    QVERIFY2(world.modalUi.messages.first().startsWith(u"The settings cannot be saved. Unable "
                                                       "to write to "_s),
             qPrintable(world.modalUi.messages.first()));
    QVERIFY(world.modalUi.messages.first().endsWith(
        u"The program works all the same, but it will not remember the language and the data "
        "folder for the next start."_s));
    // The program stays usable: failing to save is told as a message, and the list on page 1 still
    // works.
    QVERIFY(WindowControls(*window).ListBox3->isEnabled());
    window->show();
    QVERIFY(window->close());
    QCOMPARE(world.modalUi.errors, QStringList());
    // The close tries to save again and fails again, but the count stays at one because the user
    // has already been told.
    QCOMPARE(world.modalUi.messages.size(), 1);
}

void StartUpTest::unusableSettingsFileGivesDefaults_data() {
    QTest::addColumn<QByteArray>("contents");
    // The length is passed along because the data begins with a zero byte and would otherwise be
    // taken as empty.
    QTest::newRow("binary bytes") << QByteArray("\x00\xff\xfe[Set\x00tings]\x01\x02=\x03", 16);
    QTest::newRow("not INI") << QByteArray("<xml>Taal=NL</xml>\nKorvanelleDataFolder");
    // Exactly 1,048,576 bytes in a single line, without a section or an equals sign. This is the
    // limit itself, where the "over 1 MiB" row of the earlier table lies just past it.
    QTest::newRow("very long line") << QByteArray(1 << 20, 'x');
}

void StartUpTest::unusableSettingsFileGivesDefaults() {
    QFETCH(QByteArray, contents);
    WindowFixture world;
    world.writeSettings(contents);
    world.registry.mode = FakeRegistry::Mode::NoKey;
    // With no registry key and no folder to be had from the settings, the search reaches the fixed
    // folders and finds this one.
    world.makeInstallation(u"fixed/Korvanelle"_s);

    auto window = world.start();
    QVERIFY(window->shouldRun());
    // The second row contains the words Taal=NL, but not as a key in a section, so the language
    // must remain the default.
    QCOMPARE(window->context().uiLanguage, u"UK"_s);
    QCOMPARE(window->context().dataFolder, world.folder(u"fixed/Korvanelle"_s));
    QCOMPARE(world.modalUi.errors, QStringList());
}

QTEST_MAIN(StartUpTest)
#include "tst_StartUp.moc"
