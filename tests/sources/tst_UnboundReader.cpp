/*
 * Checks how the bytes of an Unbound bible file become lines, how its header lines give title,
 * language and columns, and how a verse line is taken apart or refused. The slots ending in _data
 * fill the tables for the slots of the same name. One verse line can be read in four ways, and the
 * tests hold all four to the same fields and the same error messages. The last test takes the
 * loaded line store as the measure: it first gathers the facts of a file, then reads it in pieces
 * with them and compares line by line.
 */
#include "TestFiles.h"

#include "base/Errors.h"
#include "sources/UnboundReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace korv;

using OptString = std::optional<QString>;
// Lets QTest carry the type in a table column. An optional without a value means that no usable
// header line was found; one that holds an empty string means the line is there with nothing as
// its value.
Q_DECLARE_METATYPE(OptString)

namespace {

// Copies the lines out so that a whole file can be compared with an expected list in one go.
QStringList storeLines(const UnboundLineStore& store) {
    QStringList lines;
    for (qsizetype i = 0; i < store.lineCount(); ++i)
        lines.append(store.line(i));
    return lines;
}

// The file name is fixed because storesLines checks that the store reports it without the folder.
// The caller owns dir and so decides how long the file exists.
UnboundLineStore storeOfBytes(const QByteArray& bytes, QTemporaryDir& dir) {
    const QString path = dir.filePath(u"test_utf8.txt"_qs);
    korvtest::writeBytes(path, bytes);
    return UnboundLineStore::load(path);
}

} // namespace

// The class has no fields: each test builds its own stores and temporary folders, so the tests can
// run alone or in another order.
class TestUnboundReader : public QObject {
    Q_OBJECT

private slots:
    void storesLines_data();
    void storesLines();
    void keepsLongLinesWhole();
    void splitsFields_data();
    void splitsFields();
    void tellsDataLines_data();
    void tellsDataLines();
    void findsTitle_data();
    void findsTitle();
    void titleAfterBomOnFirstLine();
    void findsLanguage_data();
    void findsLanguage();
    void readsLanguageFromTheHeader_data();
    void readsLanguageFromTheHeader();
    void readsDataLines_data();
    void readsDataLines();
    void refusesBadDataLines_data();
    void refusesBadDataLines();
    void fieldsTheColumnsLineNames();
    void firstLineCanBeData();
    void missingFileFails();
    void fileReadInPiecesAsTheStoreHoldsIt_data();
    void fileReadInPiecesAsTheStoreHoldsIt();
};

void TestUnboundReader::storesLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("#name\tX\r\n01O\t1\t1\tA\r\n")
                          << QStringList{u"#name\tX"_qs, u"01O\t1\t1\tA"_qs};
    QTest::newRow("lf") << QByteArray("a\nb") << QStringList{u"a"_qs, u"b"_qs};
    // CR LF counts as one line end even though a lone CR is one too; otherwise an empty line would
    // appear between b and c.
    QTest::newRow("lone cr ends a line")
        << QByteArray("a\rb\r\nc\n") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    // Four line ends give four lines: the last one closes "b" and does not open an empty fifth
    // line. Dropping the empty ones would shift the line numbers in error messages.
    QTest::newRow("empty lines kept")
        << QByteArray("a\r\n\r\n\nb\r\n") << QStringList{u"a"_qs, QString(), QString(), u"b"_qs};
    QTest::newRow("bom skipped") << QByteArray("\xEF\xBB\xBF#name\tT\r\n")
                                 << QStringList{u"#name\tT"_qs};
    QTest::newRow("utf-8 text") << QByteArray("19O\t1\t1\t\xE8\xB5\xB7 \xE5\x88\x9D\n")
                                << QStringList{u"19O\t1\t1\t起 初"_qs};
    // The byte FC cannot stand alone in UTF-8, so the file is decoded by the code page instead,
    // where it is ü in windows-1252.
    QTest::newRow("not utf-8: the ANSI code page")
        << QByteArray("w\xFCst\n") << QStringList{u"wüst"_qs};
    // The length is given because the text holds zero bytes, at which QByteArray would otherwise
    // stop: 2 bytes of byte-order mark and 5 characters of 2 bytes make 12.
    QTest::newRow("utf-16 le") << QByteArray("\xFF\xFEw\0\xFC\0s\0t\0\n\0", 12)
                               << QStringList{u"wüst"_qs};
    // The literal is split because b is a hexadecimal digit and would be read as part of the \x1A
    // escape.
    QTest::newRow("ctrl-z is text here") << QByteArray("a\x1A"
                                                       "b\n")
                                         << QStringList{u"a\x1A"
                                                        "b"_qs};
    // An empty file has no lines at all, not one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestUnboundReader::storesLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const UnboundLineStore store = storeOfBytes(bytes, dir);
    QCOMPARE(storeLines(store), lines);
    QCOMPARE(store.fileName(), u"test_utf8.txt"_qs);
    QCOMPARE(store.isEmpty(), lines.isEmpty());
}

