// The stored bytes of a text, exactly: Jet's Unicode compression with the least switches, the
// choice where two ways cost the same, and UTF-16 where compressing would not save room. The
// rows of a bible must come out byte for byte the same from one version of the writer to the
// next, so these bytes are fixed here; each text also reads back as it was.

#include "jet/TextEncoding.h"

#include <QTest>

#include <cstdint>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray stored(const QString& text, bool compress) {
    std::vector<std::uint8_t> out = {0xAA}; // bytes already there stay
    korv::jet::appendStoredText(text, compress, out);
    if (out.empty() || out.front() != 0xAA)
        return "(the bytes before were touched)";
    return QByteArray(reinterpret_cast<const char*>(out.data()) + 1, qsizetype(out.size()) - 1);
}

// The same text given as two parts: the bytes must be those of the text whole, or none when
// the parts are to be joined first.
QByteArray storedInParts(const QString& text, qsizetype split, bool compress) {
    std::vector<std::uint8_t> out = {0xAA};
    if (!korv::jet::appendStoredTextInParts(QStringView(text).first(split),
                                            QStringView(text).sliced(split), compress, out)) {
        if (out.size() != 1)
            return "(bytes appended although the parts are to be joined)";
        return stored(text, compress);
    }
    if (out.empty() || out.front() != 0xAA)
        return "(the bytes before were touched)";
    return QByteArray(reinterpret_cast<const char*>(out.data()) + 1, qsizetype(out.size()) - 1);
}

QString utf16Hex(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toHex(' '));
}

QString repeated(QStringView piece, qsizetype times) {
    QString s;
    for (qsizetype i = 0; i < times; ++i)
        s += piece;
    return s;
}

} // namespace

class JetTextEncodingTest : public QObject {
    Q_OBJECT

private slots:
    void storedBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QString>("bytes"); // hex; "utf16" for the text as UTF-16

        const QString q = u"\u2019"_s; // a right single quote: two bytes, 19 20
        QTest::newRow("one byte each") << u"abc"_s << true << u"ff fe 61 62 63"_s;
        QTest::newRow("Latin-1 letters") << u"\u00e9t\u00e9"_s << true << u"ff fe e9 74 e9"_s;
        QTest::newRow("too short to gain") << (u"a"_s + q + u"b"_s) << true << u"utf16"_s;
        QTest::newRow("runs at both ends compressed")
            << (u"abcd"_s + q + q + u"efgh"_s) << true
            << u"ff fe 61 62 63 64 00 19 20 19 20 00 65 66 67 68"_s;
        QTest::newRow("one between wide ones stays two bytes")
            << (u"abcd"_s + q + u"x"_s + q + u"efgh"_s) << true
            << u"ff fe 61 62 63 64 00 19 20 78 00 19 20 00 65 66 67 68"_s;
        // switching for two costs as much as it saves: the two bytes mode stays
        QTest::newRow("two between wide ones stay two bytes")
            << (u"abcd"_s + q + u"xy"_s + q + u"efgh"_s) << true
            << u"ff fe 61 62 63 64 00 19 20 78 00 79 00 19 20 00 65 66 67 68"_s;
        QTest::newRow("three between wide ones switch")
            << (u"abcd"_s + q + u"xyz"_s + q + u"efgh"_s) << true
            << u"ff fe 61 62 63 64 00 19 20 00 78 79 7a 00 19 20 00 65 66 67 68"_s;
        QTest::newRow("wide first: a switch before it")
            << (q + u"abcdef"_s) << true << u"ff fe 00 19 20 00 61 62 63 64 65 66"_s;
        QTest::newRow("wide last")
            << (u"abcdef"_s + q) << true << u"ff fe 61 62 63 64 65 66 00 19 20"_s;
        QTest::newRow("one at either end") << (u"a"_s + q + q + q + u"b"_s) << true << u"utf16"_s;
        QTest::newRow("as long as UTF-16: UTF-16") << (q + u"abcd"_s) << true << u"utf16"_s;
        QTest::newRow("a zero low byte") << u"abcd\u0100efgh"_s << true << u"utf16"_s;
        QTest::newRow("Cherokee") << u"\u13a0\u13a1 \u13a2\u13a3"_s << true << u"utf16"_s;
        QTest::newRow("column not compressed") << u"abcdef"_s << false << u"utf16"_s;
        QTest::newRow("longer than 1024") << repeated(u"ab", 513) << true << u"utf16"_s;
        QTest::newRow("1024 exactly")
            << repeated(u"ab", 512) << true
            << (u"ff fe "_s + QString::fromLatin1(repeated(u"ab", 512).toLatin1().toHex(' ')));
        // a leading U+FEFF is always stored compressed, on any column and at any length
        QTest::newRow("byte-order mark first")
            << u"\ufeffabc"_s << false << u"ff fe 00 ff fe 00 61 62 63"_s;
        QTest::newRow("byte-order mark first, long")
            << (u"\ufeff"_s + repeated(u"ab", 600)) << true
            << (u"ff fe 00 ff fe 00 "_s +
                QString::fromLatin1(repeated(u"ab", 600).toLatin1().toHex(' ')));
        QTest::newRow("byte-order mark and a zero low byte")
            << u"\ufeffa\u0100"_s << true << utf16Hex(u"\u2060a\u0100"_s);
    }

    void storedBytes() {
        QFETCH(QString, text);
        QFETCH(bool, compress);
        QFETCH(QString, bytes);
        const QByteArray out = stored(text, compress);
        const QString expected = bytes == u"utf16"_s ? utf16Hex(text) : bytes;
        QCOMPARE(QString::fromLatin1(out.toHex(' ')), expected);
        for (qsizetype split = 0; split <= text.size(); ++split)
            QCOMPARE(storedInParts(text, split, compress), out);
        if (!text.startsWith(u'\ufeff') || out.startsWith("\xff\xfe"))
            QCOMPARE(korv::jet::decodeStoredText(reinterpret_cast<const std::uint8_t*>(out.data()),
                                                 std::size_t(out.size())),
                     text);
    }

    // Texts of every mix of one-byte, two-byte and unstorable characters read back as they
    // were, and a compressed text is never longer than the UTF-16 one.
    void mixesReadBack() {
        const char16_t pool[] = {u'a', u' ', 0xe9, 0xff, 0x2019, 0x13a0, 0x4e00, 0x0101, 0x0100};
        quint32 seed = 12345;
        auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
        for (int round = 0; round < 20000; ++round) {
            const int n = int(next() % 60);
            QString text;
            for (int i = 0; i < n; ++i)
                text.append(QChar(pool[next() % (round % 2 ? 9 : 6)]));
            const QByteArray out = stored(text, true);
            QVERIFY2(out.size() <= text.size() * 2, qPrintable(utf16Hex(text)));
            // as a verse and its line end, and cut anywhere
            const QString line = text + u"\r\n"_s;
            QCOMPARE(storedInParts(line, text.size(), true), stored(line, true));
            const qsizetype split = n == 0 ? 0 : qsizetype(next() % quint32(n + 1));
            QCOMPARE(storedInParts(text, split, true), out);
            QCOMPARE(storedInParts(text, split, false), stored(text, false));
            QCOMPARE(korv::jet::decodeStoredText(reinterpret_cast<const std::uint8_t*>(out.data()),
                                                 std::size_t(out.size())),
                     text);
        }
    }
};

QTEST_GUILESS_MAIN(JetTextEncodingTest)
#include "tst_JetTextEncoding.moc"
