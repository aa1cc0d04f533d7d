// bible-import meeting bad surroundings: a template that is missing or no database, a
// HolyBibles folder that is gone or cannot be written, a target that another program holds,
// a disk that fills up, and a run killed half-way. Each run must end with a message that
// says what and where, and leave HolyBibles (the earlier bible, UserBooknames.txt) and the
// settings file exactly as they were.
#include "ImportWorld.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace korv::faults;

namespace {

// Runs bible-import for the small Unbound fixture so that HolyBibles holds an earlier bible
// and the user's book names.
bool makeEarlierBible(ImportWorld& world) {
    // The result goes back as a bool, so the calling test's own QVERIFY is what ends that test.
    // Both fixtures must be in place before the run, as the caller relies on the bible and the
    // book names together.
    if (!world.addFixture(QStringLiteral("unbound/tiny_utf8.txt")) ||
        !world.addFixture(QStringLiteral("unbound/book_names.txt")))
        return false;
    const ImportRun run =
        world.run(world.arguments(QStringLiteral("unbound"), QStringLiteral("tiny_utf8.txt")));
    // The exit status is tested first because QProcess gives a meaningful exit code only after a
    // normal exit.
    if (run.exitStatus != QProcess::NormalExit || run.exitCode != 0) {
        qWarning("the first, good run failed: %s", qPrintable(run.describe()));
        return false;
    }
    // An exit code of 0 is not enough: were these files absent, the later before-and-after
    // comparisons would protect nothing.
    return QFileInfo::exists(world.holyBibles + QStringLiteral("/tiny.mdb")) &&
           QFileInfo::exists(world.holyBibles + QStringLiteral("/UserBooknames.txt"));
}

// Matches both the lock file, such as "~$tiny.lock", and the half-made databases. QDir::Hidden is
// needed because such files may carry the hidden attribute; subfolders are not listed.
QStringList temporariesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("~$*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// Every test builds its own ImportWorld, so the rows share no files and can run alone or in any
// order. Qt Test calls each _data slot before the slot of the same name, which then runs once per
// row.
class ImportFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void badTemplate_data();
    void badTemplate();
    void holyBiblesUnusable_data();
    void holyBiblesUnusable();
    void targetInUse_data();
    void targetInUse();
    void diskFillsUp_data();
    void diskFillsUp();
    void killedMidRun_data();
    void killedMidRun();
};

// A macro and not a function, because a failing QCOMPARE returns from the function it stands in:
// inside a helper it would end only the helper and the test would run on. The snapshot must be
// taken after the earlier bible is made and before the run under test. An empty text from
// describeChange means no difference.
#define EXPECT_NOTHING_LOST(world, before)                                                         \
    do {                                                                                           \
        QCOMPARE(describeChange(before, snapshotOf((world).holyBibles)), QString());               \
        QCOMPARE(readBytes((world).settingsFile), (world).settingsBytes);                          \
    } while (false)

// The order matters: a process that never started has no exit status, and one that crashed has no
// useful exit code. Only code 1 counts as a refusal, so a crash or another non-zero code fails the
// test. The last check makes sure a refused run does not also report success on stdout.
#define EXPECT_REFUSED(run)                                                                        \
    do {                                                                                           \
        QVERIFY2((run).started, "bible-import did not start");                                     \
        QVERIFY2((run).exitStatus == QProcess::NormalExit, qPrintable((run).describe()));          \
        QVERIFY2((run).exitCode == 1, qPrintable((run).describe()));                               \
        QVERIFY2(!(run).err.isEmpty(), "no message on stderr");                                    \
        QVERIFY2(!(run).out.contains(QStringLiteral(" written to ")),                              \
                 qPrintable((run).describe()));                                                    \
    } while (false)

// When a check fails here, Qt Test runs none of the test functions, so an incomplete build gives
// one clear message instead of a failure in every row.
void ImportFaults::initTestCase() {
    QVERIFY2(
        QFileInfo(QStringLiteral(KORV_BINARY_DIR "/bible-import") + ImportWorld::executableSuffix())
            .isExecutable(),
        "bible-import has not been built");
    QVERIFY2(QFileInfo::exists(QStringLiteral(KORV_BINARY_DIR "/structure.mdb")),
             "the template structure.mdb has not been built");
}

// ---- the template ---------------------------------------------------------------------

void ImportFaults::badTemplate_data() {
    // "kind" picks how the bad file is made, "name" is its file name, which the message must
    // contain, and "said" is further text the message must contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::newRow("missing") << "missing"
                             << "nothere.mdb"
                             << "does not exist";
    QTest::newRow("empty file") << "empty"
                                << "empty.mdb"
                                << "is not an Access database";
    QTest::newRow("text file") << "text"
                               << "notes.mdb"
                               << "is not an Access database";
    // Here and in the garbage row "said" only repeats the file name, so the test demands that the
    // file is named but leaves the wording of the reason open.
    QTest::newRow("database cut short") << "cut"
                                        << "cut.mdb"
                                        << "cut.mdb";
    QTest::newRow("garbage after the header") << "garbage"
                                              << "garbage.mdb"
                                              << "garbage.mdb";
    QTest::newRow("an SQLite database") << "other"
                                        << "other.mdb"
                                        << "is an SQLite database";
    QTest::newRow("a folder") << "folder"
                              << "folder.mdb"
                              << "not a file";
}

void ImportFaults::badTemplate() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, said);
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(makeEarlierBible(world));
    const Snapshot before = snapshotOf(world.holyBibles);

    // The bad template lies beside HolyBibles, not in it, so making it cannot disturb the
    // snapshot. It has a name of its own, and the good template is only read.
    const QString path = world.root + u'/' + name;
    const QByteArray good = readBytes(world.templatePath);
    // "missing" matches no branch, so no file is made. For "cut", a template of 300,000 bytes
    // would keep its first 100,100. "garbage" keeps the first 16 bytes and adds 8,192 bytes of
    // 0xA5, 8,208 in all, so the file begins like the real one and goes wrong only after that.
    if (kind == u"empty")
        QVERIFY(writeBytes(path, {}));
    else if (kind == u"text")
        QVERIFY(writeBytes(path, "BOOK\tCHAPTER\tVERSE\tBIBLETEXT\r\n"));
    else if (kind == u"cut")
        QVERIFY(writeBytes(path, good.left(good.size() / 3 + 100)));
    else if (kind == u"garbage")
        QVERIFY(writeBytes(path, good.left(16) + QByteArray(8192, '\xA5')));
    else if (kind == u"folder")
        QVERIFY(QDir(world.root).mkdir(name));
    else if (kind == u"other") {
        const QString connection = QStringLiteral("make-") + path;
        {
            // The handle and the query live in an inner block because removeDatabase must come
            // after both are destroyed; otherwise Qt warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Creating a table makes SQLite write its header. A database opened but never written
            // to would stay at zero bytes, and this row would repeat the "empty file" one.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE verses (B INTEGER, T TEXT)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    QStringList args = world.arguments(QStringLiteral("unbound"), QStringLiteral("tiny_utf8.txt"));
    // Replaces the value that follows the option, so arguments() must give "--template" and its
    // path as two separate elements.
    args[args.indexOf(QStringLiteral("--template")) + 1] = path;
    const ImportRun run = world.run(args);
    EXPECT_REFUSED(run);
    QVERIFY2(run.err.contains(name), qPrintable(run.describe()));
    QVERIFY2(run.err.contains(said), qPrintable(run.describe()));
    EXPECT_NOTHING_LOST(world, before);
}

// ---- HolyBibles -------------------------------------------------------------------------

void ImportFaults::holyBiblesUnusable_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file where the folder should be") << "file";
}