// The 5000 letters take 10000 bytes in UTF-8 but count as 5000 in a QString; with "END" the text
// has to come back as 5003. A limit on the line length, in bytes or characters, would lose the
// end.
void TestUnboundReader::keepsLongLinesWhole() {
    const QString text = u"01O\t1\t1\t\t10\t"_qs + QString(5000, u'ä') + u"END"_qs;
    QTemporaryDir dir;
    const UnboundLineStore store = storeOfBytes((text + u"\r\nnext\r\n"_qs).toUtf8(), dir);
    QCOMPARE(store.lineCount(), 2);
    QCOMPARE(store.line(0).size(), text.size());
    const VerseRecord record = readUnboundDataLine(store.line(0), 1, store.fileName());
    QCOMPARE(record.text.size(), 5003);
    QVERIFY(record.text.endsWith(u"END"_qs));
}

// A line with n tabs gives n + 1 fields, so two tabs alone give three empty ones. Nothing is
// trimmed or merged, because the position of a field tells what it holds.
void TestUnboundReader::splitsFields_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("six fields") << u"01O\t1\t1\t\t10\tIn the beginning"_qs
                                << QStringList{u"01O"_qs, u"1"_qs,  u"1"_qs,
                                               QString(), u"10"_qs, u"In the beginning"_qs};
    QTest::newRow("no tab") << u"abc"_qs << QStringList{u"abc"_qs};
    QTest::newRow("tab at the end") << u"a\t"_qs << QStringList{u"a"_qs, QString()};
    QTest::newRow("tab at the start") << u"\ta"_qs << QStringList{QString(), u"a"_qs};
    QTest::newRow("adjacent tabs") << u"a\t\tb"_qs << QStringList{u"a"_qs, QString(), u"b"_qs};
    QTest::newRow("only tabs") << u"\t\t"_qs << QStringList{QString(), QString(), QString()};
    QTest::newRow("blanks kept") << u" a \t b "_qs << QStringList{u" a "_qs, u" b "_qs};
}

void TestUnboundReader::splitsFields() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    // The list starts with an old entry to show that SplitVerseLine replaces the content and does
    // not append to it.
    QStringList list{u"left over"_qs};
    SplitVerseLine(line, list);
    QCOMPARE(list, fields);
}

// Only the first character decides: an empty line and a line starting with # are no data. A line
// of one blank therefore counts as data, and so does a # further on.
void TestUnboundReader::tellsDataLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("data");
    QTest::newRow("verse") << u"01O\t1\t1\tx"_qs << true;
    QTest::newRow("header") << u"#name\tx"_qs << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << u" "_qs << true;
    QTest::newRow("hash later") << u"01O\t#"_qs << true;
}

void TestUnboundReader::tellsDataLines() {
    QFETCH(QString, line);
    QFETCH(bool, data);
    QCOMPARE(isUnboundDataLine(line), data);
}

