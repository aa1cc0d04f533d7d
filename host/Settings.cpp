/*
 * Turns entries of an INI file into typed settings, and writes two of them back, through
 * short-lived PrivateProfile objects. Nothing is cached: the reading functions open the file again
 * on every call, so a changed file shows at the next call. Web addresses pass through isWebAddress
 * and the database driver is matched against known names, so a bad entry ends in a default instead
 * of an error. The two writers let PrivateProfile's error through to the caller.
 */
#include "host/Settings.h"

#include "host/PrivateProfile.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

const QString& settingsSection() {
    static const QString s = u"Settings"_s;
    return s;
}

// A web address from the settings file, or the default when it is missing or not http(s).
QString webAddressSetting(const QString& settingsFile, const QString& section, const QString& key,
                          const QString& fallback) {
    // The empty fallback fails isWebAddress, so a missing key and an unusable address both end in
    // the caller's fallback.
    const QString stored = PrivateProfile(settingsFile).readString(section, key, QString());
    return isWebAddress(stored) ? stored : fallback;
}

} // namespace

QString settingsFilePath(const QString& executablePath) {
    // Without a slash lastIndexOf gives -1, so the name starts at 0.
    qsizetype nameStart = executablePath.lastIndexOf(u'/') + 1;
#ifdef Q_OS_WIN
    nameStart = std::max(nameStart, executablePath.lastIndexOf(u'\\') + 1);
#endif
    // The search covers the whole path, so the dot may belong to a folder. In "/opt/app.d/tool"
    // the dot is at 8 and the name starts at 11, so ".INI" is appended: "/opt/app.d/tool.INI".
    const qsizetype dot = executablePath.lastIndexOf(u'.');
    // A dot that opens the file name (a hidden file) starts no extension.
    const qsizetype baseEnd = dot > nameStart ? dot : executablePath.size();
    return executablePath.first(baseEnd) + u".INI"_s;
}

StoredSettings readSettings(const QString& settingsFile) {
    const StoredSettings defaults;
    const QStringList values =
        PrivateProfile(settingsFile)
            .readStrings(settingsSection(), {u"Taal"_s, u"KorvanelleDataFolder"_s},
                         {defaults.uiLanguage, defaults.dataFolder});
    // readStrings returns one value per key in key order, even without a file, so both indexes
    // exist. The order must match the members of StoredSettings.
    return {values.at(0), values.at(1)};
}

void writeDataFolder(const QString& settingsFile, const QString& dataFolder) {
    PrivateProfile(settingsFile)
        .writeString(settingsSection(), u"KorvanelleDataFolder"_s, dataFolder);
}

void writeUiLanguage(const QString& settingsFile, const QString& uiLanguage) {
    PrivateProfile(settingsFile).writeString(settingsSection(), u"Taal"_s, uiLanguage);
}

QString defaultHostWebAddress() {
    return u"https://www.korvanelle.com"_s;
}

QString defaultOdbcConnectionPattern() {
    return u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1"_s;
}

QString downloadAddress(const QString& settingsFile, const QString& key,
                        const QString& defaultAddress) {
    return webAddressSetting(settingsFile, u"Downloads"_s, key, defaultAddress);
}

QString hostWebAddress(const QString& settingsFile) {
    return webAddressSetting(settingsFile, settingsSection(), u"HostWebAddress"_s,
                             defaultHostWebAddress());
}

DatabaseSettings databaseSettings(const QString& settingsFile) {
    // With no fallbacks given, a missing key reads as empty text.
    const QStringList values =
        PrivateProfile(settingsFile)
            .readStrings(u"Database"_s, {u"Driver"_s, u"ConnectionString"_s}, {});
    // Upper case lets "qodbc" in the file match too.
    const QString driver = values.at(0).trimmed().toUpper();
    DatabaseSettings settings;
    if (driver == DatabaseSettings::odbcDriver()) {
        settings.driver = driver;
        // A pattern without %1 has no place for the target path, so the default replaces it.
        settings.connectionPattern =
            values.at(1).contains("%1"_L1) ? values.at(1) : defaultOdbcConnectionPattern();
    } else if (driver == DatabaseSettings::sqliteDriver()) {
        // A ConnectionString in the file is ignored for this driver.
        settings.driver = driver;
    }
    // Any other driver name, a missing one or JET: the Jet file, the host's own format.
    return settings;
}

bool isWebAddress(const QString& address) {
    if (address.isEmpty())
        return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http"_L1 || scheme == "https"_L1) && !url.host().isEmpty();
}

} // namespace korv
