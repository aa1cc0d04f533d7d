// bible-import writes only where the user chose: a data folder is found, never made, whatever
// names it; every refusal comes before the first write; a zip unpacking that was killed leaves
// nothing the next start keeps, lists or converts.

#include "ImportWorld.h"
#include "sources/SourceFolder.h"

#include "../sources/TestZips.h"

#include <QDateTime>
#include <QDirIterator>
#include <QProcessEnvironment>
#include <QTest>

#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;
using korv::faults::ImportRun;
using korv::faults::ImportWorld;
using korv::faults::readBytes;
using korv::faults::writeBytes;

namespace {

// Every entry below the folder with its bytes ("<folder>" for a folder, "<other>" for what is
// neither): what a look from outside would see.
QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink())
            tree.insert(name, "<link>" + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            tree.insert(name, "<folder>");
        else if (info.isFile())
            tree.insert(name, readBytes(info.filePath()));
        else
            tree.insert(name, "<other>");
    }
    return tree;
}

QString changes(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
    return korv::faults::describeChange(before, after);
}

bool makeFifo(const QString& path) {
#ifdef Q_OS_UNIX
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// Runs the world's bible-import with HOME and the user's configuration folder inside the
// world, so that neither the real registry stand-in nor the real fixed folders are seen.
ImportRun runIn(const ImportWorld& world, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(world.root);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, world.root + u"/home"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, world.root + u"/home/.config"_s);
    process.setProcessEnvironment(env);
    process.start(world.importer, args);
    ImportRun result;
    result.started = process.waitForStarted();
    if (result.started && !process.waitForFinished(120000))
        process.kill(), process.waitForFinished();
    result.exitStatus = process.exitStatus();
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromLocal8Bit(process.readAllStandardError())
                     .replace(u"\r\n"_s, u"\n"_s)
                     .trimmed();
    return result;
}

QStringList withoutDataFolder(QStringList args) {
    const qsizetype at = args.indexOf(u"--data-folder"_s);
    args.remove(at, 2);
    return args;
}

// Gives the folder a time days from now (before the next start of bible-import, or after).
bool setTime(const QString& path, int days) {
#ifdef Q_OS_UNIX
    const timeval now{QDateTime::currentSecsSinceEpoch() + qint64(days) * 86400, 0};
    const timeval times[2] = {now, now};
    return utimes(QFile::encodeName(path).constData(), times) == 0;
#elif defined(Q_OS_WIN)
    // A folder opens only with backup semantics; its times are written through that handle.
    const HANDLE folder =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    // FILETIME counts 100 ns steps from 1601-01-01, 11,644,473,600 s before the Unix epoch.
    const qint64 seconds = QDateTime::currentSecsSinceEpoch() + qint64(days) * 86400;
    const auto steps = quint64(seconds + 11644473600LL) * 10000000ULL;
    FILETIME time;
    time.dwLowDateTime = DWORD(steps & 0xFFFFFFFFULL);
    time.dwHighDateTime = DWORD(steps >> 32);
    const bool set = SetFileTime(folder, nullptr, &time, &time) != 0;
    CloseHandle(folder);
    return set;
#else
    Q_UNUSED(path);
    Q_UNUSED(days);
    return false;
#endif
}

bool setOld(const QString& path) {
    return setTime(path, -1);
}

#ifdef Q_OS_WIN
const QString hostKey = u"HKCU\\Software\\Korvanelle\\config"_s;

// reg.exe with the arguments, as an installer or a user would run it; true when it succeeded.
bool reg(const QStringList& arguments) {
    QProcess process;
    process.start(u"reg"_s, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
#endif

// Each path of the message written below a mark ("<holy>/b_tiny.mdb", "<root>/structure.mdb",
// up to its closing quote) replaced by the whole path as this system spells it.
QString withPaths(QString message, const QList<std::pair<QString, QString>>& folders) {
    for (const auto& [mark, folder] : folders) {
        for (qsizetype at = message.indexOf(mark); at >= 0; at = message.indexOf(mark, at)) {
            const qsizetype end = message.indexOf(u'"', at);
            const qsizetype length = (end < 0 ? message.size() : end) - at;
            const QString path = QDir::toNativeSeparators(
                folder + message.sliced(at + mark.size(), length - mark.size()));
            message.replace(at, length, path);
            at += path.size();
        }
    }
    return message;
}

} // namespace

class NothingOutsideTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void dataFolderNeverMade_data();
    void dataFolderNeverMade();
    void refusedBeforeAnyWrite_data();
    void refusedBeforeAnyWrite();
    void unpackingLeftoversGo();

private:
    bool registryKeyMade_ = false; // the host's registry key on Windows, removed after the test
};

