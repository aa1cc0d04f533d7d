// The check of a loaded bible: each rule on a few verses made to show it, the summary and the
// preview, and the findings the real bibles of the shared corpus are known for.

#include "conversion/BibleCheck.h"
#include "conversion/VerseSource.h"
#include "sources/BibleDbReader.h"
#include "sources/BookNames.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"
#include "texts/DownloadCheckTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using korv::VerseRecord;

// Two tests below carry the language as a column of their data rows. The declaration makes the
// enum a type that a QVariant can hold, which addColumn and QFETCH rest on, and it must stand
// outside any namespace.
Q_DECLARE_METATYPE(korv::UiLanguageCode)

namespace {

// KORV_SHARED_DIR must be a string literal set by the build, as it is joined with "/corpus" before
// compiling. The tests that read below this folder skip themselves when their file is not there;
// the others need nothing from it.
const QString corpus = QStringLiteral(KORV_SHARED_DIR "/corpus");

// Makes a record the way a reader would: the numbers as texts, no subverse. The initialisation
// goes by the order of the record's fields, so a field inserted among the first six would shift
// the values. With line left at 0 the finding carries no "(line n)", which is why many expected
// texts below have none.
VerseRecord v(int book, int chapter, int verse, QString text, qsizetype line = 0) {
    return {QString::number(book),
            QString::number(chapter),
            QString::number(verse),
            std::move(text),
            line,
            QString()};
}

// Words the findings in English and keeps their order, so a comparison with these lines checks the
// rule, the position, the line number and the sorting at once.
QStringList lines(const korv::BibleCheckResult& result) {
    QStringList out;
    for (const korv::CheckFinding& f : result.findings)
        out << korv::checkFindingLine(korv::UiLanguageCode::UK, f.book, f.chapter, f.verse, f.line,
                                      f.rule, f.arguments);
    return out;
}

// Feeds the verses straight into the checker, without a source and its rules for joining split
// verses. Names are given for books 1 and 2 only: a finding in another book is shown with its
// number, such as "4194303 2097151:2097151".
korv::BibleCheckResult check(const QList<VerseRecord>& verses, bool noSpaces = false) {
    korv::BibleCheck checker({noSpaces, {u"01O\tGenesis"_s, u"02O\tExodus"_s}});
    for (const VerseRecord& verse : verses)
        checker.add(verse);
    return checker.finish();
}

// Counts the findings listed under a rule, comparing the name by its characters and not by its
// pointer. Findings past the thousand a rule lists are not among them; findingCount() has those
// too.
qsizetype countRule(const korv::BibleCheckResult& result, const char* rule) {
    return std::count_if(result.findings.begin(), result.findings.end(),
                         [&](const korv::CheckFinding& f) { return qstrcmp(f.rule, rule) == 0; });
}

// Takes the whole path of a real file: load, bind, walk as a verse source, check. The book names
// come from the bible itself, not from the two names that check() gives.
korv::BibleCheckResult checkXml(const QString& name, bool noSpaces = false) {
    const auto bible = BindXmlBible(LoadXmlBibleDocument(corpus + u"/zefania/"_s + name));
    const auto source = korv::xmlVerseSource(*bible);
    return korv::checkBible(*source, {noSpaces, BookNamesByNumber(*bible)});
}

// A source whose verses are split as Unbound verses are (their further parts joined by the
// run) and which hands out the verses marked so as their bytes, the others as records.
class MixedSource final : public korv::VerseSource {
public:
    // Bit n of asBytes decides the form of verse n, counted from 0: the value 5 (binary 101) hands
    // out the first and the third verse as bytes. The mask has 32 bits, so the list may not be
    // longer than 32 verses.
    MixedSource(QList<VerseRecord> verses, quint32 asBytes)
        : verses_(std::move(verses)), asBytes_(asBytes) {}

    // With this rule set, the walk joins consecutive parts of one verse, which is what the test of
    // split verses is about. The other rules keep their defaults.
    korv::VerseRowRules rules() const override {
        korv::VerseRowRules rules;
        rules.splitVersesJoined = true;
        return rules;
    }
    std::optional<QString> title() const override { return std::nullopt; }
    // Past the last verse the position stays where it is, so further calls give End again.
    Read next(VerseRecord& verse) override {
        if (at_ >= verses_.size())
            return Read::End;
        verse = verses_[at_++];
        return Read::Verse;
    }
    // Tells the caller through asBytes which of the two outputs was filled. Both ways of reading
    // move the same position on, so the verses keep their order however the two forms are mixed.
    Read nextAsBytes(VerseRecord& verse, korv::Utf8Verse& bytes, bool& asBytes) override {
        // At the end of the list asBytes must come out false, so that the call falls through to
        // next() and End is reported there. The bound is tested before the shift, and the shift
        // binds tighter than the &.
        asBytes = at_ < verses_.size() && (asBytes_ >> at_ & 1) != 0;
        if (!asBytes)
            return next(verse);
        const VerseRecord& given = verses_[at_++];
        // The bytes are kept in a member and not in a local, so that what is handed out stays
        // valid after the return. The next verse given as bytes overwrites them.
        utf8_ = {given.book.toUtf8(), given.chapter.toUtf8(), given.verse.toUtf8(),
                 given.text.toUtf8(), given.subverse.toUtf8()};
        // The line stands between the text and the subverse here, so index 4 of the array comes
        // last.
        bytes = {utf8_[0], utf8_[1], utf8_[2], utf8_[3], given.line, utf8_[4]};
        return Read::Verse;
    }
    double fractionRead() const override { return 0; }

private:
    QList<VerseRecord> verses_;
    quint32 asBytes_;
    // The next verse to hand out, moved on by next() and nextAsBytes() alike.
    qsizetype at_ = 0;
    std::array<QByteArray, 5> utf8_;
};

// Builds a string from character codes, for control characters that would be unreadable in the
// source. Each code becomes one UTF-16 unit, so a code above U+FFFF would lose its upper bits.
QString text(const QList<int>& codes) {
    QString s;
    for (const int c : codes)
        s += QChar(char16_t(c));
    return s;
}

} // namespace

// Most tests build a few verses, run them through check() and compare the worded findings as a
// whole; those on readers and real files go through checkBible() with a verse source. QtTest runs
// each private slot as a test, and a slot whose name ends in _data fills the rows of the slot
// named before that ending, so the two names must change together.
class tst_BibleCheck : public QObject {
    Q_OBJECT

private slots:
    void eachRuleFindsItsFault_data();
    void eachRuleFindsItsFault();
    void aFaultIsFoundWhereverItStands_data();
    void aFaultIsFoundWhereverItStands();
    void blanksAreCountedWhereverTheyStand();
    void theQuickPassAndTheFullOneFindAlike_data();
    void theQuickPassAndTheFullOneFindAlike();
    void versesGivenTwiceAmongManyAreFound();
    void gapsAreFoundWhereverAChaptersVersesCome();
    void aVerseAsItsBytesIsCheckedAsItsRecord_data();
    void aVerseAsItsBytesIsCheckedAsItsRecord();
    void versesGivenTwiceAreFoundWhereverTheChapterComesAgain();
    void aRuleListsAThousandFindingsAndCountsTheRest_data();
    void aRuleListsAThousandFindingsAndCountsTheRest();
    void positionsAreReadAsNumbers_data();
    void positionsAreReadAsNumbers();
    void summaryCountsBooksChaptersAndVerses();
    void countsSaySingularAfterOne_data();
    void countsSaySingularAfterOne();
    void furtherPartsOfASplitVerseAreNoDuplicates();
    void aSplitVerseIsCheckedAndPreviewedAsTheRunJoinsIt();
    void aSplitVerseIsJoinedWhetherItsPartsComeAsBytesOrAsRecords();
    void aBibleDatabaseFileIsCheckedAsItsReaderReadsIt_data();
    void aBibleDatabaseFileIsCheckedAsItsReaderReadsIt();
    void previewShowsTheThreeVersesOrTheFirstOnes();
    void noSpacesTickedIsNoFinding();
    void anUnreadableLineIsAFindingAndTheWalkGoesOn();
    void genevaBibleRichTextCodes();
    void interlinearRepeatedVerses();
    void chineseUnionWithoutSpaces();
    void meisterNtEmptyVerse();
    void kingJamesIsClean();
};

