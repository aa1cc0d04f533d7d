#include "conversion/VerseKeySet.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>
#include <vector>

namespace korv {

namespace {

// The finaliser of MurmurHash3: every bit of the key moves every bit of the hash, so that
// keys counting up one by one spread over all the slots.
quint64 mixBits(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

constexpr int kBookLimit = 65535;     // books 0..65534 are packed
constexpr int kNumberLimit = 1 << 24; // chapters and verses 0..16,777,215 are packed

// The key packed into one 8-byte slot, the book counted from 1 so that 0 marks a free slot;
// 0 as well when the key does not fit.
quint64 packed(int book, int chapter, int verse) {
    if (book < 0 || book >= kBookLimit || chapter < 0 || chapter >= kNumberLimit || verse < 0 ||
        verse >= kNumberLimit)
        return 0;
    return (quint64(book + 1) << 48) | (quint64(chapter) << 24) | quint64(verse);
}

struct WideSlot {
    qint32 book, chapter, verse;
    quint32 used; // 0: a free slot
    bool operator==(const WideSlot&) const = default;
};

// Where a slot's probe starts: the given hash of the packed key, or for a wide key of its
// book and chapter, mixed with its verse.
struct SlotHash {
    VerseKeySet::Hash hash;
    quint64 operator()(quint64 key) const { return hash(key); }
    quint64 operator()(const WideSlot& slot) const {
        return hash((quint64(quint32(slot.book)) << 32) | quint32(slot.chapter)) ^
               mixBits(quint32(slot.verse));
    }
};

// One open-addressing table: linear probing from the slot the hash names, at most three
// quarters of the slots used. A slot is free when it equals Slot{}. h is the slot's hash; its
// low 32 bits name the first slot tried, scaled to the table's size (which need not be a power
// of two: past a small size the table grows by a quarter at a time, so that it never holds
// much more room than its keys need).
template <typename Slot> class OpenTable {
public:
    // Adds slot (not a free one); false when it was there.
    bool insert(const Slot& slot, quint64 h, SlotHash hash) {
        if (size_ + 1 > capacity_ - capacity_ / 4)
            grow(hash);
        for (std::size_t i = first(h, capacity_);; i = next(i)) {
            if (slots_[i] == slot)
                return false;
            if (slots_[i] == Slot{}) {
                slots_[i] = slot;
                ++size_;
                return true;
            }
        }
    }

    bool contains(const Slot& slot, quint64 h) const {
        if (size_ == 0)
            return false;
        for (std::size_t i = first(h, capacity_);; i = next(i)) {
            if (slots_[i] == slot)
                return true;
            if (slots_[i] == Slot{})
                return false;
        }
    }

    std::size_t size() const { return size_; }
    std::size_t bytesHeld() const { return capacity_ * sizeof(Slot); }

    void clear() {
        slots_.reset();
        capacity_ = 0;
        size_ = 0;
    }

private:
    static constexpr std::size_t kFirstCapacity = 64;
    static constexpr std::size_t kSmallCapacity = 4096; // 32 KiB of 8-byte slots

    static std::size_t first(quint64 h, std::size_t capacity) {
        return std::size_t((quint64(quint32(h)) * capacity) >> 32);
    }
    std::size_t next(std::size_t i) const { return i + 1 == capacity_ ? 0 : i + 1; }

    // Moves every slot into a table twice the size while it is small (so that a small bible
    // moves its keys only a few times), a quarter larger once it is not.
    void grow(SlotHash hash) {
        const std::size_t newCapacity = capacity_ == 0 ? kFirstCapacity
                                        : capacity_ < kSmallCapacity
                                            ? capacity_ * 2
                                            : capacity_ + (capacity_ + 3) / 4;
        if (newCapacity > (std::size_t(1) << 32))
            throw std::bad_alloc(); // the first slot is named by 32 bits of the hash
        auto fresh = std::make_unique<Slot[]>(newCapacity); // all free
        for (std::size_t j = 0; j < capacity_; ++j) {
            const Slot& slot = slots_[j];
            if (slot == Slot{})
                continue;
            std::size_t i = first(hash(slot), newCapacity);
            while (!(fresh[i] == Slot{}))
                i = i + 1 == newCapacity ? 0 : i + 1;
            fresh[i] = slot;
        }
        slots_ = std::move(fresh);
        capacity_ = newCapacity;
    }

    std::unique_ptr<Slot[]> slots_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

// Tables side by side, a key's table named by the top bits of its hash (the slot within it by
// the low bits): each doubles on its own, so that a growing set never holds its old and its new
// slots at once, only those of one table, and the tables stay small enough for the heap.
template <typename Slot, int Bits> class SplitTable {
public:
    bool insert(const Slot& slot, SlotHash hash) {
        const quint64 h = hash(slot);
        return tables_[tableOf(h)].insert(slot, h, hash);
    }
    bool contains(const Slot& slot, SlotHash hash) const {
        const quint64 h = hash(slot);
        return tables_[tableOf(h)].contains(slot, h);
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& table : tables_)
            n += table.size();
        return n;
    }
    std::size_t bytesHeld() const {
        std::size_t n = 0;
        for (const auto& table : tables_)
            n += table.bytesHeld();
        return n;
    }
    void clear() {
        for (auto& table : tables_)
            table.clear();
    }

private:
    static std::size_t tableOf(quint64 h) {
        if constexpr (Bits == 0)
            return 0;
        else
            return std::size_t(h >> (64 - Bits));
    }

    std::array<OpenTable<Slot>, std::size_t(1) << Bits> tables_;
};

// The packed keys that were each larger than every key before them, in order: a bible's keys
// nearly all come so, and such a key is added and looked up without a probe into the tables.
// Held in blocks of 8,192 keys (64 KiB), so that it grows without moving what it holds.
class RisingKeys {
public:
    bool empty() const { return size_ == 0; }
    quint64 last() const { return last_; }

    // key is larger than last() (or the run is empty).
    void append(quint64 key) {
        if (size_ % kBlock == 0) {
            blocks_.push_back(std::make_unique_for_overwrite<quint64[]>(kBlock));
            firsts_.push_back(key);
        }
        blocks_.back()[size_ % kBlock] = key;
        ++size_;
        last_ = key;
    }

    bool contains(quint64 key) const {
        if (size_ == 0 || key > last_ || key < firsts_.front())
            return false;
        // the last block that starts at or before key
        const auto block = std::upper_bound(firsts_.begin(), firsts_.end(), key) - 1;
        const std::size_t b = std::size_t(block - firsts_.begin());
        const std::size_t count = b + 1 == blocks_.size() ? size_ - b * kBlock : kBlock;
        const quint64* keys = blocks_[b].get();
        return std::binary_search(keys, keys + count, key);
    }

    std::size_t size() const { return size_; }
    std::size_t bytesHeld() const { return blocks_.size() * kBlock * sizeof(quint64); }

    void clear() {
        std::vector<std::unique_ptr<quint64[]>>().swap(blocks_);
        std::vector<quint64>().swap(firsts_);
        size_ = 0;
        last_ = 0;
    }

private:
    static constexpr std::size_t kBlock = 8192;
    std::vector<std::unique_ptr<quint64[]>> blocks_;
    std::vector<quint64> firsts_; // the first key of each block
    std::size_t size_ = 0;
    quint64 last_ = 0;
};

} // namespace

// A packed key is in the rising run or in the compact tables, never in both: a key goes into
// the run when it is larger than every packed key before it, otherwise into the tables, which
// therefore hold only keys smaller than the run's last.
struct VerseKeySet::Tables {
    SlotHash hash;
    RisingKeys rising;
    // The packed key contains() found nowhere last: the run asks for a key and then adds it,
    // and the insert need not look for it again. 0 for none.
    quint64 lastMissing = 0;
    SplitTable<quint64, 6> compact; // 64 tables
    SplitTable<WideSlot, 0> wide;   // rare: one table
};

VerseKeySet::VerseKeySet(Hash hash)
    : d(std::make_unique<Tables>(Tables{SlotHash{hash ? hash : &mixBits}, {}, 0, {}, {}})) {}

VerseKeySet::~VerseKeySet() = default;

bool VerseKeySet::insert(int book, int chapter, int verse) {
    if (const quint64 key = packed(book, chapter, verse)) {
        if (d->rising.empty() || key > d->rising.last()) {
            d->rising.append(key);
            d->lastMissing = 0;
            return true;
        }
        const bool knownMissing = key == d->lastMissing;
        d->lastMissing = 0;
        if (!knownMissing && d->rising.contains(key))
            return false;
        return d->compact.insert(key, d->hash);
    }
    return d->wide.insert(WideSlot{book, chapter, verse, 1}, d->hash);
}

bool VerseKeySet::contains(int book, int chapter, int verse) const {
    if (const quint64 key = packed(book, chapter, verse)) {
        if (d->rising.empty() || key > d->rising.last())
            return false;
        if (d->rising.contains(key) || d->compact.contains(key, d->hash))
            return true;
        d->lastMissing = key;
        return false;
    }
    return d->wide.contains(WideSlot{book, chapter, verse, 1}, d->hash);
}

qsizetype VerseKeySet::size() const {
    return qsizetype(d->rising.size() + d->compact.size() + d->wide.size());
}

std::size_t VerseKeySet::bytesHeld() const {
    return d->rising.bytesHeld() + d->compact.bytesHeld() + d->wide.bytesHeld();
}

void VerseKeySet::clear() {
    d->lastMissing = 0;
    d->rising.clear();
    d->compact.clear();
    d->wide.clear();
}

} // namespace korv
