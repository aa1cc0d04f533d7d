/*
 * Finds the data folder of the host program and answers simple questions about a folder found. The
 * sources are tried in order: the per-user configuration entry, which overrides the caller's
 * setting when it opens, then the fixed install folders, then a file dialog. The search itself
 * changes nothing on disk; makeUtilsFolder is the separate step that does. Paths are built with
 * native separators and turned back to "/" where Qt's file classes look them up.
 */
#include "host/DataFolderDiscovery.h"

#include "base/Errors.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>
#else
#include <QSettings>
#endif

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

const QString& rootDirectoryValueName() {
    static const QString s = u"root_directory"_s;
    return s;
}

[[noreturn]] void throwInvalidDataType() {
    throw Error(ErrorKind::InvalidDataType,
                ErrorText("InvalidDataType", {rootDirectoryValueName()}));
}

// An empty folder would become a lone separator, the root on Unix, so callers must deal with empty
// before they come here.
QString withTrailingSeparator(QString folder) {
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

// folder (ending in a separator) + the parts joined with the native separator.
QString nativeJoin(const QString& folder, const QStringList& parts) {
    return folder + parts.join(QDir::separator());
}

} // namespace

#ifdef Q_OS_WIN

// Gives three outcomes: nullopt when the key does not open, an empty text when it opens without a
// usable value, and an Error when the value is not text.
std::optional<QString> NativeHostRegistry::rootDirectory() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Korvanelle\\config", 0, KEY_ALL_ACCESS,
                      &key) != ERROR_SUCCESS)
        return std::nullopt;
    // Closes the key on every way out, the throws included.
    struct KeyCloser {
        HKEY key;
        ~KeyCloser() { RegCloseKey(key); }
    } closer{key};

    const auto name = reinterpret_cast<const wchar_t*>(rootDirectoryValueName().utf16());
    DWORD type = 0;
    DWORD size = 0;
    // This first call only asks for type and size. An empty value is caught before its type is
    // looked at, so it reads as empty text whatever its type.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return QString(); // a missing or empty value reads as an empty text
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throwInvalidDataType();

    // size is in bytes and the stored text may lack its terminating zero, so there is one unit to
    // spare: 6 bytes give a buffer of 4.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = DWORD(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) !=
        ERROR_SUCCESS)
        return QString();
    // Checked again because the value may have been replaced between the two calls.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throwInvalidDataType();
    // got now holds the bytes delivered, a terminating zero included where one is stored.
    QString value = QString::fromWCharArray(buffer.data(), qsizetype(got / sizeof(wchar_t)));
    // The stored text ends at its first terminating zero; expandable text stays unexpanded.
    if (const qsizetype nul = value.indexOf(QChar(0)); nul >= 0)
        value.truncate(nul);
    return value;
}

QString defaultFixedFolderRoot() {
    return u"C:\\"_s;
}

#else

std::optional<QString> NativeHostRegistry::rootDirectory() const {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"Korvanelle"_s, u"config"_s);
    // Without this QSettings would also search the organization-wide and system-wide files, and a
    // value from there would pass for the user's own.
    settings.setFallbacksEnabled(false);
    if (!QFileInfo::exists(settings.fileName()))
        return std::nullopt;
    const QVariant value = settings.value(rootDirectoryValueName());
    if (!value.isValid())
        return QString();
    // QSettings reads an unquoted value with a comma, such as /a,b, as a string list, which is
    // refused here.
    if (value.typeId() != QMetaType::QString)
        throwInvalidDataType();
    return value.toString();
}

QString defaultFixedFolderRoot() {
    return withTrailingSeparator(QDir::toNativeSeparators(QDir::homePath()));
}

#endif

QList<FixedFolder> fixedFolders(const QString& fixedFolderRoot) {
    const QString root = withTrailingSeparator(QDir::toNativeSeparators(fixedFolderRoot));
    const auto folder = [&](const QString& name, const QString& markerName) {
        return FixedFolder{nativeJoin(root, {name, u"Admin"_s, u"Database"_s, markerName}),
                           withTrailingSeparator(root + name)};
    };
    // The host's earlier releases installed under the spelling "Korvinelle" (folder and marker
    // database), later ones under "Korvanelle"; computers with either are still in use, so
    // both spellings are tried.
    return {folder(u"Korvinelle"_s, u"KorvinelleDb.mdb"_s),
            folder(u"KorvinelleData"_s, u"KorvinelleDb.mdb"_s),
            folder(u"Korvanelle"_s, u"KorvanelleDb.mdb"_s)};
}