void TestUnboundReader::findsTitle_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OptString>("title");
    QTest::newRow("lower case") << QByteArray("#name\tKing James Version\r\n#x\r\n")
                                << OptString(u"King James Version"_qs);
    QTest::newRow("upper case") << QByteArray("#filetype\tx\r\n#NAME\tKJV\r\n")
                                << OptString(u"KJV"_qs);
    // The header word only has to begin with "#name", in any mix of capitals, so "#NaMeS" is a
    // title line as well.
    QTest::newRow("mixed case, longer word")
        << QByteArray("#NaMeS\tKJV\r\n") << OptString(u"KJV"_qs);
    // The title is what follows the last tab, so "A" is dropped here. The language code is taken
    // after the first tab instead; see findsLanguage_data.
    QTest::newRow("after the last tab") << QByteArray("#name\tA\tB\r\n") << OptString(u"B"_qs);
    QTest::newRow("tab at the end") << QByteArray("#name\tA\t\r\n") << OptString(QString());
    // The first title line settles the matter even when it has no tab: the result is no title, and
    // "Later" is not looked at.
    QTest::newRow("no tab") << QByteArray("#name KJV\r\n#name\tLater\r\n") << OptString();
    QTest::newRow("first of two") << QByteArray("#name\tFirst\r\n#name\tSecond\r\n")
                                  << OptString(u"First"_qs);
    QTest::newRow("no title line")
        << QByteArray("#language\teng\r\n01O\t1\t1\tx\r\n") << OptString();
    QTest::newRow("non-ascii title in utf-8")
        << QByteArray("\xEF\xBB\xBF#name\t\xE5\x92\x8C\xE5\x90\x88\xE6\x9C\xAC\n")
        << OptString(u"和合本"_qs);
    QTest::newRow("accented title")
        << QByteArray("#name\tLuther 1912 \xE2\x80\x93 mit Apokryphen\r\n")
        << OptString(u"Luther 1912 – mit Apokryphen"_qs);
    // Both byte-order marks have to be skipped, or the line would not start with # and would be
    // taken for a verse.
    QTest::newRow("title first after a repeated bom")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF#name\tT\r\n01O\t1\t1\tx\r\n") << OptString(u"T"_qs);
    QTest::newRow("short line") << QByteArray("#nam\r\n") << OptString();
    QTest::newRow("lone cr ends lines") << QByteArray("#x\r#name\tT\rnext") << OptString(u"T"_qs);
    QTest::newRow("bytes that are not utf-8: the ANSI code page")
        << QByteArray("#name\tw\xFCst\r\n") << OptString(u"wüst"_qs);
    // The mark takes 2 bytes and the 8 characters up to the line feed take 16, so the length is
    // 18.
    QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF\0#\0n\0a\0m\0e\0\t\0T\0\n", 18)
                               << OptString(u"T"_qs);
    // The two control characters together become one blank. The literal is split because the B
    // after \x0B is a hexadecimal digit.
    QTest::newRow("control character in the title") << QByteArray("#name\tA\x0B\x0B"
                                                                  "B\r\n")
                                                    << OptString(u"A B"_qs);
    QTest::newRow("non-ascii letter in the word") << QByteArray("#n\xC3\xA4me\tX\n") << OptString();
    QTest::newRow("empty file") << QByteArray() << OptString();
}

void TestUnboundReader::findsTitle() {
    QFETCH(QByteArray, bytes);
    QFETCH(OptString, title);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t_utf8.txt"_qs);
    korvtest::writeBytes(path, bytes);
    // The title can be read straight from the file or asked from a loaded store; both have to give
    // the same answer for each row.
    QCOMPARE(readUnboundTitle(path), title);
    QCOMPARE(UnboundLineStore::load(path).title(), title);
}

void TestUnboundReader::titleAfterBomOnFirstLine() {
    const QString path = korvtest::fixture("bom_title_first_utf8.txt");
    QCOMPARE(readUnboundTitle(path), OptString(u"Luther 1912 – mit Apokryphen"_qs));
    const UnboundLineStore store = UnboundLineStore::load(path);
    QCOMPARE(store.languageCode(), OptString(u"DEU"_qs));
    // Data lines: empty lines and headers skipped, also a header after the first verse.
    QStringList verses;
    for (qsizetype i = 0; i < store.lineCount(); ++i)
        if (isUnboundDataLine(store.line(i)))
            verses.append(readUnboundDataLine(store.line(i), i + 1, store.fileName()).text);
    // The inner parentheses keep the commas of the list from being taken as further arguments of
    // the macro.
    QCOMPARE(verses,
             (QStringList{u"Am Anfang schuf Gott Himmel und Erde."_qs,
                          u"Und die Erde war wüst und leer."_qs, u"Dies ist das Buch."_qs}));
}

void TestUnboundReader::findsLanguage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptString>("code");
    QTest::newRow("lower case code") << u"#name\tX\n#language\teng\n"_qs << OptString(u"ENG"_qs);
    QTest::newRow("header in capitals") << u"#LANGUAGE\tdeu\n"_qs << OptString(u"DEU"_qs);
    QTest::newRow("longer header word") << u"#languages\tnld\n"_qs << OptString(u"NLD"_qs);
    // Everything after the first tab is the value, later tabs included, so "gr", tab, "c" becomes
    // "GR", tab, "C".
    QTest::newRow("value after the first tab")
        << u"#language\tgr\tc\n"_qs << OptString(u"GR\tC"_qs);
    // Only a to z are raised: "deu-ä1" becomes "DEU-ä1", with the ä left small.
    QTest::newRow("only ascii letters upper-cased")
        << u"#language\tdeu-ä1\n"_qs << OptString(u"DEU-ä1"_qs);
    // Unlike a title line without a tab, this counts as a language line with an empty value, which
    // differs from the "missing" row.
    QTest::newRow("no tab") << u"#language eng\n"_qs << OptString(QString());
    QTest::newRow("empty value") << u"#language\t\n"_qs << OptString(QString());
    QTest::newRow("missing") << u"#name\tX\n01O\t1\t1\tx\n"_qs << OptString();
    QTest::newRow("first one wins")
        << u"#language\teng\n#language\tdeu\n"_qs << OptString(u"ENG"_qs);
    QTest::newRow("too short") << u"#languag\teng\n"_qs << OptString();
}

