// Zip downloads: unpacked beside the zip into a folder named after it, used again when it
// already holds the zip's content, and refused (leaving nothing behind) when hostile or damaged.

#include "TestZips.h"

#include "base/Errors.h"
#include "conversion/SourceFormat.h"
#include "sources/SourceFolder.h"
#include "sources/TextFile.h"
#include "sources/ZipDownload.h"
#include "sources/ZipEntryNames.h"
#include "sources/ZipLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using korvtest::ZipItem;

// The format column of the first data table is stored and fetched through the meta type of
// korv::SourceFormat.
Q_DECLARE_METATYPE(korv::SourceFormat)

namespace {

// One verse is enough here: the format's folderHolds must recognise a folder from this content and
// its file name.
const QByteArray unboundVerses = "#name\tKing James Version\n01O\t1\t1\t\tIn the beginning\n";
const QByteArray xmlBible = "<?xml version=\"1.0\"?><XMLBIBLE><BIBLEBOOK bnumber=\"1\">"
                            "<CHAPTER cnumber=\"1\"><VERS vnumber=\"1\">In the beginning</VERS>"
                            "</CHAPTER></BIBLEBOOK></XMLBIBLE>";
const QByteArray bibleDbLine = "x\t1\t1\t1\tIn the beginning\r\n";

// Every path under the folder, relative, sorted.
QStringList tree(const QString& folder) {
    // Hidden and system entries are asked for too, and folders are listed like files, so a
    // left-over working folder shows up even when it is hidden or empty.
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so without the sort two listings of the same folder could
    // compare as different.
    paths.sort();
    return paths;
}

// Gives the message of the korv::Error that the step throws. A step that succeeds gives an empty
// text, which contains none of the expected messages, so a missing refusal fails the caller's
// check. Exceptions of other types pass through to QTest.
QString messageOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const korv::Error& e) {
        return e.message();
    }
    return {};
}

} // namespace

// QTest runs the slots in the order declared here, so a zip library that cannot be loaded is
// reported before the tests that unpack with it. Each test that writes files does so in
// QTemporaryDir folders of its own, which are removed even when a failed check returns early; no
// test depends on what another one left.
class tst_ZipDownload : public QObject {
    Q_OBJECT

private slots:
    void zipSupportLoadedByItsName();
    void aGoodZipOfEachFormatBecomesItsSourceFolder_data();
    void aGoodZipOfEachFormatBecomesItsSourceFolder();
    void aSecondUnpackUsesTheFolderAgainOrTakesTheNextName();
    void entryNamesAreReadByTheZipRules_data();
    void entryNamesAreReadByTheZipRules();
    void aHostileOrDamagedZipIsRefusedAndLeavesNothing_data();
    void aHostileOrDamagedZipIsRefusedAndLeavesNothing();
    void aFolderThatCannotBeWrittenToIsNamed();
    void zipFilesOfAFolderAreListed();
};

void tst_ZipDownload::aGoodZipOfEachFormatBecomesItsSourceFolder_data() {
    QTest::addColumn<korv::SourceFormat>("format");
    QTest::addColumn<QList<ZipItem>>("items");
    QTest::addColumn<QString>("sourceBelowFolder"); // "" when the folder itself is the source
    // The zip is kjv.zip and its top folder is kjv as well, so the files land in kjv/kjv: the
    // outer folder comes from the zip's name, the inner one from its entries. The inner one must
    // be reported as the source folder.
    QTest::addRow("unbound in one top folder")
        << korv::SourceFormat::Unbound
        << QList<ZipItem>{{"kjv/", {}},
                          {"kjv/book_names.txt", "01O\tGenesis\n"},
                          {"kjv/kjv_utf8.txt", unboundVerses}}
        << u"kjv"_s;
    // No entry stands for the folder itself, so unpacking has to create it from the path of the
    // first file.
    QTest::addRow("unbound, top folder only implied")
        << korv::SourceFormat::Unbound
        << QList<ZipItem>{{"King James/book_names.txt", "01O\tGenesis\n"},
                          {"King James/kjv_utf8.txt", unboundVerses}}
        << u"King James"_s;
    QTest::addRow("xml at the top")
        << korv::SourceFormat::Xml << QList<ZipItem>{{"SF_2009-01-23_ENG_KJV.xml", xmlBible}}
        << QString();
    // The last two values of an item are the link mark and the stored mark; a stored entry keeps
    // its bytes uncompressed in the zip. The readme beside the Bible file must not keep the folder
    // from being recognised.
    QTest::addRow("bible database, stored")
        << korv::SourceFormat::BibleDatabase
        << QList<ZipItem>{{"b_kjv.txt", bibleDbLine, false, true}, {"readme.txt", "hello"}}
        << QString();
}

