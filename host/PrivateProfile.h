#pragma once
// Reading and writing INI files with the semantics of the Windows private-profile
// operations: values are stored raw (backslashes are not interpreted, nothing is quoted or
// escaped), blanks around keys and values are trimmed, a value enclosed in a pair of matching
// quotes is read without them, a value is cut at 2047 characters when read, and section and key
// names are compared case-insensitively. A missing file, section or key gives the default.
//
// Files are read as UTF-8 when they are valid UTF-8 (a byte-order mark, UTF-16 included, is
// honoured), otherwise in the ANSI code page (the system code page on Windows, windows-1252
// elsewhere); they are written in UTF-8 without byte-order mark with CR LF line ends. Writing
// keeps every other line of the file and replaces it atomically.

#include <QString>
#include <QStringList>

namespace korv {

class PrivateProfile {
public:
    explicit PrivateProfile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // The longest value a read gives; longer stored values are cut.
    static constexpr qsizetype MaxValueLength = 2047;
    // Files larger than this are not settings files: reads give the defaults, writes refuse.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // Never throws: a file that cannot be read or is not INI gives the default.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;

    // Several keys of one section with one reading of the file; fallbacks[i] stands for
    // keys[i] (an empty text when fallbacks is shorter). Never throws.
    QStringList readStrings(const QString& section, const QStringList& keys,
                            const QStringList& fallbacks) const;

    // Throws Error(File, "Unable to write to <path>") when the file cannot be written (the
    // path in native spelling); the old file then stays as it was. A value holding a line
    // break is refused the same way, with the reason added.
    void writeString(const QString& section, const QString& key, const QString& value) const;

private:
    QString path_;
};

} // namespace korv