// fromText builds the store from a string, so these rows test the search for the language line
// without any decoding of bytes.
void TestUnboundReader::findsLanguage() {
    QFETCH(QString, text);
    QFETCH(OptString, code);
    QCOMPARE(UnboundLineStore::fromText(text, u"x_utf8.txt"_qs).languageCode(), code);
}

void TestUnboundReader::readsLanguageFromTheHeader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OptString>("code");
    QTest::newRow("unbound header") << QByteArray("\xEF\xBB\xBF#name\tStatenvertaling\r\n"
                                                  "#filetype\tUnmapped-BCVS\r\n"
                                                  "#language\tdut\r\n#note\t\r\n"
                                                  "01O\t1\t1\t\t10\tIn den beginne\r\n")
                                    << OptString(u"DUT"_qs);
    QTest::newRow("bom before the language line")
        << QByteArray("\xEF\xBB\xBF#language\tdeu\n") << OptString(u"DEU"_qs);
    QTest::newRow("header in capitals, lf")
        << QByteArray("#NAME\tX\n#LANGUAGE\tita\n01O\t1\t1\tx\n") << OptString(u"ITA"_qs);
    // An empty line does not end the header; the search goes on to the language line after it.
    QTest::newRow("empty lines in the header")
        << QByteArray("#name\tX\r\n\r\n#language\tfra\r\n") << OptString(u"FRA"_qs);
    // The ç keeps its small form between capitals, as in the table above. The literal is split
    // because the a after \xA7 is a hexadecimal digit.
    QTest::newRow("non-ascii value") << QByteArray("#language\tFran\xC3\xA7"
                                                   "ais\n")
                                     << OptString(u"FRANçAIS"_qs);
    QTest::newRow("no tab") << QByteArray("#language eng\n") << OptString(QString());
    // The search stops at the first verse line, so a language line further down is not found.
    QTest::newRow("none in the header")
        << QByteArray("#name\tX\n01O\t1\t1\tx\n#language\teng\n") << OptString();
    QTest::newRow("empty file") << QByteArray() << OptString();
}

void TestUnboundReader::readsLanguageFromTheHeader() {
    QFETCH(QByteArray, bytes);
    QFETCH(OptString, code);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x_utf8.txt"_qs);
    korvtest::writeBytes(path, bytes);
    QCOMPARE(readUnboundHeaderLanguageCode(path), code);
    // A missing file has to throw, because an optional without a value would look like a file that
    // merely names no language.
    QVERIFY_THROWS_EXCEPTION(Error,
                             readUnboundHeaderLanguageCode(dir.filePath(u"gone_utf8.txt"_qs)));
}

void TestUnboundReader::readsDataLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QString>("text");
    QTest::newRow("genesis") << u"01O\t1\t1\t\t10\tIn the beginning"_qs << u"1"_qs << u"1"_qs
                             << u"1"_qs << u"In the beginning"_qs;
    QTest::newRow("matthew") << u"40N\t5\t3\tBlessed"_qs << u"40"_qs << u"5"_qs << u"3"_qs
                             << u"Blessed"_qs;
    QTest::newRow("odes") << u"86A\t1\t1\tx"_qs << u"86"_qs << u"1"_qs << u"1"_qs << u"x"_qs;
    // The sign alone is no reason to refuse: -0 is not below zero, and the chapter stays "-0" as
    // written. Compare the "-2" row in refusesBadDataLines_data.
    QTest::newRow("zero written with a sign is no negative number")
        << u"01O\t-0\t1\tx"_qs << u"1"_qs << u"-0"_qs << u"1"_qs << u"x"_qs;
    QTest::newRow("empty text") << u"01O\t1\t1\t\t10\t"_qs << u"1"_qs << u"1"_qs << u"1"_qs
                                << QString();
    // Only the book code is turned into a number, "02O" into "2". Chapter and verse are passed on
    // as written, with their zeros.
    QTest::newRow("leading zeros pass as text")
        << u"02O\t007\t010\tx"_qs << u"2"_qs << u"007"_qs << u"010"_qs << u"x"_qs;
    QTest::newRow("blanks kept") << u"01O\t1\t1\t  x  "_qs << u"1"_qs << u"1"_qs << u"1"_qs
                                 << u"  x  "_qs;
    QTest::newRow("chapter not a number passes")
        << u"01O\tA\tB\tx"_qs << u"1"_qs << u"A"_qs << u"B"_qs << u"x"_qs;
    QTest::newRow("book code of two digits only")
        << u"19\t23\t1\tThe LORD"_qs << u"19"_qs << u"23"_qs << u"1"_qs << u"The LORD"_qs;
    // Seven fields: the text is the last one, "end", while the sixth is passed over. The sub-verse
    // is the fourth, "b". The characters of two, three and four bytes check that the routes
    // working on UTF-8 cut at the tabs only.
    QTest::newRow("sub-verse, letters beyond ASCII")
        << u"01O\t1\t\u00b2\tb\t10\tgr\u00fc\u00dfe \u2713 \U0001F600\tend"_qs << u"1"_qs << u"1"_qs
        << u"\u00b2"_qs << u"end"_qs;
}