// Every row lists all findings its verses may give, so it proves both that the rule speaks and
// that the other rules keep silent. The sentence used as filler has 54 characters and 9 blanks,
// well above one blank per 50 characters, and so raises nothing itself.
void tst_BibleCheck::eachRuleFindsItsFault_data() {
    QTest::addColumn<QList<VerseRecord>>("verses");
    QTest::addColumn<QStringList>("expected");
    const QString ok = u"In the beginning God created the heaven and the earth."_s;
    QTest::addRow("clean") << QList<VerseRecord>{v(1, 1, 1, ok), v(1, 1, 2, ok)} << QStringList{};
    QTest::addRow("verse given twice")
        << QList<VerseRecord>{v(1, 1, 1, ok, 2), v(1, 1, 2, ok, 3), v(1, 1, 2, ok, 4)}
        << QStringList{u"Genesis 1:2 (line 4): verse given twice"_s};
    // One absent chapter is named by itself, neighbouring ones as a range: 1, 2, 4, 7 gives 3,
    // then 5 to 6. Nothing is said of chapters after 7, as a gap is seen only before a chapter
    // that is there.
    QTest::addRow("chapters missing")
        << QList<VerseRecord>{v(1, 1, 1, ok), v(1, 2, 1, ok), v(1, 4, 1, ok), v(1, 7, 1, ok)}
        << QStringList{u"Genesis 3: chapter missing"_s, u"Genesis: chapters 5 to 6 missing"_s};
    // Eight characters with seven blanks between them make 15, and ten times that 150. None of the
    // 70 blanks counts, nor does the ideographic space U+3000, so the text is still taken as one
    // without spaces: 0 in 150.
    QTest::addRow("chinese with a blank between each character")
        << QList<VerseRecord>{v(
               1, 1, 1, u"\u3000 \u795E \u8AAA \u3001 \u8981 \u6709 \u5149 \u3002"_s.repeated(10))}
        << QStringList{u"the text has fewer than one space per 50 characters (0 in 150), but "
                       "the no-spaces box is not ticked"_s};
    // Gaps among verses and among chapters in one book. The verse gaps of chapter 1 come before
    // the missing chapter 2, as findings are sorted by their place in the bible.
    QTest::addRow("verses missing")
        << QList<VerseRecord>{v(2, 1, 1, ok), v(2, 1, 3, ok), v(2, 1, 7, ok), v(2, 3, 1, ok)}
        << QStringList{u"Exodus 1:2: verse missing"_s, u"Exodus 1: verses 4 to 6 missing"_s,
                       u"Exodus 2: chapter missing"_s};
    // A text of blanks only counts as empty, not just one of no length.
    QTest::addRow("empty verse") << QList<VerseRecord>{v(1, 1, 1, ok), v(1, 1, 2, u"  "_s, 9)}
                                 << QStringList{u"Genesis 1:2 (line 9): empty verse"_s};
    // The finding quotes the code alone. The brace before it and the reference in parentheses are
    // neither quoted nor reported by themselves.
    QTest::addRow("rich-text code")
        << QList<VerseRecord>{v(1, 1, 1, u"and the earth. {\\cf2 (13:1) The copie}"_s)}
        << QStringList{u"Genesis 1:1: rich-text code \"\\cf2\" in the text"_s};
    // The verse holds an opening and a closing tag but gives one finding, which quotes the first.
    QTest::addRow("tag") << QList<VerseRecord>{v(1, 1, 1, u"In the <i>beginning</i>"_s)}
                         << QStringList{u"Genesis 1:1: markup tag \"<i>\" in the text"_s};
    // A number in angle brackets looks like a tag as well; it must be reported as a Strong's
    // number and not a second time as markup. The form in braces is known too.
    QTest::addRow("strong's numbers")
        << QList<VerseRecord>{v(1, 1, 1, u"In the beginning <H7225> God"_s),
                              v(1, 1, 2, u"And the earth {H776} was"_s)}
        << QStringList{u"Genesis 1:1: Strong's number \"<H7225>\" in the text"_s,
                       u"Genesis 1:2: Strong's number \"{H776}\" in the text"_s};
    QTest::addRow("replacement character")
        << QList<VerseRecord>{v(1, 1, 1, u"Am Anfang, bei der Sch\uFFFDpfung"_s)}
        << QStringList{u"Genesis 1:1: broken character (U+FFFD) in the text"_s};
    // The letter U+00F6 is C3 B6 in UTF-8, and read in a one-byte code page these bytes become the
    // pair U+00C3 U+00B6. The second verse has U+00C3 before a blank and at the start of a word,
    // which is no such pair, so it must not be reported.
    QTest::addRow("mis-decoded utf-8")
        << QList<VerseRecord>{v(1, 1, 1,
                                u"Am Anfang schuf Gott Himmel und Erde. Sch\u00C3\u00B6pfung"_s),
                              v(1, 1, 2, u"ANT\u00C3 and \u00C3 alone"_s)}
        << QStringList{u"Genesis 1:1: \"\u00C3\u00B6\" in the text: UTF-8 read in another code "
                       "page"_s};
    // U+001B is reported, while the tab and the line end in the second verse belong to ordinary
    // text.
    QTest::addRow("control character")
        << QList<VerseRecord>{v(1, 1, 1, text({'I', 'n', 0x1B, ' ', 't'})),
                              v(1, 1, 2, u"tab\tand\nline are no fault"_s)}
        << QStringList{u"Genesis 1:1: control character U+001B in the text"_s};
    // Eight characters ten times over make 80 without a blank. This finding is about the whole
    // bible and so carries no position.
    QTest::addRow("without spaces")
        << QList<VerseRecord>{v(1, 1, 1,
                                u"\u8D77\u521D\u795E\u5275\u9020\u5929\u5730\u3002"_s.repeated(10))}
        << QStringList{u"the text has fewer than one space per 50 characters (0 in 80), but the "
                       "no-spaces box is not ticked"_s};
    // Twenty verses of 54 characters set the median. Verse 21 repeats the sentence and a blank, 55
    // characters, thirty times: 1650, which is over ten times 54, or 540.
    QList<VerseRecord> merged;
    for (int n = 1; n <= 20; ++n)
        merged << v(1, 1, n, ok);
    merged << v(1, 1, 21, (ok + u' ').repeated(30));
    QTest::addRow("merged verse") << merged
                                  << QStringList{u"Genesis 1:21: verse of 1650 characters, over "
                                                 "ten times the median of 54: verses merged?"_s};
    // lengths past those counted one by one: the median among them, and at their edge
    const QString words = u"abcd "_s;
    // Each word with its blank has 5 characters, so five verses have 5000 and the sixth has 60000.
    // The median of the six is 5000, and 60000 is over the limit of 50000.
    QList<VerseRecord> longOnes;
    for (int n = 1; n <= 5; ++n)
        longOnes << v(1, 1, n, words.repeated(1000));
    longOnes << v(1, 1, 6, words.repeated(12000));
    QTest::addRow("merged verse among verses of 5000 characters")
        << longOnes
        << QStringList{u"Genesis 1:6: verse of 60000 characters, over ten times the median of "
                       "5000: verses merged?"_s};
    // Three verses of 100 characters, three of 4100 and one of 50000: sorted, the fourth of the
    // seven is 4100, so the limit is 41000. A median taken from the short verses alone would give
    // another number in the finding.
    QList<VerseRecord> mixed;
    for (int n = 1; n <= 3; ++n)
        mixed << v(1, 1, n, words.repeated(20)) << v(1, 2, n, words.repeated(820));
    mixed << v(1, 3, 1, words.repeated(10000));
    QTest::addRow("median among short and long verses")
        << mixed
        << QStringList{u"Genesis 3:1: verse of 50000 characters, over ten times the median of "
                       "4100: verses merged?"_s};
    // The last verse has 1650 characters, as many as the merged one above, but the others have 220
    // each. Ten times that is 2200, so it is no finding: the rule measures against the bible
    // itself and not against a fixed length.
    QList<VerseRecord> longButNormal;
    for (int n = 1; n <= 5; ++n)
        longButNormal << v(1, 1, n, (ok + u' ').repeated(n == 5 ? 30 : 4));
    QTest::addRow("long verse in a bible of long verses") << longButNormal << QStringList{};
}

