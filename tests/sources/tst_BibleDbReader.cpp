/*
 * Checks how BibleDbReader turns tab-separated Bible text into VerseRecords, and which lines it
 * refuses. A test writes bytes into a temporary folder or takes a fixture, opens a reader on the
 * path and calls next until it returns false or throws an Error. readAll and readAllAsBytes drain
 * a file through the two forms of next, and readsFiles demands the same fields from both.
 * splitsAtFourTabs needs no reader: it calls splitBibleDbLine directly, which splits short lines
 * without complaint where next throws. The tests share no state, so they can run in any order.
 */
#include "TestFiles.h"

#include "base/Errors.h"
#include "sources/BibleDbReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace korv;

namespace {

// An Error thrown by the reader passes through to the caller, and the verses collected before it
// are lost.
std::vector<VerseRecord> readAll(const QString& path) {
    BibleDbReader reader(path);
    std::vector<VerseRecord> records;
    VerseRecord record;
    while (reader.next(record))
        records.push_back(record);
    return records;
}

// The same, with the usual lines taken as their bytes and made records of here.
std::vector<VerseRecord> readAllAsBytes(const QString& path) {
    BibleDbReader reader(path);
    std::vector<VerseRecord> records;
    VerseRecord record;
    Utf8Verse bytes;
    bool asBytes = false;
    while (reader.next(record, bytes, asBytes)) {
        // Each call to next says where its verse went: into record when asBytes is false, into
        // bytes when it is true. The other one must not be used for that verse.
        if (!asBytes) {
            records.push_back(record);
            continue;
        }
        // The values are given by position, so they must follow the order in which VerseRecord
        // declares its fields. The last one is left empty because Utf8Verse supplies no value for
        // it here.
        records.push_back({QString::fromUtf8(bytes.book), QString::fromUtf8(bytes.chapter),
                           QString::fromUtf8(bytes.verse), QString::fromUtf8(bytes.text),
                           bytes.line, QString()});
    }
    return records;
}

// The folder is deleted on return. By then readAll has closed its reader, and the records hold
// their own strings.
std::vector<VerseRecord> readAllBytes(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_test.txt"_qs);
    korvtest::writeBytes(path, bytes);
    return readAll(path);
}

// Each verse's fields and line, to compare the two ways of reading.
QList<QStringList> fieldsOf(const std::vector<VerseRecord>& records) {
    QList<QStringList> out;
    for (const VerseRecord& r : records)
        out.append({r.book, r.chapter, r.verse, r.subverse, r.text, QString::number(r.line)});
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once for each row.
class TestBibleDbReader : public QObject {
    Q_OBJECT

private slots:
    void splitsAtFourTabs_data();
    void splitsAtFourTabs();
    void readsFiles_data();
    void readsFiles();
    void refusesDamagedLines_data();
    void refusesDamagedLines();
    void keepsTheFieldsOfALongVerse();
    void skipsEmptyLinesKeepingLineNumbers();
    void reportsProgress();
    void missingFileFails();
};

void TestBibleDbReader::splitsAtFourTabs_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QString>("text");
    // Counted from 1, the tabs stand at 2, 4, 6 and 8, so the text starts at 9. The first field,
    // 7, goes into no column.
    QTest::newRow("four tabs") << u"7\t1\t2\t3\tIn the beginning"_qs << u"1"_qs << u"2"_qs
                               << u"3"_qs << u"In the beginning"_qs;
    // Only the first four tabs separate fields. Later ones belong to the text, even one at its
    // very end.
    QTest::newRow("tabs in the text") << u"7\t40\t5\t3\tBlessed\tare\t"_qs << u"40"_qs << u"5"_qs
                                      << u"3"_qs << u"Blessed\tare\t"_qs;
    QTest::newRow("blanks kept") << u"x\t1\t1\t1\t  text  "_qs << u"1"_qs << u"1"_qs << u"1"_qs
                                 << u"  text  "_qs;
    QTest::newRow("empty first field")
        << u"\t1\t1\t1\tx"_qs << u"1"_qs << u"1"_qs << u"1"_qs << u"x"_qs;
    QTest::newRow("empty text") << u"1\t1\t1\t1\t"_qs << u"1"_qs << u"1"_qs << u"1"_qs << QString();
    // t4 = 0: VERSE is the range t3 + 1 .. -1, the text the whole line.
    QTest::newRow("exactly three tabs")
        << u"7\t1\t2\tword"_qs << u"1"_qs << u"2"_qs << QString() << u"7\t1\t2\tword"_qs;
    // t3 = 0, so t4 is found from position 1 again: it is t1.
    QTest::newRow("two tabs") << u"ab\tcd\tef"_qs << u"cd"_qs << QString() << u"ab"_qs
                              << u"cd\tef"_qs;
    // t2 = 0, so t3 is found from position 1 again (t1), and t4 = 0: CHAPTER is 1 .. t1 - 1.
    QTest::newRow("one tab") << u"ab\tcd"_qs << QString() << u"ab"_qs << QString() << u"ab\tcd"_qs;
    // With no tab every position is 0: book, chapter and verse become the empty range 1 .. -1, and
    // the text starts at 0 + 1, the whole line.
    QTest::newRow("no tab") << u"words only"_qs << QString() << QString() << QString()
                            << u"words only"_qs;
    QTest::newRow("blank line") << u" "_qs << QString() << QString() << QString() << u" "_qs;
    QTest::newRow("empty") << QString() << QString() << QString() << QString() << QString();
}

void TestBibleDbReader::splitsAtFourTabs() {
    QFETCH(QString, line);
    // The 9 is an arbitrary line number. It must come back unchanged in the record, whatever the
    // line holds.
    const VerseRecord record = splitBibleDbLine(line, 9);
    QTEST(record.book, "book");
    QTEST(record.chapter, "chapter");
    QTEST(record.verse, "verse");
    QTEST(record.text, "text");
    QCOMPARE(record.line, 9);
}

void TestBibleDbReader::readsFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("crlf") << QByteArray("1\t1\t1\t1\tA\r\n2\t1\t1\t2\tB\r\n")
                          << QStringList{u"A"_qs, u"B"_qs};
    QTest::newRow("lf, no final line end")
        << QByteArray("1\t1\t1\t1\tA\n2\t1\t1\t2\tB") << QStringList{u"A"_qs, u"B"_qs};
    // The dash and the curved quotes exist in windows-1252 but not in Latin-1, so decoding the
    // fixture as Latin-1 would fail this row.
    QTest::newRow("windows-1252") << korvtest::readBytes(korvtest::fixture("b_cp1252.txt"))
                                  << QStringList{u"Am Anfang schuf Gott Himmel und Erde."_qs,
                                                 u"Und die Erde war wüst und leer, daß es finster "
                                                 u"war – „so“."_qs};
    // The literal is split after the BOM because a hex escape takes in every hex digit that
    // follows: \xBF1 would be read as one escape. The Ctrl-Z row is split for the same reason.
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF"
                                                  "1\t1\t1\t1\t\xE8\xB5\xB7\xE5\x88\x9D\r\n")
                                    << QStringList{u"起初"_qs};
    QTest::newRow("lone cr dropped") << QByteArray("1\t1\t1\t1\tA\rB\r\n") << QStringList{u"AB"_qs};
    QTest::newRow("ctrl-z ends the file") << QByteArray("1\t1\t1\t1\tA\r\n\x1A"
                                                        "2\t1\t1\t2\tB\r\n")
                                          << QStringList{u"A"_qs};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("only empty lines") << QByteArray("\r\n\n\r\n") << QStringList{};
    // The texts column shows nothing of the blanks around the numbers. Book and chapter are
    // covered by the second comparison in readsFiles, where both ways of reading must agree on
    // them.
    QTest::newRow("numbers with blanks, a letter beyond ASCII")
        << QByteArray("1\t 1\t1\t1\tA\r\n2\t1\t1 \t2\t\xC3\xA9\r\n3\t1\t1\t3\tC\r\n")
        << QStringList{u"A"_qs, u"\u00E9"_qs, u"C"_qs};
    QTest::newRow("same verse twice")
        << QByteArray("1\t1\t1\t1\tA\r\n1\t1\t1\t1\tA\r\n") << QStringList{u"A"_qs, u"A"_qs};
    // verses of a few MiB, handed on whole rather than copied
    const QByteArray longText = QByteArray("\xE8\xB5\xB7 words\t").repeated(300000);
    // Each repeat is 10 bytes but 8 characters, so 3,000,000 bytes decode to 2,400,000 characters.
    // The tabs inside come after the fourth one and stay in the text.
    const QString longDecoded = QString::fromUtf8(longText);
    QTest::newRow("a long verse between short ones")
        << QByteArray("1\t1\t1\t1\tA\r\n1\t1\t1\t2\t" + longText + "\r\n1\t1\t1\t3\tB\r\n")
        << QStringList{u"A"_qs, longDecoded, u"B"_qs};
    // The x makes the two long texts differ, so handing on the same one twice would be noticed.
    QTest::newRow("two long verses, the last without a line end")
        << QByteArray("1\t1\t1\t1\t" + longText + "\n1\t1\t1\t2\tx" + longText)
        << QStringList{longDecoded, u"x"_qs + longDecoded};
}

