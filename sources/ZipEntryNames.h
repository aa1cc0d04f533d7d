#pragma once
// The names of a zip's entries as text. A name flagged as UTF-8 (or given in the Unicode
// path field) is UTF-8. An unflagged name is in the DOS code page by the zip format's rule:
// IBM 437, or on Windows the system's OEM code page, as Windows' own zip folders read it. Zip
// tools on Linux store raw UTF-8 without the flag, so an unflagged name that is valid UTF-8
// is read as UTF-8.

#include <QByteArrayView>
#include <QString>

namespace korv {

QString zipEntryName(QByteArrayView raw, bool flaggedUtf8);

// The bytes in IBM 437 (its upper half; the lower half is ASCII).
QString decodeIbm437(QByteArrayView bytes);

// The bytes in the DOS code page: the system's OEM code page on Windows, IBM 437 elsewhere.
QString decodeOemCodePage(QByteArrayView bytes);

} // namespace korv
