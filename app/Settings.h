#pragma once
// The settings file beside the executable: the executable's path with ".INI", section
// "Settings", keys "Taal" (interface language) and "KorvanelleDataFolder" (the host data
// folder), plus the few addresses and database settings the program needs.

#include "target/TargetDatabase.h"

#include <QString>

namespace korv {

// The executable's path with its extension replaced by ".INI" (appended when it has none).
QString settingsFilePath(const QString& executablePath);

struct StoredSettings {
    QString uiLanguage = QStringLiteral("UK"); // "Taal"
    QString dataFolder;                        // "KorvanelleDataFolder"
};

StoredSettings readSettings(const QString& settingsFile);
void writeDataFolder(const QString& settingsFile, const QString& dataFolder); // throws
void writeUiLanguage(const QString& settingsFile, const QString& uiLanguage); // throws

// Settings with built-in defaults that the settings file may override.
QString unboundDownloadAddress(const QString& settingsFile);
QString xmlDownloadAddress(const QString& settingsFile);
QString bibleDbDownloadAddress(const QString& settingsFile);
QString hostWebAddress(const QString& settingsFile);
DatabaseSettings databaseSettings(const QString& settingsFile);

} // namespace korv
