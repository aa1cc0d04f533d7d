// Messages that say what happened: a write that failed names the system's reason (a full disk
// as "the disk is full"), a long name is shortened, a zip that holds only another zip says so
// and what to do, and two files that would become one bible are refused naming both.

#include "ImportWorld.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "sources/ZipDownload.h"

#include "../sources/TestZips.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using korv::faults::ImportRun;
using korv::faults::ImportWorld;
using korv::faults::readBytes;
using korv::faults::writeBytes;

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray fixture(const char* relative) {
    return readBytes(QStringLiteral(KORV_FIXTURES_DIR "/faults/") + QLatin1StringView(relative));
}

// A small file system of its own that fills up, mounted while the test runs (root only).
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : folder_(folder) {
#ifdef Q_OS_LINUX
        QDir().mkpath(folder);
        mounted_ = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s,
                                                  u"tmpfs"_s, folder}) == 0;
#endif
    }
    ~SmallDisk() {
        if (mounted_)
            QProcess::execute(u"umount"_s, {folder_});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const {
        return mounted_;
    }

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace

class MessagesSayWhatTest : public QObject {
    Q_OBJECT

private slots:
    void longNamesShortened_data();
    void longNamesShortened();
    void fullDeviceSaysTheDiskIsFull();
    void fullDiskWhileUnpacking();
    void longEntryNameShortened();
    void zipHoldingOnlyAZip();
    void twoFilesOneBible();
};

void MessagesSayWhatTest::longNamesShortened_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString a60(60, u'a'), z20(20, u'z');
    QTest::newRow("short") << u"kjv.zip"_s << u"kjv.zip"_s;
    QTest::newRow("81 characters stay") << a60 + u'm' + z20 << a60 + u'm' + z20;
    QTest::newRow("82 characters shortened") << a60 + u"mm"_s + z20 << a60 + u'\u2026' + z20;
    QTest::newRow("4000 characters") << a60 + QString(3920, u'm') + z20 << a60 + u'\u2026' + z20;
    QTest::newRow("each name of a path")
        << u"/home/anne/"_s + a60 + u"mm"_s + z20 + u"/kjv.zip"_s
        << u"/home/anne/"_s + a60 + u'\u2026' + z20 + u"/kjv.zip"_s;
}

void MessagesSayWhatTest::longNamesShortened() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(korv::shortenedForMessage(name), shown);
}

// What the system says when a write fails for want of room, in the user's words.
void MessagesSayWhatTest::fullDeviceSaysTheDiskIsFull() {
#ifdef Q_OS_LINUX
    QFile full(u"/dev/full"_s);
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full here");
    QCOMPARE(full.write("some bytes"), qint64(-1));
    QCOMPARE(korv::writeFailureReason(full).english(), u"the disk is full"_s);
#else
    QSKIP("/dev/full is a Linux device");
#endif
}

// A zip unpacked onto a disk that fills up: refused with the reason, naming the zip, the
// folder and the entry (not the hidden folder that is gone by then); nothing left behind.
void MessagesSayWhatTest::fullDiskWhileUnpacking() {
    ImportWorld world;
    QVERIFY(world.isValid());
    SmallDisk disk(world.root + u"/small"_s);
    if (!disk.mounted())
        QSKIP("no small file system can be mounted here (needs root)");
    const QString zip = world.root + u"/small/big.zip"_s;
    QByteArray verses;
    for (int i = 0; i < 4000; ++i) // about 200 KB unpacked, a few KB packed
        verses += "01O\t1\t" + QByteArray::number(i + 1) + "\t\t10\tAnd so it went on.\r\n";
    QVERIFY(korvtest::writeZip(
        zip, {{"big_utf8.txt", verses}, {"book_names.txt", fixture("unbound/book_names.txt")}}));
    const QStringList before =
        QDir(world.root + u"/small"_s)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const ImportRun run = world.run(korv::faults::replacedOption(
        world.arguments(u"unbound"_s, u"big_utf8.txt"_s), u"--source"_s, zip));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             u"bible-import: The zip file \"%1\" cannot be unpacked into the folder \"%2\": its "
             "entry \"big_utf8.txt\" cannot be written (the disk is full). Nothing was unpacked; "
             "make room on the disk, or move the zip into a folder of your own."_s.arg(
                 native(zip), native(world.root + u"/small"_s)));
    QCOMPARE(QDir(world.root + u"/small"_s)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
}