void ImportFaults::holyBiblesUnusable() {
    QFETCH(QString, kind);
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(makeEarlierBible(world));
    // The folder goes only after a good run, which shows that the source and the settings are in
    // order and that the folder alone is at fault in the next run.
    QVERIFY(QDir(world.holyBibles).removeRecursively());
    if (kind == u"file")
        QVERIFY(writeBytes(world.holyBibles, "the bibles were moved to the new computer\r\n"));
    const Snapshot before = snapshotOf(world.holyBibles);
    // Taken after the good run, so whatever that run left beside the source is not counted as a
    // change.
    const Snapshot sourceBefore = snapshotOf(world.source);

    const ImportRun run =
        world.run(world.arguments(QStringLiteral("unbound"), QStringLiteral("tiny_utf8.txt")));
    EXPECT_REFUSED(run);
    // Said at once, with the folder given and what to give instead; nothing written beside
    // the source either.
    QCOMPARE(run.err.trimmed(),
             QStringLiteral("bible-import: the data folder \"%1\" holds no folder HolyBibles: "
                            "name Korvanelle's data folder (the one holding HolyBibles) with "
                            "--data-folder.")
                 .arg(QDir::toNativeSeparators(QDir::cleanPath(world.data))));
    EXPECT_NOTHING_LOST(world, before);
    QCOMPARE(describeChange(sourceBefore, snapshotOf(world.source)), QString());
}

