#pragma once
// How many verses a reader makes room for before it reads a source of some size, so that its
// list of verses is seldom moved as it grows.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>

namespace korv {

// A verse with its markup takes 64 bytes of a file at least (the public bibles' take 100 to
// 200), and the largest bible has fewer than 40,000 verses: a source gets room for as many
// verses as its size can hold, at most that many. More are still added as they come.
inline std::size_t versesToReserve(qint64 sourceBytes) {
    constexpr qint64 kFewestBytesPerVerse = 64;
    constexpr qint64 kMostVerses = 40000;
    if (sourceBytes <= 0)
        return 0;
    return std::size_t(std::min(sourceBytes / kFewestBytesPerVerse + 1, kMostVerses));
}

} // namespace korv