void TestUnboundReader::readsDataLines() {
    QFETCH(QString, line);
    const VerseRecord record = readUnboundDataLine(line, 42, u"x_utf8.txt"_qs);
    QTEST(record.book, "book");
    QTEST(record.chapter, "chapter");
    QTEST(record.verse, "verse");
    QTEST(record.text, "text");
    QCOMPARE(record.line, 42);
    // A sub-verse is expected only from six fields on, that is five tabs. In a line of four fields
    // such as "40N 5 3 Blessed" the fourth is already the text, so the sub-verse has to be empty.
    QCOMPARE(record.subverse, line.count(u'\t') >= 5 ? line.section(u'\t', 3, 3) : QString());

    // The same line as the line store holds it (UTF-8), read into a record that held another
    // verse before: the same fields.
    VerseRecord reused =
        readUnboundDataLine(u"02O\t9\t9\tz\t99\tan older, longer verse"_qs, 1, u"x_utf8.txt"_qs);
    // The old record has sub-verse "z". A new line without one must clear it, or the comparison of
    // the sub-verse below would fail.
    readUnboundUtf8LineInto(line.toUtf8(), 42, u"x_utf8.txt"_qs, reused);
    QCOMPARE(reused.book, record.book);
    QCOMPARE(reused.chapter, record.chapter);
    QCOMPARE(reused.verse, record.verse);
    QCOMPARE(reused.text, record.text);
    QCOMPARE(reused.subverse, record.subverse);
    QCOMPARE(reused.line, 42);

    // And as the bytes of its fields: those of the same fields.
    const QByteArray utf8 = line.toUtf8();
    Utf8Verse bytes;
    readUnboundUtf8Line(utf8, 42, u"x_utf8.txt"_qs, bytes);
    QCOMPARE(QString::fromUtf8(bytes.book), record.book);
    QCOMPARE(QString::fromUtf8(bytes.chapter), record.chapter);
    QCOMPARE(QString::fromUtf8(bytes.verse), record.verse);
    QCOMPARE(QString::fromUtf8(bytes.text), record.text);
    QCOMPARE(QString::fromUtf8(bytes.subverse), record.subverse);
    QCOMPARE(bytes.line, 42);

    // And as a long line comes, decoded: the same fields, the line itself the text.
    VerseRecord fromLong =
        readUnboundDataLine(u"02O\t9\t9\tz\t99\tan older, longer verse"_qs, 1, u"x_utf8.txt"_qs);
    // A copy is handed over, so the row's own line stays as it is whatever the function does with
    // its argument.
    readUnboundLongLineInto(QString(line), 42, u"x_utf8.txt"_qs, fromLong);
    QCOMPARE(fromLong.book, record.book);
    QCOMPARE(fromLong.chapter, record.chapter);
    QCOMPARE(fromLong.verse, record.verse);
    QCOMPARE(fromLong.text, record.text);
    QCOMPARE(fromLong.subverse, record.subverse);
    QCOMPARE(fromLong.line, 42);
}

