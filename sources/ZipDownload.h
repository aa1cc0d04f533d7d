#pragma once
// A bible downloaded as a zip file: unpacked into a new folder beside it (or one used again),
// refusing archives that could harm the computer or that are damaged.

#include "base/Limits.h"

#include <QString>
#include <QStringList>

namespace korv {

// The folder a zip was unpacked into and the folder that holds the bible: the same, or the
// zip's one top folder when it holds nothing else.
struct UnpackedZip {
    QString folder;       // the folder made (or used again) beside the zip
    QString sourceFolder; // what becomes the source folder
    bool reused = false;  // the folder already held exactly this zip's content
    // The one zip the source folder holds when the zip held nothing but that zip (a download
    // packed twice), native; empty otherwise.
    QString onlyZip;
};

// True when the path names a file whose name ends in ".zip" (any case).
bool isZipFile(const QString& path);

// The zip files of a folder, bare names sorted without regard to case.
QStringList listZipFiles(const QString& folder);

// The name of the folder a zip unpacks into: the zip's name without ".zip".
QString unpackFolderName(const QString& zipPath);

// Removes from folder the hidden unpacking folders (".kjv-unpacking-Ab12Cd", see
// isUnpackingFolderName) that an unpacking killed before this process started left: those
// older than the process, none of this process's own, never through a link. With base given,
// only the ones of that unpack folder name. Never throws.
void removeUnpackingLeftovers(const QString& folder, const QString& base = QString()) noexcept;

// Unpacks the zip into a new folder in parentFolder (the zip's own folder when empty) named
// after the zip: "kjv", else "kjv (2)", "kjv (3)" ... skipping names taken by anything that
// does not hold exactly this zip's content; a folder that does (with, at most, the
// book_names.txt and the conversion log an import of it wrote) is used again instead.
// Refused, with a message naming the zip and the entry: absolute paths or ".." in a name,
// links, more than kMaxSourceBytes unpacked in total, an entry packed more than 200 times
// smaller than it unpacks to, encrypted entries, a damaged archive. Entry names are UTF-8 when
// valid, otherwise windows-1252. Throws Error(File); on any failure nothing is left behind.
struct ZipLimits {
    qint64 totalBytes = kMaxSourceBytes; // all entries together
    qint64 ratio = 200;                  // unpacked bytes per packed byte, per entry
};
UnpackedZip unpackZip(const QString& zipPath, const QString& parentFolder = QString(),
                      const ZipLimits& limits = ZipLimits());

} // namespace korv
