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
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString noInstallationUk = u"No Korvanelle installation found on this PC"_s;

QString storedValue(const QString& settingsFile, const QString& key) {
    return korv::PrivateProfile(settingsFile).readString(u"Settings"_s, key, u"<missing>"_s);
}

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

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void discovery_data();
    void discovery();
    void settingsWrittenAtStartAndAtClose();
    void startFolderIsTheCurrentFolder();
    void registryValueOfWrongTypeEndsTheSequence();
    void settingsFileThatCannotBeWritten();
    void unusableSettingsFileGivesDefaults_data();
    void unusableSettingsFileGivesDefaults();
};

void StartUpTest::discovery_data() {
    QTest::addColumn<QString>("settingsFolder"); // relative; "" for none
    QTest::addColumn<int>("registryMode");
    QTest::addColumn<QString>("registryFolder"); // relative; "" for an empty value
    QTest::addColumn<QList<int>>("markers");     // which fixed markers exist (0, 1, 2)
    QTest::addColumn<QString>("dialogAnswer");   // relative; "" for a cancelled dialog
    QTest::addColumn<QString>("expected");       // relative data folder; "" for none found
    QTest::addColumn<bool>("dialogShown");

    const int noKey = int(FakeRegistry::Mode::NoKey);
    const int value = int(FakeRegistry::Mode::Value);
    QTest::newRow("registry over settings file")
        << u"old"_s << value << u"reg"_s << QList<int>{0} << QString() << u"reg"_s << false;
    QTest::newRow("settings file without registry key, separator appended")
        << u"old"_s << noKey << QString() << QList<int>{0} << QString() << u"old"_s << false;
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
    QTest::newRow("dialog path cut at the first Admin/Database")
        << QString() << noKey << QString() << QList<int>{}
        << u"apps/K/Admin/Database/old/Admin/Database/KorvinelleDb.mdb"_s << u"apps/K"_s << true;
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
    if (!settingsFolder.isEmpty())
        settings += "KorvanelleDataFolder=" + world.path(settingsFolder).toUtf8() + "\r\n";
    world.writeSettings(settings);
    world.registry.mode = FakeRegistry::Mode(registryMode);
    world.registry.value = registryFolder.isEmpty() ? QString() : world.path(registryFolder);
    for (int marker : markers)
        makeFile(world.temp, fixedMarkers.at(marker));
    if (!dialogAnswer.isEmpty())
        world.modalUi.fileAnswer = world.path(dialogAnswer);

    auto window = world.start();

    QCOMPARE(world.modalUi.fileRequests.size(), dialogShown ? 1 : 0);
    if (dialogShown) {
        QCOMPARE(world.modalUi.fileRequests.first().title,
                 u"Please find KorvinelleDb.mdb in the ..\\Admin\\Database folder"_s);
        QCOMPARE(world.modalUi.fileRequests.first().initialFolder,
                 world.folder(u"fixed/KorvinelleData"_s));
    }
    QCOMPARE(world.modalUi.errors, QStringList());

    if (expected.isEmpty()) {
        QVERIFY(!window->shouldRun());
        QCOMPARE(world.modalUi.messages, QStringList{noInstallationUk});
        QCOMPARE(world.settingsContents(), settings); // nothing written
        QVERIFY(!window->isVisible());
        return;
    }
    const QString dataFolder = world.folder(expected);
    QVERIFY(window->shouldRun());
    QCOMPARE(world.modalUi.messages, QStringList());
    QCOMPARE(window->context().dataFolder, dataFolder);
    QVERIFY(QFileInfo(dataFolder + u"utils"_s).isDir());
    QCOMPARE(WindowControls(*window).Edit1->text(), dataFolder + u"utils"_s);
    QCOMPARE(storedValue(world.settingsPath(), u"KorvanelleDataFolder"_s), dataFolder);
}