// message may be just a part of the error text. The file name and the number 1207 in some rows are
// those that refusesBadDataLines passes in.
void TestUnboundReader::refusesBadDataLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("one-character book code")
        << u"X\t1\t1\tx"_qs << ErrorKind::Conversion
        << u"kjv_utf8.txt, line 1207: the book code \"X\" does not start with a two-digit number"_qs;
    QTest::newRow("one digit") << u"1\t1\t1\tx"_qs << ErrorKind::Conversion
                               << u"the book code \"1\" does not start"_qs;
    // A number parser would accept "+1" and " 1" as 1, so this row and the next make sure that two
    // real digits are asked for.
    QTest::newRow("sign") << u"+1O\t1\t1\tx"_qs << ErrorKind::Conversion
                          << u"the book code \"+1O\""_qs;
    QTest::newRow("blank first") << u" 1O\t1\t1\tx"_qs << ErrorKind::Conversion
                                 << u"the book code \" 1O\""_qs;
    // A line cut short is refused, never stored (its verse number would become the text).
    const QString cut = u": the file may be cut short. Download the bible again, or mend or "
                        "remove that line."_qs;
    // Four fields are the least a line can have. Here the last one present is the verse number,
    // and the message names it so that the reader of it knows where the line breaks off.
    QTest::newRow("three fields: cut after the verse number")
        << u"01O\t2\t7"_qs << ErrorKind::Conversion
        << u"kjv_utf8.txt, line 1207: the line ends after the verse number"_qs + cut;
    // The fields are counted by the tabs: two tabs make three fields even though the third is
    // empty, so this is a cut line and not one with an empty verse number.
    QTest::newRow("three fields, the last one empty")
        << u"01O\t1\t"_qs << ErrorKind::Conversion << u"ends after the verse number"_qs;
    QTest::newRow("two fields") << u"01O\t1"_qs << ErrorKind::Conversion
                                << u"the line ends after the chapter"_qs + cut;
    QTest::newRow("one field") << u"01O Genesis"_qs << ErrorKind::Conversion
                               << u"the line ends after the book code"_qs;
    QTest::newRow("empty chapter")
        << u"01O\t\t1\tx"_qs << ErrorKind::Conversion
        << u"the chapter is empty: the line may be damaged. Mend or remove that line, or "
           "download the bible again."_qs;
    // A verse number made up of a blank counts as empty, although the text field of a line keeps
    // its blanks.
    QTest::newRow("empty verse number")
        << u"01O\t1\t \tx"_qs << ErrorKind::Conversion << u"the verse number is empty"_qs;
    QTest::newRow("negative chapter")
        << u"01O\t-2\t1\tx"_qs << ErrorKind::Conversion
        << u"the chapter \"-2\" is negative; book, chapter and verse numbers are never below "
           "0. Mend that line, or download the bible again."_qs;
    // The blank before the sign does not hide it, yet the message quotes the field as it stands,
    // blank included.
    QTest::newRow("negative verse number") << u"01O\t2\t -1\tx"_qs << ErrorKind::Conversion
                                           << u"the verse number \" -1\" is negative"_qs;
    // é is one character but two bytes in UTF-8. The routes that work on bytes must still quote
    // the whole code and give the same message as the decoded one.
    QTest::newRow("letter beyond ASCII") << u"\u00e91\t1\t1\tx"_qs << ErrorKind::Conversion
                                         << u"the book code \"\u00e91\" does not start"_qs;
}

void TestUnboundReader::refusesBadDataLines() {
    QFETCH(QString, line);
    QFETCH(ErrorKind, kind);
    QFETCH(QString, message);
    // decoded, in UTF-8, decoded as a long line, as the bytes of the fields
    for (const int way : {0, 1, 2, 3}) {
        try {
            VerseRecord record;
            Utf8Verse bytes;
            if (way == 3)
                readUnboundUtf8Line(line.toUtf8(), 1207, u"kjv_utf8.txt"_qs, bytes);
            else if (way == 1)
                readUnboundUtf8LineInto(line.toUtf8(), 1207, u"kjv_utf8.txt"_qs, record);
            else if (way == 2)
                readUnboundLongLineInto(QString(line), 1207, u"kjv_utf8.txt"_qs, record);
            else
                readUnboundDataLine(line, 1207, u"kjv_utf8.txt"_qs);
            // Reached only if the call did not throw. It ends the test at once, so the remaining
            // ways are not tried for this row.
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), kind);
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // The place has to come first in every message; the contains check alone would not
            // show this for rows that expect just a part.
            QVERIFY2(e.message().startsWith(u"kjv_utf8.txt, line 1207: "_qs),
                     qPrintable(e.message()));
        }
    }
}

