#include "conversion/BibleCheck.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "conversion/CheckedPlaces.h"
#include "conversion/VerseSource.h"
#include "sources/TextDecoding.h"
#include "sources/TextFile.h"
#include "sources/TextFileLineReader.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>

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
        const auto* units = reinterpret_cast<const char16_t*>(text.constData());
        if (const std::optional<qint64> blanks = plainAsciiBlanks(units, text.size())) {
            blank = *blanks == text.size();
            wordBlanks = *blanks;
            return;
        }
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

    // The common case in one quick pass: a text of printable ASCII and blanks, without the
    // characters a rule looks for; its blanks then, each of which parts words (and nothing
    // else is set). Any other text takes the pass above: nullopt. The n units at p are the
    // text's UTF-16 or its UTF-8 bytes, which are the same units for such a text.
    template <typename Unit>
    static std::optional<qint64> plainAsciiBlanks(const Unit* p, const qsizetype n) {
        static_assert(sizeof(Unit) <= 2 && std::is_unsigned_v<Unit>);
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
            if constexpr (sizeof(Unit) == 1)
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            else
                return _mm_packus_epi16(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)),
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
                    return std::nullopt;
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
            return std::nullopt;
        addUp();
#endif
        for (; i < n; ++i) {
            const char16_t u = p[i];
            if (u >= 0x80)
                return std::nullopt;
            const AsciiClass kind = kAscii[u];
            if (kind == AsciiClass::Special)
                return std::nullopt;
            blanks += kind == AsciiClass::Blank;
        }
        return blanks;
    }

private:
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