void TestBibleDbReader::readsFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    QStringList got;
    for (const VerseRecord& r : readAllBytes(bytes))
        got.append(r.text);
    QCOMPARE(got, texts);
    // a reader that takes the usual lines as their bytes reads the same verses
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_test.txt"_qs);
    korvtest::writeBytes(path, bytes);
    // This shows only that the two ways agree, in line numbers too. That the texts are right was
    // settled by the comparison with the table above.
    QCOMPARE(fieldsOf(readAllAsBytes(path)), fieldsOf(readAll(path)));
}

void TestBibleDbReader::refusesDamagedLines_data() {
    QTest::addColumn<QByteArray>("last"); // the second line of the file
    QTest::addColumn<QString>("message");
    // Shared ending of the messages for lines with too few fields. Rows without it check only how
    // the message begins.
    const QString cut = u": the file may be cut short. Download the bible again, or mend or "
                        "remove that line."_qs;
    // A tab with nothing after it does not count as a started field. Three tabs and no verse
    // number are therefore reported as ending after the chapter, just as two tabs and no chapter
    // are reported as ending after the book number.
    QTest::newRow("cut after the chapter")
        << QByteArray("3\t1\t1\t") << u"the line ends after the chapter"_qs + cut;
    QTest::newRow("a line of 3 MiB cut after the chapter")
        << QByteArray("3\t1\t") + QByteArray(3 << 20, 'a')
        << u"the line ends after the chapter"_qs + cut;
    QTest::newRow("cut after the verse number")
        << QByteArray("3\t1\t1\t2") << u"the line ends after the verse number"_qs + cut;
    QTest::newRow("cut after the chapter, its tab left")
        << QByteArray("3\t1\t") << u"the line ends after the book number"_qs + cut;
    QTest::newRow("cut after the book number")
        << QByteArray("3\t1") << u"the line ends after the book number"_qs + cut;
    QTest::newRow("cut after the first field")
        << QByteArray("3") << u"the line ends after the first field"_qs + cut;
    // All four tabs are present here, so the line counts as damaged rather than cut short, and the
    // message names the empty field.
    QTest::newRow("empty book number")
        << QByteArray("a\t\t1\t1\tx") << u"the book number is empty: the line may be damaged."_qs;
    // A chapter made only of blanks counts as empty.
    QTest::newRow("empty chapter") << QByteArray("a\t1\t \t1\tx") << u"the chapter is empty"_qs;
    QTest::newRow("empty verse number")
        << QByteArray("a\t1\t1\t\tx") << u"the verse number is empty"_qs;
    QTest::newRow("negative book number")
        << QByteArray("a\t-1\t1\t1\tx")
        << u"the book number \"-1\" is negative; book, chapter and verse numbers are never "
           "below 0."_qs;
    QTest::newRow("negative chapter")
        << QByteArray("a\t1\t-3\t1\tx") << u"the chapter \"-3\" is negative"_qs;
    QTest::newRow("negative verse number")
        << QByteArray("a\t1\t1\t-2\tx") << u"the verse number \"-2\" is negative"_qs;
}

