#pragma once
// Looks at a file's name before the program opens it. A file we write or create is never
// written through a symbolic link and never into anything but a regular file; a file we read
// may be reached through a link but must be a regular file (a named pipe or a device would
// block the program or never end) of a size the program can hold.

#include "base/ErrorTexts.h"
#include "base/Limits.h"

#include <QString>
#include <QtGlobal>

class QFileDevice;

namespace korv {

// Why the entry at path must not be written or replaced: it is a symbolic link (or another
// kind of reparse point), a folder, a named pipe, a device or a socket. Empty when there is
// nothing at path or it is a regular file. The name itself is looked at; a link is not
// followed.
ErrorText unwritableEntryReason(const QString& path);

// Throws Error(File) "Cannot write <what> "<path>": <reason>. ..." when
// unwritableEntryReason gives a reason. what names the file for the user ("the conversion
// log", "the file").
void checkWritableEntry(const QString& path, const ErrorText& what);

// Why the file at path cannot be read as a source: it does not exist, it is no regular file
// (a link is followed to what it names), or it is larger than maxSize. Empty when it can.
ErrorText unreadableFileReason(const QString& path, qint64 maxSize = kMaxSourceBytes);

// Throws Error(File) "Cannot read the file "<path>": <reason>." when unreadableFileReason
// gives a reason.
void checkReadableFile(const QString& path, qint64 maxSize = kMaxSourceBytes);

// Why a write, a flush or a commit of file has just failed, for a message: "the disk is
// full" when the disk (or the space the user may take) is full, else the system's own reason.
// Call it right after the failure: it reads the system's last error.
ErrorText writeFailureReason(const QFileDevice& file);

// A name or path shortened for a message: each name in it (the parts between separators)
// longer than 81 characters becomes its first 60 and last 20 characters with "…" between.
QString shortenedForMessage(const QString& name);

} // namespace korv