void NothingOutsideTest::cleanup() {
#ifdef Q_OS_WIN
    if (registryKeyMade_)
        (void)reg({u"delete"_s, hostKey, u"/f"_s});
#endif
    registryKeyMade_ = false;
}

void NothingOutsideTest::dataFolderNeverMade_data() {
    QTest::addColumn<QString>("via");  // --data-folder, settings, registry
    QTest::addColumn<QString>("what"); // missing, file, fifo, climbs
    for (const char* via : {"--data-folder", "settings", "registry"}) {
        for (const char* what : {"missing", "file", "fifo", "climbs"})
            QTest::addRow("%s: %s", via, what)
                << QString::fromLatin1(via) << QString::fromLatin1(what);
    }
}

// Each way a data folder reaches bible-import (the fixed folders are taken only when their
// marker file is there, and bible-import shows no dialog) naming no data folder: refused,
// and nothing anywhere in the world changed.
void NothingOutsideTest::dataFolderNeverMade() {
    QFETCH(QString, via);
    QFETCH(QString, what);
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(world.addFixture(u"unbound/tiny_utf8.txt"_s));
    QVERIFY(world.addFixture(u"unbound/book_names.txt"_s));
    const QString outside = world.root + u"/outside"_s;
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(QDir().mkpath(world.root + u"/home/.config"_s));
    QString named, shown;
    if (what == u"missing"_s) {
        named = shown = outside + u"/missing/deep"_s;
    } else if (what == u"file"_s) {
        named = shown = outside + u"/a file"_s;
        QVERIFY(writeBytes(named, "not a folder"));
    } else if (what == u"fifo"_s) {
        named = shown = outside + u"/a pipe"_s;
        if (!makeFifo(named))
            QSKIP("no named pipes here");
    } else {
        QVERIFY(QDir().mkpath(world.root + u"/inside/deeper"_s));
        named = world.root + u"/inside/deeper/../../outside/missing"_s;
        shown = outside + u"/missing"_s;
    }

    QStringList args = world.arguments(u"unbound"_s, u"tiny_utf8.txt"_s);
    if (via == u"--data-folder"_s) {
        args = korv::faults::replacedOption(args, u"--data-folder"_s, named);
    } else {
        args = withoutDataFolder(args);
        const QByteArray settings =
            "[Settings]\r\nTaal=NL\r\nKorvanelleDataFolder=" +
            (via == u"settings"_s ? QDir::toNativeSeparators(named).toUtf8() : QByteArray()) +
            "\r\n";
        QVERIFY(writeBytes(world.settingsFile, settings));
        if (via == u"registry"_s) {
#ifdef Q_OS_WIN
            // The registry is the system's own (one for every test of the run, so this test
            // runs alone); an entry a Korvanelle installation wrote is left alone.
            if (reg({u"query"_s, hostKey}))
                QSKIP("Korvanelle's registry key is there already: it is left alone");
            registryKeyMade_ = true;
            QVERIFY(reg({u"add"_s, hostKey, u"/v"_s, u"root_directory"_s, u"/d"_s,
                         QDir::toNativeSeparators(named), u"/f"_s}));
#else
            QVERIFY(QDir().mkpath(world.root + u"/home/.config/Korvanelle"_s));
            QVERIFY(writeBytes(world.root + u"/home/.config/Korvanelle/config.conf"_s,
                               "[General]\nroot_directory=" + named.toUtf8() + "\n"));
#endif
        }
    }
    const auto before = treeOf(world.root);
    const ImportRun run = runIn(world, args);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             u"bible-import: the data folder \"%1\" holds no folder HolyBibles: name "
             "Korvanelle's data folder (the one holding HolyBibles) with --data-folder."_s.arg(
                 QDir::toNativeSeparators(shown)));
    const auto after = treeOf(world.root);
    QVERIFY2(after == before, qPrintable(changes(before, after)));
}

