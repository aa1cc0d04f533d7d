// Files whose names are not UTF-8: shown as file contents are read, listed, found by the
// folder check, read and loaded by the name shown; two files that show the same name are
// refused, naming both.

#include "TestFiles.h"
#include "tests/RawFileNames.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "conversion/SourceFormat.h"
#include "sources/SourceFolder.h"
#include "sources/TextFile.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace korv;
using korvtest::kAnsiBibleName;
using korvtest::kShownBibleName;

namespace {

// There is no XML declaration, so the bytes count as UTF-8, and C3 A8 is the "è" of "Genèse". The
// title is what shows later that this very file was loaded.
const QByteArray bible = "<XMLBIBLE><INFORMATION><title>Louis Segond</title></INFORMATION>"
                         "<BIBLEBOOK bnumber=\"1\" bname=\"Gen\xC3\xA8se\"><CHAPTER cnumber=\"1\">"
                         "<VERS vnumber=\"1\">Au commencement</VERS></CHAPTER></BIBLEBOOK>"
                         "</XMLBIBLE>";

} // namespace

// Each test makes its files in a temporary folder of its own. Where the system cannot hold a name
// as raw bytes, the tests that need one are skipped, not failed.
class FileNamesTest : public QObject {
    Q_OBJECT

private slots:
    void shownNames_data();
    void shownNames();
    void ansiNamedFileIsLikeAnyOther();
    void unboundFileNamedInTheAnsiCodePage();
    void twoFilesShowingTheSameNameAreRefused();
    void aFolderNamedInTheAnsiCodePage();
};

void FileNamesTest::shownNames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("kjv.xml") << u"kjv.xml"_s;
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the
    // "A" of "AISE" would become part of \x87.
    QTest::newRow("UTF-8") << QByteArray("FRAN\xC3\x87"
                                         "AISE.xml")
                           << u"FRANÇAISE.xml"_s;
    // C7 opens a two-byte UTF-8 sequence, but "A" cannot continue it. The name is therefore not
    // UTF-8, and C7 is shown as the windows-1252 "Ç".
    QTest::newRow("windows-1252") << QByteArray("FRAN\xC7"
                                                "AISE.xml")
                                  << u"FRANÇAISE.xml"_s;
    QTest::newRow("windows-1252 quotes and euro") << QByteArray("\x93"
                                                                "b\x94 \x80.xml")
                                                  << u"\u201Cb\u201D \u20AC.xml"_s;
    // C3 needs a second byte and the name ends there, so it too is read as windows-1252, where C3
    // is "Ã".
    QTest::newRow("UTF-8 cut short") << QByteArray("a\xC3") << u"a\u00C3"_s;
}

void FileNamesTest::shownNames() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(shownFileName(bytes), shown);
}

void FileNamesTest::ansiNamedFileIsLikeAnyOther() {
    QTemporaryDir dir;
    const korvtest::RawNamedFile file(dir.path(), kAnsiBibleName, bible);
    if (!file.written())
        QSKIP("file names are text on this system");
    const QString folder = dir.path();
    QVERIFY(SourceFormat::Xml->bibleFiles(folder).contains(kShownBibleName));
    QVERIFY(SourceFormat::Xml->folderHolds(folder));
    QVERIFY(listFolderEntries(folder).contains(kShownBibleName));

    // The path is built from the shown name, which is not the byte sequence on disk, so each call
    // below has to find the real file behind it.
    const QString path = QDir(folder).filePath(kShownBibleName);
    QCOMPARE(readFileBytes(path), bible);
    const EntryFacts facts = entryFacts(path);
    QVERIFY(facts.isFile);
    QCOMPARE(facts.size, bible.size());
    const auto xml = BindXmlBible(LoadXmlBibleDocument(path));
    QCOMPARE(xml->INFORMATION().title(), u"Louis Segond"_s);
    QCOMPARE(xml->fileName(), kShownBibleName);
    // The key is worked out from the shown name alone; no folder is passed.
    QCOMPARE(SourceFormat::Xml->bibleKey(kShownBibleName),
             u"SF_2009_FRE_LS_(LOUIS SEGOND FRANÇAISE)"_s);
}