// The comparison covers the complete list in its order, so an additional finding fails a row just
// as a lacking one does.
void tst_BibleCheck::eachRuleFindsItsFault() {
    QFETCH(QList<VerseRecord>, verses);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(check(verses)), expected);
}

// Each character a rule looks for, at the start, around the eighth and sixteenth character
// and at the end of a text of plain letters; the characters next to them are no fault.
void tst_BibleCheck::aFaultIsFoundWhereverItStands_data() {
    // The rows are made by inserting a fault into one plain verse, eight faults at eight places.
    // Apart from the prefix "Genesis 1:1: " the finding is the same wherever the fault was put.
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QStringList>("expected");
    // The length matters: inserting at 31 appends to the text, so the last place in the loop tests
    // a fault with nothing after it. Its five blanks keep the rule on missing spaces silent.
    const QString plain = u"In the beginning God created th"_s; // 31 characters
    const struct {
        const char* name;
        QString fault;
        QString finding;
    } faults[] = {
        {"control U+001F", text({0x1F}), u"control character U+001F in the text"_s},
        {"control U+007F", text({0x7F}), u"control character U+007F in the text"_s},
        {"control U+0080", text({0x80}), u"control character U+0080 in the text"_s},
        {"rich-text code", u"\\par "_s, u"rich-text code \"\\par\" in the text"_s},
        {"tag", u"<b>"_s, u"markup tag \"<b>\" in the text"_s},
        {"strong's number", u"{G26}"_s, u"Strong's number \"{G26}\" in the text"_s},
        {"replacement", u"\uFFFD"_s, u"broken character (U+FFFD) in the text"_s},
        {"mis-decoded", u"\u00C3\u00A9"_s,
         u"\"\u00C3\u00A9\" in the text: UTF-8 read in another code page"_s},
    };
    for (const auto& f : faults) {
        // The places lie on both sides of the multiples of eight, where a scan that takes several
        // characters at once goes from one block to the next. A fault of two or more characters
        // inserted at 7 or 15 lies across such an edge.
        for (const qsizetype at : {0, 7, 8, 15, 16, 23, 24, 31}) {
            QString verse = plain;
            verse.insert(at, f.fault);
            QTest::addRow("%s at %d", f.name, int(at))
                << verse << QStringList{u"Genesis 1:1: "_s + f.finding};
        }
    }
    // Characters that a range drawn one too wide would catch: "~" stands just below U+007F, the
    // blank just above U+001F, "[" and "]" on either side of the backslash. Tab, line feed and
    // carriage return are control characters that a text may hold.
    for (const char16_t near : {u'~', u' ', u'\t', u'\n', u'\r', u'!', u'[', u']', u'|', u'}'}) {
        for (const qsizetype at : {0, 7, 8, 15, 31}) {
            QString verse = plain;
            verse.insert(at, QChar(near));
            QTest::addRow("U+%04X at %d", unsigned(near), int(at)) << verse << QStringList{};
        }
    }
    // Blanks only, in lengths just below, at and above multiples of eight, so that both whole
    // blocks and a remainder are tested for emptiness.
    for (const qsizetype blanks : {1, 7, 8, 9, 16, 17})
        QTest::addRow("%d blanks", int(blanks))
            << QString(blanks, u' ') << QStringList{u"Genesis 1:1: empty verse"_s};
    // Tabs and line ends count as blanks when a verse is tested for being empty.
    QTest::addRow("blanks and a tab")
        << u"        \t      \r\n"_s << QStringList{u"Genesis 1:1: empty verse"_s};
    // One letter after sixteen blanks is enough to make the verse not empty, even where it is all
    // that remains after two blocks of eight.
    QTest::addRow("sixteen blanks and a letter") << u"                a"_s << QStringList{};
}

// The verse stands at 1:1, so there is no gap before it and the finding can come from its text
// alone.
void tst_BibleCheck::aFaultIsFoundWhereverItStands() {
    QFETCH(QString, verse);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(check({v(1, 1, 1, verse)})), expected);
}

// The blanks of a text that has too few of them are counted, wherever they stand.
void tst_BibleCheck::blanksAreCountedWhereverTheyStand() {
    // The lengths leave a remainder of 0, 7, 0 and 1 after blocks of eight, so blanks in the
    // remainder are counted too.
    for (const qsizetype length : {400, 407, 408, 409}) {
        QString verse(length, u'x');
        // Seven different places, the last one the end of the text. Seven blanks would do for 350
        // characters, and the shortest text has 400, so the finding with its count appears at
        // every length.
        const qsizetype places[] = {0, 7, 8, 15, 16, 100, length - 1};
        // One of the seven is a tab, which has to count as a blank like the others.
        for (const qsizetype at : places)
            verse[at] = at == 8 ? u'\t' : u' ';
        const QString expected = u"the text has fewer than one space per 50 characters (%1 in "
                                 "%2), but the no-spaces box is not ticked"_s.arg(7)
                                     .arg(length);
        QCOMPARE(lines(check({v(1, 1, 1, verse)})), QStringList{expected});
    }
}

// A text of plain ASCII takes a quick pass, any other the full one: both find the same in texts
// of lengths around the sixteen characters the quick pass takes at a time and the 4,080 after
// which it adds up its counts, with a blank every 60 characters or blanks only, as they are and
// with one character the quick pass leaves to the full one (a tab, a line end, a letter beyond
// ASCII, a replacement character, a character outside the Basic Multilingual Plane) at their
// start, middle or end.
void tst_BibleCheck::theQuickPassAndTheFullOneFindAlike_data() {
    // The expected findings are worked out for every row from the finished verse by simple
    // counting, independent of how the check does it. The rows join eleven lengths, two kinds of
    // filling and six choices of the character put in.
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QStringList>("expected");
    const struct {
        const char* name;
        QString character;
    } others[] = {
        {"none", QString()},
        {"a tab", u"\t"_s},
        {"a line end", u"\n"_s},
        {"a letter beyond ASCII", u"\u00E4"_s},
        {"a replacement", u"\uFFFD"_s},
        {"a letter beyond the plane", u"\U00010400"_s},
    };
    // These four characters are the blanks of the expected result, both for the count of spaces
    // and for the empty verse. It must agree with what the check takes as a blank.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    for (const qsizetype length : {15, 16, 17, 31, 32, 33, 4079, 4080, 4081, 4096, 70000}) {
        // Blanks at 0, 60, 120 and so on: 4080 characters have 68 of them, and 68 times 50 is
        // 3400, so the text has too few. In 15 characters the single blank is enough, and no
        // finding is expected.
        QString sparse(length, u'x');
        for (qsizetype at = 0; at < length; at += 60)
            sparse[at] = u' ';
        for (const bool blanksOnly : {false, true}) {
            for (const auto& other : others) {
                for (const qsizetype at : {qsizetype(0), length / 2, length - 1}) {
                    QString verse = blanksOnly ? QString(length, u' ') : sparse;
                    // As many units are replaced as the character has, so the length stays the
                    // same. Only the character beyond the plane, a surrogate pair, runs over by
                    // one unit when put at the last place; cutting the text back then leaves its
                    // first half at the end.
                    verse.replace(at, other.character.size(), other.character);
                    verse.truncate(length);
                    // Counted after the replacement, since the character may have taken the place
                    // of a blank, as at 0, or may be a blank itself.
                    const auto blanks = std::count_if(verse.begin(), verse.end(), blank);
                    QStringList expected;
                    // The rule in whole numbers, without a division: a text with exactly one blank
                    // per 50 characters is not reported.
                    if (blanks * 50 < verse.size())
                        expected << u"the text has fewer than one space per 50 characters (%1 "
                                    "in %2), but the no-spaces box is not ticked"_s.arg(blanks)
                                        .arg(verse.size());
                    // The order of these conditions is the order of the findings: the one on the
                    // whole bible comes first, then those on the verse.
                    if (blanks == verse.size())
                        expected << u"Genesis 1:1: empty verse"_s;
                    if (verse.contains(u'\uFFFD'))
                        expected << u"Genesis 1:1: broken character (U+FFFD) in the text"_s;
                    const char* kind = blanksOnly ? "blanks" : "letters";
                    if (other.character.isEmpty())
                        QTest::addRow("%d %s as they are", int(length), kind) << verse << expected;
                    else
                        QTest::addRow("%d %s, %s at %d", int(length), kind, other.name, int(at))
                            << verse << expected;
                    // With nothing put in, the three places would give the same verse, so one row
                    // is enough.
                    if (other.character.isEmpty())
                        break;
                }
            }
        }
    }
}

