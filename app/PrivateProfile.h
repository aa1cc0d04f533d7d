#pragma once
// Reading and writing INI files with the semantics of the Windows private-profile
// operations: values are stored raw (backslashes and trailing blanks of the text are not
// interpreted), a value is cut at 2047 characters when read, a missing file, section or key
// gives the default. Writing keeps every other line of the file and replaces it atomically.

#include <QString>

namespace korv {

class PrivateProfile {
public:
    explicit PrivateProfile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // Never throws: a file that cannot be read or is not INI gives the default.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;

    // Throws Error(File, "Unable to write to <path>") when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value) const;

private:
    QString path_;
};

} // namespace korv