void FileNamesTest::unboundFileNamedInTheAnsiCodePage() {
    QTemporaryDir dir;
    const korvtest::RawNamedFile file(dir.path(),
                                      "fran\xE7"
                                      "ais_utf8.txt",
                                      "#name\tLouis Segond\n#language\tfra\n01O\t1\t1\t\t10\tAu "
                                      "commencement\n");
    if (!file.written())
        QSKIP("file names are text on this system");
    QCOMPARE(SourceFormat::Unbound->bibleFiles(dir.path()), QStringList{u"français_utf8.txt"_s});
    const QString path = QDir(dir.path()).filePath(u"français_utf8.txt"_s);
    QCOMPARE(readUnboundTitle(path), std::optional<QString>(u"Louis Segond"_s));
    // The header writes the code as "fra"; it is given back in capitals.
    QCOMPARE(readUnboundHeaderLanguageCode(path), std::optional<QString>(u"FRA"_s));
    const UnboundLineStore store = UnboundLineStore::load(path);
    // Two header lines and one verse line: the header lines count as well.
    QCOMPARE(store.lineCount(), 3);
    // The key is the shown name without its "_utf8.txt" ending.
    QCOMPARE(SourceFormat::Unbound->bibleKey(u"français_utf8.txt"_s), u"français"_s);
}

void FileNamesTest::twoFilesShowingTheSameNameAreRefused() {
    QTemporaryDir dir;
    // Adding two pieces serves the same end as a split literal: the "A" stays out of the hex
    // escape.
    const QByteArray ansiName = QByteArray("FRAN\xC7") + "AISE.xml";
    const QByteArray utf8Name = QByteArray("FRAN\xC3\x87") + "AISE.xml";
    const korvtest::RawNamedFile ansi(dir.path(), ansiName, "ansi");
    if (!ansi.written())
        QSKIP("file names are text on this system");
    const korvtest::RawNamedFile utf8(dir.path(), utf8Name, "utf-8");
    QVERIFY(utf8.written());
    const QString path = QDir(dir.path()).filePath(u"FRANÇAISE.xml"_s);
    // The listing leaves neither file out, so the same text stands in it twice; the refusal comes
    // only when one of them is to be read.
    QCOMPARE(SourceFormat::Xml->bibleFiles(dir.path()).count(u"FRANÇAISE.xml"_s), 2);
    try {
        readFileBytes(path);
        QFAIL("read one of two files that show the same name");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        // The message has to tell apart two names that look alike, so it adds how each is written.
        QVERIFY2(e.message().contains(u"\"FRANÇAISE.xml\" (its name written in UTF-8)"_s),
                 qPrintable(e.message()));
        // The byte that is not UTF-8 is spelled out as the four characters \xC7, hence the doubled
        // backslash in this literal.
        QVERIFY2(e.message().contains(
                     u"\"FRAN\\xC7AISE.xml\" (its name written in the ANSI code page)"_s),
                 qPrintable(e.message()));
    }
}

void FileNamesTest::aFolderNamedInTheAnsiCodePage() {
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/Bibles fran\xE7" + "aises";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    // Locals are destroyed in reverse order, so this guard runs after file is gone and before dir
    // cleans up. The order matters because rmdir removes only an empty folder.
    const auto removeFolder = qScopeGuard([&] { ::rmdir(folder.constData()); });
    const korvtest::RawNamedFile file(folder + "/b_x.txt", "x\t1\t1\t1\tText\r\n");
    QVERIFY(file.written());
    // Here the folder carries the raw byte and the file name is plain ASCII, so the match by shown
    // name has to work for a directory within the path too.
    const QString shown = dir.path() + u"/Bibles françaises"_s;
    QVERIFY(listFolderEntries(dir.path()).contains(u"Bibles françaises"_s));
    QCOMPARE(SourceFormat::BibleDatabase->bibleFiles(shown), QStringList{u"b_x.txt"_s});
    QCOMPARE(readFileBytes(shown + u"/b_x.txt"_s), QByteArray("x\t1\t1\t1\tText\r\n"));
#else
    QSKIP("file names are text on this system");
#endif
}

QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_FileNames.moc"
