// The keys of the duplicate lookup: every key added is found and no other, for the keys of
// real bibles, for keys at and beyond the edges of the packed form, and when every key
// collides; the memory stays at 8 bytes a slot.

#include "conversion/VerseKeySet.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <climits>
#include <set>
#include <tuple>
#include <vector>

using korv::VerseKeySet;

namespace {

using Key = std::tuple<int, int, int>;

quint64 sameSlotForAll(quint64) {
    return 42;
}

quint64 fewSlots(quint64 key) {
    return key & 3; // neighbours collide and their runs of slots run into each other
}

// The keys at the edges of the packed form (books 0..65534, chapters and verses
// 0..16,777,215) and beyond, which must never be taken for one another.
std::vector<Key> edgeKeys() {
    std::vector<Key> keys;
    const int big = 1 << 24;
    for (int book : {INT_MIN, -1, 0, 1, 65534, 65535, 65536, INT_MAX}) {
        for (int chapter : {INT_MIN, -1, 0, 1, big - 1, big, INT_MAX}) {
            for (int verse : {INT_MIN, -1, 0, 1, big - 1, big, INT_MAX})
                keys.emplace_back(book, chapter, verse);
        }
    }
    // keys whose bits would overlap in a careless packing
    for (const Key& key : {Key{0, 2, 0}, Key{0, 0, 2 * big}, Key{2, 0, 0}, Key{0, 2 * big, 0},
                           Key{256, 0, 0}, Key{0, 256, 0}, Key{0, 0, 256}})
        keys.push_back(key);
    return keys;
}

} // namespace

class VerseKeySetTest : public QObject {
    Q_OBJECT

private slots:
    void realBible();
    void booksOutOfOrder();
    void manyRandomKeys_data();
    void manyRandomKeys();
    void unusualKeys_data();
    void unusualKeys();
    void memoryPerKey();
    void clearForgetsEverything();
};

// A bible's keys in order: each is new once, found afterwards; its neighbours are not.
void VerseKeySetTest::realBible() {
    VerseKeySet set;
    for (int book = 1; book <= 66; ++book) {
        for (int chapter = 1; chapter <= 50; ++chapter) {
            for (int verse = 1; verse <= 30; ++verse) {
                QVERIFY(!set.contains(book, chapter, verse));
                QVERIFY(set.insert(book, chapter, verse));
                QVERIFY(!set.insert(book, chapter, verse));
            }
        }
    }
    QCOMPARE(set.size(), 66 * 50 * 30);
    QVERIFY(set.contains(1, 1, 1));
    QVERIFY(set.contains(66, 50, 30));
    QVERIFY(!set.contains(66, 50, 31));
    QVERIFY(!set.contains(66, 51, 1));
    QVERIFY(!set.contains(67, 1, 1));
    QVERIFY(!set.contains(0, 1, 1));
    QVERIFY(!set.contains(1, 0, 1));
    QVERIFY(!set.contains(1, 1, 0));
    QVERIFY(!set.contains(-1, 1, 1));
}

