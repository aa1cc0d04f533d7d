#include "conversion/BibleCheck.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "conversion/VerseSource.h"
#include "sources/TextFile.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace korv {

namespace {

constexpr qsizetype kMergedLength = 1000; // a verse longer than this ...
constexpr qsizetype kMergedFactor = 10;   // ... and this many times the median
constexpr qint64 kCharsPerBlank = 50;     // fewer blanks than one per this many characters
constexpr int kMaxUnreadable = 1000;      // the walk gives up after this many
constexpr size_t kChapterVerses = 32;     // room made for a chapter's verses at once
// The findings of one kind listed at most; the rest are counted in one line at the end. A
// file given twice over holds a finding for every verse, more than anyone reads or a list
// shows well.
constexpr qint64 kListedPerRule = 1000;

// ---- rules over one verse's text: each gives the sample it found, or nothing -------------

// Characters of the scripts written without spaces between words (Chinese, Japanese), with
// their punctuation and full-width forms.
bool writtenWithoutSpaces(char16_t u) {
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF00 && u <= 0xFFEF) || QChar::isSurrogate(u);
}

bool isControl(char16_t u) {
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F);
}

// What one pass over a verse's text found, so that a rule looks further only when its
// characters are there at all.
struct TextScan {
    bool blank = true; // nothing but white space (or nothing)
    bool backslash = false, angle = false, brace = false, replacement = false, aTilde = false,
         control = false;
    // The blanks that part words: a blank between two characters of a script written
    // without spaces (as when each Chinese character stands apart) parts no words.
    qint64 wordBlanks = 0;

    explicit TextScan(const QString& text) {
        if (plainAscii(text))
            return;
        qsizetype run = 0;
        bool afterWithoutSpaces = false;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80) { // the common case, by a table
                const AsciiClass kind = kAscii[u];
                if (kind == AsciiClass::Blank) {
                    ++run;
                    continue;
                }
                blank = false;
                wordBlanks += run;
                run = 0;
                afterWithoutSpaces = false;
                if (kind == AsciiClass::Plain)
                    continue;
                backslash = backslash || u == u'\\';
                angle = angle || u == u'<';
                brace = brace || u == u'{';
                control = control || isControl(u);
                continue;
            }
            if (c.isSpace() && u != 0x3000) {
                ++run;
                continue;
            }
            blank = false;
            const bool without = writtenWithoutSpaces(u);
            if (run > 0 && !(afterWithoutSpaces && without))
                wordBlanks += run;
            run = 0;
            afterWithoutSpaces = without;
            replacement = replacement || u == 0xFFFD;
            aTilde = aTilde || u == 0x00C3;
            control = control || isControl(u);
        }
        wordBlanks += run;
    }

    // Whether any rule over the text can find something: each looks only where its
    // characters are, and an empty verse is a blank one.
    bool flagged() const {
        return blank || backslash || angle || brace || replacement || aTilde || control;
    }