void TestBibleDbReader::refusesDamagedLines() {
    QFETCH(QByteArray, last);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_cut.txt"_qs);
    korvtest::writeBytes(path, "1\t1\t1\t1\tA\r\n" + last);
    BibleDbReader reader(path);
    VerseRecord verse;
    // The verse before the damage must still be delivered; the error comes only when its own line
    // is reached.
    QVERIFY(reader.next(verse));
    try {
        reader.next(verse);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Conversion);
        // The message must give the bare file name, without its folder, then the line number. Only
        // the beginning is compared, so wording after it may change freely.
        QVERIFY2(e.message().startsWith(u"b_cut.txt, line 2: "_qs + message),
                 qPrintable(e.message()));
    }
}

void TestBibleDbReader::keepsTheFieldsOfALongVerse() {
    const QByteArray longText = QByteArray("In the beginning\t").repeated(100000);
    const std::vector<VerseRecord> records =
        readAllBytes("x\t40\t5\t3\t" + longText + "\r\n\r\ny\t41\t6\t4\tshort\r\n");
    QCOMPARE(records.size(), size_t(2));
    QCOMPARE(records[0].book, u"40"_qs);
    QCOMPARE(records[0].chapter, u"5"_qs);
    QCOMPARE(records[0].verse, u"3"_qs);
    QCOMPARE(records[0].line, 1);
    // On failure QVERIFY prints just the expression, not the 1.7 million characters.
    QVERIFY(records[0].text == QString::fromLatin1(longText));
    QCOMPARE(records[1].book, u"41"_qs);
    QCOMPARE(records[1].chapter, u"6"_qs);
    QCOMPARE(records[1].verse, u"4"_qs);
    QCOMPARE(records[1].text, u"short"_qs);
    QCOMPARE(records[1].line, 3);
}

