/*
 * Checks how text files are decoded, split into lines, read piece by piece and written. Table rows
 * feed bytes or strings to the functions under test. For the file readers the expected result is
 * the whole content decoded at once by decodeText and then split, so any way of reading in pieces
 * must give the same lines and notices. The readers are run to their last line before their
 * notices and progress are compared. The writing tests work in temporary folders and check both
 * the error message and that existing files are left as they were.
 */
#include "TestFiles.h"

#include "base/Errors.h"
#include "base/PlainText.h"
#include "sources/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace korv;
using korvtest::readBytes;
using korvtest::writeBytes;

// Qt Test runs the private slots by name: a slot ending in _data fills a table first, and the slot
// of the same name without that ending then runs once for each row. Renaming one of a pair without
// the other parts the test from its rows.
class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void decodesUtf8OrFallsBackToAnsi_data();
    void decodesUtf8OrFallsBackToAnsi();
    void decidesOnceForTheWholeFile_data();
    void decidesOnceForTheWholeFile();
    void namesTheLinesOfReplacedBytes();
    void tellsOfCtrlZAndLoneCr_data();
    void tellsOfCtrlZAndLoneCr();
    void quotesControlCharacters();
    void readsAFileLineByLineAsWhole_data();
    void readsAFileLineByLineAsWhole();
    void readsALongLineAsWhole_data();
    void readsALongLineAsWhole();
    void findsLineEndsWhereverTheyStand_data();
    void findsLineEndsWhereverTheyStand();
    void oneLineTexts_data();
    void oneLineTexts();
    void validatesUtf8Strictly_data();
    void validatesUtf8Strictly();
    void decodesIntoAStringUsedAgainAsQtDoes_data();
    void decodesIntoAStringUsedAgainAsQtDoes();
    void ansiIsWindows1252();
    void splitsLines_data();
    void splitsLines();
    void lineReaderCountsAndProgresses();
    void readingMissingFileNamesIt();
    void writesUtf8WithCrLfAndNoBom();
    void writeIntoMissingOrFileFolderFailsAndNamesIt_data();
    void writeIntoMissingOrFileFolderFailsAndNamesIt();
    void failedWriteLeavesOldFileIntact();
    void neverWritesThroughALinkOrIntoANonFile_data();
    void neverWritesThroughALinkOrIntoANonFile();
    void readsOnlyRegularFilesOfABibleSize_data();
    void readsOnlyRegularFilesOfABibleSize();
    void joinsPaths_data();
    void joinsPaths();
};

void TestTextFile::decodesUtf8OrFallsBackToAnsi_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("01O\tGenesis") << u"01O\tGenesis"_qs;
    QTest::newRow("utf-8") << QByteArray("w\xC3\xBCst") << u"wüst"_qs;
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBFw\xC3\xBCst") << u"wüst"_qs;
    QTest::newRow("only a bom") << QByteArray("\xEF\xBB\xBF") << QString();
    // Three byte-order marks in a row leave no U+FEFF in the text, so the first field still
    // compares equal to 01O.
    QTest::newRow("bom repeated by a tool") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
                                                          "01O\tGenesis")
                                            << u"01O\tGenesis"_qs;
    QTest::newRow("chinese") << QByteArray("\xE8\xB5\xB7\xE5\x88\x9D") << u"起初"_qs;
    QTest::newRow("windows-1252 umlaut") << QByteArray("w\xFCst") << u"wüst"_qs;
    QTest::newRow("windows-1252 sharp s") << QByteArray("da\xDF") << u"daß"_qs;
    QTest::newRow("windows-1252 euro, quotes") << QByteArray("\x80 \x84so\x93") << u"€ „so“"_qs;
    // The lone lead byte C3 is one bad byte in three, far too many for a UTF-8 file with a stray
    // byte, so it is read as the ANSI letter Ã.
    QTest::newRow("utf-8 cut at the end falls back") << QByteArray("ab\xC3") << u"abÃ"_qs;
    // A byte-order mark settles the encoding even when nothing valid follows. Without it the
    // single byte FC would have been read as ü.
    QTest::newRow("bom says utf-8, an invalid byte is U+FFFD")
        << QByteArray("\xEF\xBB\xBF\xFC") << u"\uFFFD"_qs;
    // The length is given because the literal holds NUL bytes, at which a QByteArray made from the
    // pointer alone would stop. The 10 bytes are the mark and four units of two bytes.
    QTest::newRow("utf-16 le bom") << QByteArray("\xFF\xFEG\0\xFC\0\r\0\n\0", 10) << u"Gü\r\n"_qs;
    QTest::newRow("utf-16 be bom") << QByteArray("\xFE\xFF\0G\0\xFC\x8D\x77", 8) << u"Gü起"_qs;
    // Three bytes follow the mark: 47 00 makes G, and the 48 left without its second byte becomes
    // U+FFFD instead of being dropped.
    QTest::newRow("utf-16 odd byte at the end") << QByteArray("\xFF\xFEG\0H", 5) << u"G\uFFFD"_qs;
    // The text has 18 bytes of valid two-byte sequences and then FF. One bad byte in 19 is over 1
    // %, so even the valid pairs C3 A4 are read as two ANSI characters each.
    QTest::newRow("nine sequences are too few: ANSI")
        << QByteArray("\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                      "\xFF")
        << u"Ã¤Ã¤Ã¤Ã¤Ã¤Ã¤Ã¤Ã¤Ã¤ÿ"_qs;
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextFile::decodesUtf8OrFallsBackToAnsi() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeTextBytes(bytes), text);
}

void TestTextFile::decidesOnceForTheWholeFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("replaced");
    // Six bytes repeated 17 times. The rows below weigh stray bytes against this length, so a
    // change to it can move them to the other side of the 1 % limit.
    const QByteArray chinese = QByteArray("\xE8\xB5\xB7\xE5\x88\x9D").repeated(17); // 102 bytes
    using E = TextDecoding::Encoding;
    QTest::newRow("valid") << chinese << int(E::Utf8) << 0;
    // One bad byte in 209 is about 0.5 %, so the file stays UTF-8 and only that byte is replaced.
    QTest::newRow("one stray byte among 102 of utf-8")
        << QByteArray(chinese + "\r\n\xFF\r\n" + chinese) << int(E::Utf8Repaired) << 1;
    // One bad byte in 31 is about 3 %. The count of replacements is 0 because in the ANSI code
    // page the byte FF is a character of its own.
    QTest::newRow("a stray byte in 30 bytes of utf-8 is over 1 %")
        << QByteArray(chinese.left(30) + "\xFF") << int(E::Ansi) << 0;
    // The file is 206 bytes long, so two bad bytes are just under 1 %. The second one stands at
    // the very end, where no later byte can show that it is out of place.
    QTest::newRow("two stray bytes in 204")
        << QByteArray(chinese + "\xFF" + chinese + "\x80") << int(E::Utf8Repaired) << 2;
    QTest::newRow("windows-1252") << QByteArray("Gr\xFC\xDF Gott") << int(E::Ansi) << 0;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF" + chinese) << int(E::Utf8) << 0;
    QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE\x77\x8D", 4) << int(E::Utf16LE) << 0;
    QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF\x8D\x77", 4) << int(E::Utf16BE) << 0;
    // The unit D800 is a high surrogate, and the 0041 after it is no low one. Only the surrogate
    // is replaced and the A is kept, hence one replacement.
    QTest::newRow("utf-16 lone surrogate")
        << QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6) << int(E::Utf16LE) << 1;
}

void TestTextFile::decidesOnceForTheWholeFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(int, replaced);
    TextDecoding how;
    const QString text = decodeText(bytes, &how);
    QCOMPARE(int(how.encoding), encoding);
    // The size is cast on both sides because QCOMPARE wants the same type for its two arguments.
    QCOMPARE(qsizetype(how.replacements.size()), qsizetype(replaced));
    // The replacements are indexes into the decoded text, not into the bytes. The two differ as
    // soon as a character of more than one byte comes before.
    for (const qsizetype at : how.replacements)
        QCOMPARE(text[at], QChar(QChar::ReplacementCharacter));
    // The good characters around a stray byte must survive as UTF-8. Had the file been read as
    // ANSI, none of them would be found.
    if (encoding == int(TextDecoding::Encoding::Utf8Repaired))
        QVERIFY(text.contains(u"起初起初"_qs));
}

void TestTextFile::namesTheLinesOfReplacedBytes() {
    // Two runs of 240 bytes keep the three stray bytes below well under 1 % of the file, so that
    // it is repaired and not taken for ANSI.
    const QByteArray chinese = QByteArray("\xE8\xB5\xB7\xE5\x88\x9D").repeated(40);
    // The literal is broken after \xFF because a hex escape takes in all hex digits that follow,
    // and the 3 would become part of it.
    const QByteArray bytes = chinese +
                             "\r\nline 2\r\nline \xFF"
                             "3\r\n" +
                             chinese + "\r\nand \xFE\xFD 5\n";
    TextDecoding how;
    const QString text = decodeText(bytes, &how);
    QCOMPARE(int(how.encoding), int(TextDecoding::Encoding::Utf8Repaired));
    QCOMPARE(lineNumbersAt(text, how.replacements, false), (std::vector<qsizetype>{3, 5}));
    const QString notice = replacementNotice(u"b_cuv.txt"_qs, text, how, false);
    QVERIFY2(notice.contains(u"b_cuv.txt"_qs), qPrintable(notice));
    QVERIFY2(notice.contains(u"3 bytes"_qs), qPrintable(notice));
    QVERIFY2(notice.contains(u"lines 3 and 5"_qs), qPrintable(notice));
    QVERIFY2(notice.contains(QChar(QChar::ReplacementCharacter)), qPrintable(notice));
    // A decoding that replaced nothing gives an empty notice. The tests of whole files rely on
    // this when they leave an empty one out.
    QCOMPARE(replacementNotice(u"x"_qs, u"abc"_qs, TextDecoding{}, false), QString());
    QCOMPARE(lineListText({1, 2, 3, 4}, 2), u"lines 1, 2 and 2 more"_qs);
    QCOMPARE(lineListText({7}), u"line 7"_qs);
}

void TestTextFile::tellsOfCtrlZAndLoneCr_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notices");
    QString fifty;
    for (int i = 1; i <= 50; ++i)
        fifty += (i == 11 ? u"verse %1\x1A\r\n"_qs : u"verse %1\r\n"_qs).arg(i);
    QTest::newRow("ctrl-z on line 11 of 50")
        << fifty
        << QStringList{u"the file ends at a Ctrl-Z on line 11; 39 further lines were not read"_qs};
    // Nothing is lost after a final Ctrl-Z, so there is nothing to tell.
    QTest::newRow("ctrl-z as the last byte is the old end mark")
        << u"a\r\nb\r\n\x1A"_qs << QStringList{};
    // The unread b counts as a line though it has no line end, and the notice uses the singular
    // for it.
    QTest::newRow("no line end after the ctrl-z's line")
        << u"a\x1A\r\nb"_qs
        << QStringList{u"the file ends at a Ctrl-Z on line 1; 1 further line was not read"_qs};
    QTest::newRow("cr-only line ends")
        << u"v1\rv2\rv3\r"_qs
        << QStringList{u"line 1 holds 3 CRs (a line end of CR alone, which does not end a line "
                       "here): they were dropped, so the text around them was read as one line"_qs};
    QTest::newRow("crlf tells nothing") << u"a\r\nb\r\n"_qs << QStringList{};
}