FileDialogRequest markerFileDialogRequest(const QString& fixedFolderRoot) {
    const QString root = withTrailingSeparator(QDir::toNativeSeparators(fixedFolderRoot));
    return {u"Please find KorvinelleDb.mdb in the ..\\Admin\\Database folder"_s,
            u"KorvanelleDatabase file (KorvinelleDb.mdb KorvanelleDb.mdb)"_s,
            withTrailingSeparator(root + u"KorvinelleData"_s)};
}

QString dataFolderOfMarkerFile(const QString& chosenPath) {
#ifdef Q_OS_WIN
    // The dialog hands back paths with "/".
    const QString path = QDir::toNativeSeparators(chosenPath);
#else
    const QString& path = chosenPath;
#endif
    const QString segment = nativeJoin(QDir::separator(), {u"Admin"_s, u"Database"_s});
    const qsizetype at = path.indexOf(segment, 0, Qt::CaseSensitive);
    if (at < 0)
        return {};
    // The +1 keeps the separator: in /srv/Korvanelle/Admin/Database/KorvanelleDb.mdb the segment
    // starts at 15, and the first 16 characters are /srv/Korvanelle/.
    return path.first(at + 1);
}

QString discoverDataFolder(const QString& fromSettings, const DiscoveryEnvironment& env) {
    const NativeHostRegistry nativeRegistry;
    const HostRegistry& registry = env.registry ? *env.registry : nativeRegistry;
    const QString root =
        env.fixedFolderRoot.isEmpty() ? defaultFixedFolderRoot() : env.fixedFolderRoot;

    QString folder = fromSettings;
    // An entry that opens decides, even when its value is empty.
    if (const std::optional<QString> fromRegistry = registry.rootDirectory())
        folder = *fromRegistry;

    // Also reached when an opened entry was empty, which has by then replaced the caller's
    // setting. The first fixed folder whose marker file exists wins.
    if (folder.isEmpty()) {
        for (const FixedFolder& fixed : fixedFolders(root)) {
            if (QFileInfo(QDir::fromNativeSeparators(fixed.markerFile)).isFile()) {
                folder = fixed.dataFolder;
                break;
            }
        }
    }

    // A dismissed dialog, or a chosen file outside Admin/Database, leaves folder empty.
    if (folder.isEmpty() && env.askForMarkerFile) {
        if (const std::optional<QString> chosen =
                env.askForMarkerFile(markerFileDialogRequest(root)))
            folder = dataFolderOfMarkerFile(*chosen);
    }

    if (folder.isEmpty())
        return {};
    // Found only: nothing is made here, not even utils (see makeUtilsFolder).
    return withTrailingSeparator(QDir::toNativeSeparators(folder));
}

bool looksLikeDataFolder(const QString& dataFolder) {
    // QDir takes an empty path for the current directory, so without this the working directory
    // could be accepted.
    if (dataFolder.isEmpty())
        return false;
    const QDir folder(QDir::fromNativeSeparators(dataFolder));
    const QFileInfo info(folder.path());
    return info.isDir() && (QFileInfo(folder.filePath(u"Admin/Database"_s)).isDir() ||
                            QFileInfo(folder.filePath(u"HolyBibles"_s)).isDir());
}

bool makeUtilsFolder(const QString& dataFolder) {
    const QDir folder(QDir::fromNativeSeparators(dataFolder));
    const QFileInfo utils(folder.filePath(u"utils"_s));
    if (utils.isDir())
        return true;
    // exists() follows links and is false for a dangling one, hence the extra isSymLink test. A
    // file named utils also ends here.
    if (utils.exists() || utils.isSymLink() || !looksLikeDataFolder(dataFolder))
        return false;
    return folder.mkdir(u"utils"_s); // the one folder, never its parents
}

} // namespace korv
