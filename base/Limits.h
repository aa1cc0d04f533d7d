#pragma once
// Limits on what the program takes in from outside.

#include <QtGlobal>

namespace korv {

// The most a source may hold: a bible file read into memory, or all the files a zip download
// unpacks to together (1 GiB; the largest public bibles are a few tens of megabytes).
inline constexpr qint64 kMaxSourceBytes = qint64(1) << 30;

} // namespace korv
