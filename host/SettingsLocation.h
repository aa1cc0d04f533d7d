#pragma once
// Where the settings file lives. Beside the program while the program's folder may be written
// to, so that a copy unpacked anywhere stays portable; else in the user's settings folder
// (%APPDATA%\Korvanelle Bible Convertor on Windows, the XDG configuration folder elsewhere),
// where Program Files or a read-only share send it. The settings count from the file written
// last: the one where they are written, or, until that exists, the other one.
//
// A settings file that cannot be used (a folder or a pipe in its place, a file over 1 MiB, or
// one holding bytes that are not text) is set aside under another name, so that the program
// starts with its defaults and writes a fresh one.

#include <QString>

#include <optional>

namespace korv {

// What is at a settings file's place.
enum class SettingsFileState {
    Missing,
    Usable,
    Folder,     // a folder of that name
    NotAFile,   // a pipe, a device, a socket
    TooLarge,   // over SettingsFileMaxSize
    NotText,    // holds bytes of value zero (not UTF-16 marked as such)
    Unreadable, // the system refuses to open it
};

inline constexpr qint64 SettingsFileMaxSize = 1024 * 1024;

SettingsFileState inspectSettingsFile(const QString& path);

// The user's settings folder for the program (not made here).
QString userSettingsFolder();

struct SettingsLocation {
    QString readFrom; // the file whose settings count (it may not exist: the defaults)
    QString writeTo;  // where settings are written
};

// besideFile: the settings file beside the program (settingsFilePath of the executable);
// userFile: the file of the same name in the user's settings folder. Changes nothing.
SettingsLocation locateSettings(const QString& besideFile, const QString& userFile);

// Before a write: the user's settings folder is made when needed, and a user file that does
// not exist yet starts as a copy of the file read, so that what the settings file beside the
// program says (the download addresses, the database) is kept. Afterwards readFrom is writeTo.
// Never throws: the write that follows reports what fails.
void prepareSettingsWrite(SettingsLocation& location);

struct SetAsideFile {
    QString from;
    QString to;
    SettingsFileState state = SettingsFileState::Missing; // why it was set aside
};

// Renames an unusable settings file to "<name>.unusable" (or "<name>.unusable-2" ... when that
// is taken); nullopt when the file is missing or usable, or when it cannot be renamed (it is
// then passed over all the same).
std::optional<SetAsideFile> setAsideUnusableSettings(const QString& path);

} // namespace korv