void tst_BibleCheck::theQuickPassAndTheFullOneFindAlike() {
    QFETCH(QString, verse);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(check({v(1, 1, 1, verse)})), expected);
}

// The gaps of a chapter whose verses come out of order, some twice, below and above verse 256,
// with the chapter coming again after others; the summary counts every verse line.
void tst_BibleCheck::gapsAreFoundWhereverAChaptersVersesCome() {
    // Over both visits chapter 2 has the verses 0 to 9, 254 to 258, 299 and 300, which leaves 10
    // to 253 and 259 to 298. Verse 1 and verse 300 come twice. Verse 0 is accepted and opens no
    // gap.
    QList<VerseRecord> verses;
    for (const int verse : {3, 1, 300, 2, 255, 258, 1, 257, 300, 9})
        verses << v(1, 2, verse, u"a b"_s);
    // Leaving the chapter for two others and coming back must not forget its earlier verses, or
    // the second visit would report gaps that the first had filled.
    verses << v(1, 1, 1, u"a b"_s) << v(2, 4, 1, u"a b"_s);
    for (const int verse : {254, 256, 0, 299, 4, 5, 6, 7, 8})
        verses << v(1, 2, verse, u"a b"_s);
    verses << v(1, 1, 2, u"a b"_s);
    const auto result = check(verses);
    // Gaps and repeated verses are sorted together by position: the gap from 10 stands between the
    // findings on verses 1 and 300, whatever order the verses were read in.
    QCOMPARE(
        lines(result),
        (QStringList{u"Genesis 2:1: verse given twice"_s, u"Genesis 2: verses 10 to 253 missing"_s,
                     u"Genesis 2: verses 259 to 298 missing"_s,
                     u"Genesis 2:300: verse given twice"_s, u"Exodus: chapters 1 to 3 missing"_s}));
    QCOMPARE(result.books.size(), size_t(2));
    QCOMPARE(result.books[0].chapters, 2);
    // Lines are counted and not different verses: ten and nine in chapter 2, two in chapter 1, the
    // repeated ones included.
    QCOMPARE(result.books[0].verses, 21);
    QCOMPARE(result.chapters, 3);
}

// A verse a reader hands out as the bytes of its line is checked as the record it would have
// made of them: the same findings, summary and preview.
void tst_BibleCheck::aVerseAsItsBytesIsCheckedAsItsRecord_data() {
    // Each row is the second verse of a small bible whose first is 1:1. No findings are given, as
    // the test compares the two forms with each other; what a row needs is a text or number that
    // the two could treat differently.
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QByteArray>("verse");
    QTest::addColumn<QByteArray>("text");
    const QByteArray plain = "And God said, Let there be light: and there was light.";
    QTest::addRow("plain") << QByteArray("1") << QByteArray("2") << plain;
    QTest::addRow("short") << QByteArray("1") << QByteArray("2") << QByteArray("a b");
    QTest::addRow("empty") << QByteArray("1") << QByteArray("2") << QByteArray();
    QTest::addRow("blanks") << QByteArray("1") << QByteArray("2") << QByteArray(40, ' ');
    QTest::addRow("no spaces") << QByteArray("1") << QByteArray("2") << QByteArray(200, 'x');
    QTest::addRow("a tab") << QByteArray("1") << QByteArray("2") << plain + "	" + plain;
    QTest::addRow("a tag at the end") << QByteArray("1") << QByteArray("2") << plain + "<b>";
    QTest::addRow("Strong's") << QByteArray("1") << QByteArray("2") << plain + "{G5}" + plain;
    QTest::addRow("a code") << QByteArray("1") << QByteArray("2") << "\\pard " + plain;
    QTest::addRow("a control") << QByteArray("1") << QByteArray("2") << plain + "\x7F";
    QTest::addRow("beyond ASCII") << QByteArray("1") << QByteArray("2")
                                  << "\xC3\xA9t\xC3\xA9 " + plain + " \xE4\xB8\xAD";
    // These four bytes are the UTF-8 of U+00C3 U+00A9, so the fault is in the text itself and
    // shows only after proper decoding.
    QTest::addRow("mis-decoded") << QByteArray("1") << QByteArray("2")
                                 << QByteArray("\xC3\x83\xC2\xA9 a");
    QTest::addRow("merged") << QByteArray("1") << QByteArray("2") << QByteArray(1500, 'y') + " z";
    QTest::addRow("given twice") << QByteArray("1") << QByteArray("1") << plain;
    QTest::addRow("a verse missing") << QByteArray("1") << QByteArray("4") << plain;
    // Blanks around the numbers must be passed over in bytes just as in texts.
    QTest::addRow("numbers with blanks") << QByteArray(" 1") << QByteArray("2 ") << plain;
    QTest::addRow("no number") << QByteArray("1") << QByteArray("a") << plain;
    QTest::addRow("a long number") << QByteArray("1") << QByteArray("0000000002") << plain;
    // The two bytes are U+0663, a digit beyond ASCII. Whatever number the record's text yields,
    // the bytes must yield the same.
    QTest::addRow("Arabic-Indic digit") << QByteArray("1") << QByteArray("\xD9\xA3") << plain;
    // One of the verses the preview looks for, so that picking it is tested on bytes too.
    QTest::addRow("Psalm 23:1") << QByteArray("19") << QByteArray("1") << plain;
}

// Runs the same two verses through two checkers with equal options, one fed records and one fed
// bytes, and takes the result of the records as the measure.
void tst_BibleCheck::aVerseAsItsBytesIsCheckedAsItsRecord() {
    QFETCH(QByteArray, book);
    QFETCH(QByteArray, verse);
    QFETCH(QByteArray, text);
    // Only the Psalm row uses book 19 and needs chapter 23; the others stay in chapter 1 beside
    // the first verse.
    const QByteArray chapter = book == "19" ? "23" : "1";
    const QByteArray first = "In the beginning God created the heaven and the earth.";
    const auto asRecord = [](QByteArrayView b, QByteArrayView c, QByteArrayView v, QByteArrayView t,
                             qsizetype line) {
        return VerseRecord{QString::fromUtf8(b),
                           QString::fromUtf8(c),
                           QString::fromUtf8(v),
                           QString::fromUtf8(t),
                           line,
                           QString()};
    };
    korv::BibleCheck records({false, {u"01O\tGenesis"_s}});
    korv::BibleCheck bytes({false, {u"01O\tGenesis"_s}});
    records.add(asRecord("1", "1", "1", first, 1));
    bytes.add(korv::Utf8Verse{"1", "1", "1", first, 1, {}});
    records.add(asRecord(book, chapter, verse, text, 2));
    bytes.add(korv::Utf8Verse{book, chapter, verse, text, 2, {}});
    const auto a = records.finish(), b = bytes.finish();
    QCOMPARE(lines(b), lines(a));
    QCOMPARE(b.verses, a.verses);
    QCOMPARE(b.chapters, a.chapters);
    QCOMPARE(b.books.size(), a.books.size());
    QCOMPARE(b.preview.size(), a.preview.size());
    // Safe to index both lists, as a difference in size has already ended the test above.
    for (size_t i = 0; i < a.preview.size(); ++i) {
        QCOMPARE(b.preview[i].book, a.preview[i].book);
        QCOMPARE(b.preview[i].chapter, a.preview[i].chapter);
        QCOMPARE(b.preview[i].verse, a.preview[i].verse);
        QCOMPARE(b.preview[i].text, a.preview[i].text);
        QCOMPARE(b.preview[i].line, a.preview[i].line);
    }
}