void NothingOutsideTest::refusedBeforeAnyWrite_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");      // the bible file, made from the format's fixture
    QTest::addColumn<QString>("change");    // what is done to the world first
    QTest::addColumn<QStringList>("extra"); // options after the usual ones
    QTest::addColumn<QString>("message");   // <holy>: HolyBibles, <root>: the world (paths)
    QTest::newRow("device name") << u"xml"_s << u"CON.xml"_s << QString() << QStringList()
                                 << u"bible-import: The bible \"CON\" cannot be saved as "
                                    "\"CON.mdb\": \"CON\" is the name of a device on Windows. "
                                    "Rename the bible file in the source folder and choose it "
                                    "again."_s;
    QTest::newRow("device name before a dot")
        << u"xml"_s << u"lpt1.sample.xml"_s << QString() << QStringList()
        << u"bible-import: The bible \"lpt1.sample\" cannot be saved as \"lpt1.sample.mdb\": "
           "\"LPT1\" is the name of a device on Windows. Rename the bible file in the source "
           "folder and choose it again."_s;
    QTest::newRow("ends in a blank")
        << u"xml"_s << u"sample .xml"_s << QString() << QStringList()
        << u"bible-import: The bible \"sample \" cannot be saved as \"sample .mdb\": it ends in "
           "a dot or a blank. Rename the bible file in the source folder and choose it again."_s;
    QTest::newRow("ends in a dot")
        << u"xml"_s << u"sample..xml"_s << QString() << QStringList()
        << u"bible-import: The bible \"sample.\" cannot be saved as \"sample..mdb\": it ends in "
           "a dot or a blank. Rename the bible file in the source folder and choose it again."_s;
    QTest::newRow("abbreviation of blanks")
        << u"unbound"_s << u"tiny_utf8.txt"_s << QString()
        << QStringList{u"--abbreviation"_s, u"   "_s}
        << u"bible-import: the bible proposes no abbreviation; give one with --abbreviation."_s;
    QTest::newRow("template missing")
        << u"bibledb"_s << u"b_tiny.txt"_s << u"no template"_s << QStringList()
        << u"bible-import: the template database \"<root>/structure.mdb\" (--template) does not "
           "exist; make one with --make-template FILE."_s;
    QTest::newRow("template a folder")
        << u"bibledb"_s << u"b_tiny.txt"_s << u"template folder"_s << QStringList()
        << u"bible-import: The template database \"<root>/structure.mdb\" is not a file."_s;
    QTest::newRow("template no database")
        << u"bibledb"_s << u"b_tiny.txt"_s << u"template text"_s << QStringList()
        << u"bible-import: \"<root>/structure.mdb\" is not an Access database (no Jet database "
           "file). Use the template this program makes, or an Access 2000 database that holds the "
           "table bible."_s;
    QTest::newRow("target a folder")
        << u"bibledb"_s << u"b_tiny.txt"_s << u"target folder"_s << QStringList()
        << u"bible-import: Cannot write the bible database \"<holy>/b_tiny.mdb\": it is a folder. "
           "Remove it or move it away, then try again."_s;
}

// Each refusal that a run can make before it reads a verse comes before anything is written:
// no book_names.txt in the source folder, no UserBooknames.txt, no log, the earlier bible
// and everything else as it was.
void NothingOutsideTest::refusedBeforeAnyWrite() {
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, change);
    QFETCH(QStringList, extra);
    QFETCH(QString, message);
#ifdef Q_OS_WIN
    if (QByteArray(QTest::currentDataTag()).startsWith("device name"))
        QSKIP("Windows makes no file of a device's name (CON.xml, lpt1.sample.xml): such a "
              "bible file cannot reach bible-import here");
