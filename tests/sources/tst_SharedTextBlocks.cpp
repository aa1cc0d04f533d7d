// The verse texts a markup reader makes in shared blocks: each the text fromUtf8Text gives, an
// ordinary QString that outlives the blocks' maker and its neighbours, and changes alone.

#include "sources/SharedTextBlocks.h"
#include "sources/Utf8Bytes.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace korv;
using namespace Qt::StringLiterals;

class SharedTextBlocksTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsDecoded_data();
    void sameAsDecoded();
    void textsOutliveTheirMaker();
    void aChangedTextLeavesItsNeighbours();
};

void SharedTextBlocksTest::sameAsDecoded_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("ascii") << QByteArray("In the beginning God created the heaven and the earth.");
    QTest::newRow("two and three bytes")
        << QByteArray("caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D");
    // left to Qt: a four-byte sequence, a byte-order mark, a byte that starts no sequence
    QTest::newRow("four bytes") << QByteArray("a \xF0\x9F\x98\x80 b");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFtext");
    QTest::newRow("invalid") << QByteArray("caf\xE9");
    // longer than a block takes: storage of its own
    QTest::newRow("long") << QByteArray(SharedTextBlocks::kBlockUnits, 'x');
    QTest::newRow("near the limit") << QByteArray(SharedTextBlocks::kBlockUnits / 16 - 1, 'y');
}

void SharedTextBlocksTest::sameAsDecoded() {
    QFETCH(QByteArray, utf8);
    SharedTextBlocks blocks;
    const QString text = blocks.fromUtf8(utf8);
    const QString expected = fromUtf8Text(utf8);
    QCOMPARE(text, expected);
    QCOMPARE(text.isNull(), expected.isNull());
    QCOMPARE(text.constData()[text.size()], QChar(u'\0'));
    // '\0'-terminated where Qt looks for the end
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    QCOMPARE(qsizetype(std::char_traits<char16_t>::length(units)), expected.size());
}

void SharedTextBlocksTest::textsOutliveTheirMaker() {
    // enough texts for several blocks, each kept after the blocks' maker is gone
    std::vector<QString> texts;
    std::vector<QString> expected;
    {
        auto blocks = std::make_unique<SharedTextBlocks>();
        for (int i = 0; i < 5000; ++i) {
            const QByteArray utf8 = "verse " + QByteArray::number(i) + ' ' +
                                    QByteArray(i % 300, char('a' + i % 26)) + " \xC3\xA9";
            texts.push_back(blocks->fromUtf8(utf8));
            expected.push_back(QString::fromUtf8(utf8));
        }
    }
    QCOMPARE(texts, expected);
    // a copy shares, and stays when the texts go
    const QString kept = texts[2500];
    texts.clear();
    QCOMPARE(kept, expected[2500]);
}

void SharedTextBlocksTest::aChangedTextLeavesItsNeighbours() {
    SharedTextBlocks blocks;
    QString first = blocks.fromUtf8("first");
    const QString second = blocks.fromUtf8("second");
    QCOMPARE(first.constData()[first.size()], QChar(u'\0')); // its neighbour follows
    first.append(u" and more"_s);
    first[0] = u'F';
    QCOMPARE(first, u"First and more"_s);
    QCOMPARE(second, u"second"_s);
    // the last text of its block, alone with it, changes alone too
    QString last;
    {
        SharedTextBlocks other;
        last = other.fromUtf8("alone");
    }
    last.append(u'!');
    last.resize(last.size() + 100, u'.');
    QCOMPARE(last, u"alone!"_s + QString(100, u'.'));
}

QTEST_APPLESS_MAIN(SharedTextBlocksTest)
#include "tst_SharedTextBlocks.moc"
