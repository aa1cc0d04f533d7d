#include "conversion/CheckedPlaces.h"

#include <algorithm>

namespace korv {

namespace {

constexpr quint64 kNumberBits = 21;
constexpr quint64 kNumberMask = (quint64(1) << kNumberBits) - 1;
constexpr quint64 kBlockVerses = 256; // the verses of a chapter's block

// Sets the bit of n (below 256); false when it was set already.
bool setBit(std::array<quint64, 4>& bits, quint64 n) {
    quint64& word = bits[size_t(n / 64)];
    const quint64 bit = quint64(1) << (n % 64);
    if ((word & bit) != 0)
        return false;
    word |= bit;
    return true;
}

// A key's slot: the top bits of the product, which every bit of the key reaches.
size_t slotOf(quint64 key, int shift) {
    return size_t((key * 0x9E3779B97F4A7C15ull) >> shift);
}

} // namespace

// Keys in one open table, each probed from its hash.
class CheckedPlaces::KeySet {
public:
    // true when the key is new
    bool insert(quint64 key) {
        if (key == kFree) {
            const bool added = !hasFree_;
            hasFree_ = true;
            return added;
        }
        if (2 * (count_ + 1) > slots_.size())
            grow();
        if (!place(key))
            return false;
        ++count_;
        return true;
    }

private:
    static constexpr quint64 kFree = ~quint64(0);

    bool place(quint64 key) {
        const size_t mask = slots_.size() - 1;
        for (size_t at = slotOf(key, shift_);; at = (at + 1) & mask) {
            if (slots_[at] == key)
                return false;
            if (slots_[at] == kFree) {
                slots_[at] = key;
                return true;
            }
        }
    }
    void grow() {
        std::vector<quint64> old(std::max<size_t>(4096, 2 * slots_.size()), kFree);
        old.swap(slots_);
        shift_ = 64 - std::countr_zero(slots_.size());
        for (const quint64 key : old) {
            if (key != kFree)
                place(key);
        }
    }

    std::vector<quint64> slots_; // a power of two of them
    int shift_ = 64;             // from a product to a slot
    size_t count_ = 0;
    bool hasFree_ = false;
};

// The chapter entries by their keys (below 2^43), in one open table.
class CheckedPlaces::ChapterIndex {
public:
    Chapter* find(quint64 key) const {
        if (slots_.empty())
            return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t at = slotOf(key, shift_);; at = (at + 1) & mask) {
            if (slots_[at].chapter == nullptr)
                return nullptr;
            if (slots_[at].key == key)
                return slots_[at].chapter;
        }
    }
    // key is not in the table yet
    void add(quint64 key, Chapter* chapter) {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place({key, chapter});
        ++count_;
    }

private:
    struct Slot {
        quint64 key = 0;
        Chapter* chapter = nullptr; // nullptr: a free slot
    };

    void place(const Slot& slot) {
        const size_t mask = slots_.size() - 1;
        size_t at = slotOf(slot.key, shift_);
        while (slots_[at].chapter != nullptr)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
    void grow() {
        std::vector<Slot> old(std::max<size_t>(256, 2 * slots_.size()));
        old.swap(slots_);
        shift_ = 64 - std::countr_zero(slots_.size());
        for (const Slot& slot : old) {
            if (slot.chapter != nullptr)
                place(slot);
        }
    }

    std::vector<Slot> slots_; // a power of two of them
    int shift_ = 64;
    size_t count_ = 0;
};

quint64 CheckedPlaces::placeKey(int book, int chapter, int verse) {
    return (quint64(uint(book)) << 42) | (quint64(uint(chapter)) << kNumberBits) |
           (quint64(uint(verse)) & kNumberMask);
}

void CheckedPlaces::Chapter::sortHigh() {
    if (highSorted)
        return;
    std::sort(high.begin(), high.end());
    high.erase(std::unique(high.begin(), high.end()), high.end());
    highSorted = true;
}

CheckedPlaces::CheckedPlaces()
    : index_(std::make_unique<ChapterIndex>()), others_(std::make_unique<KeySet>()) {}

CheckedPlaces::~CheckedPlaces() = default;

CheckedPlaces::Chapter& CheckedPlaces::heldEntry(quint64 chapterKey) {
    if (Chapter* found = index_->find(chapterKey))
        return *found;
    if (count_ % kBlockChapters == 0)
        blocks_.push_back(std::make_unique<Chapter[]>(kBlockChapters));
    Chapter& added = blocks_.back()[count_ % kBlockChapters];
    ++count_;
    added.book = int(chapterKey >> kNumberBits);
    added.chapter = int(chapterKey & kNumberMask);
    index_->add(chapterKey, &added);
    return added;
}

CheckedPlaces::Chapter& CheckedPlaces::entry(quint64 chapterKey) {
    if (current_ == nullptr || chapterKey != currentKey_) {
        current_ = &heldEntry(chapterKey);
        currentKey_ = chapterKey;
    }
    return *current_;
}

CheckedPlaces::Chapter* CheckedPlaces::oddEntry(int book, int chapter) {
    Chapter& found = odd_[{book, chapter}];
    found.book = book;
    found.chapter = chapter;
    return &found;
}

void CheckedPlaces::holds(Chapter& chapter, int verse) {
    ++chapter.lines;
    if (quint64(verse) < kBlockVerses) {
        setBit(chapter.low, quint64(verse));
        return;
    }
    if (!chapter.high.empty() && verse <= chapter.high.back()) {
        if (verse == chapter.high.back())
            return;
        chapter.highSorted = false;
    }
    chapter.high.push_back(verse);
}

bool CheckedPlaces::add(int book, int chapter, int verse) {
    const quint64 key = placeKey(book, chapter, verse);
    const quint64 inBlock = key & kNumberMask; // the verse as the key holds it
    if (quint64(book) < (quint64(1) << 22) && quint64(chapter) < (quint64(1) << kNumberBits)) {
        // the usual chapter: its key is the key's bits above the verse
        Chapter& held = entry(key >> kNumberBits);
        holds(held, verse);
        return inBlock < kBlockVerses ? setBit(held.seen, inBlock) : others_->insert(key);
    }
    // a chapter too large for its bits: its key names another chapter's block
    const bool added = inBlock < kBlockVerses ? setBit(heldEntry(key >> kNumberBits).seen, inBlock)
                                              : others_->insert(key);
    holds(*oddEntry(book, chapter), verse);
    return added;
}

std::vector<CheckedPlaces::Chapter*> CheckedPlaces::chapters() {
    std::vector<Chapter*> out;
    out.reserve(count_ + odd_.size());
    for (size_t i = 0; i < count_; ++i) {
        Chapter& chapter = blocks_[i / kBlockChapters][i % kBlockChapters];
        if (chapter.lines > 0) // not a block that only an odd chapter's key named
            out.push_back(&chapter);
    }
    for (auto& entry : odd_)
        out.push_back(&entry.second);
    const auto before = [](const Chapter* a, const Chapter* b) {
        return std::pair(a->book, a->chapter) < std::pair(b->book, b->chapter);
    };
    if (!std::is_sorted(out.begin(), out.end(), before))
        std::sort(out.begin(), out.end(), before);
    return out;
}

} // namespace korv
