#include "host/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

// The settings file's folder accepts a new file: the rewrite of a settings file writes a new
// file beside it and puts it in its place. Tried, not guessed from permission bits, which do
// not tell what Windows' access lists allow.
bool folderTakesNewFiles(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(u".bible-convertor-probe-XXXXXX"_s));
    return probe.open();
}

// A file marked read-only is left alone, as the settings writer does.
bool fileMayBeRewritten(const QString& path) {
    const QFileDevice::Permissions perms = QFileInfo(path).permissions();
    return (perms & QFileDevice::WriteUser) &&
           (perms & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

bool holdsZeroBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16: a zero code unit is what is not text
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                return true;
        }
        return false;
    }
    return bytes.contains('\0');
}

} // namespace

SettingsFileState inspectSettingsFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return SettingsFileState::Missing;
    if (info.isDir())
        return SettingsFileState::Folder;
    if (!info.isFile())
        return info.exists() ? SettingsFileState::NotAFile : SettingsFileState::Missing;
    if (info.size() > SettingsFileMaxSize)
        return SettingsFileState::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SettingsFileState::Unreadable;
    const QByteArray bytes = file.read(SettingsFileMaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return SettingsFileState::Unreadable;
    if (bytes.size() > SettingsFileMaxSize)
        return SettingsFileState::TooLarge;
    if (holdsZeroBytes(bytes))
        return SettingsFileState::NotText;
    return SettingsFileState::Usable;
}

QString userSettingsFolder() {
    const QString name = u"Korvanelle Bible Convertor"_s;
#ifdef Q_OS_WIN
    // The roaming application data of the user, where Windows programs keep their settings.
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/AppData/Roaming"_s;
#else
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + u"/.config"_s;
#endif
    return QDir::cleanPath(QDir(base).filePath(name));
}

SettingsLocation locateSettings(const QString& besideFile, const QString& userFile) {
    const SettingsFileState beside = inspectSettingsFile(besideFile);
    const bool besideWritable =
        (beside == SettingsFileState::Missing ||
         (beside == SettingsFileState::Usable && fileMayBeRewritten(besideFile))) &&
        folderTakesNewFiles(QFileInfo(besideFile).absolutePath());
    SettingsLocation location;
    location.writeTo = besideWritable ? besideFile : userFile;
    const QString& other = besideWritable ? userFile : besideFile;
    if (inspectSettingsFile(location.writeTo) == SettingsFileState::Usable)
        location.readFrom = location.writeTo;
    else if (inspectSettingsFile(other) == SettingsFileState::Usable)
        location.readFrom = other;
    else
        location.readFrom = location.writeTo;
    return location;
}

void prepareSettingsWrite(SettingsLocation& location) {
    const QString folder = QFileInfo(location.writeTo).absolutePath();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    if (location.readFrom != location.writeTo &&
        inspectSettingsFile(location.writeTo) == SettingsFileState::Missing &&
        inspectSettingsFile(location.readFrom) == SettingsFileState::Usable) {
        // A copy under a temporary name first, so that a half copy is never read.
        QTemporaryFile copy(location.writeTo + u".XXXXXX"_s);
        QFile source(location.readFrom);
        if (copy.open() && source.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = source.read(SettingsFileMaxSize + 1);
            if (copy.write(bytes) == bytes.size() && copy.flush() && copy.rename(location.writeTo))
                copy.setAutoRemove(false);
        }
    }
    location.readFrom = location.writeTo;
}

std::optional<SetAsideFile> setAsideUnusableSettings(const QString& path) {
    const SettingsFileState state = inspectSettingsFile(path);
    if (state == SettingsFileState::Missing || state == SettingsFileState::Usable)
        return std::nullopt;
    for (int n = 1; n <= 99; ++n) {
        const QString to = path + (n == 1 ? u".unusable"_s : u".unusable-%1"_s.arg(n));
        const QFileInfo target(to);
        if (target.exists() || target.isSymLink())
            continue;
        // Renamed as it is, a pipe or a folder too: never opened, never copied.
        if (!QDir().rename(path, to))
            return std::nullopt;
        return SetAsideFile{path, to, state};
    }
    return std::nullopt;
}

} // namespace korv