// Verses given twice among thousands, and at the largest positions.
void tst_BibleCheck::versesGivenTwiceAmongManyAreFound() {
    // Fifty chapters of 200 verses, 10,000 in all, before the first one is repeated, so the two
    // copies of 1:1 lie as far apart as possible.
    QList<VerseRecord> verses;
    for (int chapter = 1; chapter <= 50; ++chapter) {
        for (int verse = 1; verse <= 200; ++verse)
            verses << v(1, chapter, verse, u"a b"_s);
    }
    verses << v(1, 1, 1, u"a b"_s) << v(1, 50, 200, u"a b"_s);
    // 0x3FFFFF has 22 bits and 0x1FFFFF has 21, so book, chapter and verse together fill 64. These
    // are the numbers 4194303 and 2097151 in the expected line.
    const int top = 0x3FFFFF, middle = 0x1FFFFF; // every bit of the position set
    verses << v(top, middle, middle, u"a b"_s) << v(top, middle, middle, u"a b"_s);
    verses << v(0, 0, 0, u"a b"_s) << v(0, 0, 0, u"a b"_s);
    // The large numbers also leave gaps that are reported, so only the repeated verses are picked
    // out. They come sorted by position, 0 first although it was added last, and a chapter and
    // verse of 0 are left out of the wording.
    QCOMPARE(lines(check(verses)).filter(u"twice"_s),
             (QStringList{u"0: verse given twice"_s, u"Genesis 1:1: verse given twice"_s,
                          u"Genesis 50:200: verse given twice"_s,
                          u"4194303 2097151:2097151: verse given twice"_s}));
}

// A verse given twice in a chapter that comes again after others, and among verse numbers
// below and above 256 (the verses of a chapter are kept by their numbers up to there).
void tst_BibleCheck::versesGivenTwiceAreFoundWhereverTheChapterComesAgain() {
    // Chapter 1 is left and entered again several times. Verse 301 is new on its first return and
    // a duplicate on its second; verse 0 and Exodus 1:2 come once and must not be reported.
    QList<VerseRecord> verses;
    for (int verse = 1; verse <= 300; ++verse)
        verses << v(1, 1, verse, u"a b"_s);
    verses << v(1, 2, 1, u"a b"_s) << v(2, 1, 1, u"a b"_s) << v(1, 1, 255, u"a b"_s)
           << v(1, 3, 1, u"a b"_s) << v(1, 1, 256, u"a b"_s) << v(1, 1, 299, u"a b"_s)
           << v(1, 1, 301, u"a b"_s) << v(2, 1, 2, u"a b"_s) << v(1, 2, 1, u"a b"_s)
           << v(2, 1, 1, u"a b"_s) << v(1, 1, 301, u"a b"_s) << v(1, 1, 0, u"a b"_s);
    QCOMPARE(
        lines(check(verses)).filter(u"twice"_s),
        (QStringList{u"Genesis 1:255: verse given twice"_s, u"Genesis 1:256: verse given twice"_s,
                     u"Genesis 1:299: verse given twice"_s, u"Genesis 1:301: verse given twice"_s,
                     u"Genesis 2:1: verse given twice"_s, u"Exodus 1:1: verse given twice"_s}));
}

// A file given twice over: every verse of the second copy is a finding. A rule lists the first
// thousand it finds, and one line after all others says how many more there are; the counts
// in the summaries count them all. The source's notes are all listed.
void tst_BibleCheck::aRuleListsAThousandFindingsAndCountsTheRest_data() {
    // Of 2,500 repeated verses 1,000 are listed and 1,500 remain; of 1,001 tags one remains. The
    // rows also pin the thousands separator of each language, and an ellipsis stands where a
    // single finding would quote its own tag.
    QTest::addColumn<korv::UiLanguageCode>("language");
    QTest::addColumn<QString>("duplicates");
    QTest::addColumn<QString>("tags");
    QTest::newRow("en") << korv::UiLanguageCode::UK
                        << u"and 1,500 more, not listed: verse given twice"_s
                        << u"and 1 more, not listed: markup tag \"\u2026\" in the text"_s;
    QTest::newRow("nl") << korv::UiLanguageCode::NL
                        << u"en nog 1.500, niet getoond: vers komt twee keer voor"_s
                        << u"en nog 1, niet getoond: opmaakcode \"\u2026\" in de tekst"_s;
    QTest::newRow("de")
        << korv::UiLanguageCode::DE
        << u"und 1.500 weitere, nicht aufgef\u00FChrt: Vers kommt zweimal vor"_s
        << u"und 1 weitere, nicht aufgef\u00FChrt: Auszeichnung \"\u2026\" im Text"_s;
}

void tst_BibleCheck::aRuleListsAThousandFindingsAndCountsTheRest() {
    QFETCH(korv::UiLanguageCode, language);
    QFETCH(QString, duplicates);
    QFETCH(QString, tags);
    // Ten chapters of 250 verses, so that the thousandth duplicate is the last verse of chapter 4.
    QList<VerseRecord> copy;
    for (int chapter = 1; chapter <= 10; ++chapter) {
        for (int verse = 1; verse <= 250; ++verse)
            copy << v(1, chapter, verse, u"a b"_s);
    }
    QList<VerseRecord> verses = copy + copy; // 2,500 verses given twice
    for (int verse = 1; verse <= 1001; ++verse)
        verses << v(2, 1, verse, u"a <i>b</i>"_s); // a thousand and one tags
    const korv::BibleCheckResult result = check(verses);

    QCOMPARE(countRule(result, "Duplicate"), 1000);
    QCOMPARE(countRule(result, "Tag"), 1000);
    QCOMPARE(countRule(result, "More"), 2);
    // The total goes beyond the list: it includes what was not listed, and it does not count the
    // two closing lines as findings.
    QCOMPARE(result.findingCount(), 2500 + 1001);
    // the listed ones are the first in the bible's order, the counts come last
    QStringList found;
    for (const korv::CheckFinding& f : result.findings)
        found << korv::checkFindingLine(language, f.book, f.chapter, f.verse, f.line, f.rule,
                                        f.arguments);
    // A thousand for each of the two rules, and one closing line for each.
    QCOMPARE(found.size(), 2002);
    QVERIFY2(found[0].startsWith(u"Genesis 1:1: "_s), qPrintable(found[0]));
    QVERIFY2(found[999].startsWith(u"Genesis 4:250: "_s), qPrintable(found[999]));
    QVERIFY2(found[1000].startsWith(u"Exodus 1:1: "_s), qPrintable(found[1000]));
    QVERIFY2(found[1999].startsWith(u"Exodus 1:1000: "_s), qPrintable(found[1999]));
    QCOMPARE(found.mid(2000), (QStringList{duplicates, tags}));

    // 1,001 notes are one more than another rule would list. All of them stay, and no closing line
    // is added.
    korv::BibleCheck notes({false, {}});
    for (int chapter = 1; chapter <= 1001; ++chapter)
        notes.decided(1, 0, korv::ErrorText("XmlChapterTwice", {chapter}));
    const korv::BibleCheckResult noted = notes.finish();
    QCOMPARE(countRule(noted, "Note"), 1001);
    QCOMPARE(countRule(noted, "More"), 0);
}

