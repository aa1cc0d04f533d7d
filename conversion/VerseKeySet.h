#pragma once
// The (book, chapter, verse) keys of the rows a run has stored, held in memory so that the
// duplicate lookup never asks the database: every store answers the same way, one that has
// no index to ask as well.
//
// A key whose book lies in 0..65534 and whose chapter and verse lie in 0..16,777,215 (every
// real bible's, and far beyond) is packed into 8 bytes. A packed key larger than every one
// before it (in the order book, chapter, verse: the order of nearly every bible's verses) is
// appended to a sorted run, 8 bytes a key, and found there by binary search; a key that comes
// out of order goes into open-addressing tables with linear probing, one of 64 that the top
// bits of its hash choose; any other key (negative numbers, huge ones) into a table of 16-byte
// slots. Each table holds at most three quarters of its slots and grows on its own when it
// would hold more (by a quarter once it has 4,096 slots): the slots of a large set take 11 to
// 14 bytes a key, and a growing set never holds more than one table's old slots beside the
// new ones.

#include <QtGlobal>

#include <cstddef>
#include <memory>

namespace korv {

class VerseKeySet {
public:
    // The hash that spreads the packed keys over the slots; a test may give one that makes
    // keys collide. nullptr: the built-in one.
    using Hash = quint64 (*)(quint64);

    explicit VerseKeySet(Hash hash = nullptr);
    ~VerseKeySet();
    VerseKeySet(const VerseKeySet&) = delete;
    VerseKeySet& operator=(const VerseKeySet&) = delete;

    // Adds a key; false when it was there already.
    bool insert(int book, int chapter, int verse);
    bool contains(int book, int chapter, int verse) const;
    qsizetype size() const;
    // The memory the slots take, in bytes.
    std::size_t bytesHeld() const;
    // Forgets every key and frees the slots.
    void clear();

private:
    struct Tables;
    std::unique_ptr<Tables> d;
};

} // namespace korv