void TestTextFile::tellsOfCtrlZAndLoneCr() {
    QFETCH(QString, text);
    QFETCH(QStringList, notices);
    TextLineReader reader(text);
    QString line;
    // The lines themselves do not matter here. The loop only brings the reader to the end, so that
    // its notices cover the whole text.
    while (reader.next(line)) {
    }
    QCOMPARE(reader.notices(), notices);
}

void TestTextFile::readsAFileLineByLineAsWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    // read once, the lines of the first piece beyond ASCII turn out to be in the ANSI code page
    QTest::addColumn<bool>("readAgain");
    // Lines cross the pieces of 64 KiB the reader takes: its lines and notices must be those
    // of the whole file decoded at once.
    QByteArray verses;
    // The rows add up to 172,890 bytes, which is two full pieces of 65,536 bytes and part of a
    // third. Each third line ends in CR LF and the others in LF, so both kinds of line end occur
    // throughout.
    for (int i = 0; i < 9000; ++i)
        verses += "x\t1\t1\t" + QByteArray::number(i) + "\t\xE8\xB5\xB7\xE5\x88\x9D " +
                  (i % 3 == 0 ? "\r\n" : "\n");
    QTest::newRow("utf-8 over many pieces") << verses << false;
    QTest::newRow("utf-8 with a bom") << QByteArray("\xEF\xBB\xBF" + verses) << false;
    QByteArray stray = verses;
    // The offsets lie in the second and the third piece, so the first piece is clean UTF-8 and the
    // damage shows only later. Two overwritten bytes in 172,890 are far below the share that would
    // make the file ANSI.
    stray[70000] = '\xFF';
    stray[140001] = '\xFE';
    QTest::newRow("utf-8 with stray bytes") << stray << false;
    // The ANSI letters stand on the first line already, so the first piece shows the encoding
    // before a line is handed out, and no second reading is expected.
    QTest::newRow("ansi") << QByteArray(verses).replace("\xE8\xB5\xB7\xE5\x88\x9D", "Gr\xFC\xDF")
                          << false;
    QTest::newRow("lone crs") << QByteArray(verses).replace("\t1\t1", "\t1\r\t1") << false;
    QByteArray ctrlZ = verses;
    // The search from 100,000 puts the Ctrl-Z in front of a tab in the second piece. At a fixed
    // offset it could split a three-byte character and add a replacement.
    ctrlZ.insert(ctrlZ.indexOf('\t', 100000), '\x1A'); // between characters
    QTest::newRow("ctrl-z in the middle") << ctrlZ << false;
    // a CR LF cut by the end of the first piece, a lone CR at the end of the second
    QByteArray pieceEnds = QByteArray(65535, 'a') + "\r\n" + QByteArray(65534, 'b') + "\rc\n";
    // The first CR is at offset 65,535, the last byte of the first piece, and its LF opens the
    // second. The lone CR is at offset 131,071, the last byte of the second piece, where the
    // reader cannot yet know whether an LF follows.
    QTest::newRow("crs where pieces end") << pieceEnds << false;
    QTest::newRow("no final line end") << QByteArray(verses + "last") << false;
    QTest::newRow("empty") << QByteArray() << false;
    const QByteArray ansi = QByteArray(verses).replace("\xE8\xB5\xB7\xE5\x88\x9D", "Gr\xFC\xDF");
    // The Chinese lines of the first piece are handed out as UTF-8 before the many bad bytes of
    // the second half make the whole file ANSI. Those lines are then wrong, so the file must be
    // read again.
    QTest::newRow("utf-8, then ansi after the first piece") << verses + ansi << true;
    // ASCII is the same in UTF-8 and in the ANSI code page, so the lines handed out before the
    // encoding was known stay right and no second reading is needed.
    QTest::newRow("ascii, then ansi after the first piece")
        << QByteArray(verses).replace("\xE8\xB5\xB7\xE5\x88\x9D", "ab") + ansi << false;
    // The bytes after a Ctrl-Z count for the encoding as well, though no line is read there:
    // here those of a piece that is never read for a line.
    const QByteArray ascii = QByteArray(verses).replace("\xE8\xB5\xB7\xE5\x88\x9D", "ab");
    // The Ctrl-Z stands about 1,000 bytes into the file. The ASCII part behind it is about 137,000
    // bytes long, so the first ANSI byte comes in the third piece.
    QTest::newRow("utf-8, a ctrl-z, ansi after the first piece")
        << verses.left(verses.indexOf('\t', 1000)) + "\x1A" + ascii + ansi << true;
    QTest::newRow("utf-16") << QByteArray("\xFF\xFEG\0\xFC\0\r\0\n\0x\0", 12) << false;
}

// Compares three readings of the same bytes: the whole text decoded at once, which sets what is
// expected, the file read in pieces, and the file read once with its encoding found on the way. A
// piece boundary or a late decision must not change a line or a notice.
void TestTextFile::readsAFileLineByLineAsWhole() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_lines.txt"_qs);
    writeBytes(path, bytes);

    TextDecoding how;
    const QString text = decodeText(bytes, &how);
    TextLineReader whole(text);
    QStringList expected;
    QString line;
    while (whole.next(line))
        expected << line;
    QStringList expectedNotices;
    // The notice of replaced bytes comes first and holds the file's name already. Those of the
    // line reader follow and get the name put in front, and the comparison below depends on this
    // order.
    if (const QString n = replacementNotice(u"b_lines.txt"_qs, text, how, false); !n.isEmpty())
        expectedNotices << n;
    for (const QString& n : whole.notices())
        expectedNotices << u"b_lines.txt: "_qs + n;

    TextFileLineReader reader(path);
    QStringList got;
    while (reader.next(line))
        got << line;
    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got, expected);
    QCOMPARE(reader.notices(u"b_lines.txt"_qs), expectedNotices);
    // The progress must reach 1 even where no line was read, as for the empty file, and where
    // reading ended early at a Ctrl-Z.
    QCOMPARE(reader.fractionRead(), 1.0);

    // Read once, the encoding found as the lines are read: the same lines and notices, or
    // (the file in the ANSI code page, found so after lines beyond ASCII) a reading again.
    QFETCH(bool, readAgain);
    QStringList once;
    // ReadAgain may come after some lines were already handed out. A caller has to throw those
    // away, as this test does by not looking at the list again.
    try {
        TextFileLineReader onceReader(path, TextFileLineReader::ReadOnce{});
        while (onceReader.next(line))
            once << line;
        // Reaching the end without an exception is right only for rows that need no second
        // reading, so an exception that fails to come is caught here.
        QVERIFY(!readAgain);
        QCOMPARE(once, expected);
        QCOMPARE(onceReader.notices(u"b_lines.txt"_qs), expectedNotices);
        // The decision is asked for after the last line, because bytes late in the file still
        // count for it.
        QCOMPARE(onceReader.decision().encoding, how.encoding);
        QCOMPARE(onceReader.fractionRead(), 1.0);
    } catch (const TextFileLineReader::ReadAgain&) {
        QVERIFY(readAgain);
        // ANSI is the one encoding that may call for a second reading. A file found to be UTF-8
        // with stray bytes has to be repaired in the first one.
        QCOMPARE(how.encoding, TextDecoding::Encoding::Ansi);
    }
}