private:
    // The common case in one quick pass: a text of printable ASCII and blanks, without the
    // characters a rule looks for. Then every blank parts words and nothing else is set. Any
    // other text takes the pass above.
    bool plainAscii(const QString& text) {
        const auto* p = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        qsizetype i = 0;
        qint64 blanks = 0;
#if defined(__SSE2__)
        // Sixteen characters at a time, packed into bytes: a character above U+00FF becomes
        // 0xFF and one from U+8000 on 0x00, so that a byte is printable ASCII only where the
        // character is. Printable ASCII (0x20 to 0x7E) plus 0x60 is -128 to -34 as a signed
        // byte. Only spaces are counted in the lanes: sixteen characters with a tab or a line
        // end among them are left to the pass above.
        const __m128i shift = _mm_set1_epi8(0x60), printableEnd = _mm_set1_epi8(-34);
        const __m128i backslashes = _mm_set1_epi8('\\'), angles = _mm_set1_epi8('<'),
                      braces = _mm_set1_epi8('{'), spaces = _mm_set1_epi8(' ');
        const __m128i zero = _mm_setzero_si128();
        const auto packed = [&](qsizetype at) {
            return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 8)));
        };
        const auto oddOnes = [&](__m128i v) {
            const __m128i unprintable = _mm_cmpgt_epi8(_mm_add_epi8(v, shift), printableEnd);
            return _mm_or_si128(_mm_or_si128(unprintable, _mm_cmpeq_epi8(v, backslashes)),
                                _mm_or_si128(_mm_cmpeq_epi8(v, angles), _mm_cmpeq_epi8(v, braces)));
        };
        // the spaces are counted in the byte lanes, for 255 rounds at most, then added up
        __m128i odd = zero, counted = zero;
        int rounds = 0;
        const auto addUp = [&] {
            const __m128i sums = _mm_sad_epu8(counted, zero); // two sums of eight bytes
            blanks += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
            counted = zero;
            rounds = 0;
        };
        for (; n - i >= 16; i += 16) {
            const __m128i v = packed(i);
            odd = _mm_or_si128(odd, oddOnes(v));
            counted = _mm_sub_epi8(counted, _mm_cmpeq_epi8(v, spaces));
            if (++rounds == 255) {
                if (_mm_movemask_epi8(odd) != 0)
                    return false;
                addUp();
            }
        }
        if (i > 0 && i < n) {
            // the last few: the sixteen characters up to the end, those looked at already
            // masked off
            static constexpr auto kLastLanes = [] {
                std::array<unsigned char, 32> lanes{}; // 16 off, then 16 on
                for (size_t k = 16; k < lanes.size(); ++k)
                    lanes[k] = 0xFF;
                return lanes;
            }();
            const __m128i last =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLastLanes.data() + (n - i)));
            const __m128i v = packed(n - 16);
            odd = _mm_or_si128(odd, _mm_and_si128(oddOnes(v), last));
            counted = _mm_sub_epi8(counted, _mm_and_si128(_mm_cmpeq_epi8(v, spaces), last));
            i = n;
        }
        if (_mm_movemask_epi8(odd) != 0)
            return false;
        addUp();
#endif
        for (; i < n; ++i) {
            const char16_t u = p[i];
            if (u >= 0x80)
                return false;
            const AsciiClass kind = kAscii[u];
            if (kind == AsciiClass::Special)
                return false;
            blanks += kind == AsciiClass::Blank;
        }
        blank = blanks == n;
        wordBlanks = blanks;
        return true;
    }

    enum class AsciiClass : unsigned char { Plain, Blank, Special };
    static constexpr std::array<AsciiClass, 128> kAscii = [] {
        std::array<AsciiClass, 128> table{};
        for (int u = 0; u < 128; ++u) {
            if (u == ' ' || u == '\t' || u == '\n' || u == '\r')
                table[u] = AsciiClass::Blank;
            else if (u < 0x20 || u == 0x7F || u == '\\' || u == '<' || u == '{')
                table[u] = AsciiClass::Special;
        }
        return table;
    }();
};

using Sample = std::optional<QString>;

Sample firstMatch(const QRegularExpression& re, const QString& text) {
    const QRegularExpressionMatch match = re.match(text);
    return match.hasMatch() ? Sample(match.captured()) : std::nullopt;
}

Sample emptyVerse(const QString&, const TextScan& scan) {
    return scan.blank ? Sample(QString()) : std::nullopt;
}

Sample richTextCode(const QString& text, const TextScan& scan) {
    if (!scan.backslash)
        return std::nullopt;
    static const QRegularExpression re(u"\\\\[a-z]{1,32}-?[0-9]*"_s);
    return firstMatch(re, text);
}

const QRegularExpression& strongsCode() {
    static const QRegularExpression re(u"[<{][GH][0-9]{1,5}[a-z]?[>}]"_s);
    return re;
}

