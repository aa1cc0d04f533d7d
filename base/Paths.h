#pragma once
// Paths as the user reads them in a message: with this platform's separators.

#include <QDir>
#include <QString>

namespace korv {

inline QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace korv