// The lines of text by the Unbound store's rules: CR LF, LF or a CR alone ends a line.
static QStringList unboundLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    // Each line end closes the line that began at start. For a CR LF b CR c, the CR at 1 gives a
    // and the LF at 2 is skipped, the CR at 4 gives b, and c is added after the loop.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines << text.sliced(start, i - start);
        // Without this step the LF of a CR LF would end a second, empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A text that ends with a line end has no further line, so no empty one is added. A Ctrl-Z is
    // an ordinary character under these rules.
    if (start < text.size())
        lines << text.sliced(start);
    return lines;
}

// What reading the whole decoded text gives, which every way of reading the file line by
// line must give: its lines (by the Unbound rules or the text rules) and its notices.
struct WholeReading {
    TextDecoding how;
    QStringList lines;
    QStringList notices;
};
// Takes the detour over the complete decoded text, so it has no pieces and no boundaries that
// could go wrong. By the Unbound rules the only notice is the one of replaced bytes, for the rules
// give a lone CR and a Ctrl-Z no special treatment.
static WholeReading readWhole(const QByteArray& bytes, const QString& name, bool unbound) {
    WholeReading r;
    const QString text = decodeText(bytes, &r.how);
    // The notice names line numbers, so it has to count lines by the same rules as the list below.
    // A lone CR moves the count on under one set of rules and not under the other.
    if (const QString n = replacementNotice(name, text, r.how, unbound); !n.isEmpty())
        r.notices << n;
    if (unbound) {
        r.lines = unboundLines(text);
    } else {
        TextLineReader whole(text);
        QString line;
        while (whole.next(line))
            r.lines << line;
        for (const QString& n : whole.notices())
            r.notices << name + u": "_qs + n;
    }
    return r;
}

// The file's lines as TextFileLineReader gives them, with its notices and its progress.
struct LinesRead {
    QStringList lines;
    QStringList notices;
    double fraction = 0;
};
// The notices and the progress are taken after the loop, once the reader has seen all it will
// read.
static LinesRead readLines(const QString& path, const QString& name, bool unbound) {
    LinesRead r;
    TextFileLineReader reader(path, unbound);
    QString line;
    while (reader.next(line))
        r.lines << line;
    r.notices = reader.notices(name);
    r.fraction = reader.fractionRead();
    return r;
}

// The same lines as UTF-8, from the file's own bytes where they are valid.
static QStringList readUtf8Lines(const QString& path, bool unbound) {
    TextFileLineReader reader(path, unbound);
    QStringList lines;
    QByteArrayView bytesOfLine;
    // The view is turned into a string of its own before the next call, so the list does not
    // depend on how long the bytes behind the view stay in place.
    while (reader.nextUtf8(bytesOfLine))
        lines << QString::fromUtf8(bytesOfLine);
    return lines;
}

void TestTextFile::readsALongLineAsWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("unbound");
    // Lines of a few MiB, which the reader decodes while it reads them: the pieces it
    // decodes end anywhere in a character, a CR LF or a run of bytes that are no UTF-8.
    const auto longLine = [](const QByteArray& unit, qsizetype bytes = qsizetype(5) << 19) {
        return "1\t1\t1\t1\t" + unit.repeated(bytes / unit.size());
    };
    const QByteArray before = "1\t1\t1\t0\tfirst\r\n";
    const QByteArray after = "\r\n1\t1\t1\t2\tnext\r\n1\t1\t1\t3\t\xE8\xB5\xB7\r\n";
    // The short lines before and after show whether the reader finds its place again behind the
    // long line. The last of them has a three-byte character.
    const auto row = [&](const char* name, const QByteArray& line, bool unbound = false) {
        QTest::newRow(name) << QByteArray(before + line + after) << unbound;
    };
    row("ascii", longLine("In the beginning. "));
    row("three-byte characters", longLine("\xE8\xB5\xB7\xE5\x88\x9D "));
    // Each of the two characters takes four bytes in UTF-8 and a surrogate pair in the string, so
    // a piece may end where half a pair would be due.
    row("four-byte characters", longLine("\xF0\x9F\x98\x80\xF0\x90\x8D\x88"));
    // mostly UTF-8 (a stray byte to a hundred good ones): the strays become U+FFFD
    const QByteArray strays = QByteArray("\xE8\xB5\xB7").repeated(400) +
                              "\xE8\xB5 a\x80\x80\x80\x80\x80\xFF\xF0\x9F\x98\x80\x80\xF0\x9F\x98";
    row("stray bytes and cut sequences", longLine(strays));
    row("lone crs", longLine("ab\rcd "));
    row("ansi", longLine("Gr\xFC\xDF "));
    QByteArray ctrlZ = longLine("words ");
    // Half of 2.5 MiB is 1.25 MiB. The byte overwritten is ASCII, so no character is cut, and the
    // rest of the line and the lines behind it are not read.
    ctrlZ[ctrlZ.size() / 2] = '\x1A';
    row("a ctrl-z in the line's second MiB", ctrlZ);
    // The unit ends in a CR and the row adds CR LF, so the line closes with CR CR LF. Both CRs
    // must go, along with the ones inside the line.
    row("a cr before the line end", longLine("abc\r"));
    QTest::newRow("the last line, without a line end")
        << QByteArray(before + longLine("\xE8\xB5\xB7 x")) << false;
    row("unbound: ascii", longLine("In the beginning. "), true);
    row("unbound: stray bytes", longLine(strays), true);
    // The long line ends at the CR and x becomes a line of its own, which the CR LF after it
    // closes.
    row("unbound: ending at a lone cr", longLine("\xE8\xB5\xB7\xE5\x88\x9D ") + "\rx", true);
}