Sample strongsNumber(const QString& text, const TextScan& scan) {
    if (!scan.angle && !scan.brace)
        return std::nullopt;
    return firstMatch(strongsCode(), text);
}

Sample markupTag(const QString& text, const TextScan& scan) {
    if (!scan.angle)
        return std::nullopt;
    static const QRegularExpression re(u"</?[A-Za-z][A-Za-z0-9:_-]*(\\s[^<>]*)?/?>"_s);
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString tag = it.next().captured();
        if (!strongsCode().match(tag).hasMatch())
            return tag;
    }
    return std::nullopt;
}

Sample replacementCharacter(const QString&, const TextScan& scan) {
    return scan.replacement ? Sample(QString()) : std::nullopt;
}

// "Ã" followed by what a UTF-8 continuation byte (0x80..0xBF) becomes in windows-1252 or
// Latin-1: "é" read in the wrong code page.
Sample misdecodedUtf8(const QString& text, const TextScan& scan) {
    if (!scan.aTilde)
        return std::nullopt;
    static const QString second = [] {
        QByteArray bytes;
        for (int b = 0x80; b <= 0xBF; ++b)
            bytes += char(b);
        QString chars = decodeWindows1252(bytes);
        for (char16_t c = 0x80; c <= 0x9F; ++c)
            chars += QChar(c);
        return chars;
    }();
    for (qsizetype at = text.indexOf(u'\u00C3'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'\u00C3', at + 1)) {
        if (second.contains(text[at + 1]))
            return text.mid(at, 2);
    }
    return std::nullopt;
}

Sample controlCharacter(const QString& text, const TextScan& scan) {
    if (!scan.control)
        return std::nullopt;
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            return u"U+%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0')).toUpper();
    }
    return std::nullopt;
}

struct TextRule {
    const char* name;
    Sample (*find)(const QString& text, const TextScan& scan);
};

// One line per kind of finding in a verse's text.
constexpr TextRule kTextRules[] = {
    {"Empty", emptyVerse},
    {"RichText", richTextCode},
    {"Strongs", strongsNumber},
    {"Tag", markupTag},
    {"Replacement", replacementCharacter},
    {"Misdecoded", misdecodedUtf8},
    {"Control", controlCharacter},
};

// Keys of positions in one open table, each probed from its hash.
class KeySet {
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
        // the top bits of the product, which every bit of the key reaches (the book's too)
        const size_t mask = slots_.size() - 1;
        for (size_t at = size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);; at = (at + 1) & mask) {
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

// The positions seen so far. A key parts into its chapter (the bits above the verse's 21) and
// its verse: the verses below 256 of a chapter are the bits of one small block, held at hand
// while that chapter's verses follow one another, and any other key goes to an open table.
class PlaceSet {
public:
    // true when the key is new
    bool insert(quint64 key) {
        const quint64 verse = key & 0x1FFFFF;
        if (verse >= kBlockVerses)
            return others_.insert(key);
        const quint64 chapter = key >> 21;
        if (blocks_.empty() || chapter != chapter_)
            find(chapter);
        quint64& word = blocks_[current_][size_t(verse / 64)];
        const quint64 bit = quint64(1) << (verse % 64);
        if ((word & bit) != 0)
            return false;
        word |= bit;
        return true;
    }

private:
    static constexpr quint64 kBlockVerses = 256;
    using Block = std::array<quint64, kBlockVerses / 64>;

    void find(quint64 chapter) {
        const auto [entry, added] = index_.try_emplace(chapter, blocks_.size());
        if (added)
            blocks_.push_back({});
        chapter_ = chapter;
        current_ = entry->second;
    }

    std::unordered_map<quint64, size_t> index_; // a chapter's block
    std::vector<Block> blocks_;
    quint64 chapter_ = 0; // the chapter of the block at hand
    size_t current_ = 0;
    KeySet others_;
};

int number(const QString& text) {
    // the common case by hand: up to nine ASCII digits and nothing else
    if (const qsizetype n = text.size(); n > 0 && n <= 9) {
        int value = 0;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = text[i].unicode();
            if (u < u'0' || u > u'9')
                break;
            value = value * 10 + int(u - u'0');
        }
        if (i == n)
            return value;
    }
    bool ok = false;
    const int n = QStringView(text).trimmed().toInt(&ok);
    return ok ? n : -1;
}