void tst_ZipDownload::aGoodZipOfEachFormatBecomesItsSourceFolder() {
    QFETCH(korv::SourceFormat, format);
    QFETCH(QList<ZipItem>, items);
    QFETCH(QString, sourceBelowFolder);
    QTemporaryDir dir;
    const QString zip = dir.filePath(u"kjv.zip"_s);
    QVERIFY(korvtest::writeZip(zip, items));
    QVERIFY(korv::isZipFile(zip));

    const korv::UnpackedZip unpacked = korv::unpackZip(zip);
    // The returned paths may have native separators while QTemporaryDir gives forward slashes, so
    // they are converted before they are compared.
    QCOMPARE(QDir::fromNativeSeparators(unpacked.folder), dir.filePath(u"kjv"_s));
    QCOMPARE(QDir::fromNativeSeparators(unpacked.sourceFolder),
             sourceBelowFolder.isEmpty() ? dir.filePath(u"kjv"_s)
                                         : dir.filePath(u"kjv/"_s + sourceBelowFolder));
    QVERIFY(!unpacked.reused);
    QVERIFY(format->folderHolds(unpacked.sourceFolder));
    for (const ZipItem& item : items) {
        // A name ending in a slash is a folder entry and has no bytes to compare.
        if (!item.name.endsWith('/'))
            QCOMPARE(korvtest::fileBytes(dir.filePath(u"kjv/"_s + QString::fromUtf8(item.name))),
                     item.content);
    }
    // nothing else beside the zip: no working folder left over
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"kjv"_s, u"kjv.zip"_s}));
}

// Walks one zip through a chain of states, each step building on the folders the earlier ones
// left: kjv is made, used again, then changed; kjv (2) is made, then changed; kjv (3) is made and
// used again. The steps cannot be reordered.
void tst_ZipDownload::aSecondUnpackUsesTheFolderAgainOrTakesTheNextName() {
    QTemporaryDir dir;
    const QString zip = dir.filePath(u"kjv.zip"_s);
    QVERIFY(korvtest::writeZip(zip, {{"kjv.xml", xmlBible}, {"notes/a.txt", "a"}}));

    const korv::UnpackedZip first = korv::unpackZip(zip);
    const korv::UnpackedZip again = korv::unpackZip(zip);
    QCOMPARE(again.folder, first.folder);
    QVERIFY(again.reused);

    // what an import writes beside its source does not count
    QVERIFY(korvtest::putBytes(dir.filePath(u"kjv/book_names.txt"_s), "01O\tGenesis\r\n"));
    QVERIFY(korvtest::putBytes(dir.filePath(u"kjv/BibleConversion KJV.log"_s), "Error log KJV"));
    QVERIFY(korv::unpackZip(zip).reused);

    // the folder changed: one more file, then a changed byte; each time the next name
    QVERIFY(korvtest::putBytes(dir.filePath(u"kjv/extra.txt"_s), "x"));
    const korv::UnpackedZip second = korv::unpackZip(zip);
    QCOMPARE(QDir::fromNativeSeparators(second.folder), dir.filePath(u"kjv (2)"_s));
    QVERIFY(!second.reused);
    // The new byte leaves the file at the same length, so comparing names and sizes would not
    // notice the change; only the content tells.
    QVERIFY(korvtest::putBytes(dir.filePath(u"kjv (2)/notes/a.txt"_s), "b"));
    // By now kjv has a file too many and kjv (2) has a wrong byte, so both are passed over and
    // neither is overwritten.
    QCOMPARE(QDir::fromNativeSeparators(korv::unpackZip(zip).folder), dir.filePath(u"kjv (3)"_s));
    // "kjv (3)" now holds exactly the zip's content
    QVERIFY(korv::unpackZip(zip).reused);

    // a file taking the name counts as taken too
    QTemporaryDir other;
    const QString zip2 = other.filePath(u"kjv.zip"_s);
    QVERIFY(korvtest::writeZip(zip2, {{"kjv.xml", xmlBible}}));
    // The plain file is named kjv, exactly what the zip's folder would be called.
    QVERIFY(korvtest::putBytes(other.filePath(u"kjv"_s), "a file"));
    QCOMPARE(QDir::fromNativeSeparators(korv::unpackZip(zip2).folder),
             other.filePath(u"kjv (2)"_s));
}

