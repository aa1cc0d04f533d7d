#pragma once
// Finding the host installation's data folder: the host's registry entry, the settings
// file, three fixed folders and, as the last resort, a file-open dialog.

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

class NativeHostRegistry : public HostRegistry {
public:
    std::optional<QString> rootDirectory() const override;
};

struct FileDialogRequest {
    QString title;         // "Please find KorvinelleDb.mdb in the ..\Admin\Database folder"
    QString filter;        // "KorvanelleDatabase file (KorvinelleDb.mdb)"
    QString initialFolder; // the fixed folder "C:\KorvinelleData\" as this platform spells it
};

struct DiscoveryEnvironment {
    const HostRegistry* registry = nullptr;
    QString fixedFolderRoot; // "C:\" on Windows, the user's home folder elsewhere
    // Shows the file-open dialog; nullopt when cancelled. Empty function: no dialog.
    std::function<std::optional<QString>(const FileDialogRequest&)> askForMarkerFile;
};

// The fixed-folder root of this platform.
QString defaultFixedFolderRoot();

// Returns the data folder (empty, or ending in the native separator) and makes sure its
// "utils" folder exists (a failure to create it is silent).
QString discoverDataFolder(const QString& fromSettings, const DiscoveryEnvironment& env);

} // namespace korv
