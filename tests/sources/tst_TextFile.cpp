#include "TestFiles.h"

#include "base/Errors.h"
#include "sources/TextFile.h"

#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace korv;
using korvtest::readBytes;
using korvtest::writeBytes;

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void decodesUtf8OrFallsBackToAnsi_data();
    void decodesUtf8OrFallsBackToAnsi();
    void validatesUtf8Strictly_data();
    void validatesUtf8Strictly();
    void ansiIsWindows1252();
    void splitsLines_data();
    void splitsLines();
    void lineReaderCountsAndProgresses();
    void readingMissingFileNamesIt();
    void writesUtf8WithCrLfAndNoBom();
    void writeIntoMissingOrFileFolderFailsAndNamesIt_data();
    void writeIntoMissingOrFileFolderFailsAndNamesIt();
    void failedWriteLeavesOldFileIntact();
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
    QTest::newRow("bom repeated by a tool") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
                                                          "01O\tGenesis")
                                            << u"01O\tGenesis"_qs;
    QTest::newRow("chinese") << QByteArray("\xE8\xB5\xB7\xE5\x88\x9D") << u"起初"_qs;
    QTest::newRow("windows-1252 umlaut") << QByteArray("w\xFCst") << u"wüst"_qs;
    QTest::newRow("windows-1252 sharp s") << QByteArray("da\xDF") << u"daß"_qs;
    QTest::newRow("windows-1252 euro, quotes") << QByteArray("\x80 \x84so\x93") << u"€ „so“"_qs;
    QTest::newRow("utf-8 cut at the end falls back") << QByteArray("ab\xC3") << u"abÃ"_qs;
    QTest::newRow("bom then invalid bytes keeps all bytes")
        << QByteArray("\xEF\xBB\xBF\xFC") << u"ï»¿ü"_qs;
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextFile::decodesUtf8OrFallsBackToAnsi() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeTextBytes(bytes), text);
}

void TestTextFile::validatesUtf8Strictly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    QTest::newRow("two bytes") << QByteArray("\xC3\xA4") << true;
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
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

void TestTextFile::ansiIsWindows1252() {
#ifdef Q_OS_WIN
    QSKIP("the ANSI code page is the system's on Windows");
#else
    QCOMPARE(ansiCodePageName(), u"windows-1252"_qs);
    // Every byte decodes to one character, and the table agrees with the reference converter
    // where that one knows the code page.
    QByteArray all;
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
    QTest::newRow("lone cr dropped") << u"a\rb\r\nc"_qs << QStringList{u"ab"_qs, u"c"_qs};
    QTest::newRow("cr cr lf") << u"a\r\r\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("empty lines kept")
        << u"a\r\n\r\n\nb\r\n"_qs << QStringList{u"a"_qs, QString(), QString(), u"b"_qs};
    QTest::newRow("trailing empty line") << u"a\r\n\r\n"_qs << QStringList{u"a"_qs, QString()};
    QTest::newRow("ctrl-z ends the text")
        << u"a\r\nb\x1A\r\nc\r\n"_qs << QStringList{u"a"_qs, u"b"_qs};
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
    TextLineReader reader(u"one\r\ntwo\nthree"_qs);
    QString line;
    QCOMPARE(reader.position(), 0);
    QVERIFY(reader.next(line));
    QCOMPARE(reader.lineNumber(), 1);
    QCOMPARE(reader.position(), 5);
    QVERIFY(reader.next(line));
    QVERIFY(reader.next(line));
    QCOMPARE(line, u"three"_qs);
    QCOMPARE(reader.lineNumber(), 3);
    QCOMPARE(reader.position(), reader.size());
    QVERIFY(!reader.next(line));
}

void TestTextFile::readingMissingFileNamesIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gone.txt"_qs);
    try {
        readTextFileLines(path);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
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
    writeTextFileLines(path, {u"01O\tGenèse"_qs, QString(), u"Job"_qs});
    QCOMPARE(readBytes(path), QByteArray("01O\tGen\xC3\xA8se\r\n\r\nJob\r\n"));
    QCOMPARE(readTextFileLines(path), (QStringList{u"01O\tGenèse"_qs, QString(), u"Job"_qs}));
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
    QCOMPARE(readBytes(dir.filePath(u"plain.txt"_qs)), QByteArray("keep"));
}

void TestTextFile::failedWriteLeavesOldFileIntact() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"names.txt"_qs);
    writeBytes(path, "01O\tGenesis\r\n");
    const QStringList big(5000, u"a long line of a name that does not fit"_qs);
    {
        korvtest::FileSizeLimit limit(4096);
        if (!limit.active())
            QSKIP("cannot limit the file size on this system");
        QVERIFY_THROWS_EXCEPTION(Error, writeTextFileLines(path, big));
    }
    QCOMPARE(readBytes(path), QByteArray("01O\tGenesis\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"names.txt"_qs});
}

void TestTextFile::joinsPaths_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    const QString sep = QDir::separator();
    QTest::newRow("plain") << u"/data/utils"_qs << u"book_names.txt"_qs
                           << u"/data/utils"_qs + sep + u"book_names.txt"_qs;
    QTest::newRow("trailing slash") << u"/data/"_qs << u"HolyBibles"_qs << u"/data/HolyBibles"_qs;
    QTest::newRow("trailing native")
        << u"data"_qs + sep << u"x.txt"_qs << u"data"_qs + sep + u"x.txt"_qs;
    QTest::newRow("empty folder") << QString() << u"x.txt"_qs << u"x.txt"_qs;
}

void TestTextFile::joinsPaths() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(joinPath(folder, name), joined);
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_TextFile.moc"
