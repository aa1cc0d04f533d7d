#pragma once
// Where a Korvanelle data folder keeps its bibles: the folder HolyBibles, one database
// "<bible key>.mdb" per bible, the temporary file "~$<bible key>.mdb" a run fills and its lock
// "~$<bible key>.lock", and the user's book names UserBooknames.txt. Also the name of the
// template database structure.mdb in a folder.

#include "base/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <utility>

namespace korv {

class DataLayout {
public:
    // dataFolder ending in a separator (as the front ends keep it) or without one.
    explicit DataLayout(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

    const QString& dataFolder() const { return dataFolder_; }

    // dataFolder/HolyBibles, cleaned ("/" separators).
    QString holyBibles() const {
        return QDir::cleanPath(dataFolder_ + QStringLiteral("/HolyBibles"));
    }
    // HolyBibles/<bibleKey>.mdb, cleaned.
    QString target(const QString& bibleKey) const {
        return QDir::cleanPath(dataFolder_ + QStringLiteral("/HolyBibles/") + bibleKey +
                               QStringLiteral(".mdb"));
    }
    // HolyBibles/~$<bibleKey>.mdb, cleaned: the file a run fills before it replaces the target.
    QString temporary(const QString& bibleKey) const {
        return QDir::cleanPath(dataFolder_ + QStringLiteral("/HolyBibles/") + temporaryPrefix() +
                               bibleKey + QStringLiteral(".mdb"));
    }
    // HolyBibles/~$<bibleKey>.lock: guards the runs of one target.
    QString lock(const QString& bibleKey) const { return lockBeside(target(bibleKey)); }
    // dataFolder + "HolyBibles" + separator + "UserBooknames.txt", joined with this platform's
    // separator.
    QString userBookNames() const {
        return joinPath(joinPath(dataFolder_, QStringLiteral("HolyBibles")),
                        QStringLiteral("UserBooknames.txt"));
    }

    // "~$": the start of the name of a run's temporary file and of its lock file.
    static QString temporaryPrefix() { return QStringLiteral("~$"); }
    // The lock of a database file: "~$" + its base name + ".lock" beside it.
    static QString lockBeside(const QString& databasePath) {
        const QFileInfo info(databasePath);
        return QDir::cleanPath(info.path() + u'/' + temporaryPrefix() + info.completeBaseName() +
                               QStringLiteral(".lock"));
    }
    // The template database in a folder: folder/structure.mdb. Both front ends look for it
    // beside the program, then in the folder they were started in (findTemplateDatabase).
    static QString templateIn(const QString& folder) {
        return QDir(folder).filePath(QStringLiteral("structure.mdb"));
    }

private:
    QString dataFolder_;
};

} // namespace korv
