#pragma once
// What bible-import is asked to do, read from its command line.

#include "conversion/SourceFormat.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korv {

struct ImportOptions {
    SourceFormat format = SourceFormat::Unbound;
    QString sourceFolder;
    QString fileName;
    QString dataFolder;   // empty: found as the wizard finds it
    QString templatePath; // empty: structure.mdb beside the program, else in the current folder
    std::optional<QString> abbreviation;
    std::optional<QString> language;
    std::optional<QString> copyright;
    bool noSpaces = false;
    QString bookNames = QStringLiteral("saved"); // "saved", "source" or a file
    std::optional<QString> bookNamesList;        // a built-in list instead: its code, "nl"
    // The store, when --database names it: "JET" or "QSQLITE" (else the settings file's).
    std::optional<QString> databaseDriver;
};

} // namespace korv