// A bible with the deuterocanonical books between the testaments (numbered after them), given
// twice: the keys after the break in their order, and every key of the second copy, are found
// in the keys stored, wherever these went.
void VerseKeySetTest::booksOutOfOrder() {
    std::vector<int> books;
    for (int book = 1; book <= 39; ++book)
        books.push_back(book);
    for (int book = 67; book <= 73; ++book)
        books.push_back(book);
    for (int book = 40; book <= 66; ++book)
        books.push_back(book);
    VerseKeySet set;
    std::set<Key> expected;
    for (int copy = 0; copy < 2; ++copy) {
        for (const int book : books) {
            for (int chapter = 1; chapter <= 20; ++chapter) {
                for (int verse = 1; verse <= 25; ++verse) {
                    const bool added = expected.emplace(book, chapter, verse).second;
                    QCOMPARE(set.contains(book, chapter, verse), !added);
                    QCOMPARE(set.insert(book, chapter, verse), added);
                    QVERIFY(set.contains(book, chapter, verse));
                }
                QVERIFY(!set.contains(book, chapter, 26));
                QVERIFY(!set.contains(book, chapter, 0));
            }
        }
    }
    QCOMPARE(set.size(), qsizetype(expected.size()));
    for (const int book : {0, 74, 100})
        QVERIFY(!set.contains(book, 1, 1));
    for (const Key& key : expected)
        QVERIFY(set.contains(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
}

void VerseKeySetTest::manyRandomKeys_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("range"); // keys drawn from -range..range, 0: from every int
    QTest::addColumn<bool>("collide");
    QTest::newRow("200,000 usual keys") << 200000 << 300 << false;
    QTest::newRow("200,000 keys of any int") << 200000 << 0 << false;
    QTest::newRow("3,000 keys in one slot") << 3000 << 0 << true;
}

// Random keys, many of them given twice, against a plain set: the same answers throughout.
void VerseKeySetTest::manyRandomKeys() {
    QFETCH(int, count);
    QFETCH(int, range);
    QFETCH(bool, collide);
    VerseKeySet set(collide ? &sameSlotForAll : nullptr);
    std::set<Key> expected;
    QRandomGenerator random(count + range);
    const auto draw = [&] {
        if (range == 0)
            return int(random.generate());
        return random.bounded(-range, range + 1);
    };
    std::vector<Key> asked;
    for (int i = 0; i < count; ++i) {
        Key key{draw(), draw(), draw()};
        if (i % 3 == 2 && !asked.empty())
            key = asked[random.bounded(qsizetype(asked.size()))]; // given again
        const auto [book, chapter, verse] = key;
        QCOMPARE(set.contains(book, chapter, verse), expected.count(key) == 1);
        QCOMPARE(set.insert(book, chapter, verse), expected.insert(key).second);
        asked.push_back(key);
    }
    QCOMPARE(set.size(), qsizetype(expected.size()));
    for (const Key& key : expected)
        QVERIFY(set.contains(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
    for (int i = 0; i < 10000; ++i) {
        const Key key{draw(), draw(), draw()};
        QCOMPARE(set.contains(std::get<0>(key), std::get<1>(key), std::get<2>(key)),
                 expected.count(key) == 1);
    }
}

void VerseKeySetTest::unusualKeys_data() {
    QTest::addColumn<int>("hash"); // 0 the built-in, 1 one slot for all, 2 four slots
    // the keys as listed (their packed ones mostly rising) or the other way round (each
    // packed key smaller than the one before: all but the first in the tables)
    QTest::addColumn<bool>("reversed");
    for (const bool reversed : {false, true}) {
        const char* order = reversed ? ", falling" : ", rising";
        QTest::addRow("spread%s", order) << 0 << reversed;
        QTest::addRow("one slot for all%s", order) << 1 << reversed;
        QTest::addRow("four slots%s", order) << 2 << reversed;
    }
}

// Every edge key added one by one: before it, none of the later ones is found.
void VerseKeySetTest::unusualKeys() {
    QFETCH(int, hash);
    QFETCH(bool, reversed);
    const VerseKeySet::Hash hashes[] = {nullptr, &sameSlotForAll, &fewSlots};
    VerseKeySet set(hashes[hash]);
    std::vector<Key> keys = edgeKeys();
    if (reversed)
        std::reverse(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto [book, chapter, verse] = keys[i];
        for (size_t j = i; j < keys.size(); ++j) {
            const auto [b, c, v] = keys[j];
            QVERIFY2(!set.contains(b, c, v),
                     qPrintable(QStringLiteral("%1 %2 %3 found before %4 %5 %6 was added")
                                    .arg(b)
                                    .arg(c)
                                    .arg(v)
                                    .arg(book)
                                    .arg(chapter)
                                    .arg(verse)));
        }
        QVERIFY(set.insert(book, chapter, verse));
        for (size_t j = 0; j <= i; ++j) {
            const auto [b, c, v] = keys[j];
            QVERIFY(set.contains(b, c, v));
        }
    }
    QCOMPARE(set.size(), qsizetype(keys.size()));
}

// The packed keys take 8 bytes a slot, and at least four sevenths of the slots are used once
// the set has grown past its first slots.
void VerseKeySetTest::memoryPerKey() {
    VerseKeySet set;
    QCOMPARE(set.bytesHeld(), size_t(0)); // nothing before the first key
    const int count = 1 << 20;
    for (int i = 0; i < count; ++i)
        set.insert(i / 100000, i / 1000 % 100, i % 1000);
    QCOMPARE(set.size(), count);
    QVERIFY2(set.bytesHeld() >= size_t(count) * 8 && set.bytesHeld() <= size_t(count) * 8 * 7 / 4,
             qPrintable(QString::number(set.bytesHeld())));
}

void VerseKeySetTest::clearForgetsEverything() {
    VerseKeySet set;
    set.insert(1, 1, 1);
    set.insert(-1, 1, 1);
    set.clear();
    QCOMPARE(set.size(), 0);
    QCOMPARE(set.bytesHeld(), size_t(0));
    QVERIFY(!set.contains(1, 1, 1));
    QVERIFY(!set.contains(-1, 1, 1));
    QVERIFY(set.insert(1, 1, 1));
    QVERIFY(set.contains(1, 1, 1));
}

QTEST_GUILESS_MAIN(VerseKeySetTest)
#include "tst_VerseKeySet.moc"
