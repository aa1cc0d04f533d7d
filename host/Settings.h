#pragma once
// The settings file beside the executable: the executable's path with ".INI", section
// "Settings", keys "Taal" (interface language) and "KorvanelleDataFolder" (the host data
// folder), plus the few addresses and database settings the program needs. Those have
// built-in defaults; the settings file may override them:
//
//     [Settings]   HostWebAddress=
//     [Downloads]  Unbound=  Xml=  BibleDatabase=  (one key a format: its descriptor names it)
//     [Database]   Driver=JET|QSQLITE|QODBC  ConnectionString=<pattern with %1 for the target path>
//
// Driver JET (the default) writes the Jet file the host opens, by our own code; QSQLITE an
// SQLite file; QODBC goes through an ODBC driver with the connection string given.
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
// The download page of a format: key in section [Downloads], else the format's own address.
QString downloadAddress(const QString& settingsFile, const QString& key,
                        const QString& defaultAddress);
QString hostWebAddress(const QString& settingsFile);
DatabaseSettings databaseSettings(const QString& settingsFile);

// The built-in defaults.
QString defaultHostWebAddress();
// The ODBC connection pattern used when the driver is QODBC and no pattern is given.
QString defaultOdbcConnectionPattern();

// True for an absolute http or https address with a host.
bool isWebAddress(const QString& address);

} // namespace korv
