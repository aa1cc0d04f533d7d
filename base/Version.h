#pragma once
// The program's version, as the build names it (the project's version in CMakeLists.txt).

#include <QString>

namespace korv {

// "3.1"
QString programVersion();

} // namespace korv
