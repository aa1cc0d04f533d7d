// Every way an import can end before its bible is written, as bible-import says it: the
// reason, then that no bible was written (an earlier one of that name as it was) and which
// book-name files the steps had saved before the run. Nothing in the message may claim that
// nothing changed, and the earlier bible must indeed be as it was.
#include "ImportWorld.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "cli/ImportOptions.h"
#include "cli/ImportSteps.h"
#include "conversion/ConvertBible.h"

#include "../sources/TestZips.h"

#include <QTest>

#include <new>

using namespace korv;
using namespace korv::faults;
using namespace Qt::StringLiterals;

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray bibleDbLines(int verses) {
    QByteArray text;
    for (int i = 1; i <= verses; ++i)
        text += "x\t1\t" + QByteArray::number(i / 100 + 1) + '\t' + QByteArray::number(i % 100) +
                "\tAnd the word went on, verse after verse.\r\n";
    return text;
}

// What a world's HolyBibles holds, without the user's book names (the steps save them).
Snapshot bibles(const ImportWorld& world) {
    Snapshot shot = snapshotOf(world.holyBibles);
    shot.remove(u"UserBooknames.txt"_s);
    return shot;
}

// The second line of every such message, as bible-import words it.
QString earlierKept(const QString& target) {
    return u"No bible was written: the earlier bible \"%1\" is as it was."_s.arg(native(target));
}
QString noneWritten(const QString& target) {
    return u"No bible was written to \"%1\"."_s.arg(native(target));
}
QString savedBeforeRun(const QStringList& files) {
    QStringList quoted;
    for (const QString& file : files)
        quoted << u'"' + native(file) + u'"';
    return u" The book names had been saved to %1 before the conversion started."_s.arg(
        quoted.join(u" and "_s));
}

// A progress that does what a row of the table asks when the n-th verse row is written.
class ActingProgress : public ProgressSink {
public:
    std::function<bool(int)> atRow; // returns false to stop the run
    int rows = 0;
    bool verseWritten(const WrittenVerse&) override { return !atRow || atRow(++rows); }
};

int probeQuestions = 0;
int stopAtQuestion = 0;
bool stoppingProbe() {
    return ++probeQuestions == stopAtQuestion;
}

} // namespace

class RunEnds : public QObject {
    Q_OBJECT
private slots:
    void throughTheProgram_data();
    void throughTheProgram();
    void throughTheSteps_data();
    void throughTheSteps();
    void refusalBeforeTheNamesClaimsNothing();
    void stoppedWhileAZipIsUnpacked();
};

// The ends a user meets from outside: a bible without verses, a verse the database refuses,
// a log that cannot be written, a template that is not there.
void RunEnds::throughTheProgram_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("earlier");       // an earlier bible of that name is there
    QTest::addColumn<bool>("bookListThere"); // book_names.txt is in the source folder
    QTest::addColumn<QString>("fault");      // what else goes wrong
    QTest::addColumn<QString>("reason");     // the first line, %1: the source folder

    const QByteArray headersOnly = "#name\tEmpty\r\n#language\teng\r\n\r\n";
    QTest::newRow("no verses, Unbound, earlier bible")
        << u"unbound"_s << u"empty_utf8.txt"_s << headersOnly << true << true << QString()
        << u"The bible file \"%1/empty_utf8.txt\" holds no verses."_s;
    QTest::newRow("no verses, bible database, no earlier bible, book list written")
        << u"bibledb"_s << u"b_empty.txt"_s << QByteArray("\r\n\r\n") << false << false << QString()
        << u"The bible file \"%1/b_empty.txt\" holds no verses."_s;
    QTest::newRow("a verse value refused")
        << u"bibledb"_s << u"b_bad.txt"_s << QByteArray("a\t1\t1\t1\tok\r\na\tGen\t1\t2\tbad\r\n")
        << true << true << QString()
        << u"%1/b_bad.txt, line 2: \"Gen\" is not a valid whole number for the column BOOK."_s;
    QTest::newRow("the log is a folder") << u"bibledb"_s << u"b_log.txt"_s << bibleDbLines(20)
                                         << true << true << u"log"_s << QString();
    // refused before anything is saved
    QTest::newRow("the template is gone") << u"bibledb"_s << u"b_tmpl.txt"_s << bibleDbLines(20)
                                          << true << true << u"template"_s << QString();
}

