#pragma once
// File names as the program shows them, and the names the file system really holds.
//
// On Windows every name is text. Elsewhere a name is a row of bytes, which need not be valid
// UTF-8: a zip made on Windows stores its names in the ANSI code page, and unpacked on Linux
// such a file is called "FRAN\xC7AISE.xml". Qt neither lists nor opens such a name, so the
// program lists folders and opens files here: a name is shown as file contents are read
// (UTF-8 when valid, else windows-1252) and the file is found again by its shown name.
// Paths elsewhere in the program hold shown names; only this layer sees the bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <vector>

namespace korv {

// A name as the program shows it: UTF-8 when the bytes are valid UTF-8, else windows-1252.
QString shownFileName(QByteArrayView bytes);

// One entry of a folder: its bytes as the file system holds them and its shown name.
struct FolderEntry {
    QByteArray bytes;
    QString name;
};

// Every entry of the folder ("." and ".." included, hidden ones too) in the order the
// folder yields them. A missing or unreadable folder gives none.
std::vector<FolderEntry> readFolderEntries(const QString& folder);

// The path as the file system knows it: each part of path that is a shown name stands for
// the bytes of the entry that shows it. A part no entry shows stays as it is (opening it then
// fails as for any missing file). Throws Error(File) naming both when two entries of a folder
// show the same name (one written in UTF-8, one in the ANSI code page).
QByteArray fileSystemPath(const QString& path);

// Opens the file at path for reading into file (which must not be open). Empty on success,
// else why it could not be opened.
QString openForReading(QFile& file, const QString& path);

// What the file system says of the entry at path, links followed.
struct EntryFacts {
    bool exists = false;
    bool isFile = false;
    bool isFolder = false;
    qint64 size = -1;
    QDateTime modified;
};
EntryFacts entryFacts(const QString& path);

} // namespace korv