void TestTextFile::readsALongLineAsWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unbound);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_long.txt"_qs);
    writeBytes(path, bytes);

    const WholeReading whole = readWhole(bytes, u"b_long.txt"_qs, unbound);
    const QStringList& expected = whole.lines;
    const QStringList& expectedNotices = whole.notices;
    const TextDecoding& how = whole.how;
    // Asks for the short first line and the long one at least, so that two empty lists cannot pass
    // as equal.
    QVERIFY(expected.size() >= 2);

    const LinesRead got = readLines(path, u"b_long.txt"_qs, unbound);
    QCOMPARE(got.lines.size(), expected.size());
    // Compared line by line so that a failure gives the number of the line instead of text of
    // several MiB.
    for (qsizetype i = 0; i < got.lines.size(); ++i)
        QVERIFY2(got.lines[i] == expected[i], qPrintable(u"line %1"_qs.arg(i + 1)));
    QCOMPARE(got.notices, expectedNotices);
    QCOMPARE(got.fraction, 1.0);

    const QStringList gotUtf8 = readUtf8Lines(path, unbound);
    QCOMPARE(gotUtf8.size(), expected.size());
    for (qsizetype i = 0; i < gotUtf8.size(); ++i)
        QVERIFY2(gotUtf8[i] == expected[i], qPrintable(u"line %1 as UTF-8"_qs.arg(i + 1)));

    // as UTF-8 but for the long line, which comes decoded
    TextFileLineReader eitherReader(path, unbound);
    QStringList gotEither;
    QByteArrayView bytesOfLine;
    QString longLine;
    qsizetype decodedLines = 0;
    // The call fills one of two results. A null longLine means that the line is in the bytes, and
    // otherwise it is in the string. The two are told apart by isNull, so a string that is empty
    // but not null would count as decoded.
    while (eitherReader.nextUtf8OrLong(bytesOfLine, longLine)) {
        decodedLines += longLine.isNull() ? 0 : 1;
        gotEither << (longLine.isNull() ? QString::fromUtf8(bytesOfLine) : longLine);
    }
    // (in the ANSI code page it comes as nextUtf8 gives it)
    QCOMPARE(decodedLines, how.encoding == TextDecoding::Encoding::Ansi ? 0 : 1);
    QCOMPARE(gotEither.size(), expected.size());
    for (qsizetype i = 0; i < gotEither.size(); ++i)
        QVERIFY2(gotEither[i] == expected[i], qPrintable(u"line %1, either way"_qs.arg(i + 1)));
    QCOMPARE(eitherReader.notices(u"b_long.txt"_qs), expectedNotices);
}

// The line ends, CRs and Ctrl-Zs of short lines are looked for sixteen bytes at a time: lines
// of every length up to 40 bytes with their line ends, a CR alone and a Ctrl-Z at any byte,
// read by both rules as the whole text decoded at once gives them.
void TestTextFile::findsLineEndsWhereverTheyStand_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("unbound");
    // The letters are exactly 40 bytes, so left() gives a line of each length from 0 to 40 with no
    // two alike. A shorter text would repeat the last lengths.
    const QByteArray letters = "1\t2\t3\t4\tIn the beginning God created the";
    QByteArray lf, crLf, loneCrs, mixed;
    for (qsizetype length = 0; length <= 40; ++length) {
        const QByteArray line = letters.left(length);
        lf += line + "\n";
        crLf += line + "\r\n";
        QByteArray withCr = line;
        // The CR goes into the middle, rounded down: at byte 8 of a line of 17. For length 0 it
        // stands right before the LF and so makes a plain CR LF.
        withCr.insert(length / 2, '\r');
        loneCrs += withCr + "\n";
        // Lengths 0, 1 and 2 end in CR, LF and CR LF, and so on in turn. After a lone CR the next
        // line begins with the digit 1 and never with an LF, so the CR stays alone.
        mixed += line + (length % 3 == 0 ? "\r" : length % 3 == 1 ? "\n" : "\r\n");
    }
    for (const bool unbound : {false, true}) {
        const char* rules = unbound ? "unbound" : "text";
        QTest::addRow("%s: lf", rules) << lf << unbound;
        QTest::addRow("%s: cr lf", rules) << crLf << unbound;
        QTest::addRow("%s: lone crs", rules) << loneCrs << unbound;
        QTest::addRow("%s: cr, lf and cr lf", rules) << mixed << unbound;
        // Only lines long enough to hold the whole words change. The shorter ones stay ASCII, so
        // lines with and without characters of more than one byte stand side by side.
        QTest::addRow("%s: valid utf-8", rules)
            << QByteArray(lf).replace("God", "G\xC3\xB6tt").replace("the", "\xE8\xB5\xB7")
            << unbound;
    }
    // The first 38 letters are first found in the line of exactly that length, since shorter lines
    // break off before. The offsets are therefore bytes of that line, and they lie on both sides
    // of 16 and 32, where one step of sixteen bytes ends and the next begins.
    for (const qsizetype at : {1, 15, 16, 17, 31, 32, 33, 37}) {
        QByteArray ctrlZ = lf;
        ctrlZ.insert(lf.indexOf(letters.left(38)) + at, '\x1A');
        QTest::addRow("text: a ctrl-z at byte %d of a line", int(at)) << ctrlZ << false;
    }
    // Offset 0 puts the CR right behind the line end before it, and offset 38 puts it right before
    // the CR LF, which gives CR CR LF.
    for (const qsizetype at : {0, 1, 15, 16, 17, 31, 32, 33, 38}) {
        QByteArray cr = crLf;
        cr.insert(crLf.indexOf(letters.left(38)) + at, '\r');
        QTest::addRow("text: a lone cr at byte %d of a line", int(at)) << cr << false;
    }
}

