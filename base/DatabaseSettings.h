#pragma once
// How a bible database is written. A plain value: the settings file fills it, the target
// database reads it.

#include <QString>

namespace korv {

struct DatabaseSettings {
    // "JET": a Jet 4 file (Access 2000), the host program's own format, written by our own
    // code without any driver. Else a Qt SQL driver: "QSQLITE" (an SQLite file) or "QODBC".
    QString driver = jetDriver();
    // For ODBC: a connection-string pattern in which %1 stands for the target's path,
    // for example "DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1". Empty for SQLite.
    QString connectionPattern;

    static QString jetDriver() { return QStringLiteral("JET"); }
    static QString sqliteDriver() { return QStringLiteral("QSQLITE"); }
    static QString odbcDriver() { return QStringLiteral("QODBC"); }
    bool isJet() const { return driver == jetDriver(); }
};

} // namespace korv
