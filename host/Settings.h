#pragma once
// The settings file beside the executable: the executable's path with ".INI", section
// "Settings", keys "Taal" (interface language) and "KorvanelleDataFolder" (the host data
// folder), plus the few addresses and database settings the program needs. Those have
// built-in defaults; the settings file may override them:
//
//     [Settings]   HostWebAddress=
//     [Downloads]  Unbound=  Xml=  BibleDatabase=
//     [Database]   Driver=QSQLITE|QODBC  ConnectionString=<pattern with %1 for the target path>
//
// Only http and https addresses are taken from the file; any other value gives the default.

#include "base/DatabaseSettings.h"

#include <QString>

namespace korv {

// The executable's path with its extension replaced by ".INI" (appended when it has none).
QString settingsFilePath(const QString& executablePath);

struct StoredSettings {
    QString uiLanguage = QStringLiteral("UK"); // "Taal"
    QString dataFolder;                        // "KorvanelleDataFolder"
};

// Both keys with one reading of the file. Never throws: a missing or unusable file gives the
// defaults.
StoredSettings readSettings(const QString& settingsFile);
// Both throw Error(File, "Unable to write to <path>").
void writeDataFolder(const QString& settingsFile, const QString& dataFolder);
void writeUiLanguage(const QString& settingsFile, const QString& uiLanguage);

// Settings with built-in defaults that the settings file may override. Never throw.
QString unboundDownloadAddress(const QString& settingsFile);
QString xmlDownloadAddress(const QString& settingsFile);
QString bibleDbDownloadAddress(const QString& settingsFile);
QString hostWebAddress(const QString& settingsFile);
DatabaseSettings databaseSettings(const QString& settingsFile);

// The built-in defaults.
QString defaultUnboundDownloadAddress();
QString defaultXmlDownloadAddress();
QString defaultBibleDbDownloadAddress();
QString defaultHostWebAddress();
// The ODBC connection pattern used when the driver is QODBC and no pattern is given.
QString defaultOdbcConnectionPattern();

// True for an absolute http or https address with a host.
bool isWebAddress(const QString& address);

} // namespace korv