// The book, chapter and verse of a record are numbers however they are written.
void tst_BibleCheck::positionsAreReadAsNumbers_data() {
    // The expected column holds only the position. A number that cannot be read counts as 0 and is
    // left out of the wording: "4a" and "x" leave "Genesis", and a verse too large to hold leaves
    // "Genesis 2".
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << u"2"_s << u"12"_s << u"34"_s << u"Exodus 12:34"_s;
    QTest::addRow("leading zeros") << u"02"_s << u"007"_s << u"000000009"_s << u"Exodus 7:9"_s;
    QTest::addRow("blanks and signs") << u" 1"_s << u"+3 "_s << u"\t5"_s << u"Genesis 3:5"_s;
    QTest::addRow("ten digits") << u"1"_s << u"0000000004"_s << u"0000000006"_s << u"Genesis 4:6"_s;
    QTest::addRow("not a number") << u"1"_s << u"4a"_s << u"x"_s << u"Genesis"_s;
    QTest::addRow("too large") << u"1"_s << u"2"_s << u"99999999999"_s << u"Genesis 2"_s;
}

void tst_BibleCheck::positionsAreReadAsNumbers() {
    QFETCH(QString, book);
    QFETCH(QString, chapter);
    QFETCH(QString, verse);
    QFETCH(QString, expected);
    // The text is a blank, so that the verse always gives a finding in which the position read can
    // be seen.
    const auto result = check({{book, chapter, verse, u" "_s, 0, QString()}});
    // Numbers such as 12:34 also leave gaps before them, so only the line on the empty verse is
    // compared.
    QCOMPARE(lines(result).filter(u"empty verse"_s), QStringList{expected + u": empty verse"_s});
}

// Two records with the same position are parts of one verse when the second has a subverse and
// follows directly. With 4:21 between them, or without a subverse on the second, it is a verse
// given twice.
void tst_BibleCheck::furtherPartsOfASplitVerseAreNoDuplicates() {
    VerseRecord first = v(1, 4, 20, u"And"_s, 10);
    first.subverse = u"a"_s;
    VerseRecord second = v(1, 4, 20, u"Adah bare Jabal."_s, 11);
    second.subverse = u"b"_s;
    QCOMPARE(countRule(check({first, second}), "Duplicate"), 0);
    // a part of a verse that is not the one before it is given twice all the same
    QCOMPARE(countRule(check({first, v(1, 4, 21, u"And"_s), second}), "Duplicate"), 1);
    QCOMPARE(countRule(check({first, v(1, 4, 20, u"And again"_s)}), "Duplicate"), 1);
}

void tst_BibleCheck::aSplitVerseIsCheckedAndPreviewedAsTheRunJoinsIt() {
    // the run stores the sub-verse lines 1:1a and 1:1b as one verse, their texts joined
    const auto store = korv::UnboundLineStore::fromText(
        u"#name\tX\n01O\t1\t1\ta\t10\tIn the\n01O\t1\t1\tb\t11\tbeginning\n"
        "01O\t1\t2\t\t20\t \n01O\t1\t3\ta\t30\t\n01O\t1\t3\tb\t31\tAnd God said\n"_s,
        u"x_utf8.txt"_s);
    // The five verse lines become three verses. No names are passed, so the findings call the book
    // "1".
    const auto result = korv::checkBible(*korv::unboundVerseSource(store, u"x_utf8.txt"_s), {});
    QCOMPARE(result.verses, 3);
    QCOMPARE(result.preview.size(), size_t(3));
    QCOMPARE(result.preview[0].text, u"In the beginning"_s);
    QCOMPARE(result.preview[0].line, 2);
    // The parts are joined with a blank even when the first is empty, which gives the blank at the
    // start.
    QCOMPARE(result.preview[2].text, u" And God said"_s);
    // 1:2 is empty; 1:3 begins empty but is not, once joined
    QCOMPARE(lines(result), QStringList{u"1 1:2 (line 4): empty verse"_s});
}

// The parts of split verses joined alike whichever of them come as bytes: every choice of them
// gives the findings and the preview of the verses all given as records.
void tst_BibleCheck::aSplitVerseIsJoinedWhetherItsPartsComeAsBytesOrAsRecords() {
    const auto part = [](int verse, const char* subverse, QString text, qsizetype line) {
        VerseRecord record = v(1, 1, verse, std::move(text), line);
        record.subverse = QString::fromLatin1(subverse);
        return record;
    };
    // The list holds a plain split verse, an empty verse, a split one that begins empty and has
    // its fault in the third part, a verse given twice, a gap at 5, and a part followed by a line
    // without a subverse.
    const QList<VerseRecord> verses = {
        part(1, "a", u"In the"_s, 1),   part(1, "b", u"beginning"_s, 2),
        part(2, "", u" "_s, 3),         part(3, "a", QString(), 4),
        part(3, "b", u"And God"_s, 5),  part(3, "c", u"said <b>"_s, 6),
        part(4, "", u"x y"_s, 7),       part(4, "", u"x y"_s, 8),
        part(6, "a", u"\u00E9 z"_s, 9), part(6, "", u"again"_s, 10)};
    // Each run makes a new source from the same verses, so only the mask differs between two
    // results.
    const auto walk = [&](quint32 asBytes) {
        MixedSource source(verses, asBytes);
        return korv::checkBible(source, {false, {u"01O\tGenesis"_s}});
    };
    const korv::BibleCheckResult records = walk(0);
    QCOMPARE(lines(records), (QStringList{u"Genesis 1:2 (line 3): empty verse"_s,
                                          u"Genesis 1:3 (line 4): markup tag \"<b>\" in the text"_s,
                                          u"Genesis 1:4 (line 8): verse given twice"_s,
                                          u"Genesis 1:5: verse missing"_s,
                                          u"Genesis 1:6 (line 10): verse given twice"_s}));
    QCOMPARE(records.preview[0].text, u"In the beginning"_s);
    // Ten verses give 1,024 masks. 0 is the measure, and 1 to 1,023 cover every other choice,
    // including a change of form between two parts of one verse.
    for (quint32 asBytes = 1; asBytes < (1u << verses.size()); ++asBytes) {
        const korv::BibleCheckResult mixed = walk(asBytes);
        QCOMPARE(lines(mixed), lines(records));
        QCOMPARE(mixed.verses, records.verses);
        QCOMPARE(mixed.preview.size(), records.preview.size());
        for (size_t i = 0; i < records.preview.size(); ++i) {
            QCOMPARE(mixed.preview[i].text, records.preview[i].text);
            QCOMPARE(mixed.preview[i].subverse, records.preview[i].subverse);
            QCOMPARE(mixed.preview[i].line, records.preview[i].line);
        }
    }
}

// A bible database file checked as its reader reads it verse by verse, whatever the check
// learns of its encoding only as it reads (the file is read once where it can be).
void tst_BibleCheck::aBibleDatabaseFileIsCheckedAsItsReaderReadsIt_data() {
    QTest::addColumn<QByteArray>("bytes");
    const auto verses = [](const QByteArray& word, int from, int count) {
        QByteArray lines;
        for (int i = from; i < from + count; ++i)
            lines += QByteArray::number(i) + "\t1\t" + QByteArray::number(1 + i / 100) + "\t" +
                     QByteArray::number(1 + i % 100) + "\tcaf" + word + " <b>word</b>\r\n";
        return lines;
    };
    // The same word once with its last letter as the UTF-8 bytes C3 A9 and once as the single byte
    // E9.
    const QByteArray utf8 = verses("\xC3\xA9", 0, 4000), ansi = verses("\xE9", 4000, 2000);
    QTest::addRow("utf-8") << utf8;
    QTest::addRow("utf-8, then ansi") << utf8 + ansi;
    // Nothing in the first 4,000 lines tells the encoding; it shows only when the first byte above
    // ASCII comes.
    QTest::addRow("ascii, then ansi") << verses("e", 0, 4000) + ansi;
    // The byte FF occurs nowhere in valid UTF-8, and here it comes after thousands of valid lines.
    // The second copy also repeats every position of the first.
    QTest::addRow("utf-8 with a stray byte late") << utf8 + "\xFF" + utf8;
    QTest::addRow("ansi") << ansi;
}