// The same for a number's UTF-8 bytes.
int number(QByteArrayView bytes) {
    if (const qsizetype n = bytes.size(); n > 0 && n <= 9) {
        int value = 0;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char c = bytes[i];
            if (c < '0' || c > '9')
                break;
            value = value * 10 + int(c - '0');
        }
        if (i == n)
            return value;
    }
    QString text;
    decodeUtf8Into(bytes, text);
    return number(text);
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
    CheckedPlaces places; // every verse's place: each chapter's verses, those given twice
    std::vector<CheckedPlaces::Chapter*> chapters; // by book and chapter, once all are added
    std::optional<quint64> lastKey; // of the verse added last, whose further parts may follow
    std::map<quint64, int> spans;   // a verse that stands for several: its key -> its last
    LengthCounts lengths;
    std::vector<std::pair<Place, qsizetype>> longVerses;
    qint64 characters = 0;
    qint64 blanks = 0;
    qint64 verses = 0;
    QString text;                         // a verse's text made from its bytes
    std::vector<VerseRecord> first;       // the first three verses
    std::optional<VerseRecord> wanted[3]; // Genesis 1:1, Psalm 23:1, John 3:16

    QString bookName(int book) const {
        if (book >= 1 && book <= options.bookNames.size()) {
            const QString& entry = options.bookNames[book - 1];
            return entry.mid(entry.lastIndexOf(u'\t') + 1);
        }
        return QString::number(book);
    }

    // Counts a finding of that kind; true while such findings are still listed. (A rule's
    // name is one text each time: its address is compared first.)
    bool listed(const char* rule) {
        auto tally = std::find_if(tallies.begin(), tallies.end(),
                                  [&](const RuleTally& t) { return t.rule == rule; });
        if (tally == tallies.end())
            tally = std::find_if(tallies.begin(), tallies.end(),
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
    int book = -1;
    int expected = 1;
    for (const CheckedPlaces::Chapter* entry : s.chapters) {
        if (entry->book != book) {
            book = entry->book;
            expected = 1;
        }
        const int chapter = entry->chapter;
        if (chapter > expected) {
            if (chapter - 1 == expected)
                s.found({book, expected, 0, 0}, "MissingChapter");
            else
                s.foundRange({book, 0, 0, 0}, {book, expected, 0, 0}, "MissingChapters", expected,
                             chapter - 1);
        }
        expected = std::max(expected, chapter + 1);
    }
}

void missingVerses(State& s) {
    for (CheckedPlaces::Chapter* entry : s.chapters) {
        const int book = entry->book, chapter = entry->chapter;
        int expected = 1;
        // each verse number once, in order (one given again adds nothing here)
        entry->forEachVerse([&](const int verse) {
            // a verse that stands for several (verses 2 to 4 in one) counts as all of them
            int last = verse;
            if (!s.spans.empty()) {
                const auto span = s.spans.find(CheckedPlaces::placeKey(book, chapter, verse));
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
        });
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

bool samePlace(const VerseRecord& a, const VerseRecord& b) {
    return a.book == b.book && a.chapter == b.chapter && a.verse == b.verse && a.line == b.line;
}

} // namespace

BibleCheck::BibleCheck(CheckOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

BibleCheck::~BibleCheck() = default;

namespace {

// What add() does with a verse's place once its numbers are read: the verse counted, a
// verse given twice found. Gives which of the wanted verses it is, -1 for none.
int addPlace(State& s, const State::Place& at, const State::Place& shown, int lastVerse,
             bool hasSubverse) {
    ++s.verses;
    if (at.book < 0 || at.chapter < 0 || at.verse < 0)
        return -1;
    const quint64 key = CheckedPlaces::placeKey(at.book, at.chapter, at.verse);
    if (lastVerse > at.verse)
        s.spans[key] = lastVerse;
    // A further part of a split verse (a sub-verse line of the verse before it) is joined
    // to that verse by the run, not stored twice.
    const bool furtherPart = hasSubverse && s.lastKey == key;
    if (!s.places.add(at.book, at.chapter, at.verse) && !furtherPart)
        s.found(shown, "Duplicate");
    s.lastKey = key;
    static constexpr int wantedPlaces[3][3] = {{1, 1, 1}, {19, 23, 1}, {43, 3, 16}};
    for (int w = 0; w < 3; ++w) {
        if (!s.wanted[w] && at.book == wantedPlaces[w][0] && at.chapter == wantedPlaces[w][1] &&
            at.verse == wantedPlaces[w][2])
            return w;
    }
    return -1;
}

// A verse's length and word blanks counted, for the merged verses and the text without
// spaces.
void addLength(State& s, const State::Place& shown, qsizetype length, qint64 wordBlanks) {
    s.lengths.add(length);
    if (length > kMergedLength)
        s.longVerses.push_back({shown, length});
    s.characters += length;
    s.blanks += wordBlanks;
}

void addText(State& s, const State::Place& shown, const QString& text) {
    const TextScan scan(text);
    if (scan.flagged()) {
        for (const TextRule& rule : kTextRules) {
            if (const Sample sample = rule.find(text, scan))
                s.found(shown, rule.name, sample->isEmpty() ? QStringList{} : QStringList{*sample});
        }
    }
    addLength(s, shown, text.size(), scan.wordBlanks);
}

State::Place shownPlace(const State::Place& at) {
    return {at.book, std::max(at.chapter, 0), std::max(at.verse, 0), at.line};
}

// The record a reader would have made of the verse's bytes.
VerseRecord recordOf(const Utf8Verse& verse) {
    VerseRecord record;
    decodeUtf8Into(verse.book, record.book);
    decodeUtf8Into(verse.chapter, record.chapter);
    decodeUtf8Into(verse.verse, record.verse);
    decodeUtf8Into(verse.subverse, record.subverse);
    decodeUtf8Into(verse.text, record.text);
    record.line = verse.line;
    return record;
}

} // namespace

void BibleCheck::add(const VerseRecord& verse) {
    State& s = *state_;
    const State::Place at{number(verse.book), number(verse.chapter), number(verse.verse),
                          verse.line};
    const State::Place shown = shownPlace(at);
    if (const int wanted = addPlace(s, at, shown, verse.lastVerse, !verse.subverse.isEmpty());
        wanted >= 0)
        s.wanted[wanted] = verse;
    if (s.first.size() < 3)
        s.first.push_back(verse);
    addText(s, shown, verse.text);
}

void BibleCheck::add(const Utf8Verse& verse) {
    State& s = *state_;
    const State::Place at{number(verse.book), number(verse.chapter), number(verse.verse),
                          verse.line};
    const State::Place shown = shownPlace(at);
    const int wanted = addPlace(s, at, shown, 0, !verse.subverse.isEmpty());
    if (wanted >= 0 || s.first.size() < 3) {
        const VerseRecord record = recordOf(verse);
        if (wanted >= 0)
            s.wanted[wanted] = record;
        if (s.first.size() < 3)
            s.first.push_back(record);
    }
    // The usual text is looked at in its bytes, as its characters would be; where a rule
    // could find something (or the quick pass cannot say), in the text itself.
    const qsizetype n = verse.text.size();
    const std::optional<qint64> blanks =
        TextScan::plainAsciiBlanks(reinterpret_cast<const uchar*>(verse.text.data()), n);
    if (blanks && *blanks != n) {
        addLength(s, shown, n, *blanks);
        return;
    }
    decodeUtf8Into(verse.text, s.text);
    addText(s, shown, s.text);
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
    s.chapters = s.places.chapters();
    for (const BibleRule& rule : kBibleRules)
        rule.check(s);
    s.countUnlisted();

    BibleCheckResult result;
    result.verses = s.verses;
    for (const CheckedPlaces::Chapter* entry : s.chapters) {
        if (result.books.empty() || result.books.back().number != entry->book)
            result.books.push_back({entry->book, s.bookName(entry->book), 0, 0});
        ++result.books.back().chapters;
        result.books.back().verses += entry->lines;
        ++result.chapters;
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

namespace {

// The bytes of a verse copied, with the verse's views into the copy: a verse held while the
// source reads on.
class HeldUtf8Verse {
public:
    void hold(const Utf8Verse& verse) {
        const QByteArrayView parts[] = {verse.book, verse.chapter, verse.verse, verse.text,
                                        verse.subverse};
        qsizetype size = 0;
        for (const QByteArrayView part : parts)
            size += part.size();
        storage_.resize(size);
        char* at = storage_.data();
        QByteArrayView copies[5];
        for (size_t k = 0; k < 5; ++k) {
            std::copy(parts[k].begin(), parts[k].end(), at);
            copies[k] = QByteArrayView(at, parts[k].size());
            at += parts[k].size();
        }
        verse_ = {copies[0], copies[1], copies[2], copies[3], verse.line, copies[4]};
    }
    const Utf8Verse& verse() const { return verse_; }

private:
    QByteArray storage_;
    Utf8Verse verse_;
};

// A verse's book, chapter and verse as the check reads them.
struct Position {
    int book = 0, chapter = 0, verse = 0;
    bool operator==(const Position&) const = default;
};

Position positionOf(const VerseRecord& verse) {
    return {number(verse.book), number(verse.chapter), number(verse.verse)};
}

Position positionOf(const Utf8Verse& verse) {
    return {number(verse.book), number(verse.chapter), number(verse.verse)};
}

} // namespace

namespace {

// The walk of checkBible, the source begun so (see VerseSource::beginReadingOnce).
BibleCheckResult walk(VerseSource& source, const CheckOptions& options, bool readingOnce) {
    BibleCheck check(options);
    int unreadable = 0;
    // Where the run joins the further parts of a split verse to it, the check sees the verse
    // as the run stores it: held back until a line that is not one of its parts comes. It is
    // held as its bytes while no part has been joined to it.
    const bool joined = source.rules().splitVersesJoined;
    std::optional<VerseRecord> held;
    HeldUtf8Verse heldBytes;
    bool holding = false, heldAsBytes = false;
    Position heldPosition; // read when a further part may follow
    bool heldPositionRead = false;
    const auto addHeld = [&] {
        if (heldAsBytes)
            check.add(heldBytes.verse());
        else
            check.add(*held);
    };
    if (readingOnce)
        source.beginReadingOnce();
    else
        source.begin();
    VerseRecord verse;
    Utf8Verse bytes;
    QString partText;
    // A bible held in memory asks no reader whether to stop: the walk asks itself.
    constexpr int kCancelEvery = 1000;
    int sinceAsked = 0;
    for (;;) {
        try {
            if (++sinceAsked == kCancelEvery) {
                sinceAsked = 0;
                throwIfCancelled(QStringLiteral("checking the bible"));
            }
            bool asBytes = false;
            const VerseSource::Read read = source.nextAsBytes(verse, bytes, asBytes);
            if (read == VerseSource::Read::End)
                break;
            if (read != VerseSource::Read::Verse)
                continue;
            if (!joined) {
                if (asBytes)
                    check.add(bytes);
                else
                    check.add(verse);
                continue;
            }
            const bool further =
                holding && (asBytes ? !bytes.subverse.isEmpty() : !verse.subverse.isEmpty());
            if (further) {
                if (!heldPositionRead) {
                    heldPosition = heldAsBytes ? positionOf(heldBytes.verse()) : positionOf(*held);
                    heldPositionRead = true;
                }
                const Position at = asBytes ? positionOf(bytes) : positionOf(verse);
                if (at == heldPosition && at.verse >= 0) {
                    if (heldAsBytes) { // the held verse becomes a record, to join the part to
                        held = recordOf(heldBytes.verse());
                        heldAsBytes = false;
                    }
                    if (asBytes)
                        decodeUtf8Into(bytes.text, partText);
                    held->text.append(u' ').append(asBytes ? partText : verse.text);
                    continue;
                }
            }
            if (holding)
                addHeld();
            holding = true;
            heldPositionRead = false;
            heldAsBytes = asBytes;
            if (asBytes) {
                heldBytes.hold(bytes);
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
    if (holding)
        addHeld();
    for (const SourceNote& note : source.sourceNotes())
        check.decided(note.book, note.line, note.text);
    return check.finish();
}

} // namespace

BibleCheckResult checkBible(VerseSource& source, const CheckOptions& options) {
    try {
        return walk(source, options, true);
    } catch (const TextFileLineReader::ReadAgain&) {
        // a file in the ANSI code page, found so only after lines beyond ASCII
        return walk(source, options, false);
    }
}

} // namespace korv