void StartUpTest::settingsWrittenAtStartAndAtClose() {
    WindowFixture world;
    world.registry.mode = FakeRegistry::Mode::Value;
    world.registry.value = world.makeInstallation(u"host"_s);
    QVERIFY(!QFileInfo::exists(world.settingsPath()));

    auto window = world.start();
    QVERIFY(window->shouldRun());
    // A missing settings file: English.
    QCOMPARE(window->context().uiLanguage, u"UK"_s);
    QVERIFY(WindowControls(*window).UK->isChecked());
    QCOMPARE(storedValue(world.settingsPath(), u"KorvanelleDataFolder"_s), world.folder(u"host"_s));
    QCOMPARE(storedValue(world.settingsPath(), u"Taal"_s), u"<missing>"_s);

    window->show();
    WindowControls(*window).DE1->trigger();
    // The menu changes only the value in memory; the file learns it at close.
    QCOMPARE(storedValue(world.settingsPath(), u"Taal"_s), u"<missing>"_s);
    QVERIFY(window->close());
    QCOMPARE(storedValue(world.settingsPath(), u"Taal"_s), u"DE"_s);
    QCOMPARE(storedValue(world.settingsPath(), u"KorvanelleDataFolder"_s), world.folder(u"host"_s));
    QCOMPARE(world.modalUi.errors, QStringList());
}

void StartUpTest::startFolderIsTheCurrentFolder() {
    WindowFixture world;
    QDir(world.temp.path()).mkpath(u"elsewhere"_s);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(world.temp.filePath(u"elsewhere"_s)));
    auto window = world.startInstalled();
    QDir::setCurrent(previous);

    QCOMPARE(window->context().startFolder,
             QDir::toNativeSeparators(world.temp.filePath(u"elsewhere"_s)));
    // The settings file is still the one beside the executable.
    QCOMPARE(window->context().settingsFile(), world.settingsPath());
    QVERIFY(QFileInfo::exists(world.settingsPath()));
    QVERIFY(!QFileInfo::exists(world.temp.filePath(u"elsewhere/bible-convertor.INI"_s)));
}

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

void StartUpTest::settingsFileThatCannotBeWritten() {
    WindowFixture world;
    world.registry.mode = FakeRegistry::Mode::Value;
    world.registry.value = world.makeInstallation(u"host"_s);
    const QString utils = world.folder(u"host"_s) + u"utils"_s;
    makeFile(world.temp, u"host/utils/book_names.txt"_s);
    // A folder in the settings file's place: it reads as missing and cannot be written.
    QVERIFY(QDir().mkpath(world.settingsPath()));

    auto window = world.start();
    QVERIFY(window->shouldRun());
    QCOMPARE(world.modalUi.errors.size(), 1);
    QVERIFY2(world.modalUi.errors.first().startsWith(u"Unable to write to "_s),
             qPrintable(world.modalUi.errors.first()));
    QVERIFY(world.modalUi.errors.first().contains(world.settingsPath()));
    QCOMPARE(WindowControls(*window).Edit1->text(), utils); // step 11 ran
    QCOMPARE(WindowControls(*window).ListBox3->count(), 0); // step 13 did not

    // At close the error names the file again, and the window closes all the same.
    window->show();
    QVERIFY(window->close());
    QCOMPARE(world.modalUi.errors.size(), 2);
    QVERIFY(world.modalUi.errors.last().contains(world.settingsPath()));
    QVERIFY(!window->isVisible());
}

void StartUpTest::unusableSettingsFileGivesDefaults_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("binary bytes") << QByteArray("\x00\xff\xfe[Set\x00tings]\x01\x02=\x03", 16);
    QTest::newRow("not INI") << QByteArray("<xml>Taal=NL</xml>\nKorvanelleDataFolder");
    QTest::newRow("very long line") << QByteArray(1 << 20, 'x');
}

void StartUpTest::unusableSettingsFileGivesDefaults() {
    QFETCH(QByteArray, contents);
    WindowFixture world;
    world.writeSettings(contents);
    world.registry.mode = FakeRegistry::Mode::NoKey;
    world.makeInstallation(u"fixed/Korvanelle"_s);

    auto window = world.start();
    QVERIFY(window->shouldRun());
    QCOMPARE(window->context().uiLanguage, u"UK"_s);
    QCOMPARE(window->context().dataFolder, world.folder(u"fixed/Korvanelle"_s));
    QCOMPARE(world.modalUi.errors, QStringList());
}

QTEST_MAIN(StartUpTest)
#include "tst_StartUp.moc"
