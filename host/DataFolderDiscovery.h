#pragma once
// Finding the host installation's data folder: the host's registry entry, the settings
// file, three fixed folders and, as the last resort, a file-open dialog.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korv {

// The host program's registry entry (HKEY_CURRENT_USER\Software\Korvanelle\config on
// Windows; the native user settings of organisation "Korvanelle", application "config"
// elsewhere), value "root_directory".
class HostRegistry {
public:
    virtual ~HostRegistry() = default;
    // nullopt when the key cannot be opened; "" when the key opens but the value is missing
    // or empty. Throws Error(InvalidDataType, "Invalid data type for 'root_directory'") for a
    // value that is not text.
    virtual std::optional<QString> rootDirectory() const = 0;
};

// On Windows the key is opened with full access (a key the user may only read counts as not
// openable) and a plain or expandable text is taken as it stands, unexpanded. Elsewhere the
// key is there when the native settings file exists (QSettings::NativeFormat, user scope,
// no system-wide fallbacks); a value that is not a single text is of the wrong type.
class NativeHostRegistry : public HostRegistry {
public:
    std::optional<QString> rootDirectory() const override;
};

struct FileDialogRequest {
    QString title;         // "Please find KorvinelleDb.mdb in the ..\Admin\Database folder"
    QString filter;        // "KorvanelleDatabase file (KorvinelleDb.mdb KorvanelleDb.mdb)"
    QString initialFolder; // the fixed folder "C:\KorvinelleData\" as this platform spells it
};

struct DiscoveryEnvironment {
    const HostRegistry* registry = nullptr; // null: NativeHostRegistry
    QString fixedFolderRoot; // "C:\" on Windows, the user's home folder elsewhere; empty: default
    // Shows the file-open dialog; nullopt when cancelled. Empty function: no dialog.
    std::function<std::optional<QString>(const FileDialogRequest&)> askForMarkerFile;
};

// The fixed-folder root of this platform, ending in the native separator.
QString defaultFixedFolderRoot();

// The three marker files in the order they are tried, with the data folder each one gives.
struct FixedFolder {
    QString markerFile;
    QString dataFolder;
};
QList<FixedFolder> fixedFolders(const QString& fixedFolderRoot);

// The dialog shown as the last resort.
FileDialogRequest markerFileDialogRequest(const QString& fixedFolderRoot);

// The data folder of a chosen marker file: everything before the first case-sensitive
// separator + "Admin" + separator + "Database", with the separator that opens it; empty when
// the path holds none. On Windows "/" counts as a separator too.
QString dataFolderOfMarkerFile(const QString& chosenPath);

// Returns the data folder (empty, or ending in the native separator). The folder is found,
// never made: nothing is created, whatever the sources name (a missing path, a file, a pipe).
// Throws what the registry throws.
QString discoverDataFolder(const QString& fromSettings, const DiscoveryEnvironment& env);

// True when the folder exists and holds Admin/Database or HolyBibles: a host data folder.
bool looksLikeDataFolder(const QString& dataFolder);

// Makes dataFolder + "utils" (the default source folder) when the folder browser needs it:
// only inside a folder that looksLikeDataFolder, never its parents. True when utils is a
// folder afterwards; false (and nothing made) otherwise.
bool makeUtilsFolder(const QString& dataFolder);

} // namespace korv