// ---- the target held by another program ---------------------------------------------------

void ImportFaults::targetInUse_data() {
    // "hold" is either SQL statements separated by "; " or the marker "lock file", which is never
    // run as SQL.
    QTest::addColumn<QString>("hold");
    QTest::addColumn<QString>("said");
    // In SQLite a plain BEGIN takes no lock. The SELECT takes the shared one, and the open
    // transaction keeps it after the rows are read.
    QTest::newRow("reading") << "BEGIN; SELECT COUNT(*) FROM bible"
                             << "in use";
    // Reserves the right to write while other connections may still read, so the target can look
    // free to a program that only opens and reads it.
    QTest::newRow("writing") << "BEGIN IMMEDIATE"
                             << "in use";
    QTest::newRow("locked") << "BEGIN EXCLUSIVE"
                            << "in use";
    QTest::newRow("another conversion") << "lock file"
                                        << "Another conversion";
}

// An SQLite bible held open by another program (the SQLite store tells), or another run.
void ImportFaults::targetInUse() {
    QFETCH(QString, hold);
    QFETCH(QString, said);
    ImportWorld world;
    QVERIFY(world.isValid());
    // Must come before the earlier bible is made: tiny.mdb has to be an SQLite file, despite its
    // ending, for the SQL below to lock it.
    QVERIFY(world.useSqliteStore());
    QVERIFY(makeEarlierBible(world));
    const Snapshot before = snapshotOf(world.holyBibles);
    const QString target = world.holyBibles + QStringLiteral("/tiny.mdb");

    const QString connection = QStringLiteral("holder");
    std::unique_ptr<QLockFile> lock;
    ImportRun run;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (hold == u"lock file") {
            // The name must be the one bible-import uses for a target called tiny.mdb. The lock
            // belongs to this test's own live process, so it does not count as stale, and
            // tryLock(0) does not wait.
            lock = std::make_unique<QLockFile>(world.holyBibles + QStringLiteral("/~$tiny.lock"));
            QVERIFY(lock->tryLock(0));
        } else {
            db.setDatabaseName(target);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Qt's SQLite driver runs one statement per exec, so "BEGIN; SELECT COUNT(*) FROM
            // bible" is split into two calls.
            for (const QString& statement : hold.split(QStringLiteral("; ")))
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
        run =
            world.run(world.arguments(QStringLiteral("unbound"), QStringLiteral("tiny_utf8.txt")));
        // In the "lock file" row the database was never opened, so there is no transaction to end.
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // Releases the lock and removes its file before the folder is compared with the snapshot,
    // which was taken before the lock existed.
    lock.reset();

    EXPECT_REFUSED(run);
    QVERIFY2(run.err.contains(said), qPrintable(run.describe()));
    QVERIFY2(run.err.contains(QStringLiteral("tiny.mdb")), qPrintable(run.describe()));
    EXPECT_NOTHING_LOST(world, before);

    // Once the other program lets go, the same run goes through.
    const ImportRun again =
        world.run(world.arguments(QStringLiteral("unbound"), QStringLiteral("tiny_utf8.txt")));
    QVERIFY2(again.exitCode == 0, qPrintable(again.describe()));
    QVERIFY(temporariesIn(world.holyBibles).isEmpty());
}

// ---- a full disk --------------------------------------------------------------------------

void ImportFaults::diskFillsUp_data() {
    // The limit is in bytes and applies to each file the run writes, not to their total.
    QTest::addColumn<qint64>("limit");
    QTest::newRow("not one byte") << qint64(0);
    QTest::newRow("4 KB") << qint64(4096);
    // -1 stands for a size known only once the world exists; the test replaces it with the
    // template's real size.
    QTest::newRow("the template's size") << qint64(-1);
    QTest::newRow("64 KB") << qint64(64 * 1024);
    QTest::newRow("256 KB") << qint64(256 * 1024);
}

void ImportFaults::diskFillsUp() {
#ifndef Q_OS_UNIX
    QSKIP("a file-size limit for a child process needs a Unix system");
#else
    QFETCH(qint64, limit);
    ImportWorld world;
    QVERIFY(world.isValid());
    if (limit < 0)
        limit = QFileInfo(world.templatePath).size();
    // A bible whose database is far larger than every limit, converted once before.
    QVERIFY(world.addFixture(QStringLiteral("unbound/book_names.txt")));
    QVERIFY(writeBytes(world.source + QStringLiteral("/large_utf8.txt"),
                       ImportWorld::unboundBible(12000)));
    const QStringList args =
        world.arguments(QStringLiteral("unbound"), QStringLiteral("large_utf8.txt"));
    // The same arguments are used again under the limit, so this success shows that only the limit
    // can make the second run fail.
    const ImportRun first = world.run(args);
    QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
    // 2 * 256 * 1024 is 524,288 bytes, twice the largest fixed limit, so the second run cannot
    // complete the database within it.
    QVERIFY(QFileInfo(world.holyBibles + QStringLiteral("/large.mdb")).size() > 2 * 256 * 1024);
    const Snapshot before = snapshotOf(world.holyBibles);

    const rlim_t bytes = rlim_t(limit);
    const ImportRun run = world.run(args, [bytes] {
        // Writing past the limit then fails with "file too large" instead of killing.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are set alike, so an unprivileged process cannot raise its limit
        // again. Both this limit and the ignored signal carry over when a program is started in
        // the process.
        const rlimit fsize{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &fsize);
    });
    EXPECT_REFUSED(run);
    // The path may appear with either kind of separator, so both forms are accepted.
    QVERIFY2(run.err.contains(world.root) || run.err.contains(QDir::toNativeSeparators(world.root)),
             qPrintable(QStringLiteral("the message names no file: ") + run.describe()));
    EXPECT_NOTHING_LOST(world, before);
#endif
}

// ---- killed half-way ----------------------------------------------------------------------

void ImportFaults::killedMidRun_data() {
    QTest::addColumn<QString>("next");
    QTest::newRow("then a good run") << "good";
    QTest::newRow("then a run that fails") << "fails";
    QTest::newRow("then a run of another bible") << "other";
}

void ImportFaults::killedMidRun() {
    QFETCH(QString, next);
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(world.addFixture(QStringLiteral("unbound/book_names.txt")));
    const QString verseFile = world.source + QStringLiteral("/long_utf8.txt");
    const QStringList args =
        world.arguments(QStringLiteral("unbound"), QStringLiteral("long_utf8.txt"));
    // Five verses now and 150,000 later go through the same source file, so both runs aim at
    // long.mdb and the second would replace the first.
    QVERIFY(writeBytes(verseFile, ImportWorld::unboundBible(5)));
    const ImportRun first = world.run(args);
    QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
    const QString target = world.holyBibles + QStringLiteral("/long.mdb");
    // The target's bytes are kept instead of a folder snapshot, because the killed run is expected
    // to leave temporary files in the folder.
    const QByteArray earlier = readBytes(target);
    QVERIFY(!earlier.isEmpty());

    // A long bible, and the run killed once it has begun filling its new database.
    const int verses = 150000;
    QVERIFY(writeBytes(verseFile, ImportWorld::unboundBible(verses)));
    QProcess process;
    process.setWorkingDirectory(world.root);
    process.start(world.importer, args);
    QVERIFY(process.waitForStarted());
    bool filling = false;
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        // The ".mdb" filter passes over a lock file: the kill should come only once a new database
        // exists.
        if (!temporariesIn(world.holyBibles).filter(QStringLiteral(".mdb")).isEmpty()) {
            filling = true;
            break;
        }
        QThread::usleep(200);
    }
    // Whether the run is caught in time depends on the machine, so a miss skips the row instead of
    // failing it.
    if (!filling || process.state() != QProcess::Running) {
        process.waitForFinished();
        QSKIP("the run ended before it could be killed half-way");
    }
    // Gives the run a moment to write into the new database, so that the kill leaves more than a
    // file just created.
    QThread::msleep(20);
    process.kill(); // SIGKILL: no clean-up of any kind
    QVERIFY(process.waitForFinished());
    // Shows that the kill ended the run; had it finished by itself during the pause, the status
    // would be NormalExit.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    // The earlier bible must still be whole at this point, before any later run could have put it
    // right.
    QCOMPARE(readBytes(target), earlier);

    QStringList again = args;
    // "good" matches neither branch and repeats the killed run's arguments unchanged.
    if (next == u"fails") {
        again[again.indexOf(QStringLiteral("--template")) + 1] =
            world.root + QStringLiteral("/gone.mdb");
    } else if (next == u"other") {
        QVERIFY(world.addFixture(QStringLiteral("unbound/tiny_utf8.txt")));
        // This run writes tiny.mdb, not long.mdb, so the leftovers must be cleared even though
        // they belong to another target.
        again = world.arguments(QStringLiteral("unbound"), QStringLiteral("tiny_utf8.txt"));
    }
    const ImportRun run = world.run(again);
    // Only a normal exit is asked for here, as the expected code differs by row: 1 for "fails", 0
    // for the other two.
    QVERIFY2(run.exitStatus == QProcess::NormalExit, qPrintable(run.describe()));
    // Whatever the next run does, the killed run's temporary files are gone after it.
    QCOMPARE(temporariesIn(world.holyBibles), QStringList());
    if (next == u"good") {
        QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
        // All 150,000 rows must be there, which a database continued from the half-filled one or
        // cut short would not give.
        QCOMPARE(verseRows(target), qint64(verses));
    } else if (next == u"fails") {
        QVERIFY2(run.exitCode == 1, qPrintable(run.describe()));
        QVERIFY2(run.err.contains(QStringLiteral("gone.mdb")), qPrintable(run.describe()));
        // A run refused for its template still has to clear the leftovers, yet must not touch the
        // five-verse bible.
        QCOMPARE(readBytes(target), earlier);
    } else {
        QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
        QCOMPARE(readBytes(target), earlier);
        // The tiny fixture gives four verses, while long.mdb keeps the bytes it had before the
        // kill.
        QCOMPARE(verseRows(world.holyBibles + QStringLiteral("/tiny.mdb")), qint64(4));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ImportFaults)
#include "tst_import_faults.moc"