void TestBibleDbReader::skipsEmptyLinesKeepingLineNumbers() {
    const std::vector<VerseRecord> records = readAll(korvtest::fixture("b_blank_lines.txt"));
    QCOMPARE(records.size(), size_t(2));
    QCOMPARE(records[0].line, 1);
    QCOMPARE(records[0].book, u"1"_qs);
    QCOMPARE(records[1].line, 3);
    QCOMPARE(records[1].verse, u"2"_qs);
    // The tab within the text and the two blanks at its end must survive.
    QCOMPARE(records[1].text, u"Second\twith a tab.  "_qs);
}

void TestBibleDbReader::reportsProgress() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_progress.txt"_qs);
    QByteArray bytes;
    for (int i = 1; i <= 100; ++i)
        bytes += "1\t1\t1\t" + QByteArray::number(i) + "\tsome verse text\r\n";
    korvtest::writeBytes(path, bytes);
    BibleDbReader reader(path);
    QCOMPARE(reader.fileName(), u"b_progress.txt"_qs);
    // Opening the file must not count as progress, even if the reader has already looked at its
    // bytes.
    QCOMPARE(reader.fractionRead(), 0.0);
    VerseRecord record;
    double last = 0.0;
    int count = 0;
    while (reader.next(record)) {
        ++count;
        // Progress must grow with every single verse, so a reader that fetches the file in blocks
        // cannot report the bytes fetched. Lines are 25 to 27 bytes long: after 50 verses 1291 of
        // 2592 bytes are used, about 0.498, inside the range checked below.
        QVERIFY(reader.fractionRead() > last);
        last = reader.fractionRead();
        if (count == 50)
            QVERIFY(last > 0.45 && last < 0.55);
    }
    QCOMPARE(count, 100);
    QCOMPARE(reader.fractionRead(), 1.0);
}

void TestBibleDbReader::missingFileFails() {
    QTemporaryDir dir;
    try {
        // The constructor itself must throw; an error delayed until the first next would come too
        // late and reach QFAIL.
        BibleDbReader reader(dir.filePath(u"b_gone.txt"_qs));
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(u"b_gone.txt"_qs), qPrintable(e.message()));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestBibleDbReader)
#include "tst_BibleDbReader.moc"
