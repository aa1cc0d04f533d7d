/*
 * Pins down the 86 standard book entries, the text made of them, and two ways of getting a book
 * name out of an entry. QTest runs a _data method before the test it is named after and then runs
 * that test once for each row. The table test therefore repeats its check of all entries for every
 * row, and only the comparison with the row's own entry differs. The tests share no state, so they
 * can run in any order.
 */
#include "sources/BookNames.h"

#include <QTest>

using namespace korv;

class TestBookNames : public QObject {
    Q_OBJECT

private slots:
    void holdsTheStandardEntries_data();
    void holdsTheStandardEntries();
    void textEndsWithTrailingEmptyLine();
    void derivesNames_data();
    void derivesNames();
};

void TestBookNames::holdsTheStandardEntries_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("entry");
    QTest::newRow("first") << 1 << u"01O\tGenesis"_qs;
    QTest::newRow("short name") << 18 << u"18O\tJob"_qs;
    QTest::newRow("last of the old testament") << 39 << u"39O\tMalachi"_qs;
    QTest::newRow("first of the new") << 40 << u"40N\tMatthew"_qs;
    QTest::newRow("with blanks") << 44 << u"44N\tActs of the Apostles"_qs;
    QTest::newRow("last of the new") << 66 << u"66N\tRevelation"_qs;
    QTest::newRow("first apocryphal") << 67 << u"67A\tTobit"_qs;
    QTest::newRow("comma") << 69 << u"69A\tEsther, Greek"_qs;
    QTest::newRow("no closing parenthesis") << 71 << u"71A\tEcclesiasticus (Sira"_qs;
    QTest::newRow("digits in the name") << 84 << u"84A\tPsalm 151"_qs;
    QTest::newRow("last") << 86 << u"86A\tOdes"_qs;
}

void TestBookNames::holdsTheStandardEntries() {
    QFETCH(int, number);
    QFETCH(QString, entry);
    const QStringList& entries = standardBookEntries();
    QCOMPARE(entries.size(), 86);
    // Book numbers start at 1 and list positions at 0, so book 18 (Job) is read at index 17.
    QCOMPARE(entries.at(number - 1), entry);
    // Every entry: number with leading zero, letter by testament, tab, a name.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& e = entries[i];
        const int n = int(i) + 1;
        // The number is padded to two digits with zeros, so 7 gives "07" and 86 stays "86".
        QCOMPARE(e.left(2), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        QCOMPARE(e[2], n <= 39 ? QChar(u'O') : n <= 66 ? QChar(u'N') : QChar(u'A'));
        QCOMPARE(e[3], QChar(u'\t'));
        QVERIFY(e.size() > 4);
        // Position 4 is the first character after the tab, so the name itself must hold no second
        // tab.
        QVERIFY(!e.mid(4).contains(u'\t'));
    }
}

void TestBookNames::textEndsWithTrailingEmptyLine() {
    const QString text = standardBookNamesText();
    QVERIFY(text.startsWith(u"01O\tGenesis\r\n02O\tExodus\r\n"_qs));
    QVERIFY(text.endsWith(u"85A\tPsalm of Solomon\r\n86A\tOdes\r\n\r\n"_qs));
    // 86 entries each end with a line break and one empty line follows, which makes 87.
    QCOMPARE(text.count(u"\r\n"_qs), 87);
    // The same count for the bare line feed shows that none stands without its carriage return.
    QCOMPARE(text.count(u'\n'), 87);
}

void TestBookNames::derivesNames_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copied");
    QTest::newRow("standard") << u"01O\tGenesis"_qs << u"Genesis"_qs << u"Genesis"_qs;
    QTest::newRow("apocryphal") << u"71A\tEcclesiasticus (Sira"_qs << u"Ecclesiasticus (Sira"_qs
                                << u"Ecclesiasticus (Sira"_qs;
    QTest::newRow("new testament") << u"40N\tMatthäus"_qs << u"Matthäus"_qs << u"Matthäus"_qs;
    QTest::newRow("tab in the name") << u"02O\tEx\todus"_qs << u"Ex\todus"_qs << u"Ex\todus"_qs;
    // Without a prefix the two functions part: nameOfEntry drops four characters whatever they are
    // ("Gene"), while copiedBookName keeps the text whole.
    QTest::newRow("xml book name") << u"Genesis"_qs << u"sis"_qs << u"Genesis"_qs;
    QTest::newRow("short") << u"Job"_qs << QString() << u"Job"_qs;
    QTest::newRow("prefix only") << u"01O\t"_qs << QString() << QString();
    QTest::newRow("unknown letter") << u"01X\tGenesis"_qs << u"Genesis"_qs << u"01X\tGenesis"_qs;
    QTest::newRow("blank for tab") << u"01O Genesis"_qs << u"Genesis"_qs << u"01O Genesis"_qs;
    // The prefix is one character short here, so the four dropped characters are "1O", the tab and
    // the "G".
    QTest::newRow("one digit") << u"1O\tGenesis"_qs << u"enesis"_qs << u"1O\tGenesis"_qs;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestBookNames::derivesNames() {
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, copied);
    QCOMPARE(nameOfEntry(entry), name);
    QCOMPARE(copiedBookName(entry), copied);
}

QTEST_GUILESS_MAIN(TestBookNames)
#include "tst_BookNames.moc"
