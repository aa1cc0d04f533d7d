#pragma once
// A host installation as the tests make it: the data folder with its marker database in
// Admin/Database, and (unless asked otherwise) its folders HolyBibles and utils; the template
// database the build made.

#include <QString>

namespace korvtest {

enum class InstallationFolders { All, MarkerOnly };

// Makes the data folder root/relative; returns it with a trailing '/' (Qt's separators).
// marker names the marker database. Stops the test program when it cannot be made.
QString makeHostInstallation(const QString& root, const QString& relative = QStringLiteral("data"),
                             const QString& marker = QStringLiteral("KorvanelleDb.mdb"),
                             InstallationFolders folders = InstallationFolders::All);

// The template database structure.mdb the build made, beside the programs.
QString builtTemplate();

// Copies the built template to path. Stops the test program when it cannot.
void copyBuiltTemplate(const QString& path);

} // namespace korvtest
