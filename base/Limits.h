#pragma once
// Limits on what the program takes in from outside.

#include <QtGlobal>

namespace korv {

// The most a source may hold: a bible file read into memory, or all the files a zip download
// unpacks to together (1 GiB; the largest public bibles are a few tens of megabytes).
inline constexpr qint64 kMaxSourceBytes = qint64(1) << 30;

// The most a list of book names may hold (book_names.txt, UserBooknames.txt, a list named on
// the command line): 1 MiB, where the 86 names of the standard list take about 2 KB.
inline constexpr qint64 kMaxBookNameFileBytes = qint64(1) << 20;

// The longest line or verse a source may have: 64 MiB (the longest verse of the public bibles
// takes a few KB).
inline constexpr qint64 kMaxLineBytes = qint64(64) << 20;

} // namespace korv
