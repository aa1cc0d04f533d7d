// Ctrl-C is looked at in every stage: while a bible file is read (every 64 KiB), while an XML
// bible is parsed (every 64 KiB of it) and while the rows are written. The signal is sent at
// those points (by the probe the readers ask, or by the progress of the rows), not after a
// while; each time the import ends as cancelled and HolyBibles stays as it was.
#include "ImportWorld.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "cli/ImportOptions.h"
#include "cli/ImportSteps.h"
#include "cli/TerminalProgress.h"
#include "sources/TextFile.h"
#include "sources/XmlBibleBinding.h"

#include <QTest>

#include <csignal>

using namespace korv;
using namespace korv::faults;
using namespace Qt::StringLiterals;

namespace {

// The readers' probe, wrapped: on its n-th question it sends SIGINT to this process first,
// then answers as Ctrl-C makes TerminalProgress answer.
int questions = 0;
int interruptAt = 0;
bool interruptingProbe() {
    if (++questions == interruptAt)
        std::raise(SIGINT);
    return TerminalProgress::interrupted();
}

// The progress of the rows, sending SIGINT when the 1,000th row has been written.
class InterruptingProgress : public TerminalProgress {
public:
    bool verseWritten(const WrittenVerse& verse) override {
        if (++rows == 1000)
            std::raise(SIGINT);
        return TerminalProgress::verseWritten(verse);
    }
    int rows = 0;
};

QByteArray bibleDbLines(int verses) {
    QByteArray text;
    for (int i = 1; i <= verses; ++i)
        text += "x\t1\t" + QByteArray::number(i / 100 + 1) + '\t' + QByteArray::number(i % 100) +
                "\tAnd the word went on, verse after verse, as far as the eye could see.\r\n";
    return text;
}

QByteArray xmlBible(int verses) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<XMLBIBLE><INFORMATION><title>Long</title>"
                      "<identifier>LNG</identifier></INFORMATION><BIBLEBOOK><CHAPTER>\n";
    for (int i = 1; i <= verses; ++i)
        text += "<VERS vnumber=\"" + QByteArray::number(i) +
                "\">And the word went on, verse after verse, as far as the eye could see.</VERS>\n";
    return text + "</CHAPTER></BIBLEBOOK></XMLBIBLE>\n";
}

} // namespace

class CancelPoints : public QObject {
    Q_OBJECT
private slots:
    void readingAFileStops_data();
    void readingAFileStops();
    void writingRowsStops();
    void checkingStops_data();
    void checkingStops();
};

void CancelPoints::readingAFileStops_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("question"); // the probe's question that comes with the signal
    QTest::newRow("bible database, first piece") << u"bibledb"_s << 1;
    QTest::newRow("bible database, 5th piece of 64 KiB") << u"bibledb"_s << 5;
    QTest::newRow("XML parse, 3rd piece of 64 KiB") << u"xml"_s << 3;
    QTest::newRow("XML parse, 20th piece") << u"xml"_s << 20;
}

void CancelPoints::readingAFileStops() {
    QFETCH(QString, format);
    QFETCH(int, question);
    ImportWorld world;
    QVERIFY(world.isValid());
    const QString file = format == u"xml" ? u"long.xml"_s : u"b_long.txt"_s;
    const QByteArray bytes = format == u"xml" ? xmlBible(30000) : bibleDbLines(30000);
    QVERIFY(bytes.size() > 25 * 64 * 1024);
    QVERIFY(writeBytes(world.source + u'/' + file, bytes));
    const Snapshot before = snapshotOf(world.holyBibles);

    TerminalProgress progress; // Ctrl-C handling as in bible-import
    questions = 0;
    interruptAt = question;
    const CancelProbe previous = setCancelProbe(&interruptingProbe);
    try {
        if (format == u"xml")
            LoadXmlBibleDocument(world.source + u'/' + file);
        else
            readFileBytes(world.source + u'/' + file);
        setCancelProbe(previous);
        QFAIL("the reading went on after Ctrl-C");
    } catch (const Error& e) {
        setCancelProbe(previous);
        QCOMPARE(e.kind(), ErrorKind::Cancelled);
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(u"The conversion was stopped while reading"_s),
                 qPrintable(e.message()));
    }
    QCOMPARE(questions, question); // it stopped at the piece the signal came with
    QCOMPARE(describeChange(before, snapshotOf(world.holyBibles)), QString());
}

void CancelPoints::writingRowsStops() {
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(writeBytes(world.source + u"/b_long.txt"_s, bibleDbLines(5000)));
    const Snapshot before = snapshotOf(world.holyBibles);
    ImportOptions options;
    options.format = SourceFormat::BibleDatabase;
    options.sourceFolder = world.source;
    options.fileName = u"b_long.txt"_s;
    options.dataFolder = world.data;
    options.templatePath = world.templatePath;
    options.abbreviation = u"LNG"_s;
    InterruptingProgress progress;
    try {
        runImport(options, progress);
        QFAIL("the run went on after Ctrl-C");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Cancelled);
    }
    QCOMPARE(progress.rows, 1000); // not one row more
    QVERIFY(!QFileInfo::exists(world.holyBibles + u"/b_long.mdb"_s));
    const Snapshot after = snapshotOf(world.holyBibles);
    // the book names are saved on page 2, before the run: only they may be new
    Snapshot withoutNames = after;
    withoutNames.remove(u"UserBooknames.txt"_s);
    Snapshot beforeWithoutNames = before;
    beforeWithoutNames.remove(u"UserBooknames.txt"_s);
    QCOMPARE(describeChange(beforeWithoutNames, withoutNames), QString());
}

void CancelPoints::checkingStops_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("question");
    QTest::newRow("bible database, 3rd piece") << u"bibledb"_s << 3;
    QTest::newRow("XML parse, 10th piece") << u"xml"_s << 10;
}

// --check reads the whole bible too: Ctrl-C stops it with the cancel result, and it says that
// nothing was written (the reading's own message speaks of a conversion).
void CancelPoints::checkingStops() {
    QFETCH(QString, format);
    QFETCH(int, question);
    ImportWorld world;
    QVERIFY(world.isValid());
    const bool xml = format == u"xml";
    const QString file = xml ? u"long.xml"_s : u"b_long.txt"_s;
    QVERIFY(writeBytes(world.source + u'/' + file, xml ? xmlBible(30000) : bibleDbLines(30000)));
    const Snapshot holyBibles = snapshotOf(world.holyBibles);
    const Snapshot source = snapshotOf(world.source);
    ImportOptions options;
    options.format = xml ? SourceFormat::Xml : SourceFormat::BibleDatabase;
    options.sourceFolder = world.source;
    options.fileName = file;
    options.dataFolder = world.data;
    options.templatePath = world.templatePath;
    options.abbreviation = u"LNG"_s;

    TerminalProgress interruptible; // as bible-import holds it around the check
    questions = 0;
    interruptAt = question;
    const CancelProbe previous = setCancelProbe(&interruptingProbe);
    try {
        checkImport(options);
        setCancelProbe(previous);
        QFAIL("the check went on after Ctrl-C");
    } catch (const Error& e) {
        setCancelProbe(previous);
        QCOMPARE(e.kind(), ErrorKind::Cancelled);
        QCOMPARE(e.message(), u"the check was stopped; nothing was written."_s);
    }
    QCOMPARE(questions, question);
    QCOMPARE(describeChange(holyBibles, snapshotOf(world.holyBibles)), QString());
    QCOMPARE(describeChange(source, snapshotOf(world.source)), QString());
}

QTEST_GUILESS_MAIN(CancelPoints)
#include "tst_cancel_points.moc"