void tst_BibleCheck::aBibleDatabaseFileIsCheckedAsItsReaderReadsIt() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_x.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before it is read, so that all the bytes have left the buffer and both readers see
    // the whole file.
    file.close();
    korv::BibleCheck expected({false, {u"01O\tGenesis"_s}});
    korv::BibleDbReader reader(path);
    // The measure: the reader asked verse by verse and fed to a checker by hand. The second result
    // comes from the verse source through checkBible(), with the same options.
    for (VerseRecord verse; reader.next(verse);)
        expected.add(verse);
    const auto want = expected.finish();
    const auto source = korv::bibleDbVerseSource(path, u"b_x.txt"_s);
    const auto got = korv::checkBible(*source, {false, {u"01O\tGenesis"_s}});
    QCOMPARE(lines(got), lines(want));
    QCOMPARE(got.verses, want.verses);
    QCOMPARE(got.preview.size(), want.preview.size());
    for (size_t i = 0; i < want.preview.size(); ++i)
        QCOMPARE(got.preview[i].text, want.preview[i].text);
}

void tst_BibleCheck::summaryCountsBooksChaptersAndVerses() {
    // Exodus comes before Genesis, yet the books of the result are sorted by number. Genesis has
    // chapters 1 and 2 with three verses, and one chapter each in the other two books makes four.
    const auto result = check({v(2, 1, 1, u"a b"_s), v(1, 1, 1, u"a b"_s), v(1, 1, 2, u"a b"_s),
                               v(1, 2, 1, u"a b"_s), v(3, 1, 1, u"a b"_s)});
    QCOMPARE(result.verses, 5);
    QCOMPARE(result.chapters, 4);
    QCOMPARE(result.books.size(), size_t(3));
    QCOMPARE(result.books[0].number, 1);
    QCOMPARE(result.books[0].name, u"Genesis"_s);
    QCOMPARE(result.books[0].chapters, 2);
    QCOMPARE(result.books[0].verses, 3);
    QCOMPARE(result.books[1].name, u"Exodus"_s);
    QCOMPARE(result.books[2].name, u"3"_s); // no name in the list: its number
    QCOMPARE(korv::checkSummaryText(korv::UiLanguageCode::DE, 3, 4, 5),
             u"Gepr\u00FCft: 3 B\u00FCcher, 4 Kapitel, 5 Verse."_s);
}

// The counts of the summary and of the book lines: singular after 1, plural otherwise (0 too),
// in each language; a book without a name is called by its number.
void tst_BibleCheck::countsSaySingularAfterOne_data() {
    // One count serves as the number of books, chapters, verses and findings alike. "1. Mose" is a
    // name passed in by the caller and must stay untranslated in every language.
    QTest::addColumn<korv::UiLanguageCode>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("namedBook");
    QTest::addColumn<QString>("unnamedBook");
    using korv::UiLanguageCode;
    QTest::newRow("English, 1") << UiLanguageCode::UK << 1
                                << u"Checked: 1 book, 1 chapter, 1 verse."_s
                                << u"1 finding (see Details). You may still go on."_s
                                << u"1. Mose: 1 chapter, 1 verse"_s
                                << u"Book 3: 1 chapter, 1 verse"_s;
    QTest::newRow("English, 2") << UiLanguageCode::UK << 2
                                << u"Checked: 2 books, 2 chapters, 2 verses."_s
                                << u"2 findings (see Details). You may still go on."_s
                                << u"1. Mose: 2 chapters, 2 verses"_s
                                << u"Book 3: 2 chapters, 2 verses"_s;
    QTest::newRow("English, 0") << UiLanguageCode::UK << 0
                                << u"Checked: 0 books, 0 chapters, 0 verses."_s
                                << u"0 findings (see Details). You may still go on."_s
                                << u"1. Mose: 0 chapters, 0 verses"_s
                                << u"Book 3: 0 chapters, 0 verses"_s;
    QTest::newRow("Dutch, 1") << UiLanguageCode::NL << 1
                              << u"Gecontroleerd: 1 boek, 1 hoofdstuk, 1 vers."_s
                              << u"1 bevinding (zie Details). U kunt toch verder gaan."_s
                              << u"1. Mose: 1 hoofdstuk, 1 vers"_s
                              << u"Boek 3: 1 hoofdstuk, 1 vers"_s;
    QTest::newRow("Dutch, 31") << UiLanguageCode::NL << 31
                               << u"Gecontroleerd: 31 boeken, 31 hoofdstukken, 31 verzen."_s
                               << u"31 bevindingen (zie Details). U kunt toch verder gaan."_s
                               << u"1. Mose: 31 hoofdstukken, 31 verzen"_s
                               << u"Boek 3: 31 hoofdstukken, 31 verzen"_s;
    QTest::newRow("German, 1")
        << UiLanguageCode::DE << 1 << u"Gepr\u00FCft: 1 Buch, 1 Kapitel, 1 Vers."_s
        << u"1 Befund (siehe Details). Sie k\u00F6nnen trotzdem fortfahren."_s
        << u"1. Mose: 1 Kapitel, 1 Vers"_s << u"Buch 3: 1 Kapitel, 1 Vers"_s;
    QTest::newRow("German, 2")
        << UiLanguageCode::DE << 2 << u"Gepr\u00FCft: 2 B\u00FCcher, 2 Kapitel, 2 Verse."_s
        << u"2 Befunde (siehe Details). Sie k\u00F6nnen trotzdem fortfahren."_s
        << u"1. Mose: 2 Kapitel, 2 Verse"_s << u"Buch 3: 2 Kapitel, 2 Verse"_s;
    // Large counts as each language writes numbers, as page 4 writes them.
    QTest::newRow("English, 31102") << UiLanguageCode::UK << 31102
                                    << u"Checked: 31,102 books, 31,102 chapters, 31,102 verses."_s
                                    << u"31,102 findings (see Details). You may still go on."_s
                                    << u"1. Mose: 31,102 chapters, 31,102 verses"_s
                                    << u"Book 3: 31,102 chapters, 31,102 verses"_s;
    QTest::newRow("Dutch, 31102")
        << UiLanguageCode::NL << 31102
        << u"Gecontroleerd: 31.102 boeken, 31.102 hoofdstukken, 31.102 verzen."_s
        << u"31.102 bevindingen (zie Details). U kunt toch verder gaan."_s
        << u"1. Mose: 31.102 hoofdstukken, 31.102 verzen"_s
        << u"Boek 3: 31.102 hoofdstukken, 31.102 verzen"_s;
    QTest::newRow("German, 31102")
        << UiLanguageCode::DE << 31102
        << u"Gepr\u00FCft: 31.102 B\u00FCcher, 31.102 Kapitel, 31.102 Verse."_s
        << u"31.102 Befunde (siehe Details). Sie k\u00F6nnen trotzdem fortfahren."_s
        << u"1. Mose: 31.102 Kapitel, 31.102 Verse"_s << u"Buch 3: 31.102 Kapitel, 31.102 Verse"_s;
}

void tst_BibleCheck::countsSaySingularAfterOne() {
    QFETCH(korv::UiLanguageCode, language);
    QFETCH(int, count);
    QFETCH(QString, summary);
    QCOMPARE(korv::checkSummaryText(language, count, count, count), summary);
    QFETCH(QString, found);
    QCOMPARE(korv::checkFoundText(language, count), found);
    QFETCH(QString, namedBook);
    QCOMPARE(korv::checkBookLine(language, 1, u"1. Mose"_s, count, count), namedBook);
    // the check names a book that has no name by its number
    QFETCH(QString, unnamedBook);
    // A name that is merely the number and an empty name have to give the same line, as a nameless
    // book comes from the check with its number as its name.
    QCOMPARE(korv::checkBookLine(language, 3, u"3"_s, count, count), unnamedBook);
    QCOMPARE(korv::checkBookLine(language, 3, QString(), count, count), unnamedBook);
}