// How many verses have each length, for the median of the lengths without keeping them all (a
// bible of two million verses would hold 16 MB of them, and the median a copy more): lengths
// below kCounted are counted, longer ones (a few) kept.
class LengthCounts {
public:
    void add(qsizetype length) {
        if (length < kCounted) {
            if (counts_.empty())
                counts_.assign(size_t(kCounted), 0);
            ++counts_[size_t(length)];
        } else {
            longer_.push_back(length);
        }
        ++total_;
    }

    // The length that stands at total / 2 (from 0) of the lengths in order; at least one added.
    qsizetype median() {
        const qint64 wanted = total_ / 2;
        qint64 seen = 0;
        for (size_t length = 0; length < counts_.size(); ++length) {
            seen += counts_[length];
            if (seen > wanted)
                return qsizetype(length);
        }
        const auto at = longer_.begin() + qsizetype(wanted - seen);
        std::nth_element(longer_.begin(), at, longer_.end());
        return *at;
    }

private:
    static constexpr qsizetype kCounted = 4096;
    std::vector<qint64> counts_;
    std::vector<qsizetype> longer_;
    qint64 total_ = 0;
};

} // namespace

struct BibleCheck::State {
    CheckOptions options;
    struct Place {
        int book = 0, chapter = 0, verse = 0;
        qsizetype line = 0;
    };
    std::vector<CheckFinding> findings;
    // How many findings of each kind were found (the first kListedPerRule are listed).
    struct RuleTally {
        const char* rule;
        qint64 found = 0;
    };
    std::vector<RuleTally> tallies;
    std::map<int, std::map<int, std::vector<int>>> books; // book -> chapter -> verse numbers
    // the verse numbers of the chapter added last (a map's entries stay where they are)
    std::vector<int>* chapterVerses = nullptr;
    quint64 lastChapter = 0; // chapterOf(book, chapter) of the chapter added last
    PlaceSet seen;
    std::optional<quint64> lastKey; // of the verse added last, whose further parts may follow
    std::map<quint64, int> spans;   // a verse that stands for several: its key -> its last
    LengthCounts lengths;
    std::vector<std::pair<Place, qsizetype>> longVerses;
    qint64 characters = 0;
    qint64 blanks = 0;
    qint64 verses = 0;
    std::vector<VerseRecord> first;       // the first three verses
    std::optional<VerseRecord> wanted[3]; // Genesis 1:1, Psalm 23:1, John 3:16

    QString bookName(int book) const {
        if (book >= 1 && book <= options.bookNames.size()) {
            const QString& entry = options.bookNames[book - 1];
            return entry.mid(entry.lastIndexOf(u'\t') + 1);
        }
        return QString::number(book);
    }

    // Counts a finding of that kind; true while such findings are still listed.
    bool listed(const char* rule) {
        auto tally = std::find_if(tallies.begin(), tallies.end(),
                                  [&](const RuleTally& t) { return qstrcmp(t.rule, rule) == 0; });
        if (tally == tallies.end())
            tally = tallies.insert(tallies.end(), {rule});
        return ++tally->found <= kListedPerRule;
    }
    void keep(CheckFinding finding) {
        if (listed(finding.rule))
            findings.push_back(std::move(finding));
    }
    // One line for each kind with findings that were not listed, after all others.
    void countUnlisted() {
        for (const RuleTally& tally : tallies) {
            if (tally.found > kListedPerRule)
                findings.push_back({QString(),
                                    0,
                                    0,
                                    0,
                                    "More",
                                    {QString::number(tally.found - kListedPerRule),
                                     QString::fromLatin1(tally.rule)},
                                    std::numeric_limits<int>::max()});
        }
    }

