/*
 * Builds on disk what tests take for a host installation, and finds or copies the template
 * database of the build; a failure ends the program through qFatal.
 */
#include "tests/support/HostInstallation.h"

#include <QDir>
#include <QFile>

namespace korvtest {

QString makeHostInstallation(const QString& root, const QString& relative, const QString& marker,
                             InstallationFolders folders) {
    const QString data = QDir(root).filePath(relative);
    QDir top(data);
    bool made = top.mkpath(QStringLiteral("Admin/Database"));
    if (folders == InstallationFolders::All)
        made =
            made && top.mkpath(QStringLiteral("HolyBibles")) && top.mkpath(QStringLiteral("utils"));
    // Opening for writing creates the marker as an empty file, or empties one already there.
    QFile file(top.filePath(QStringLiteral("Admin/Database/") + marker));
    if (!made || !file.open(QIODevice::WriteOnly))
        qFatal("cannot make the installation %s", qPrintable(data));
    return data + u'/';
}

QString builtTemplate() {
    return QStringLiteral(KORV_BINARY_DIR "/structure.mdb");
}

void copyBuiltTemplate(const QString& path) {
    // QFile::copy does not overwrite, so an earlier file must go first.
    QFile::remove(path);
    if (!QFile::copy(builtTemplate(), path))
        qFatal("the template database %s is missing", qPrintable(builtTemplate()));
}

} // namespace korvtest