// An entry name of 4,000 characters: the message shows its first 60 and last 20.
void MessagesSayWhatTest::longEntryNameShortened() {
    QTemporaryDir dir;
    const QByteArray name =
        QByteArray(60, 'a') + QByteArray(3920, 'm') + QByteArray(16, 'z') + ".txt";
    const QString zip = dir.filePath(u"long.zip"_s);
    QVERIFY(korvtest::writeZip(zip, {{name, "text"}}));
    try {
        korv::unpackZip(zip);
        QFAIL("a name no file system takes was unpacked");
    } catch (const korv::Error& e) {
        const QString shownName = QString(60, u'a') + u'\u2026' + QString(16, u'z') + u".txt"_s;
        QVERIFY2(e.message().contains(u"\"%1\""_s.arg(shownName)), qPrintable(e.message()));
        QVERIFY2(e.message().size() < 400, qPrintable(e.message()));
        QVERIFY2(!e.message().contains(u"-unpacking-"_s), qPrintable(e.message()));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"long.zip"_s});
}

// A download packed twice: bible-import says so and names the zip to give instead; the
// window asks (see the page tests).
void MessagesSayWhatTest::zipHoldingOnlyAZip() {
    ImportWorld world;
    QVERIFY(world.isValid());
    const QString inner = world.root + u"/inner.zip"_s;
    QVERIFY(korvtest::writeZip(inner, {{"tiny_utf8.txt", fixture("unbound/tiny_utf8.txt")},
                                       {"book_names.txt", fixture("unbound/book_names.txt")}}));
    const QString outer = world.root + u"/downloads/outer.zip"_s;
    QVERIFY(QDir().mkpath(world.root + u"/downloads"_s));
    QVERIFY(korvtest::writeZip(outer, {{"inner.zip", readBytes(inner)}}));
    QStringList args = korv::faults::replacedOption(
        world.arguments(u"unbound"_s, u"tiny_utf8.txt"_s), u"--source"_s, outer);

    ImportRun run = world.run(args + QStringList{u"--check"_s});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, u"bible-import: the zip file \"%1\" holds nothing but another zip file, "
                      "\"inner.zip\", and no bible: unpack it, then give \"inner.zip\" with "
                      "--source."_s.arg(native(outer)));

    run = world.run(args);
    QCOMPARE(run.exitCode, 1);
    const QString unpacked = world.root + u"/downloads/outer"_s;
    QCOMPARE(run.err, u"bible-import: the zip file \"%1\" holds nothing but another zip file; it "
                      "was unpacked into \"%2\", which holds no bible. Give the zip inside with "
                      "--source \"%3\"."_s.arg(native(outer), native(unpacked),
                                               native(unpacked + u"/inner.zip"_s)));
    QCOMPARE(QDir(world.holyBibles).entryList({u"*.mdb"_s}), QStringList());

    // As it says: the zip inside gives the bible.
    run = world.run(korv::faults::replacedOption(args, u"--source"_s, unpacked + u"/inner.zip"_s));
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    QCOMPARE(korv::faults::verseRows(world.holyBibles + u"/tiny.mdb"_s), 4);
}

// "ü" composed (NFC) and decomposed (NFD): two files on this file system, one name as the user
// sees it; neither is converted, and the message names both.
void MessagesSayWhatTest::twoFilesOneBible() {
    ImportWorld world;
    QVERIFY(world.isValid());
    const QString composed = u"b_\u00FC.txt"_s;
    const QString decomposed = u"b_u\u0308.txt"_s;
    QVERIFY(writeBytes(world.source + u'/' + composed, fixture("bibledb/b_tiny.txt")));
    QVERIFY(writeBytes(world.source + u'/' + decomposed, fixture("bibledb/b_tiny.txt")));
    if (QDir(world.source).entryList(QDir::Files).size() != 2)
        QSKIP("this file system keeps one name for both");
    QVERIFY(writeBytes(world.holyBibles + u"/b_\u00FC.mdb"_s, "the earlier bible"));
    for (const QString& file : {composed, decomposed}) {
        const ImportRun run = world.run(world.arguments(u"bibledb"_s, file));
        QCOMPARE(run.exitCode, 1);
        // --file finds the first of the two, as the names look the same
        const QString expected =
            u"bible-import: The bible files \"%1\" and \"%2\" would both be saved as "
            "\"b_\u00FC.mdb\": their names differ only in how their letters are encoded (or in "
            "capitals) and look the same. Rename one of them and choose it again."_s;
        // as the output carries it: on Windows, redirected, in the ANSI code page, which has no
        // combining diaeresis (U+0308 comes out as the spacing one, U+00A8); UTF-8 elsewhere
        const auto carried = [](const QString& text) {
            return korvtest::consoleText(text.toLocal8Bit());
        };
        QVERIFY2(run.err == carried(expected.arg(composed, decomposed)) ||
                     run.err == carried(expected.arg(decomposed, composed)),
                 qPrintable(run.err));
        QCOMPARE(readBytes(world.holyBibles + u"/b_\u00FC.mdb"_s), QByteArray("the earlier bible"));
        QVERIFY(!QFileInfo::exists(world.holyBibles + u"/UserBooknames.txt"_s));
        QVERIFY(!QFileInfo::exists(world.source + u"/book_names.txt"_s));
    }
}

QTEST_GUILESS_MAIN(MessagesSayWhatTest)
#include "tst_messages_say_what.moc"