void TestUnboundReader::fieldsTheColumnsLineNames() {
    // A file whose "#columns" line names six columns needs six fields in every verse line: a
    // line cut after its fifth would store the order number as the verse.
    const UnboundLineStore store = UnboundLineStore::fromText(
        u"#name\tX\n#columns\torig_book_index\torig_chapter\torig_verse\torig_subverse\t"
        "order_by\ttext\n01O\t1\t1\t\t10\tIn the beginning\n01O\t1\t2\t\t20\n"_qs,
        u"x_utf8.txt"_qs);
    // The count comes from the six names on the "#columns" line and replaces the usual least
    // number of four.
    QCOMPARE(store.fieldsNeeded(), 6);
    VerseRecord record;
    // Index 2 is the third line of the text, after the two header lines, so its line number is 3.
    // The field count and the column names are passed in by the caller for each line.
    readUnboundUtf8LineInto(store.lineBytes(2), 3, store.fileName(), record, store.fieldsNeeded(),
                            store.columns());
    QCOMPARE(record.text, u"In the beginning"_qs);
    try {
        readUnboundUtf8LineInto(store.lineBytes(3), 4, store.fileName(), record,
                                store.fieldsNeeded(), store.columns());
        QFAIL("no error");
    } catch (const Error& e) {
        // The cut line has five fields, and the message names the fifth column by the name that
        // the "#columns" line gives it.
        QCOMPARE(e.message(), u"x_utf8.txt, line 4: the line ends after column 5 (\"order_by\"): "
                              "the file may be cut short. Download the bible again, or mend or "
                              "remove that line."_qs);
    }
    // Without a columns line four fields are enough.
    QCOMPARE(
        UnboundLineStore::fromText(u"#name\tX\n01O\t1\t1\tx\n"_qs, u"y_utf8.txt"_qs).fieldsNeeded(),
        4);
}

// This file has no header, so the first line must not be skipped or taken for one; title and
// language are then without a value, not empty strings.
void TestUnboundReader::firstLineCanBeData() {
    const UnboundLineStore store =
        UnboundLineStore::load(korvtest::fixture("first_line_data_utf8.txt"));
    QCOMPARE(store.lineCount(), 2);
    QVERIFY(isUnboundDataLine(store.line(0)));
    const VerseRecord first = readUnboundDataLine(store.line(0), 1, store.fileName());
    QCOMPARE(first.text, u"In the beginning God created the heaven and the earth."_qs);
    QCOMPARE(first.line, 1);
    QCOMPARE(store.title(), OptString());
    QCOMPARE(store.languageCode(), OptString());
}

void TestUnboundReader::missingFileFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gone_utf8.txt"_qs);
    try {
        UnboundLineStore::load(path);
        QFAIL("no error");
    } catch (const Error& e) {
        // The kind tells a file that cannot be read from a line that cannot be converted, which
        // the refused lines above report as Conversion.
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(u"gone_utf8.txt"_qs), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(Error, readUnboundTitle(path));
}

// The run reads the verse file in pieces with what page 2 found in it: the same lines, title,
// language, columns and notices as the whole file loaded into the line store gives, whatever
// the file's encoding and line ends, and lines longer than a piece of the file.
void TestUnboundReader::fileReadInPiecesAsTheStoreHoldsIt_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray verses = "01O\t1\t1\t\t10\tIn the beginning\r\n01O\t1\t2\t\t20\tAnd\r\n";
    QTest::newRow("header, CR LF") << "#name\tKing James\r\n#language\teng\r\n" + verses;
    QTest::newRow("byte-order mark")
        << "\xEF\xBB\xBF#name\tK\n#columns\ta\tb\tc\td\te\tf\n" + verses;
    // The two CRs in a row give an empty line between the verses, and the last verse has to be
    // delivered although no line end follows it.
    QTest::newRow("lone CRs, no last line end")
        << QByteArray("#name\tA\r01O\t1\t1\t\t1\tx\r\r01O\t1\t2\t\t2\ty");
    // Here title and language stand below the verses, and two title lines compete. Whatever the
    // store finds, the facts have to agree with it.
    QTest::newRow("title and language after the verses")
        << verses + "#language\tnld\n#NAME\tLate\n#name\tLater\n";
    QTest::newRow("title line without a tab") << "#name King\n" + verses;
    QTest::newRow("no header") << verses;
    // One FF, which is never valid in UTF-8, stands among text that is otherwise UTF-8. Reading in
    // pieces has to treat it as the store does, in the lines and in the notices.
    QTest::newRow("a few bad bytes")
        << "#name\tT\xC3\xA9\n" + verses + "01O\t1\t3\t\t30\tbad \xFF byte\n" + verses;
    QTest::newRow("ANSI") << QByteArray("#name\tT\xE9l\xE9\n01O\t1\t1\t\t1\tna\xEFve\n");
    // The literals are split where a digit follows \0, as "\00" would be read as a single octal
    // escape. sizeof gives the length in spite of the zero bytes, and 1 is taken off for the
    // terminating zero.
    static const char utf16[] = "\xFF\xFE#\0n\0a\0m\0e\0\t\0X\0\n\0"
                                "0\0"
                                "1\0O\0\t\0"
                                "1\0\t\0"
                                "1\0\t\0\t\0t\0";
    QTest::newRow("UTF-16") << QByteArray(utf16, sizeof utf16 - 1);
    // Each round adds 6 bytes, so the line has about 180,000: long, but far below the MiB from
    // which lines may come decoded. The CR at the very end of the file must not bring an extra
    // empty line.
    QByteArray longLine = "#name\tLong\n01O\t1\t1\t\t1\t";
    for (int i = 0; i < 30000; ++i)
        longLine += "w\xC3\xA9rd ";
    QTest::newRow("a line longer than a piece") << longLine + "\r\n01O\t1\t2\t\t2\tend\r";
    // The piece is 10 bytes long, so words has 3,000,000, more than 2 MiB. The row mixes such
    // lines with a short one, has one of twice that size, and ends in a long header line without a
    // line end.
    const QByteArray words = QByteArray("w\xC3\xA9rd \xE8\xB5\xB7 ").repeated(300000);
    QTest::newRow("lines of a few MiB") << "#name\tLong\n01O\t1\t1\t\t1\t" + words +
                                               "\r\n01O\t1\t2\t\t2\tend\r01O\t1\t3\t\t3\t" + words +
                                               "\t" + words + "\n#note\t" + words;
}