#endif
    ImportWorld world;
    QVERIFY(world.isValid());
    const QString fixture = format == u"unbound"_s ? u"unbound/tiny_utf8.txt"_s
                            : format == u"xml"_s   ? u"xml/tiny.xml"_s
                                                   : u"bibledb/b_tiny.txt"_s;
    QVERIFY(world.addFixture(fixture, file));
    if (format == u"unbound"_s)
        QVERIFY(world.addFixture(u"unbound/book_names.txt"_s));
    // an earlier bible of every name the rows use, and names kept from an earlier import
    const QString key = file.section(u'.', 0, -2).remove(u"_utf8"_s);
    if (change != u"target folder"_s)
        QVERIFY(writeBytes(world.holyBibles + u'/' + key + u".mdb"_s, "the earlier bible"));
    if (change == u"no template"_s)
        QVERIFY(QFile::remove(world.templatePath));
    if (change == u"template folder"_s)
        QVERIFY(QFile::remove(world.templatePath) && QDir().mkpath(world.templatePath));
    if (change == u"template text"_s)
        QVERIFY(writeBytes(world.templatePath, "not a database"));
    if (change == u"target folder"_s)
        QVERIFY(QDir().mkpath(world.holyBibles + u'/' + key + u".mdb"_s));

    const auto before = treeOf(world.root);
    QStringList args = world.arguments(format, file);
    if (!extra.isEmpty())
        args = korv::faults::replacedOption(args, extra[0], extra[1]);
    const ImportRun run = world.run(args);
    QCOMPARE(run.exitCode, 1);
    const QString expected =
        withPaths(message, {{u"<holy>"_s, world.holyBibles}, {u"<root>"_s, world.root}});
    QCOMPARE(run.err, expected);
    const auto after = treeOf(world.root);
    QVERIFY2(after == before, qPrintable(changes(before, after)));
}

// An unpacking killed on its way leaves its hidden folder; the next start of bible-import
// removes it (and any other left beside it), never lists or converts it, and unpacks again.
void NothingOutsideTest::unpackingLeftoversGo() {
    ImportWorld world;
    QVERIFY(world.isValid());
    const QString downloads = world.root + u"/downloads"_s;
    QVERIFY(QDir().mkpath(downloads));
    const QString zip = downloads + u"/tiny.zip"_s;
    QVERIFY(korvtest::writeZip(
        zip,
        {{"tiny_utf8.txt", readBytes(u"" KORV_FIXTURES_DIR "/faults/unbound/tiny_utf8.txt"_s)},
         {"book_names.txt", readBytes(u"" KORV_FIXTURES_DIR "/faults/unbound/book_names.txt"_s)}}));
    // what a killed unpacking of this zip and of another one left: a part of the bible
    const QString leftover = downloads + u"/.tiny-unpacking-QunKmW"_s;
    const QString other = downloads + u"/.other-unpacking-Ab12Cd"_s;
    const QString alive = downloads + u"/.alive-unpacking-Zz9Yy8"_s; // another run's, now
    for (const QString& folder : {leftover, other, alive}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(
            writeBytes(folder + u"/tiny_utf8.txt"_s, "#name\ttruncated\r\n01O\t1\t1\t\t10\tIn"));
        QVERIFY(writeBytes(folder + u"/book_names.txt"_s, "01O\tGenesis\r\n"));
    }
    QVERIFY(setOld(leftover) && setOld(other) && setTime(alive, 1));
    QVERIFY(korv::isUnpackingFolderName(QFileInfo(leftover).fileName()));
    QVERIFY(!korv::listFolderEntries(downloads).contains(QFileInfo(leftover).fileName()));
    QVERIFY(korv::firstSubFolder(downloads, [](const QString&) { return true; }).isEmpty());

    // The folder of the leftovers as the source: nothing there to convert.
    QStringList args = korv::faults::replacedOption(
        world.arguments(u"unbound"_s, u"tiny_utf8.txt"_s), u"--source"_s, downloads);
    ImportRun run = world.run(args);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.startsWith(u"bible-import: the folder \"%1\" holds no file book_names.txt"_s.arg(
            QDir::toNativeSeparators(downloads))),
        qPrintable(run.describe()));
    QVERIFY(!run.err.contains(u"unpacking"_s));
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(QFileInfo::exists(alive)); // newer than that start: not a leftover

    // The zip unpacked again: the whole bible, into the folder of its name.
    QVERIFY(QDir().mkpath(leftover) && setOld(leftover));
    args = korv::faults::replacedOption(args, u"--source"_s, zip);
    run = world.run(args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(QFileInfo(downloads + u"/tiny/tiny_utf8.txt"_s).isFile());
    QCOMPARE(korv::faults::verseRows(world.holyBibles + u"/tiny.mdb"_s), 4);
}

QTEST_GUILESS_MAIN(NothingOutsideTest)
#include "tst_nothing_outside.moc"