void tst_BibleCheck::previewShowsTheThreeVersesOrTheFirstOnes() {
    // Books 1, 19 and 43 hold the three verses the preview looks for: Genesis 1:1, Psalm 23:1 and
    // John 3:16.
    QList<VerseRecord> bible{
        v(1, 1, 1, u"In the beginning"_s, 1), v(1, 1, 2, u"And the earth"_s, 2),
        v(19, 23, 1, u"The LORD is my shepherd"_s, 3), v(19, 23, 1, u"repeated"_s, 4),
        v(43, 3, 16, u"For God so loved"_s, 5)};
    auto result = check(bible);
    QCOMPARE(result.preview.size(), size_t(3));
    QCOMPARE(result.preview[0].text, u"In the beginning"_s);
    QCOMPARE(result.preview[1].text, u"The LORD is my shepherd"_s); // the first, as stored
    QCOMPARE(result.preview[2].text, u"For God so loved"_s);

    // a New Testament: John 3:16 (by its stored number) and the first two verses
    result = check({v(40, 1, 1, u"The book"_s), v(40, 1, 2, u"Abraham"_s), v(40, 1, 3, u"Judas"_s),
                    v(43, 3, 16, u"For God"_s)});
    QCOMPARE(result.preview.size(), size_t(3));
    QCOMPARE(result.preview[0].text, u"The book"_s);
    QCOMPARE(result.preview[1].text, u"Abraham"_s);
    QCOMPARE(result.preview[2].text, u"For God"_s);

    // A bible of fewer than three verses gives a shorter preview, so users of the list must go by
    // its size.
    QCOMPARE(check({v(1, 1, 1, u"only"_s)}).preview.size(), size_t(1));
}

void tst_BibleCheck::noSpacesTickedIsNoFinding() {
    // Ninety characters without a blank, enough to be reported while the box is not ticked.
    const QList<VerseRecord> chinese{v(1, 1, 1, u"\u8D77\u521D\u795E"_s.repeated(30))};
    QVERIFY(check(chinese, false).suggestNoSpaces);
    // The same text with the box ticked: the suggestion and the finding must both go, and no other
    // rule may take their place.
    const auto ticked = check(chinese, true);
    QVERIFY(!ticked.suggestNoSpaces);
    QVERIFY(ticked.findings.empty());
}

void tst_BibleCheck::anUnreadableLineIsAFindingAndTheWalkGoesOn() {
    const auto store = korv::UnboundLineStore::fromText(
        u"#name\tX\n01O\t1\t1\t\tIn the beginning\nX\t1\t2\t\tbad book\n01O\t1\t3\t\tThird\n"_s,
        u"x_utf8.txt"_s);
    const auto source = korv::unboundVerseSource(store, u"x_utf8.txt"_s);
    const auto result = korv::checkBible(*source, {});
    QCOMPARE(result.verses, 2);
    const QStringList found = lines(result);
    QCOMPARE(found.size(), 2);
    QVERIFY2(found[0].startsWith(u"cannot be read: "_s) && found[0].contains(u"line 3"_s),
             qPrintable(found[0]));
    QCOMPARE(found[1], u"1 1:2: verse missing"_s);
}

void tst_BibleCheck::genevaBibleRichTextCodes() {
    const QString name = u"SF_2009-01-20_ENG_GB_(GENEVA BIBLE).xml"_s;
    if (!QFileInfo::exists(corpus + u"/zefania/"_s + name))
        QSKIP("The shared corpus is not there (KORV_SHARED_DIR/corpus).");
    const auto result = checkXml(name);
    // The list holds at most a thousand findings of a rule, so this asks only for many and not for
    // an exact number.
    QVERIFY(countRule(result, "RichText") > 100);
    const QStringList found = lines(result);
    // Which verse holds the code does not matter here, so any line with this wording will do.
    QVERIFY(std::any_of(found.begin(), found.end(), [](const QString& l) {
        return l.contains(u": rich-text code \"\\cf2\" in the text"_s);
    }));
    QCOMPARE(result.verses, 35226);
}

void tst_BibleCheck::interlinearRepeatedVerses() {
    const QString name = u"SF_2009-01-20_GER_ILGRDE_(INTERLINEAR\u00DCBERSETZUNG).xml"_s;
    if (!QFileInfo::exists(corpus + u"/zefania/"_s + name))
        QSKIP("The shared corpus is not there (KORV_SHARED_DIR/corpus).");
    // Checked with the book names of the file itself. The exact counts below hold for this one
    // file of the corpus.
    const auto result = checkXml(name);
    // the manifest's duplicate_verses: repeated vnumbers, and books given twice whose
    // elements repeat verses of each other
    QCOMPARE(countRule(result, "Duplicate"), 74);
    QVERIFY(countRule(result, "Empty") > 0);
    QCOMPARE(result.books.size(), size_t(27));
}

void tst_BibleCheck::chineseUnionWithoutSpaces() {
    const QString path = corpus + u"/unbound/chinese_union/chinese_union_trad_utf8.txt"_s;
    if (!QFileInfo::exists(path))
        QSKIP("The shared corpus is not there (KORV_SHARED_DIR/corpus).");
    const auto store = korv::UnboundLineStore::load(path);
    const auto source = korv::unboundVerseSource(store, path);
    const auto result = korv::checkBible(*source, {});
    QVERIFY(result.suggestNoSpaces);
    // The finding on the whole bible has no position and stands before all others, so the front of
    // the list shows it.
    QCOMPARE(QString::fromUtf8(result.findings.front().rule), u"NoSpaces"_s);
    // Walks the same loaded lines again through a new source, this time with the box ticked.
    const auto ticked = korv::checkBible(*korv::unboundVerseSource(store, path), {true, {}});
    QVERIFY(!ticked.suggestNoSpaces);
    QCOMPARE(countRule(ticked, "NoSpaces"), 0);
}

void tst_BibleCheck::meisterNtEmptyVerse() {
    const QString name = u"SF_2009-01-20_GER_AMNT_(ABRAHAM MEISTER NT).xml"_s;
    if (!QFileInfo::exists(corpus + u"/zefania/"_s + name))
        QSKIP("The shared corpus is not there (KORV_SHARED_DIR/corpus).");
    const auto result = checkXml(name);
    QCOMPARE(countRule(result, "Empty"), 1);
    QCOMPARE(result.verses, 7956);
    // New Testament only: stored as books 40 to 66, so the preview starts with Matthew 1:1
    QCOMPARE(result.preview.front().book, u"40"_s);
}

void tst_BibleCheck::kingJamesIsClean() {
    const QString name = u"SF_2009-01-23_ENG_KJV_(KING JAMES VERSION).xml"_s;
    if (!QFileInfo::exists(corpus + u"/zefania/"_s + name))
        QSKIP("The shared corpus is not there (KORV_SHARED_DIR/corpus).");
    const auto result = checkXml(name);
    // Compared with an empty list and not merely counted, so that a failure shows the unexpected
    // finding. A rule that grows too eager on an ordinary bible is caught here.
    QCOMPARE(lines(result), QStringList{});
    QCOMPARE(result.verses, 31102);
    QCOMPARE(result.chapters, 1189);
    // All three wanted verses are present in a whole bible, so none of the first verses has to
    // fill in.
    QCOMPARE(result.preview.size(), size_t(3));
    QVERIFY(result.preview[0].text.startsWith(u"In the beginning"_s));
    QVERIFY(result.preview[1].text.startsWith(u"The LORD is my shepherd"_s));
    QVERIFY(result.preview[2].text.startsWith(u"For God so loved"_s));
}

// Runs the tests with a core application only, so no display is needed. The class is declared in a
// source file, which is why its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(tst_BibleCheck)
#include "tst_BibleCheck.moc"