// Each row gives the raw name bytes, the flag and the name to expect. Unflagged bytes that form
// valid UTF-8 are read as UTF-8, the others in the DOS code page. C3 9C is a valid pair and gives
// U+00DC; a lone 9A is not valid UTF-8, and gives the same letter through IBM 437.
void tst_ZipDownload::entryNamesAreReadByTheZipRules_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("flagged"); // the "name in UTF-8" bit
    QTest::addColumn<QString>("expected");
    QTest::addRow("UTF-8, flagged")
        << QByteArray("Z\xC3\x9CRCHER.xml") << true << u"Z\u00DCRCHER.xml"_s;
    // as Info-ZIP on Linux stores the names it is given
    QTest::addRow("UTF-8 without the flag")
        << QByteArray("Z\xC3\x9CRCHER.xml") << false << u"Z\u00DCRCHER.xml"_s;
    // as zip tools on DOS and Windows store them: the DOS code page
    QTest::addRow("IBM 437") << QByteArray("Z\x9ARCHER.xml") << false << u"Z\u00DCRCHER.xml"_s;
    // The first byte, 80, cannot start a UTF-8 character, so the whole name is read as IBM 437,
    // byte by byte: 80 gives U+00C7, 9C gives U+00A3.
    QTest::addRow("IBM 437, letters and signs")
        << QByteArray("\x80\x87\xA4\xE1 \x9C\xAB.xml") << false
        << u"\u00C7\u00E7\u00F1\u00DF \u00A3\u00BD.xml"_s;
    // windows-1252 bytes are not what the zip format stores: they read as IBM 437, as
    // Windows' own zip folders show them
    QTest::addRow("windows-1252 bytes") << QByteArray("Lutherbibel_1912_\xDC"
                                                      "bersetzung.xml")
                                        << false << u"Lutherbibel_1912_\u2584bersetzung.xml"_s;
    QTest::addRow("ASCII") << QByteArray("kjv.xml") << false << u"kjv.xml"_s;
}

void tst_ZipDownload::entryNamesAreReadByTheZipRules() {
    // The expected name is fetched into a variable because on Windows it may be replaced below:
    // with another OEM code page, the unflagged names that are not UTF-8 read differently.
    QFETCH(QByteArray, stored);
    QFETCH(bool, flagged);
    QFETCH(QString, expected);
#ifdef Q_OS_WIN
    // Windows reads them in its OEM code page: IBM 437 where it speaks English.
    if (GetOEMCP() != 437 && !flagged && !korv::isValidUtf8(stored))
        expected = korv::decodeOemCodePage(stored);
#endif
    QTemporaryDir dir;
    const QString zip = dir.filePath(u"bible.zip"_s);
    QVERIFY(korvtest::writeZip(zip, {{stored, xmlBible}}));
    // The flag is set in the finished zip, so the same name bytes can be tried with it and without
    // it.
    QVERIFY(korvtest::setUtf8Flag(zip, flagged));
    const korv::UnpackedZip unpacked = korv::unpackZip(zip);
    // The name is checked in three places: on the disk, in the list of Bible files the XML format
    // finds there, and straight from zipEntryName. The first two also show that the name survives
    // the file system.
    QCOMPARE(tree(unpacked.folder), QStringList{expected});
    QCOMPARE(korv::SourceFormat::Xml->bibleFiles(unpacked.sourceFolder), QStringList{expected});
    QCOMPARE(korv::zipEntryName(stored, flagged), expected);
}

