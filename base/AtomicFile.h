#pragma once
// Replacing a file in one step, as every file the program rewrites is replaced: the bytes go
// to a new file beside it, which then takes its name. A reader sees the old file or the new
// one, never a part; a failure (a full disk) leaves the old file as it was.

#include "base/ErrorTexts.h"

#include <QByteArrayView>
#include <QString>

namespace korv {

// Replaces the file at path by bytes. The name itself must be a regular file or nothing: a
// link is never written through (nor replaced), a folder or a device stays alone. Returns the
// reason when the file could not be replaced (its folder missing, the name taken by something
// else, the write or the rename failed), empty when it was.
ErrorText replaceFileAtomically(const QString& path, QByteArrayView bytes);

} // namespace korv
