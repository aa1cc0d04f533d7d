#pragma once
// Paths as the user reads them in a message, and the joining of a folder and a name.

#include <QDir>
#include <QString>

namespace korv {

inline QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// folder + name, with this platform's separator between them unless folder already ends in
// "/" or that separator; name alone when folder is empty.
inline QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    const QChar last = folder.back();
    if (last == u'/' || last == QDir::separator())
        return folder + name;
    return folder + QDir::separator() + name;
}

} // namespace korv
