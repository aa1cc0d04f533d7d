/*
 * Names the code page and decodes with it; the platform is fixed at compile time, so the #ifdef
 * branches of both functions must agree.
 */
#include "base/AnsiCodePage.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korv {

QString ansiCodePageName() {
#ifdef Q_OS_WIN
    return QStringLiteral("windows-%1").arg(GetACP());
#else
    return QStringLiteral("windows-1252");
#endif
}

QString decodeAnsi(QByteArrayView bytes) {
#ifdef Q_OS_WIN
    // Stateless: a character cut off at the end is not held back.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
#else
    return decodeWindows1252(bytes);
#endif
}

} // namespace korv