void TestTextFile::findsLineEndsWhereverTheyStand() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unbound);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_short.txt"_qs);
    writeBytes(path, bytes);

    const WholeReading whole = readWhole(bytes, u"b_short.txt"_qs, unbound);
    const LinesRead got = readLines(path, u"b_short.txt"_qs, unbound);
    QCOMPARE(got.lines, whole.lines);
    QCOMPARE(got.notices, whole.notices);
    QCOMPARE(readUtf8Lines(path, unbound), whole.lines);
}

void TestTextFile::quotesControlCharacters() {
    // NUL, tab and LF get their short escapes and other control characters \x with lower-case hex
    // digits. U+2028 is escaped as well, because it breaks a line where a message is shown.
    QCOMPARE(quotedForMessage(u"a\0b\tc\nd\x1B\u2028"_qs), u"a\\0b\\tc\\nd\\x1b\\x2028"_qs);
    // Letters beyond ASCII are not control characters and have to stay readable.
    QCOMPARE(quotedForMessage(u"Gen\u00E8se"_qs), u"Gen\u00E8se"_qs);
}

void TestTextFile::oneLineTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"Genesis"_qs << u"Genesis"_qs;
    QTest::newRow("line feed") << u"Gen\nesis"_qs << u"Gen esis"_qs;
    QTest::newRow("cr lf is one blank") << u"Gen\r\nesis"_qs << u"Gen esis"_qs;
    QTest::newRow("tab stays") << u"Gen\tesis"_qs << u"Gen\tesis"_qs;
    // Each of the five characters becomes one blank, the last one included, so the result ends in
    // a blank and is not trimmed. The literal is broken after \x7F so that the c is not read as a
    // hex digit.
    QTest::newRow("nul, del, nel, separators") << u"a\0b\x7F"
                                                  "c\u0085d\u2028e\u2029"_qs
                                               << u"a b c d e "_qs;
}

void TestTextFile::oneLineTexts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(oneLine(text), expected);
}

void TestTextFile::validatesUtf8Strictly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    QTest::newRow("two bytes") << QByteArray("\xC3\xA4") << true;
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    // These bytes are U+10FFFF, the last code point there is. The row with F4 90 80 80 is
    // U+110000, the first value beyond it.
    QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    // C0 AF would give the slash 2F if the bits were only put together. UTF-8 allows just the
    // shortest form, so this and the three-byte form below are invalid.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    // The bytes stand for U+D800, a surrogate, which has a meaning in UTF-16 only.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut sequence") << QByteArray("\xE2\x82") << false;
    QTest::newRow("lead then ascii") << QByteArray("\xC3"
                                                   "A")
                                     << false;
    QTest::newRow("latin-1 byte") << QByteArray("\xFC") << false;
}

void TestTextFile::validatesUtf8Strictly() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes), valid);
}

// Text is decoded as Qt decodes it, ASCII sixteen bytes at a time and the last few with the
// sixteen up to the end when those are ASCII: lengths around sixteen, after letters of two and
// three bytes and before them, and what Qt is left to judge.
void TestTextFile::decodesIntoAStringUsedAgainAsQtDoes_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray letters = "In the beginning God created the heaven and the earth.";
    // The lengths lie around multiples of sixteen, and 54 is the whole text. With two or three
    // bytes in front, the same ASCII begins at an offset that is no multiple of sixteen.
    for (const qsizetype length : {0, 1, 7, 15, 16, 17, 31, 32, 33, 54}) {
        const QByteArray ascii = letters.left(length);
        QTest::addRow("%d of ASCII", int(length)) << ascii;
        QTest::addRow("two bytes, then %d of ASCII", int(length)) << "\xC3\xA4" + ascii;
        QTest::addRow("%d of ASCII, then two bytes", int(length)) << ascii + "\xC3\xA4";
        QTest::addRow("three bytes, then %d of ASCII", int(length)) << "\xE2\x82\xAC" + ascii;
        QTest::addRow("%d of ASCII, a lone continuation", int(length)) << ascii + "\x80" + ascii;
    }
    // The text has 39 bytes and the length of 40 takes in the literal's closing NUL, so one NUL
    // stands inside and one at the very end. Both must come through as characters.
    QTest::newRow("NUL") << QByteArray("In the\0beginning God created the heaven", 40);
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + letters;
    QTest::newRow("four bytes among ASCII") << letters + "\xF0\x9F\x98\x80" + letters;
    QTest::newRow("cut short at the end") << letters + "\xE2\x82";
    QTest::newRow("ANSI") << QByteArray("Sch\xF6pfung und Erde, Himmel und Meer");
}

void TestTextFile::decodesIntoAStringUsedAgainAsQtDoes() {
    QFETCH(QByteArray, bytes);
    // Qt's decoding, but a byte-order mark at the start is kept
    QStringDecoder qt(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom);
    const QString expected = qt.decode(bytes);
    QString text = u"a longer text than any of the table, whose storage is used again"_qs;
    // A copied QString shares its storage until one of the two is changed. Writing into that
    // storage without parting from it first would change this copy too, which the comparison after
    // the first decoding would show.
    const QString shared = text; // the storage is not the string's alone at first
    decodeUtf8Into(bytes, text);
    QCOMPARE(text, expected);
    QCOMPARE(shared, u"a longer text than any of the table, whose storage is used again"_qs);
    decodeUtf8Into(bytes, text); // into its own storage now
    QCOMPARE(text, expected);
}