void RunEnds::throughTheProgram() {
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, earlier);
    QFETCH(bool, bookListThere);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    ImportWorld world;
    QVERIFY(world.isValid());
    const QString path = world.source + u'/' + file;
    const QString key = QFileInfo(file).completeBaseName().remove(u"_utf8"_s);
    const QString target = world.holyBibles + u'/' + key + u".mdb"_s;
    if (bookListThere)
        QVERIFY(world.addFixture(u"unbound/book_names.txt"_s));
    if (earlier) {
        const QByteArray good =
            format == u"unbound" ? ImportWorld::unboundBible(10, "Earlier") : bibleDbLines(10);
        QVERIFY(writeBytes(path, good));
        const ImportRun first = world.run(world.arguments(format, file));
        QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
        if (!bookListThere) // the first run wrote it
            QVERIFY(QFile::remove(world.source + u"/book_names.txt"_s));
    }
    QVERIFY(writeBytes(path, content));
    QStringList args = world.arguments(format, file);
    if (fault == u"log") {
        const QString log = u"BibleConversion "_s + file + u".log"_s;
        QFile::remove(world.source + u'/' + log); // the earlier run's
        QVERIFY(QDir(world.source).mkdir(log));
        reason = u"Cannot write the conversion log \"%1/"_s + log +
                 u"\": it is a folder. Remove it or move it away, then try again."_s;
    } else if (fault == u"template") {
        args[args.indexOf(u"--template"_s) + 1] = world.root + u"/gone.mdb"_s;
        reason = u"the template database \""_s + native(world.root + u"/gone.mdb"_s) +
                 u"\" (--template) does not exist; make one with --make-template FILE."_s;
    }
    const Snapshot before = bibles(world);
    const QByteArray earlierBytes = readBytes(target);

    const ImportRun run = world.run(args);
    QCOMPARE(run.exitCode, 1);
    QStringList saved{world.holyBibles + u"/UserBooknames.txt"_s};
    if (!bookListThere)
        saved << world.source + u"/book_names.txt"_s;
    QString expected = u"bible-import: "_s + reason.replace(u"%1/"_s, native(world.source + u'/'));
    if (fault != u"template")
        expected +=
            u'\n' + (earlier ? earlierKept(target) : noneWritten(target)) + savedBeforeRun(saved);
    if (fault == u"template") // refused before anything was written
        QCOMPARE(QFileInfo::exists(world.source + u"/book_names.txt"_s), bookListThere);
    QCOMPARE(run.err, expected);
    QCOMPARE(describeChange(before, bibles(world)), QString());
    QCOMPARE(readBytes(target), earlier ? earlierBytes : QByteArray("<unreadable>"));
}

// The ends only the steps themselves can bring about at a chosen point: Ctrl-C at a row and
// while the verse file is loaded, the source changed while the run read it, memory running
// out. Through the steps bible-import takes, with a progress and a probe of the test's own.
void RunEnds::throughTheSteps_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("Ctrl-C at a verse row") << u"stop at a row"_s;
    QTest::newRow("Ctrl-C while the verse file is loaded") << u"stop while loading"_s;
    QTest::newRow("the source changed during the run") << u"source changed"_s;
    QTest::newRow("no memory left") << u"no memory"_s;
}

