#pragma once
// Which Qt SQL driver a bible database is written with. A plain value: the settings file
// fills it, the target database reads it.

#include <QString>

namespace korv {

struct DatabaseSettings {
    QString driver = QStringLiteral("QSQLITE");
    // For ODBC: a connection-string pattern in which %1 stands for the target's path,
    // for example "DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1". Empty for SQLite.
    QString connectionPattern;
};

} // namespace korv
