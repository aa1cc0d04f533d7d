// The conversion log: its name, its head, its duplicate lines and their four-wide numbers.

#include "TargetTestSupport.h"

#include "base/Errors.h"
#include "conversion/ConversionLog.h"
#include "conversion/ConvertBible.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using korv::ConversionLog;

// These tests write conversion logs into temporary folders and compare the files byte for byte,
// and check the helpers for padding and naming on their own. A log is started with a folder and a
// title, takes duplicate lines, and is closed before its bytes are read. The title passes through
// a clean-up that makes it fit for a file name, and the number texts through the four-wide padding
// before they reach a line.
class ConversionLogTest : public QObject {
    Q_OBJECT

private slots:
    void fourWide_data();
    void fourWide();
    void safeTitle_data();
    void safeTitle();
    void fileBytes_data();
    void fileBytes();
    void restartEmptiesTheLog();
    void unwritableLogNamesItself();
    void longTitleShortensOnlyTheLogName();
};

void ConversionLogTest::fourWide_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << u"    "_s;
    QTest::newRow("one digit") << u"1"_s << u"   1"_s;
    QTest::newRow("two digits") << u"12"_s << u"  12"_s;
    QTest::newRow("four digits") << u"1234"_s << u"1234"_s;
    // Longer text loses its front, not its end: "12345" becomes "2345", so the column stays four
    // wide.
    QTest::newRow("five digits keep the last four") << u"12345"_s << u"2345"_s;
    QTest::newRow("leading zeros stay") << u"010"_s << u" 010"_s;
}

void ConversionLogTest::fourWide() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(korv::fourWide(text), expected);
}

void ConversionLogTest::safeTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"King James Version"_s << u"King James Version"_s;
    QTest::newRow("colons") << u"Bible: New: Old"_s << u"Bible_ New_ Old"_s;
    QTest::newRow("every forbidden character")
        << u"a\\b/c:d*e?f\"g<h>i|j"_s << u"a_b_c_d_e_f_g_h_i_j"_s;
    // Each control character becomes its own underscore: the tab, U+0001 and the closing U+007F
    // give "a_b_c_".
    QTest::newRow("control characters") << u"a\tb\u0001c\u007f"_s << u"a_b_c_"_s;
    QTest::newRow("other letters stay") << u"Lutherbibel 1912 \u2013 \u548c\u5408\u672c"_s
                                        << u"Lutherbibel 1912 \u2013 \u548c\u5408\u672c"_s;
    QTest::newRow("empty") << QString() << QString();
}

void ConversionLogTest::safeTitle() {
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(ConversionLog::safeTitle(title), expected);
}

void ConversionLogTest::fileBytes_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("a title") << u"Geneva Bible"_s << u"BibleConversion Geneva Bible.log"_s
                             << QByteArray("Error log Geneva Bible\r\n\r\n");
    QTest::newRow("no title") << QString() << u"BibleConversion .log"_s
                              << QByteArray("Error log \r\n\r\n");
    // The head literal is split after \xbc because a hex escape takes every hex digit that
    // follows, and the "be" of "bersetzung" would be read as part of it.
    QTest::newRow("not ASCII, no byte-order mark")
        << u"Interlinear\u00fcbersetzung"_s << u"BibleConversion Interlinear\u00fcbersetzung.log"_s
        << QByteArray("Error log Interlinear\xc3\xbc"
                      "bersetzung\r\n\r\n");
}

void ConversionLogTest::fileBytes() {
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, head);
    QTemporaryDir dir;
    ConversionLog log;
    log.start(dir.path(), title);
    QCOMPARE(log.path(), dir.path() + u'/' + fileName);
    // A line is the book, one blank, the padded chapter, a colon and the padded verse. "Genesis"
    // with "1" and "12" therefore shows four blanks before the 1 and two before the 12.
    log.logDuplicate(u"Genesis"_s, u"1"_s, u"12"_s);
    log.logDuplicate(u"1. Mose"_s, u"150"_s, u"12345"_s);
    log.logDuplicate(u"40"_s, u"2"_s, u"3"_s);
    log.close();
    QCOMPARE(log.duplicates(), 3);
    QCOMPARE(korv::test::readBytes(log.path()), head +
                                                    "Duplicate verse found: Genesis    1:  12\r\n"
                                                    "Duplicate verse found: 1. Mose  150:2345\r\n"
                                                    "Duplicate verse found: 40    2:   3\r\n");
}

void ConversionLogTest::restartEmptiesTheLog() {
    QTemporaryDir dir;
    ConversionLog log;
    log.start(dir.path(), u"T"_s);
    log.logDuplicate(u"Genesis"_s, u"1"_s, u"1"_s);
    // The second log has the same folder and title and so the same path. It starts while the first
    // is still open, and neither the first one's line nor its count may carry over.
    ConversionLog next;
    next.start(dir.path(), u"T"_s);
    next.close();
    QCOMPARE(next.duplicates(), 0);
    QCOMPARE(korv::test::readBytes(dir.path() + u"/BibleConversion T.log"_s),
             QByteArray("Error log T\r\n\r\n"));
}

void ConversionLogTest::unwritableLogNamesItself() {
    QTemporaryDir dir;
    ConversionLog log;
    try {
        // The folder "gone" is never made, so start must throw. The message has to give the full
        // path of the log with the platform's separators.
        log.start(dir.path() + u"/gone"_s, u"T"_s);
        QFAIL("wrote a log into a missing folder");
    } catch (const korv::Error& e) {
        QCOMPARE(e.kind(), korv::ErrorKind::File);
        QVERIFY2(e.message().contains(
                     QDir::toNativeSeparators(dir.path() + u"/gone/BibleConversion T.log"_s)),
                 qPrintable(e.message()));
    }
}

void ConversionLogTest::longTitleShortensOnlyTheLogName() {
    // 80 Chinese characters are 240 bytes of UTF-8: with "BibleConversion " and ".log" too
    // long for a file name here. The name keeps the title's start; the log's first line keeps
    // the whole title.
    QString title;
    for (int i = 0; i < 40; ++i)
        title += u"和合本"_s.left(2);
    QCOMPARE(title.size(), 80);
    const QString name = ConversionLog::logFileName(title);
    // Uncut, the name would take 16 bytes for "BibleConversion ", 240 for the title and 4 for
    // ".log", which is 260 and over the 255 allowed here.
    QVERIFY(name.toUtf8().size() <= 255);
    QVERIFY(name.startsWith(u"BibleConversion 和合和合"_s));
    QVERIFY(name.endsWith(u".log"_s));
    QCOMPARE(ConversionLog::logFileName(u"KJV"_s), u"BibleConversion KJV.log"_s);
    // a character outside the BMP is never cut in half
    const QString wide = QString(100, QChar(u'a')) + QString::fromUcs4(U"\U0001F600").repeated(60);
    // The fixed parts leave 235 bytes for the title. The 100 letters use 100 of them, and the
    // remaining 135 are no multiple of the 4 bytes each wide character needs, so the limit falls
    // inside one. A high surrogate left before ".log" would be half a character.
    const QString cut = ConversionLog::logFileName(wide);
    QVERIFY(!cut.chopped(4).back().isHighSurrogate());

    QTemporaryDir dir;
    ConversionLog log;
    log.start(dir.path(), title);
    log.close();
    QFile file(log.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readLine()).trimmed(), u"Error log "_s + title);
}

QTEST_GUILESS_MAIN(ConversionLogTest)
#include "tst_ConversionLog.moc"