void RunEnds::throughTheSteps() {
    QFETCH(QString, end);
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(world.addFixture(u"unbound/book_names.txt"_s));
    const bool unbound = end == u"stop while loading";
    const QString file = unbound ? u"long_utf8.txt"_s : u"b_long.txt"_s;
    const QString path = world.source + u'/' + file;
    const QString target = world.holyBibles + (unbound ? u"/long.mdb"_s : u"/b_long.mdb"_s);
    QVERIFY(writeBytes(path, unbound ? ImportWorld::unboundBible(10) : bibleDbLines(10)));

    ImportOptions options;
    options.format = unbound ? SourceFormat::Unbound : SourceFormat::BibleDatabase;
    options.sourceFolder = world.source;
    options.fileName = file;
    options.dataFolder = world.data;
    options.templatePath = world.templatePath;
    options.abbreviation = u"LNG"_s;
    {
        ActingProgress quiet;
        runImport(options, quiet); // the earlier bible
    }
    // Large enough that the loading asks the probe many times (every 64 KiB).
    QVERIFY(writeBytes(path, unbound ? ImportWorld::unboundBible(40000) : bibleDbLines(5000)));
    const Snapshot before = bibles(world);
    const QByteArray earlierBytes = readBytes(target);

    ActingProgress progress;
    QString reason;
    ErrorKind kind = ErrorKind::File;
    bool runStarted = true;
    if (end == u"stop at a row") {
        progress.atRow = [](int row) { return row < 100; };
        kind = ErrorKind::Cancelled;
    } else if (end == u"stop while loading") {
        kind = ErrorKind::Cancelled;
        runStarted = false; // the names are saved only once every check has passed
    } else if (end == u"source changed") {
        progress.atRow = [&](int row) {
            if (row == 100) {
                QFile grown(path);
                if (grown.open(QIODevice::Append))
                    grown.write("x\t2\t1\t1\tA verse added meanwhile.\r\n");
            }
            return true;
        };
        reason = u"The bible file \"%1\" has changed since it was chosen.\n"_s.arg(native(path));
    } else {
        progress.atRow = [](int row) -> bool {
            if (row == 100)
                throw std::bad_alloc();
            return true;
        };
        reason = u"there is not enough memory to convert \"%1\" in \"%2\".\n"_s.arg(
            file, native(world.source));
    }

    probeQuestions = 0;
    stopAtQuestion = end == u"stop while loading" ? 20 : 0;
    const CancelProbe previous = setCancelProbe(&stoppingProbe);
    try {
        runImport(options, progress);
        setCancelProbe(previous);
        QFAIL("the import succeeded");
    } catch (const Error& e) {
        setCancelProbe(previous);
        QCOMPARE(int(e.kind()), int(kind));
        const QString names = native(world.holyBibles + u"/UserBooknames.txt"_s);
        const QString stands =
            earlierKept(target) + (runStarted ? savedBeforeRun({names}) : QString());
        QCOMPARE(e.message(),
                 kind == ErrorKind::Cancelled ? u"stopped. "_s + stands : reason + stands);
    }
    if (end == u"stop while loading")
        QCOMPARE(probeQuestions, 20); // stopped at that piece, while loading the verse file
    QCOMPARE(describeChange(before, bibles(world)), QString());
    QCOMPARE(readBytes(target), earlierBytes);
}

// A refusal of the folder or the file, before the user's names are saved, is said alone.
void RunEnds::refusalBeforeTheNamesClaimsNothing() {
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(world.addFixture(u"unbound/book_names.txt"_s));
    QVERIFY(writeBytes(world.source + u"/b_one.txt"_s, bibleDbLines(3)));
    const ImportRun run = world.run(world.arguments(u"bibledb"_s, u"b_two.txt"_s));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             u"bible-import: the folder \"%1\" holds no bibledb bible file named "
             "\"b_two.txt\" (the bibledb files there: b_one.txt)."_s.arg(native(world.source)));
}

// Ctrl-C while the zip given as the source is unpacked: nothing of it is left.
void RunEnds::stoppedWhileAZipIsUnpacked() {
    ImportWorld world;
    QVERIFY(world.isValid());
    const QString zip = world.source + u"/long.zip"_s;
    // stored as it is: a repeated text packed would be refused as packed too small
    QVERIFY(korvtest::writeZip(zip, {{"b_long.txt", bibleDbLines(20000), false, true}}));
    ImportOptions options;
    options.format = SourceFormat::BibleDatabase;
    options.sourceFolder = zip;
    options.fileName = u"b_long.txt"_s;
    options.dataFolder = world.data;
    options.templatePath = world.templatePath;
    options.abbreviation = u"LNG"_s;
    const Snapshot before = snapshotOf(world.holyBibles);

    probeQuestions = 0;
    stopAtQuestion = 3;
    const CancelProbe previous = setCancelProbe(&stoppingProbe);
    try {
        ActingProgress progress;
        runImport(options, progress);
        setCancelProbe(previous);
        QFAIL("the import went on after Ctrl-C");
    } catch (const Error& e) {
        setCancelProbe(previous);
        QCOMPARE(e.kind(), ErrorKind::Cancelled);
        QCOMPARE(
            e.message(),
            u"stopped while \"%1\" was unpacked; nothing of it was unpacked."_s.arg(native(zip)));
    }
    QCOMPARE(probeQuestions, 3);
    QCOMPARE(QDir(world.source).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"long.zip"_s});
    QCOMPARE(describeChange(before, snapshotOf(world.holyBibles)), QString());
}

QTEST_GUILESS_MAIN(RunEnds)
#include "tst_run_ends.moc"