void TestTextFile::ansiIsWindows1252() {
#ifdef Q_OS_WIN
    QSKIP("the ANSI code page is the system's on Windows");
#else
    QCOMPARE(ansiCodePageName(), u"windows-1252"_qs);
    // Every byte decodes to one character, and the table agrees with the reference converter
    // where that one knows the code page.
    QByteArray all;
    // The bytes are appended in order, so the index of a character in the decoded text is the
    // value of its byte. This holds only because each byte gives exactly one character, which the
    // size check makes sure of first.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString decoded = decodeAnsi(all);
    QCOMPARE(decoded.size(), 256);
    QStringDecoder reference("windows-1252");
    if (reference.isValid()) {
        const QString expected = reference.decode(all);
        for (int b = 0; b < 256; ++b) {
            if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
                continue; // undefined in the code page; we keep the byte value
            QCOMPARE(decoded[b], expected[b]);
        }
    }
    // These three are checked even where there is no reference converter: 80 and 9F lie in the
    // range where the code page differs from Latin-1, while E4 has the same value in both.
    QCOMPARE(decoded[0x80], QChar(0x20AC));
    QCOMPARE(decoded[0x9F], QChar(0x0178));
    QCOMPARE(decoded[0xE4], QChar(0x00E4));
#endif
}

void TestTextFile::splitsLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << u"a\r\nb\r\n"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("lf") << u"a\nb\n"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("no final line end") << u"a\r\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
    // A CR that no LF follows does not end a line here: a and b are joined to ab. This is where
    // these rules part from the Unbound ones.
    QTest::newRow("lone cr dropped") << u"a\rb\r\nc"_qs << QStringList{u"ab"_qs, u"c"_qs};
    QTest::newRow("cr cr lf") << u"a\r\r\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("empty lines kept")
        << u"a\r\n\r\n\nb\r\n"_qs << QStringList{u"a"_qs, QString(), QString(), u"b"_qs};
    // The second CR LF ends an empty line, which is kept, but nothing after it counts as a third.
    QTest::newRow("trailing empty line") << u"a\r\n\r\n"_qs << QStringList{u"a"_qs, QString()};
    // The text before the Ctrl-Z on its line is kept, and what follows is not read.
    QTest::newRow("ctrl-z ends the text")
        << u"a\r\nb\x1A\r\nc\r\n"_qs << QStringList{u"a"_qs, u"b"_qs};
    // A Ctrl-Z with nothing before it gives no line at all, not an empty one. The literal is
    // broken because the a would otherwise belong to the hex escape.
    QTest::newRow("ctrl-z first") << u"\x1A"
                                     "a"_qs
                                  << QStringList{};
    QTest::newRow("tabs stay") << u"01O\tGen\tx\r\n"_qs << QStringList{u"01O\tGen\tx"_qs};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("one line end") << u"\r\n"_qs << QStringList{QString()};
}

void TestTextFile::splitsLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitTextLines(text), lines);
}

void TestTextFile::lineReaderCountsAndProgresses() {
    // The text has 14 characters, with a different end to each line: CR LF, LF and none.
    TextLineReader reader(u"one\r\ntwo\nthree"_qs);
    QString line;
    QCOMPARE(reader.position(), 0);
    QVERIFY(reader.next(line));
    QCOMPARE(reader.lineNumber(), 1);
    // The position is behind the line end and not behind the text of the line: three letters and
    // CR LF make 5.
    QCOMPARE(reader.position(), 5);
    QVERIFY(reader.next(line));
    QVERIFY(reader.next(line));
    QCOMPARE(line, u"three"_qs);
    QCOMPARE(reader.lineNumber(), 3);
    // The last line has no line end, yet the position reaches the size with it, before the call
    // that returns false.
    QCOMPARE(reader.position(), reader.size());
    QVERIFY(!reader.next(line));
}

void TestTextFile::readingMissingFileNamesIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gone.txt"_qs);
    try {
        readTextFileLines(path);
        // QFAIL leaves the function by a return and throws nothing, so the handler below cannot
        // take it for the expected error.
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        // Messages show paths with the separators of the system, so the path has to be converted
        // before it is looked for.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"does not exist"_qs), qPrintable(e.message()));
    }
    // A folder in place of the file.
    try {
        readFileBytes(dir.path());
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(u"folder"_qs), qPrintable(e.message()));
    }
}

void TestTextFile::writesUtf8WithCrLfAndNoBom() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.txt"_qs);
    // The empty string in the middle must become an empty line, and the last line gets its CR LF
    // as well. The readback below shows that this final line end does not come back as an
    // additional empty line.
    writeTextFileLines(path, {u"01O\tGenèse"_qs, QString(), u"Job"_qs});
    QCOMPARE(readBytes(path), QByteArray("01O\tGen\xC3\xA8se\r\n\r\nJob\r\n"));
    QCOMPARE(readTextFileLines(path), (QStringList{u"01O\tGenèse"_qs, QString(), u"Job"_qs}));
    // Here the text carries its own line ends. It is written as it stands, so the CR LF does not
    // grow to CR CR LF.
    writeTextFile(path, u"x\r\n"_qs);
    QCOMPARE(readBytes(path), QByteArray("x\r\n"));
}

void TestTextFile::writeIntoMissingOrFileFolderFailsAndNamesIt_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << u"missing"_qs << u"does not exist"_qs;
    QTest::newRow("parent is a file") << u"plain.txt"_qs << u"is not a folder"_qs;
}