    void found(const Place& at, const char* rule, QStringList arguments = {}) {
        if (listed(rule))
            findings.push_back({bookName(at.book), at.chapter, at.verse, at.line, rule,
                                std::move(arguments), at.book, at.chapter, at.verse});
    }
    // A finding about a range, shown at `at` and sorted where the range begins.
    void foundRange(const Place& at, const Place& begins, const char* rule, int from, int to) {
        if (!listed(rule))
            return;
        findings.push_back({bookName(at.book),
                            at.chapter,
                            at.verse,
                            0,
                            rule,
                            {QString::number(from), QString::number(to)},
                            begins.book,
                            begins.chapter,
                            begins.verse});
    }
};

namespace {

using State = BibleCheck::State;

// ---- rules over the whole bible, run when every verse has been seen ---------------------

void missingChapters(State& s) {
    for (const auto& [book, chapters] : s.books) {
        int expected = 1;
        for (const auto& entry : chapters) {
            const int chapter = entry.first;
            if (chapter > expected) {
                if (chapter - 1 == expected)
                    s.found({book, expected, 0, 0}, "MissingChapter");
                else
                    s.foundRange({book, 0, 0, 0}, {book, expected, 0, 0}, "MissingChapters",
                                 expected, chapter - 1);
            }
            expected = std::max(expected, chapter + 1);
        }
    }
}

quint64 placeKey(int book, int chapter, int verse) {
    return (quint64(uint(book)) << 42) | (quint64(uint(chapter)) << 21) |
           quint64(uint(verse) & 0x1FFFFF);
}

void missingVerses(State& s) {
    for (auto& [book, chapters] : s.books) {
        for (auto& [chapter, verses] : chapters) {
            // in order already, as in nearly every bible; only their count is needed later
            if (!std::is_sorted(verses.begin(), verses.end()))
                std::sort(verses.begin(), verses.end());
            int expected = 1;
            for (const int verse : verses) {
                // a verse that stands for several (verses 2 to 4 in one) counts as all of them
                int last = verse;
                if (!s.spans.empty()) {
                    const auto span = s.spans.find(placeKey(book, chapter, verse));
                    if (span != s.spans.end())
                        last = std::max(last, span->second);
                }
                if (verse > expected) {
                    if (verse - 1 == expected)
                        s.found({book, chapter, expected, 0}, "MissingVerse");
                    else
                        s.foundRange({book, chapter, 0, 0}, {book, chapter, expected, 0},
                                     "MissingVerses", expected, verse - 1);
                }
                expected = std::max(expected, last + 1);
            }
        }
    }
}

void withoutSpaces(State& s) {
    if (s.options.noSpaces || s.characters == 0 || s.blanks * kCharsPerBlank >= s.characters)
        return;
    s.keep({QString(),
            0,
            0,
            0,
            "NoSpaces",
            {QString::number(s.blanks), QString::number(s.characters)},
            -1});
}

void mergedVerses(State& s) {
    if (s.longVerses.empty())
        return;
    const qsizetype median = s.lengths.median();
    for (const auto& [at, length] : s.longVerses) {
        if (length > kMergedFactor * median)
            s.found({at.book, at.chapter, at.verse, at.line}, "Merged",
                    {QString::number(length), QString::number(median)});
    }
}

struct BibleRule {
    const char* name;
    void (*check)(State& state);
};

// One line per kind of finding about the bible as a whole. (Verses given twice are found as
// they come, by add().)
constexpr BibleRule kBibleRules[] = {
    {"NoSpaces", withoutSpaces},
    {"MissingChapters", missingChapters},
    {"MissingVerses", missingVerses},
    {"Merged", mergedVerses},
};

// A chapter as one number, so that each verse of the chapter at hand costs one comparison.
quint64 chapterOf(int book, int chapter) {
    return (quint64(uint(book)) << 32) | uint(chapter);
}

bool samePlace(const VerseRecord& a, const VerseRecord& b) {
    return a.book == b.book && a.chapter == b.chapter && a.verse == b.verse && a.line == b.line;
}

} // namespace

