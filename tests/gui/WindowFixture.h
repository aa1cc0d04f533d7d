#pragma once
// One temporary world per test: an executable path whose settings file lies in a temporary
// folder, a fixed-folder root there, a fake registry and a fake user.

#include "tests/support/FakeModalUi.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/HostInstallation.h"

#include "app/BookNamesPage.h"
#include "app/ConfirmPage.h"
#include "app/FolderPage.h"
#include "app/MainWindow.h"
#include "app/RunPage.h"
#include "base/Errors.h"
#include "host/DataFolderDiscovery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class WindowFixture {
public:
    WindowFixture() {
        QDir(temp.path()).mkpath(QStringLiteral("bin"));
        QDir(temp.path()).mkpath(QStringLiteral("fixed"));
    }

    QTemporaryDir temp;
    FakeModalUi modalUi;
    FakeRegistry registry;

    // A path inside the temporary folder, in native spelling.
    QString path(const QString& relative = {}) const {
        return QDir::toNativeSeparators(relative.isEmpty() ? temp.path() : temp.filePath(relative));
    }
    QString folder(const QString& relative) const { return path(relative) + QDir::separator(); }
    QString executablePath() const { return path(QStringLiteral("bin/bible-convertor")); }
    QString settingsPath() const { return executablePath() + QStringLiteral(".INI"); }
    // The user's settings folder, for when the program's folder takes no files.
    QString userFolder() const { return path(QStringLiteral("user")); }
    QString userSettingsPath() const {
        return QDir(userFolder()).filePath(QStringLiteral("bible-convertor.INI"));
    }
    QString programPath = executablePath(); // where start() says the program is
    QString fixedRoot() const { return folder(QStringLiteral("fixed")); }

    // A host installation: the folder with Admin/Database/<markerName>.
    QString makeInstallation(const QString& relative,
                             const QString& markerName = QStringLiteral("KorvanelleDb.mdb")) const {
        korvtest::makeHostInstallation(temp.path(), relative, markerName,
                                       korvtest::InstallationFolders::MarkerOnly);
        return folder(relative);
    }

    void writeSettings(const QByteArray& contents) const {
        QFile file(settingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the settings file");
        file.write(contents);
    }
    QByteArray settingsContents() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<MainWindow> start() {
        WindowEnvironment environment;
        environment.modalUi = &modalUi;
        environment.executablePath = programPath;
        environment.userSettingsFolder = userFolder();
        environment.registry = &registry;
        environment.fixedFolderRoot = fixedRoot();
        return std::make_unique<MainWindow>(environment);
    }

    // A started window on an installation named by the registry, in the given language.
    std::unique_ptr<MainWindow> startInstalled(const QByteArray& language = "UK") {
        registry.mode = FakeRegistry::Mode::Value;
        registry.value = makeInstallation(QStringLiteral("host"));
        writeSettings("[Settings]\r\nTaal=" + language + "\r\n");
        return start();
    }
};

template <typename T> T* control(MainWindow& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no control %s", name);
    return found;
}