void TestTextFile::writeIntoMissingOrFileFolderFailsAndNamesIt() {
    QFETCH(QString, parent);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The file is made for both rows: in one it is the parent that is no folder, in the other it
    // merely stands beside the missing one.
    writeBytes(dir.filePath(u"plain.txt"_qs), "keep");
    const QString path = dir.filePath(parent + u"/out.txt"_qs);
    try {
        writeTextFileLines(path, {u"a"_qs});
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(dir.filePath(parent))),
                 qPrintable(e.message()));
    }
    // A file that was wrongly taken for a folder must keep its content.
    QCOMPARE(readBytes(dir.filePath(u"plain.txt"_qs)), QByteArray("keep"));
}

void TestTextFile::failedWriteLeavesOldFileIntact() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"names.txt"_qs);
    writeBytes(path, "01O\tGenesis\r\n");
    // Each line has 39 characters and a CR LF, so the whole is 205,000 bytes. That is far over the
    // limit of 4,096 set below, and the write fails after it has begun.
    const QStringList big(5000, u"a long line of a name that does not fit"_qs);
    {
        // The limit has a block of its own, so its object is gone before the folder is looked at
        // and does not reach into the checks below.
        korvtest::FileSizeLimit limit(4096);
        if (!limit.active())
            QSKIP("cannot limit the file size on this system");
        QVERIFY_THROWS_EXCEPTION(Error, writeTextFileLines(path, big));
    }
    QCOMPARE(readBytes(path), QByteArray("01O\tGenesis\r\n"));
    // The folder must hold the old file alone: nothing half-written may be left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"names.txt"_qs});
}

void TestTextFile::neverWritesThroughALinkOrIntoANonFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("link to a file") << u"link"_qs << u"symbolic link"_qs;
    QTest::newRow("dangling link") << u"dangling"_qs << u"symbolic link"_qs;
    QTest::newRow("named pipe") << u"fifo"_qs << u"named pipe"_qs;
}

void TestTextFile::neverWritesThroughALinkOrIntoANonFile() {
#ifndef Q_OS_UNIX
    QSKIP("links and named pipes are made with POSIX calls here");
#else
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString victim = dir.filePath(u"precious.txt"_qs);
    // The file has content before the write, so that a write going through the link would show.
    writeBytes(victim, "keep me\r\n");
    const QString path = dir.filePath(u"names.txt"_qs);
    if (kind == u"link")
        QVERIFY(QFile::link(victim, path));
    else if (kind == u"dangling")
        QVERIFY(QFile::link(dir.filePath(u"gone.txt"_qs), path));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    try {
        writeTextFileLines(path, {u"01O\tGenesis"_qs});
        QFAIL("the write went through");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(said), qPrintable(e.message()));
    }
    QCOMPARE(readBytes(victim), QByteArray("keep me\r\n"));
    // A write through the dangling link would have created this file.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"gone.txt"_qs)));
    // The link must still be a link. Replacing it by a new file would leave the target whole and
    // pass the checks above.
    QVERIFY(QFileInfo(path).isSymLink() || kind == u"fifo");
#endif
}

void TestTextFile::readsOnlyRegularFilesOfABibleSize_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    // Nothing ever writes to this pipe, and opening a pipe for reading normally waits for a
    // writer. It has to be refused without waiting, or the test would hang.
    QTest::newRow("named pipe") << u"fifo"_qs << u"named pipe"_qs;
    // The link itself is no obstacle to reading; the refusal rests on what it leads to. The device
    // never comes to an end, so reading it whole would not either.
    QTest::newRow("link to /dev/zero") << u"zero"_qs << u"device"_qs;
    QTest::newRow("folder") << u"folder"_qs << u"folder"_qs;
    QTest::newRow("sparse file over 1 GiB") << u"huge"_qs << u"more than the 1024 MiB"_qs;
    // An empty expected text marks the row that must succeed. Links are followed for reading,
    // while the writing test above expects them to be refused.
    QTest::newRow("link to a file reads") << u"link"_qs << QString();
}

void TestTextFile::readsOnlyRegularFilesOfABibleSize() {
#ifndef Q_OS_UNIX
    QSKIP("links and named pipes are made with POSIX calls here");
#else
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b_test.txt"_qs);
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(u"/dev/zero"_qs, path));
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"b_test.txt"_qs));
    } else if (kind == u"huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The size is one byte over 1 GiB, so the row tests the limit at its edge.
        QVERIFY(file.resize((qint64(1) << 30) + 1)); // sparse: takes no room on the disk
    } else {
        writeBytes(dir.filePath(u"real.txt"_qs), "x\r\n");
        QVERIFY(QFile::link(dir.filePath(u"real.txt"_qs), path));
    }
    if (said.isEmpty()) {
        QCOMPARE(readTextFileLines(path), QStringList{u"x"_qs});
        return;
    }
    try {
        readTextFileLines(path);
        QFAIL("the file was read");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(said), qPrintable(e.message()));
    }
#endif
}

void TestTextFile::joinsPaths_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    const QString sep = QDir::separator();
    QTest::newRow("plain") << u"/data/utils"_qs << u"book_names.txt"_qs
                           << u"/data/utils"_qs + sep + u"book_names.txt"_qs;
    // A slash at the end counts as a separator on any system, even where the native one is another
    // character, so no second one is added.
    QTest::newRow("trailing slash") << u"/data/"_qs << u"HolyBibles"_qs << u"/data/HolyBibles"_qs;
    QTest::newRow("trailing native")
        << u"data"_qs + sep << u"x.txt"_qs << u"data"_qs + sep + u"x.txt"_qs;
    // No separator goes before the name, which would turn a relative path into one from the root.
    QTest::newRow("empty folder") << QString() << u"x.txt"_qs << u"x.txt"_qs;
}

void TestTextFile::joinsPaths() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(joinPath(folder, name), joined);
}

// The main function made here sets up a QCoreApplication, which needs no display. The .moc include
// after it brings in the meta-object code, which a Q_OBJECT class defined in a .cpp file needs for
// its slots to be found.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_TextFile.moc"
