#pragma once
// The system's ANSI code page, in which Windows programs write their plain text files: the
// system code page on Windows, windows-1252 elsewhere (by an exact table).

#include "base/Windows1252.h"

#include <QByteArrayView>
#include <QString>

namespace korv {

// Its name: "windows-<number>" on Windows, "windows-1252" elsewhere.
QString ansiCodePageName();

// Decodes bytes in the ANSI code page.
QString decodeAnsi(QByteArrayView bytes);

} // namespace korv
