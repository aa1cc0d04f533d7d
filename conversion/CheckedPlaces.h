#pragma once
// The places (book, chapter, verse) the check of a loaded bible has seen: which were given
// twice, and for each chapter how many verse lines it holds and which verse numbers, for the
// gaps and the summary.
//
// A place is given twice when its key was seen before: the book in the bits from 42 up, the
// chapter in the 21 below them and the verse in the lowest 21 (a chapter or verse too large
// for its bits runs into the bits above it, and so may meet another place's key). The verses
// below 256 of a chapter are the bits of one small block in the chapter's entry, held at hand
// while the chapter's verses follow one another; any other key goes to an open table.

#include <QtGlobal>

#include <array>
#include <bit>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace korv {

class CheckedPlaces {
public:
    // One chapter's verse lines.
    struct Chapter {
        int book = 0;
        int chapter = 0;
        qint64 lines = 0; // verse lines, those given twice as well

        // Calls visit(verse) for each verse number the chapter holds, once each, from the
        // lowest up.
        template <typename Visit> void forEachVerse(Visit&& visit) {
            for (size_t w = 0; w < low.size(); ++w) {
                for (quint64 bits = low[w]; bits != 0; bits &= bits - 1)
                    visit(int(w * 64) + std::countr_zero(bits));
            }
            sortHigh();
            for (const int verse : high)
                visit(verse);
        }

    private:
        friend class CheckedPlaces;
        void sortHigh();

        std::array<quint64, 4> low{};  // the verse numbers below 256 it holds
        std::vector<int> high;         // the others, each once
        bool highSorted = true;        // high is in order
        std::array<quint64, 4> seen{}; // the keys below 256 in the block of this chapter's key
    };

    CheckedPlaces();
    ~CheckedPlaces();
    CheckedPlaces(const CheckedPlaces&) = delete;
    CheckedPlaces& operator=(const CheckedPlaces&) = delete;

    // The key of a place (see above); none of the numbers negative.
    static quint64 placeKey(int book, int chapter, int verse);

    // Adds a verse line at that place (none of the numbers negative); false when its key was
    // seen before.
    bool add(int book, int chapter, int verse);

    // The chapters that hold verse lines, in the order of their books and chapters.
    std::vector<Chapter*> chapters();

private:
    class KeySet;
    class ChapterIndex;

    Chapter& entry(quint64 chapterKey); // of a chapter whose key holds it (see below)
    Chapter& heldEntry(quint64 chapterKey);
    Chapter* oddEntry(int book, int chapter);
    static void holds(Chapter& chapter, int verse);

    // The chapters of a book below 2^22 and a chapter below 2^21, found by their key (the
    // book above the chapter's 21 bits), in blocks that never move.
    static constexpr size_t kBlockChapters = 1024;
    std::vector<std::unique_ptr<Chapter[]>> blocks_;
    size_t count_ = 0;
    std::unique_ptr<ChapterIndex> index_;
    Chapter* current_ = nullptr; // the chapter added to last
    quint64 currentKey_ = 0;
    // The other chapters (a book or chapter too large for its bits).
    std::map<std::pair<int, int>, Chapter> odd_;
    std::unique_ptr<KeySet> others_; // keys not in a chapter's block
};

} // namespace korv