void TestUnboundReader::fileReadInPiecesAsTheStoreHoldsIt() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"test_utf8.txt"_qs);
    korvtest::writeBytes(path, bytes);
    const UnboundLineStore store = UnboundLineStore::load(path);
    // The facts have to be gathered before the reading in pieces, because UnboundFileLines is
    // built from them.
    const UnboundFileFacts facts = readUnboundFileFacts(path);
    QCOMPARE(facts.fileName, store.fileName());
    QCOMPARE(facts.title, store.title());
    QCOMPARE(facts.languageCode, store.languageCode());
    QCOMPARE(facts.columns, store.columns());
    QCOMPARE(facts.fieldsNeeded(), store.fieldsNeeded());

    UnboundFileLines lines(path, facts);
    QByteArrayView line;
    qsizetype count = 0;
    while (lines.next(line)) {
        // Checked before the line is fetched, so that a reader giving too many lines fails here
        // and does not ask the store for one beyond its end.
        QVERIFY(count < store.lineCount());
        QCOMPARE(line.toByteArray(), store.lineBytes(count).toByteArray());
        ++count;
        // count has already been raised, so it equals the number, counted from 1, of the line just
        // given.
        QCOMPARE(lines.lineNumber(), count);
    }
    // Catches a reader that stops too early, which the checks inside the loop cannot notice.
    QCOMPARE(count, store.lineCount());
    QCOMPARE(lines.fractionRead(), 1.0);
    QCOMPARE(lines.notices(), store.notices());

    // the same lines where those of a MiB or more come decoded
    UnboundFileLines decoding(path, facts);
    QString longLine;
    count = 0;
    // This form of next fills either line or longLine. A null longLine means that the bytes are in
    // line; an empty line of the file comes that way too.
    while (decoding.next(line, longLine)) {
        QVERIFY(count < store.lineCount());
        const QByteArray expected = store.lineBytes(count).toByteArray();
        // Below 1 MiB a line has to come as bytes and from 2 MiB on decoded; between the two
        // either is accepted. So the line of about 180,000 bytes must leave longLine null, and
        // those of 3,000,000 must fill it.
        if (expected.size() < (1 << 20) || expected.size() >= (2 << 20))
            QCOMPARE(longLine.isNull(), expected.size() < (1 << 20));
        // A decoded line is turned back into UTF-8 first, so both forms are measured against the
        // same bytes of the store.
        QVERIFY2((longLine.isNull() ? line.toByteArray() : longLine.toUtf8()) == expected,
                 qPrintable(u"line %1"_qs.arg(count + 1)));
        ++count;
    }
    QCOMPARE(count, store.lineCount());
    // Compared after the loop, when the whole file has been read, so that notices about its last
    // lines are included.
    QCOMPARE(decoding.notices(), store.notices());
}

// Runs the slots without a GUI application; the moc code of the class above follows in the
// include.
QTEST_GUILESS_MAIN(TestUnboundReader)
#include "tst_UnboundReader.moc"