// Most rows put a good entry before the bad one, so the refusal must also leave nothing of an
// entry that was fine by itself. The spoil column names a change made to the written zip, or to
// the limits, before it is unpacked.
void tst_ZipDownload::aHostileOrDamagedZipIsRefusedAndLeavesNothing_data() {
    QTest::addColumn<QList<ZipItem>>("items");
    QTest::addColumn<QString>("spoil"); // "", "encrypt", "cut", "flip", "garbage"
    QTest::addColumn<QString>("expected");
    const ZipItem good{"kjv.xml", xmlBible};
    QTest::addRow("../ in a name") << QList<ZipItem>{good, {"../evil.xml", xmlBible}} << QString()
                                   << u"\"../evil.xml\" climbs out of its folder"_s;
    // Two folders down and three up ends one above the start, although the name does not begin
    // with "..".
    QTest::addRow("../ deeper in a name")
        << QList<ZipItem>{good, {"a/b/../../../evil.xml", xmlBible}} << QString()
        << u"\"a/b/../../../evil.xml\" climbs out"_s;
    // The backslash must count as a separator on every platform, not just on Windows.
    QTest::addRow("backslash ..") << QList<ZipItem>{{"..\\evil.xml", xmlBible}} << QString()
                                  << u"climbs out of its folder"_s;
    QTest::addRow("absolute path") << QList<ZipItem>{good, {"/tmp/evil.xml", xmlBible}} << QString()
                                   << u"\"/tmp/evil.xml\" has an absolute path"_s;
    // A drive letter is refused on every platform too, even where it would be an ordinary folder
    // name.
    QTest::addRow("drive letter") << QList<ZipItem>{{"C:/evil.xml", xmlBible}} << QString()
                                  << u"has an absolute path"_s;
    QTest::addRow("link") << QList<ZipItem>{good, {"kjv2.xml", "/etc/passwd", true}} << QString()
                          << u"\"kjv2.xml\" is a link"_s;
    QTest::addRow("encrypted") << QList<ZipItem>{good} << u"encrypt"_s
                               << u"\"kjv.xml\" is encrypted"_s;
    // 4 MiB of zeros deflate to a few kilobytes, about 1000 to 1, far past the 200 allowed.
    QTest::addRow("zip bomb") << QList<ZipItem>{good, {"zeros.txt", QByteArray(4 << 20, '\0')}}
                              << QString()
                              << u"\"zeros.txt\" unpacks to more than 200 times its packed size"_s;
    // Stored, the 3000 bytes pack at 1 to 1, so the ratio rule stays quiet and the total has to
    // refuse them. The small good entry fits under 2000; the second one goes past it.
    QTest::addRow("too much in total")
        << QList<ZipItem>{good, {"big.txt", QByteArray(3000, 'a'), false, true}} << u"limit"_s
        << u"\"big.txt\" brings what the zip unpacks to past 2000 bytes"_s;
    QTest::addRow("cut short") << QList<ZipItem>{good,
                                                 {"b.txt", QByteArray(5000, 'b'), false, true}}
                               << u"cut"_s << u"cannot be read"_s;
    // Stored, so the run of letters stands in the zip as it is and the test can find a byte to
    // change.
    QTest::addRow("damaged content")
        << QList<ZipItem>{{"a.txt", QByteArray(5000, 'a'), false, true}} << u"flip"_s
        << u"is damaged: its entry \"a.txt\""_s;
    QTest::addRow("not a zip at all") << QList<ZipItem>{} << u"garbage"_s << u"cannot be read"_s;
}