BibleCheck::BibleCheck(CheckOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

BibleCheck::~BibleCheck() = default;

void BibleCheck::add(const VerseRecord& verse) {
    State& s = *state_;
    ++s.verses;
    const State::Place at{number(verse.book), number(verse.chapter), number(verse.verse),
                          verse.line};
    const State::Place shown{at.book, std::max(at.chapter, 0), std::max(at.verse, 0), at.line};
    if (at.book >= 0 && at.chapter >= 0 && at.verse >= 0) {
        const quint64 key = placeKey(at.book, at.chapter, at.verse);
        if (verse.lastVerse > at.verse)
            s.spans[key] = verse.lastVerse;
        // A further part of a split verse (a sub-verse line of the verse before it) is joined
        // to that verse by the run, not stored twice.
        const bool furtherPart = !verse.subverse.isEmpty() && s.lastKey == key;
        if (!s.seen.insert(key) && !furtherPart)
            s.found(shown, "Duplicate");
        s.lastKey = key;
        const quint64 chapter = chapterOf(at.book, at.chapter);
        if (!s.chapterVerses || chapter != s.lastChapter) {
            s.chapterVerses = &s.books[at.book][at.chapter];
            if (s.chapterVerses->empty())
                s.chapterVerses->reserve(kChapterVerses);
            s.lastChapter = chapter;
        }
        s.chapterVerses->push_back(at.verse);
        static constexpr int wantedPlaces[3][3] = {{1, 1, 1}, {19, 23, 1}, {43, 3, 16}};
        for (int w = 0; w < 3; ++w) {
            if (!s.wanted[w] && at.book == wantedPlaces[w][0] && at.chapter == wantedPlaces[w][1] &&
                at.verse == wantedPlaces[w][2])
                s.wanted[w] = verse;
        }
    }
    if (s.first.size() < 3)
        s.first.push_back(verse);

    const TextScan scan(verse.text);
    if (scan.flagged()) {
        for (const TextRule& rule : kTextRules) {
            if (const Sample sample = rule.find(verse.text, scan))
                s.found(shown, rule.name, sample->isEmpty() ? QStringList{} : QStringList{*sample});
        }
    }
    const qsizetype length = verse.text.size();
    s.lengths.add(length);
    if (length > kMergedLength)
        s.longVerses.push_back({shown, length});
    s.characters += length;
    s.blanks += scan.wordBlanks;
}

void BibleCheck::unreadable(qsizetype line, const ErrorText& reason) {
    CheckFinding finding{QString(), 0, 0, line, "Unreadable", {reason.english()}, -1};
    finding.reason = reason;
    state_->keep(std::move(finding));
}

void BibleCheck::decided(int book, qsizetype line, const ErrorText& text) {
    State& s = *state_;
    CheckFinding finding{book > 0 ? s.bookName(book) : QString(),
                         0,
                         0,
                         line,
                         "Note",
                         {text.english()},
                         book > 0 ? book : -1};
    finding.reason = text;
    // each note says something of its own: all are listed
    s.findings.push_back(std::move(finding));
}

BibleCheckResult BibleCheck::finish() {
    State& s = *state_;
    for (const BibleRule& rule : kBibleRules)
        rule.check(s);
    s.countUnlisted();

    BibleCheckResult result;
    result.verses = s.verses;
    for (const auto& [book, chapters] : s.books) {
        CheckedBook checked{book, s.bookName(book), int(chapters.size()), 0};
        for (const auto& entry : chapters)
            checked.verses += qint64(entry.second.size());
        result.chapters += checked.chapters;
        result.books.push_back(checked);
    }
    // the whole bible's findings first, then by position, each place in the order found
    std::stable_sort(s.findings.begin(), s.findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) {
                         return std::tuple(a.bookNumber, a.sortChapter, a.sortVerse) <
                                std::tuple(b.bookNumber, b.sortChapter, b.sortVerse);
                     });
    result.findings = std::move(s.findings);
    result.suggestNoSpaces =
        std::any_of(result.findings.begin(), result.findings.end(),
                    [](const CheckFinding& f) { return qstrcmp(f.rule, "NoSpaces") == 0; });
    for (const auto& verse : s.wanted) {
        if (verse)
            result.preview.push_back(*verse);
    }
    for (const VerseRecord& verse : s.first) {
        if (result.preview.size() >= 3)
            break;
        const bool shown = std::any_of(result.preview.begin(), result.preview.end(),
                                       [&](const VerseRecord& p) { return samePlace(p, verse); });
        if (!shown)
            result.preview.push_back(verse);
    }
    std::sort(result.preview.begin(), result.preview.end(),
              [](const VerseRecord& a, const VerseRecord& b) {
                  return std::tuple(number(a.book), number(a.chapter), number(a.verse)) <
                         std::tuple(number(b.book), number(b.chapter), number(b.verse));
              });
    return result;
}

