/*
 * Hands out the KORV_VERSION macro, which must expand to a string literal, as a QString.
 */
#include "base/Version.h"

namespace korv {

QString programVersion() {
    return QStringLiteral(KORV_VERSION);
}

} // namespace korv