void tst_ZipDownload::aHostileOrDamagedZipIsRefusedAndLeavesNothing() {
    QFETCH(QList<ZipItem>, items);
    QFETCH(QString, spoil);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString zip = dir.filePath(u"bible.zip"_s);
    QVERIFY(korvtest::writeZip(zip, items));
    // The default limits hold for each row but the one that lowers the total.
    korv::ZipLimits limits;
    if (spoil == u"encrypt"_s)
        QVERIFY(korvtest::markEncrypted(zip));
    if (spoil == u"cut"_s)
        QVERIFY(korvtest::cutShort(zip));
    if (spoil == u"limit"_s)
        limits.totalBytes = 2000;
    if (spoil == u"flip"_s) {
        QByteArray bytes = korvtest::fileBytes(zip);
        // A run of 100 letters occurs only in the content, not in the entry's name or headers.
        // Changing a byte 50 places into it keeps the zip's structure and lengths whole, so only
        // the entry's checksum can show the damage.
        const qsizetype at = bytes.indexOf(QByteArray(100, 'a'));
        QVERIFY(at > 0);
        bytes[at + 50] = 'z';
        QVERIFY(korvtest::putBytes(zip, bytes));
    }
    if (spoil == u"garbage"_s)
        QVERIFY(korvtest::putBytes(zip, "This is an HTML error page, not a zip."));
    // Taken after the zip is spoiled and before it is unpacked, so the comparison at the end sees
    // only what unpackZip left behind.
    const QStringList before = tree(dir.path());

    const QString message = messageOf([&] { korv::unpackZip(zip, QString(), limits); });
    QVERIFY2(message.contains(expected), qPrintable(message));
    // The message must name the zip as well as the reason, written with the platform's separators.
    QVERIFY2(message.contains(QDir::toNativeSeparators(zip)), qPrintable(message));
    QCOMPARE(tree(dir.path()), before);
}

void tst_ZipDownload::aFolderThatCannotBeWrittenToIsNamed() {
    QTemporaryDir dir;
    const QString zip = dir.filePath(u"kjv.zip"_s);
    QVERIFY(korvtest::writeZip(zip, {{"kjv.xml", xmlBible}}));
    // a file where the folder should be: no folder can be made in it (root ignores modes)
    const QString notAFolder = dir.filePath(u"plain-file"_s);
    QVERIFY(korvtest::putBytes(notAFolder, "x"));
    // The second argument is the folder to unpack into, in place of the one the zip is in.
    const QString message = messageOf([&] { korv::unpackZip(zip, notAFolder); });
    QVERIFY2(message.contains(u"cannot be written to"_s), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(notAFolder)), qPrintable(message));
}

// The zips are written in reverse order and with different cases of the ending: the list must be
// sorted, must take .ZIP like .zip, and holds bare file names without the folder.
void tst_ZipDownload::zipFilesOfAFolderAreListed() {
    QTemporaryDir dir;
    QVERIFY(korvtest::writeZip(dir.filePath(u"b.ZIP"_s), {{"kjv.xml", xmlBible}}));
    QVERIFY(korvtest::writeZip(dir.filePath(u"a.zip"_s), {{"kjv.xml", xmlBible}}));
    QVERIFY(QDir(dir.path()).mkdir(u"c.zip"_s)); // a folder is no zip
    QCOMPARE(korv::listZipFiles(dir.path()), (QStringList{u"a.zip"_s, u"b.ZIP"_s}));
    // Worked out from the path alone: no such file exists. The ending is dropped whatever its
    // case.
    QCOMPARE(korv::unpackFolderName(u"/x/b.ZIP"_s), u"b"_s);
    QVERIFY(!korv::isZipFile(dir.filePath(u"c.zip"_s)));
}

// libzip is loaded when a zip is opened, from the file the build names; a file that is not
// there (a damaged installation) says why, for the message that tells the user to unpack the
// zip by hand.
void tst_ZipDownload::zipSupportLoadedByItsName() {
    // An empty problem text means that the library was loaded.
    QCOMPARE(korv::zipLibraryProblem(korv::zipLibraryFile()), QString());
    const QString missing = korv::zipLibraryProblem("korv-no-such-zip-library.so.0");
    QVERIFY(!missing.isEmpty());
    // The two arguments are the zip's path and the loader's reason; the finished message must
    // carry the reason along with the advice.
    const korv::ErrorText text("ZipSupportMissing", {u"C:/Downloads/bible.zip"_s, missing});
    QVERIFY2(text.english().contains(u"Unpack the zip yourself"_s), qPrintable(text.english()));
    QVERIFY(text.english().contains(missing));
}

// Makes a main without a GUI application, so the tests run without a display. The moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ZipDownload)
#include "tst_ZipDownload.moc"