qint64 BibleCheckResult::findingCount(bool skipNoSpaces) const {
    qint64 count = 0;
    for (const CheckFinding& f : findings) {
        if (qstrcmp(f.rule, "More") == 0)
            count += f.arguments.value(0).toLongLong();
        else if (!skipNoSpaces || qstrcmp(f.rule, "NoSpaces") != 0)
            ++count;
    }
    return count;
}

BibleCheckResult checkBible(VerseSource& source, const CheckOptions& options) {
    BibleCheck check(options);
    int unreadable = 0;
    // Where the run joins the further parts of a split verse to it, the check sees the verse
    // as the run stores it: held back until a line that is not one of its parts comes.
    const bool joined = source.rules().splitVersesJoined;
    std::optional<VerseRecord> held;
    const auto samePosition = [](const VerseRecord& a, const VerseRecord& b) {
        return number(a.book) == number(b.book) && number(a.chapter) == number(b.chapter) &&
               number(a.verse) == number(b.verse) && number(a.verse) >= 0;
    };
    source.begin();
    VerseRecord verse;
    // A bible held in memory asks no reader whether to stop: the walk asks itself.
    constexpr int kCancelEvery = 1000;
    int sinceAsked = 0;
    for (;;) {
        try {
            if (++sinceAsked == kCancelEvery) {
                sinceAsked = 0;
                throwIfCancelled(QStringLiteral("checking the bible"));
            }
            const VerseSource::Read read = source.next(verse);
            if (read == VerseSource::Read::End)
                break;
            if (read != VerseSource::Read::Verse)
                continue;
            if (joined && held && !verse.subverse.isEmpty() && samePosition(*held, verse)) {
                held->text.append(u' ').append(verse.text);
                continue;
            }
            if (held)
                check.add(*held);
            if (!joined) {
                check.add(verse);
            } else if (held) {
                // the verse is held in the record of the one just checked, whose strings the
                // source then fills again
                std::swap(*held, verse);
            } else {
                held = verse;
            }
        } catch (const Error& e) {
            if (e.kind() == ErrorKind::File || e.kind() == ErrorKind::Cancelled)
                throw;
            check.unreadable(0, e.text());
            if (++unreadable >= kMaxUnreadable)
                break;
        }
    }
    if (held)
        check.add(*held);
    for (const SourceNote& note : source.sourceNotes())
        check.decided(note.book, note.line, note.text);
    return check.finish();
}

} // namespace korv
