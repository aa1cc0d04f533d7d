// The conversion run through the core routine: every row of each format byte for byte, the
// log, the progress, and every way a run can fail, after which HolyBibles is as it was.

#include "TargetTestSupport.h"

#include "base/Errors.h"
#include "conversion/BibleTable.h"
#include "conversion/ConvertBible.h"
#include "conversion/TargetDatabase.h"
#include "sources/BookNames.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using korv::ConversionInput;
using korv::ConversionResult;
using korv::Error;
using korv::ErrorKind;
using korv::SourceFormat;
using namespace korv::test;

// These tests run korv::ConvertBible on small source bibles in temporary folders and read back the
// database, the log and what the progress sink was told. A World holds one run's folders and
// input; a test changes that input, loads the source again if it changed, and then starts the run.
// Failure tests first write an earlier bible under the same key and check that it is unchanged
// afterwards. The declaration here lets the data tables carry a SourceFormat as a column.
Q_DECLARE_METATYPE(korv::SourceFormat)

namespace {

// The two blanks after "with" belong to the expected text, here and in the XML notice: the rows
// are compared exactly, so tidying them would make the tests fail.
const QString unboundNotice = u"Automatically converted from the UBoundbible and formatted to be "
                              "used with  Korvanelle software."_s;
const QString xmlNotice = u"Automatically converted from the XMLbible and formatted to be used "
                          "with  Korvanelle software."_s;
// A run ends this text with \r\n in row 0/0/4. For a Bible database it is the whole row, because
// that format has no notice of its own.
const QString liability = u"The limits of liability for using this Bible is contained in the "
                          "EULA in the Korvanelle Software to be downloaded from the website. "
                          "(https://korvanelle.example)"_s;
const QString noSpacesNotice =
    u"This entry indicates there are normally no space between each character/word"_s;

// The sample bible of each format, and what a run of it stores.
struct FormatSample {
    QString fixture; // folder of tests/fixtures/conversion
    QString file;    // the sample bible in it
    QString title;   // the title information row 3 starts with
    QString notice;  // the format's notice before the liability notice, with its line end
    QString badFile; // the name a broken bible of the format is written under
};

const FormatSample& sampleOf(SourceFormat format) {
    // The entries are found by the position of the format in SourceFormat::all(), so they must
    // stand in the same order as that list. A format added there needs an entry at the same place
    // here.
    static const FormatSample samples[] = {
        {u"unbound"_s, u"sample_utf8.txt"_s, u"Sample: Bible \"One\""_s, unboundNotice + u"\r\n"_s,
         u"bad_utf8.txt"_s},
        {u"xml"_s, u"sample.xml"_s, u"Sample: XML Bible"_s, xmlNotice + u"\r\n"_s, u"bad.xml"_s},
        {u"bibledb"_s, u"b_sample.txt"_s, u"b_sample.txt"_s, QString(), u"b_bad.txt"_s},
    };
    return samples[SourceFormat::all().indexOf(format)];
}

// Chapter and verse are kept as the four-wide texts the sink receives, not as numbers, so a
// comparison also checks the padding. The defaulted operator lets whole lists be compared at once.
struct Shown {
    QString book, chapter, verse;
    bool operator==(const Shown&) const = default;
};

// Records what a run reports and can stop it at a chosen point. Returning false from either
// callback asks the run to stop; with both limits at -1 it never does.
class RecordingSink : public korv::ProgressSink {
public:
    bool rowWritten(const QString& bookName, const QString& chapter4,
                    const QString& verse4) override {
        // The verse is recorded before the limit is tested, so the verse that stops the run is in
        // the list too. With stopAtVerse 3, the first two calls return true and the third returns
        // false.
        shown << Shown{bookName, chapter4, verse4};
        return stopAtVerse < 0 || shown.size() < stopAtVerse;
    }
    // Counted before the comparison, so the first call is number 1 and a stopAtCall of 1 stops the
    // run at once.
    bool keepGoing() override { return ++calls != stopAtCall; }
    void fractionDone(double fraction) override {
        // The fraction may repeat but never fall or pass 1.0. A failed check returns from this
        // callback only, and the run goes on with the failure recorded.
        QVERIFY(fraction >= lastFraction && fraction <= 1.0);
        lastFraction = fraction;
    }
    QList<Shown> shown;
    int calls = 0;
    int stopAtCall = -1;
    qsizetype stopAtVerse = -1;
    double lastFraction = 0;
};

// One source bible in a temporary folder, with everything the pages would have given.
struct World {
    QTemporaryDir dir;
    QString source;
    QString data;
    ConversionInput input;

    // The sample bible of a format.
    explicit World(SourceFormat format)
        : World(format, sampleOf(format).fixture, sampleOf(format).file) {}

    World(SourceFormat format, const QString& fixture, const QString& file) {
        // The fixture is copied, so a test can overwrite or delete the source, and a run can write
        // its log beside it, without touching the fixtures folder.
        source = dir.path() + u"/source"_s;
        copyFixture(fixture, source);
        data = makeDataFolder(dir.path());
        input.format = format;
        input.sourceFolder = source;
        input.fileName = file;
        input.abbreviation = u"ENG"_s;
        input.language = u"ENG"_s;
        input.copyright = u"Public Domain"_s;
        // Three user names and three available books give three book-name rows, 0/10/1 to 0/10/3.
        // A test that needs other names replaces both lists.
        input.userBookNames = {u"Genesis"_s, u"Exodus"_s, u"Leviticus"_s};
        input.availableBooks = {u"01O\tGenesis"_s, u"02O\tExodus"_s, u"03O\tLeviticus"_s};
        input.dataFolder = data;
        input.templatePath = makeTemplate(dir.path());
        input.hostWebAddress = u"https://korvanelle.example"_s;
        // Takes the part before the first dot and drops "_utf8": "sample_utf8.txt" gives "sample"
        // and "b_sample.txt" gives "b_sample".
        input.bibleKey = file.section(u'.', 0, 0).remove(u"_utf8"_s);
        load();
    }

    // Reads the source into the input in the way its format needs. It uses the format and file
    // name as they stand at the call, so a test that changes either of them, or the file itself,
    // has to call it again before the run.
    void load() {
        const QString path = source + u'/' + input.fileName;
        if (input.format == SourceFormat::Unbound) {
            input.unboundFile =
                std::make_shared<korv::UnboundFileFacts>(korv::readUnboundFileFacts(path));
        } else if (input.format == SourceFormat::Xml) {
            input.xmlBible = BindXmlBible(LoadXmlBibleDocument(path));
        } else {
            // This format gets its file name as its title, extension included, which is why row
            // 0/0/3 is expected to start with "b_sample.txt".
            input.bibleDbTitle = input.fileName;
        }
    }

    QString holyBibles() const { return data + u"HolyBibles"_s; }
    // Worked out at each call, so it follows a bible key that a test changes after the World was
    // made.
    QString target() const { return korv::TargetDatabase::targetPath(data, input.bibleKey); }

    // The run writes through driver (see storeNamed), from a template that store takes.
    void useStore(const QString& driver) {
        input.database = storeNamed(driver);
        input.templatePath = templateFor(driver, dir.path());
    }

    // Writes an earlier bible of the same name, to prove a failed run leaves it alone.
    void earlierBible() {
        // Uses the store, template and key as they stand now. Call it after useStore and after
        // changing the key, or the earlier bible would lie at another path than the run's target,
        // and before making the template unusable.
        korv::TargetDatabase db(input.database);
        db.CreateTargetDatabase(data, input.templatePath, input.bibleKey);
        db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"earlier"_s, korv::RowTextMode::Direct);
        db.finish();
    }
};

void compareRows(const QList<Row>& rows, const QList<Row>& expected) {
    // Walks only the rows both lists have, so the first differing row is named with both its
    // forms. The sizes are compared last, because a bare count says less about what went wrong.
    for (qsizetype i = 0; i < std::min(rows.size(), expected.size()); ++i)
        QVERIFY2(rows[i] == expected[i], qPrintable(u"row %1: %2, expected %3"_s.arg(i).arg(
                                             describe(rows[i]), describe(expected[i]))));
    QCOMPARE(rows.size(), expected.size());
}

QList<Row> bookNameRows() {
    return {row(0, 10, 1, u"Genesis"_s), row(0, 10, 2, u"Exodus"_s), row(0, 10, 3, u"Leviticus"_s)};
}

// Expects ConvertBible to fail with an error of the given kind whose message holds every
// text in mentions, and HolyBibles to be as it was.
void expectFailure(World& world, ErrorKind kind, const QStringList& mentions,
                   korv::ProgressSink* sink = nullptr) {
    // Taken just before the run, so it includes the earlier bible if the test wrote one. The same
    // snapshot afterwards must be equal, which also rules out a file left behind in the folder.
    const auto before = snapshot(world.holyBibles());
    RecordingSink recording;
    try {
        // A caller that needs to stop the run, or to look at the recorded verses afterwards,
        // passes its own sink. Otherwise the local one is used, which never stops the run.
        korv::ConvertBible(world.input, sink ? *sink : recording);
        QFAIL("the run succeeded");
    } catch (const Error& e) {
        QCOMPARE(int(e.kind()), int(kind));
        for (const QString& mention : mentions)
            QVERIFY2(e.message().contains(mention),
                     qPrintable(u"\"%1\" not in: %2"_s.arg(mention, e.message())));
    }
    QCOMPARE(snapshot(world.holyBibles()), before);
}

// Runs SQL on a template before a run copies it (a row it holds, a trigger that refuses one).
void changeTemplate(const QString& path, const QString& sql) {
    // Each call opens a connection under a new name, as Qt replaces a connection when its name is
    // added again.
    static int counter = 0;
    const QString name = u"test-template-%1"_s.arg(++counter);
    {
        // The connection and the query live in this inner block so that both are gone before
        // removeDatabase is called. Qt warns that a connection is still in use if an object holds
        // it then.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

// A bible of many verses in one book (30 to a chapter), as the source file of a format, with
// the verse rows a run stores from it. An Unbound file repeats every 50th line, which is
// logged as a duplicate and stored once.
struct ManyVerses {
    QByteArray content;
    QList<Row> rows;
};

ManyVerses manyVerses(SourceFormat format, int verses) {
    ManyVerses many;
    if (format == SourceFormat::Unbound)
        many.content = "#name\tMany\n";
    if (format == SourceFormat::Xml)
        many.content =
            "<XMLBIBLE><INFORMATION><title>Many</title></INFORMATION><BIBLEBOOK bnumber=\"1\">";
    for (int i = 0; i < verses; ++i) {
        // Verses count from 1 to 30 in each chapter: i = 64 gives chapter 3, verse 5, and the last
        // of 2000 verses, i = 1999, gives chapter 67, verse 20.
        const int chapter = i / 30 + 1, verse = i % 30 + 1;
        // Some Bible database verses are left empty (i = 5, 102, 199 and so on) to show that an
        // empty text still gets its row. The other verses mix characters of one, two, three and
        // four UTF-8 bytes.
        const QString text = i % 97 == 5 && format == SourceFormat::BibleDatabase
                                 ? QString()
                                 : u"Verse %1 f\u00fcr alle \u2713 \U0001F600"_s.arg(i);
        const QByteArray c = QByteArray::number(chapter), v = QByteArray::number(verse);
        if (format == SourceFormat::Xml) {
            // A new chapter begins whenever the verse number is back at 1, closing the one before
            // it except at the very start. The chapters carry no cnumber, so the run has to number
            // them by their order, which gives the same numbers as above.
            if (verse == 1)
                many.content += i == 0 ? "<CHAPTER>" : "</CHAPTER><CHAPTER>";
            many.content += "<VERS vnumber=\"" + v + "\">" + text.toUtf8() + "</VERS>";
        } else if (format == SourceFormat::Unbound) {
            // The fourth column, the sub-verse, is empty. That makes the repeated line a
            // duplicate; with a sub-verse it would be joined to the verse as a further part.
            const QByteArray line = "01O\t" + c + '\t' + v + "\t\t" + QByteArray::number(i) + '\t' +
                                    text.toUtf8() + '\n';
            many.content += line;
            if (i % 50 == 0)
                many.content += line;
        } else {
            many.content += "x\t1\t" + c + '\t' + v + '\t' + text.toUtf8() + "\r\n";
        }
        // Unbound and XML verses are stored with \r\n added to the text, Bible database verses
        // just as they are.
        many.rows << row(1, chapter, verse,
                         format == SourceFormat::BibleDatabase ? text : text + u"\r\n"_s);
    }
    if (format == SourceFormat::Xml)
        many.content += "</CHAPTER></BIBLEBOOK></XMLBIBLE>";
    return many;
}

// A world whose source is such a bible.
void useManyVerses(World& world, SourceFormat format, const QByteArray& content) {
    // Written under the name for broken bibles, beside the sample that came with the World. The
    // key is set by hand because the World worked out its own from the sample's name.
    const QString file = sampleOf(format).badFile;
    QVERIFY(writeBytes(world.source + u'/' + file, content));
    world.input.format = format;
    world.input.fileName = file;
    world.input.bibleKey = u"many"_s;
    // Has to come last: it reads the file just written, by the format and name set above.
    world.load();
}

// Holds the writer of the rows before its first group until the test lets it go on.
QSemaphore* writerEntered = nullptr;
// Both pointers refer to semaphores that live in the test using the gate, so they are valid only
// while that test runs and holdingGate may be installed only then.
QSemaphore* writerMayGoOn = nullptr;
// Called on the writer's side. It first reports that the writer has arrived and then blocks, so
// the test knows that a group has been taken and not yet written.
void holdingGate() {
    writerEntered->release();
    writerMayGoOn->acquire();
}

} // namespace

// Qt Test runs the private slots, and a slot with a partner ending in _data once for each row of
// that table. Every test builds its own World, so none depends on the order or on what another
// left on disk.
class ConvertBibleTest : public QObject {
    Q_OBJECT

private slots:
    void unboundBible_data();
    void unboundBible();
    void controlCharactersStoredAsBlanks();
    void xmlControlCharactersStoredAsBlanks();
    void splitUnboundVerses_data();
    void splitUnboundVerses();
    void unboundFirstLineAndNoTitle_data();
    void unboundFirstLineAndNoTitle();
    void xmlBible();
    void keptVersesKeepTheirTexts_data();
    void keptVersesKeepTheirTexts();
    void xmlBookAndChapterNumbers_data();
    void xmlBookAndChapterNumbers();
    void bibleDatabaseBible();
    void informationRows_data();
    void informationRows();
    void cancelled_data();
    void cancelled();
    void sinkThrows_data();
    void sinkThrows();
    void badVerseValues_data();
    void badVerseValues();
    void sourceGoneSincePageTwo_data();
    void sourceGoneSincePageTwo();
    void logCannotBeWritten();
    void targetFaults_data();
    void targetFaults();
    void manyRows_data();
    void manyRows();
    void writerRefusesARow_data();
    void writerRefusesARow();
    void cancelWhileWriterQueueFull();
};

// The same expected rows are checked through each store, so the drivers must agree on content and
// order. The ODBC row is skipped where its drivers are not installed.
void ConvertBibleTest::unboundBible_data() {
    QTest::addColumn<QString>("driver");
    QTest::newRow("Jet") << u"JET"_s;
    QTest::newRow("SQLite") << u"QSQLITE"_s;
    QTest::newRow("ODBC") << u"QODBC"_s;
}

void ConvertBibleTest::unboundBible() {
    QFETCH(QString, driver);
    World world(SourceFormat::Unbound, u"unbound"_s, u"sample_utf8.txt"_s);
    if (driver == u"QODBC"_s && !odbcSqliteAvailable())
        QSKIP("needs the Qt ODBC driver and the SQLite3 ODBC driver (unixODBC, libsqliteodbc)");
    world.useStore(driver);
    // Here the earlier bible must vanish: a run that succeeds replaces the whole database, so its
    // single row "earlier" may not appear among the expected rows.
    world.earlierBible();
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);

    QList<Row> expected{
        row(0, 0, 0, u"sample"_s),
        row(0, 0, 1, u"ENG"_s),
        row(0, 0, 2, u"ENG"_s),
        row(0, 0, 3, u"Sample: Bible \"One\" - Public Domain"_s),
        row(0, 0, 4, unboundNotice + u"\r\n"_s + liability + u"\r\n"_s),
    };
    expected << bookNameRows();
    // Verses are stored in the order of the file, so Genesis 1:3 comes after Matthew. An empty
    // verse is stored as its line end alone. The Exodus verse is stored as the number 10, although
    // the progress shows it as written in the source, " 010".
    expected << row(1, 1, 1, u"In the beginning.\r\n"_s)
             << row(1, 1, 2, u"Trailing blanks stay.  \r\n"_s)
             << row(2, 3, 10, u"Exodus with \u00fcml\u00e4uts.\r\n"_s)
             << row(40, 1, 1, u"Matthew is beyond the book list.\r\n"_s) << row(1, 1, 3, u"\r\n"_s);
    compareRows(readRows(world.target()), expected);

    QCOMPARE(result.targetPath, world.target());
    // Five information rows, three book names and five verses make 13. The two duplicates are
    // logged but count neither as rows nor as verses.
    QCOMPARE(result.rowsWritten, 13);
    QCOMPARE(result.versesWritten, 5);
    QCOMPARE(result.duplicatesLogged, 2);
    QVERIFY(result.duplicatesFound());
    // The clean form of the title, with colon and quotes replaced, serves for the result, the
    // log's name and its first line. Row 0/0/3 above keeps the title as the source gives it.
    QCOMPARE(result.bibleTitle, u"Sample_ Bible _One_"_s);
    QCOMPARE(result.logPath, world.source + u"/BibleConversion Sample_ Bible _One_.log"_s);
    QCOMPARE(readBytes(result.logPath), QByteArray("Error log Sample_ Bible _One_\r\n"
                                                   "\r\n"
                                                   "Duplicate verse found: Genesis    1:   2\r\n"
                                                   "Duplicate verse found: 40    1:   1\r\n"));
    // The book beyond the user's list shows as its number.
    QCOMPARE(sink.shown, (QList<Shown>{{u"Genesis"_s, u"   1"_s, u"   1"_s},
                                       {u"Genesis"_s, u"   1"_s, u"   2"_s},
                                       {u"Exodus"_s, u"   3"_s, u" 010"_s},
                                       {u"40"_s, u"   1"_s, u"   1"_s},
                                       {u"Genesis"_s, u"   1"_s, u"   3"_s}}));
    QCOMPARE(sink.lastFraction, 1.0);
    // Hidden files are listed as well, so a temporary file left beside the finished bible would
    // show up here.
    QCOMPARE(QDir(world.holyBibles()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"sample.mdb"_s});
}

void ConvertBibleTest::controlCharactersStoredAsBlanks() {
    // A NUL would end the verse for readers that stop there; each run of control characters
    // is one blank, counted, and each verse named in the log with its codes.
    World world(SourceFormat::Unbound, u"unbound"_s, u"sample_utf8.txt"_s);
    // The array holds a NUL inside the text, so the length is taken from sizeof, less the closing
    // NUL. Built from the pointer alone, the QByteArray would end at "In the".
    static const char bytes[] = "#name\tControls\n01O\t1\t1\tIn the\x00 beginning\n"
                                "01O\t1\t2\ta\x01\x02\x7F b\n01O\t1\t3\tclean\n";
    QVERIFY(writeBytes(world.source + u"/controls_utf8.txt"_s,
                       QByteArray(bytes, qsizetype(sizeof bytes) - 1)));
    world.input.fileName = u"controls_utf8.txt"_s;
    world.input.bibleKey = u"controls"_s;
    world.load();
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);
    // Characters are counted, not runs: one NUL in the first verse and three characters in the
    // second make 4. Those three become a single blank, which with the blank already there gives
    // "a  b".
    QCOMPARE(result.controlCharactersBlanked, 4);
    QCOMPARE(readRows(world.target(), u"WHERE BOOK > 0"_s),
             (QList<Row>{row(1, 1, 1, u"In the  beginning\r\n"_s), row(1, 1, 2, u"a  b\r\n"_s),
                         row(1, 1, 3, u"clean\r\n"_s)}));
    const QString log = QString::fromUtf8(readBytes(result.logPath));
    QVERIFY2(log.contains(u"Control character U+0000 in Genesis 1:1 (line 2) stored as a blank"_s),
             qPrintable(log));
    QVERIFY2(log.contains(u"Control characters U+0001, U+0002, U+007F in Genesis 1:2 (line 3) "
                          "stored as a blank"_s),
             qPrintable(log));
}

// An XML verse says whether it holds control characters (DEL is the one XML 1.0 lets a file
// hold): those that do are blanked and logged as in the text formats, the others stored as
// they are.
void ConvertBibleTest::xmlControlCharactersStoredAsBlanks() {
    // The four DEL characters are two in verse 1 and one each in verses 2 and 3. The one in verse
    // 2 is written as a character reference and must be found just the same.
    World world(SourceFormat::Xml);
    QVERIFY(writeBytes(world.source + u"/sample.xml"_s,
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE><BIBLEBOOK "
                       "bnumber=\"1\"><CHAPTER cnumber=\"1\"><VERS vnumber=\"1\">In the "
                       "\x7F\x7F beginning</VERS><VERS vnumber=\"2\">a&#x7F;b</VERS><VERS "
                       "vnumber=\"3\">clean \xC3\xA9\x7F</VERS><VERS vnumber=\"4\">clean"
                       "</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>\n"));
    world.load();
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);
    QCOMPARE(result.controlCharactersBlanked, 4);
    // Verse 1 has a blank on each side of its two DELs. The run becomes one blank between them,
    // which makes three in the stored text.
    QCOMPARE(readRows(world.target(), u"WHERE BOOK > 0"_s),
             (QList<Row>{row(1, 1, 1, u"In the   beginning\r\n"_s), row(1, 1, 2, u"a b\r\n"_s),
                         row(1, 1, 3, u"clean \u00E9 \r\n"_s), row(1, 1, 4, u"clean\r\n"_s)}));
    const QString log = QString::fromUtf8(readBytes(result.logPath));
    // Two equal characters give the plural "characters", but their code is listed once. Verse 3
    // has a single one and gets the singular. Unlike the Unbound message, this one names no line.
    QVERIFY2(log.contains(u"Control characters U+007F in Genesis 1:1 stored as a blank"_s),
             qPrintable(log));
    QVERIFY2(log.contains(u"Control character U+007F in Genesis 1:3 stored as a blank"_s),
             qPrintable(log));
}

void ConvertBibleTest::unboundFirstLineAndNoTitle_data() {
    QTest::addColumn<QString>("previousTitle");
    QTest::addColumn<QString>("logName");
    QTest::addColumn<QString>("logTitle");
    // Without a title of its own, a bible takes the log name from the title of the previous run.
    // On a first run that is empty too, which leaves "BibleConversion .log".
    QTest::newRow("first run") << QString() << u"BibleConversion .log"_s << QString();
    QTest::newRow("after a run") << u"Geneva: Bible"_s << u"BibleConversion Geneva_ Bible.log"_s
                                 << u"Geneva_ Bible"_s;
}

void ConvertBibleTest::unboundFirstLineAndNoTitle() {
    QFETCH(QString, previousTitle);
    QFETCH(QString, logName);
    QFETCH(QString, logTitle);
    World world(SourceFormat::Unbound, u"firstline"_s, u"plain_utf8.txt"_s);
    world.input.previousBibleTitle = previousTitle;
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);
    const QList<Row> rows = readRows(world.target());
    // Checked first because the next line reads the fourth row, which must exist.
    QVERIFY(rows.size() > 3);
    QCOMPARE(rows[3], row(0, 0, 3, QString())); // no title: the row stays empty
    compareRows(readRows(world.target(), u"WHERE BOOK > 0"_s),
                {row(1, 1, 1, u"The first line is a verse.\r\n"_s),
                 row(1, 1, 2, u"The second line.\r\n"_s)});
    QCOMPARE(result.bibleTitle, logTitle);
    QCOMPARE(result.logPath, world.source + u'/' + logName);
    QCOMPARE(readBytes(result.logPath), "Error log " + logTitle.toUtf8() + "\r\n\r\n");
    QVERIFY(!result.duplicatesFound());
}

// The rule behind these rows: a line with a sub-verse is joined to the verse stored last if book,
// chapter and verse are the same. Any other line that repeats a stored verse is a duplicate.
void ConvertBibleTest::splitUnboundVerses_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("verses"); // "BOOK/CHAPTER/VERSE=text" of the verse rows
    QTest::addColumn<int>("joined");
    QTest::addColumn<int>("duplicates");
    QTest::newRow("two parts")
        << QByteArray("01O\t4\t20\ta\t1000\tAnd\n01O\t4\t20\tb\t1001\tAdah bare Jabal.\n")
        << QStringList{u"1/4/20=And Adah bare Jabal.\r\n"_s} << 1 << 0;
    // One blank is put between the parts and their own blanks are kept. "A " and "b" thus have two
    // blanks between them, and so have "b" and " c".
    QTest::newRow("three parts, blanks as they stand")
        << QByteArray("01O\t1\t1\ta\t1\tA \n01O\t1\t1\tb\t2\tb\n01O\t1\t1\tc\t3\t c\n")
        << QStringList{u"1/1/1=A  b  c\r\n"_s} << 2 << 0;
    // Verses are matched by value, not by spelling, so chapter "01" and verse "1" continue chapter
    // "1" and verse "01".
    QTest::newRow("numbers written differently are the same verse")
        << QByteArray("01O\t1\t01\ta\t1\tOne\n01O\t01\t1\tb\t2\ttwo\n")
        << QStringList{u"1/1/1=One two\r\n"_s} << 1 << 0;
    QTest::newRow("a part of another verse is a verse of its own")
        << QByteArray("01O\t1\t1\ta\t1\tOne\n01O\t1\t2\tb\t2\tTwo\n")
        << QStringList{u"1/1/1=One\r\n"_s, u"1/1/2=Two\r\n"_s} << 0 << 0;
    QTest::newRow("a repeat without sub-verse stays a duplicate")
        << QByteArray("01O\t1\t1\t\t1\tOne\n01O\t1\t1\t\t2\tOne again\n")
        << QStringList{u"1/1/1=One\r\n"_s} << 0 << 1;
    // With five fields the text is the fifth, and the "a" or "b" before it does not count as a
    // sub-verse. The second line is therefore logged, not joined.
    QTest::newRow("five fields have no sub-verse")
        << QByteArray("01O\t1\t1\ta\tOne\n01O\t1\t1\tb\tOne again\n")
        << QStringList{u"1/1/1=One\r\n"_s} << 0 << 1;
    // The duplicate in between stores nothing, so verse 1 is still the one stored last when part
    // "b" arrives.
    QTest::newRow("a part after a duplicate joins the verse stored last")
        << QByteArray("01O\t1\t1\t\t1\tOne\n01O\t1\t1\t\t2\tOne again\n01O\t1\t1\tb\t3\tmore\n"
                      "01O\t1\t2\t\t4\tTwo\n")
        << QStringList{u"1/1/1=One more\r\n"_s, u"1/1/2=Two\r\n"_s} << 1 << 1;
    // Verse 2 has been stored since, so the late part can no longer be added to verse 1 and is
    // logged instead.
    QTest::newRow("a part of a verse stored earlier is a duplicate")
        << QByteArray("01O\t1\t1\t\t1\tOne\n01O\t1\t2\t\t2\tTwo\n01O\t1\t1\tb\t3\tlate\n")
        << QStringList{u"1/1/1=One\r\n"_s, u"1/1/2=Two\r\n"_s} << 0 << 1;
}

void ConvertBibleTest::splitUnboundVerses() {
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, verses);
    QFETCH(int, joined);
    QFETCH(int, duplicates);
    World world(SourceFormat::Unbound);
    // Replaces the sample under its own name, so only load is needed and the file name and key
    // stay valid.
    QVERIFY(writeBytes(world.source + u"/sample_utf8.txt"_s, "#name\tSplit\n" + lines));
    world.load();
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);
    QStringList stored;
    // The text goes in with the last arg call. A percent sign in a verse therefore cannot be taken
    // for a place that a later call fills.
    for (const Row& r : readRows(world.target(), u"WHERE BOOK > 0"_s))
        stored << u"%1/%2/%3=%4"_s.arg(r.book.toInt())
                      .arg(r.chapter.toInt())
                      .arg(r.verse.toInt())
                      .arg(r.text);
    QCOMPARE(stored, verses);
    QCOMPARE(result.splitVersePartsJoined, joined);
    QCOMPARE(result.duplicatesLogged, duplicates);
    QCOMPARE(result.versesWritten, verses.size());
    // A verse made of several parts is shown once, so the count matches the stored verses and not
    // the lines of the source.
    QCOMPARE(sink.shown.size(), verses.size());
    const QByteArray log = readBytes(result.logPath);
    QCOMPARE(log.count("Duplicate verse found: "), duplicates);
    // The head accounts for two line ends and each duplicate for one. Any other line in the log,
    // such as one about a joined part, would make the count too high.
    QCOMPARE(log.count("\r\n"), 2 + duplicates);
}

namespace {

// Books, chapters and verses of a small XML bible: <b n name>{<c n>verses</c>}</b>, written
// as BIBLEBOOK, CHAPTER and VERS elements (an empty n leaves the attribute out).
QByteArray xmlDocument(const QList<std::pair<QByteArray, QList<QByteArray>>>& books) {
    QByteArray xml = "<XMLBIBLE><INFORMATION><title>Numbers</title></INFORMATION>";
    for (const auto& [book, chapters] : books) {
        xml += "<BIBLEBOOK " + book + ">";
        for (const QByteArray& chapter : chapters)
            xml += chapter;
        xml += "</BIBLEBOOK>";
    }
    return xml + "</XMLBIBLE>";
}

// A verse is given as "number:text" and split at its first colon, so the text itself may hold
// colons. A null cnumber leaves the attribute out, while "0" or "x" is written as it is.
QByteArray xmlChapter(const QByteArray& cnumber, const QList<QByteArray>& verses) {
    QByteArray xml = cnumber.isNull() ? "<CHAPTER>" : "<CHAPTER cnumber=\"" + cnumber + "\">";
    for (const QByteArray& verse : verses) {
        const qsizetype colon = verse.indexOf(':');
        xml += "<VERS vnumber=\"" + verse.left(colon) + "\">" + verse.mid(colon + 1) + "</VERS>";
    }
    return xml + "</CHAPTER>";
}

} // namespace

void ConvertBibleTest::xmlBookAndChapterNumbers_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("verses"); // "BOOK/CHAPTER/VERSE=text" in the order stored
    QTest::addColumn<QStringList>("left");   // page 2's left list
    QTest::addColumn<QStringList>("log");    // the log's lines after its head
    // Builds the left list: count entries, all empty except the named ones. Book numbers start at
    // 1, so the name of book 40 goes to index 39.
    const auto rowsUpTo = [](int count, QList<std::pair<int, QString>> named) {
        QStringList names(count, QString());
        for (const auto& [number, name] : named)
            names[number - 1] = name;
        return names;
    };
    // The number " +66 " counts as 66 despite its blanks and sign. The left list reaches up to the
    // highest book, with empty entries for the books the file lacks.
    QTest::newRow("New Testament only")
        << xmlDocument({{"bnumber=\"40\" bname=\"Mt\"", {xmlChapter("1", {"1:a"})}},
                        {"bnumber=\" +66 \" bname=\"Offb\"", {xmlChapter("22", {"21:z"})}}})
        << QStringList{u"40/1/1=a"_s, u"66/22/21=z"_s}
        << rowsUpTo(66, {{40, u"Mt"_s}, {66, u"Offb"_s}}) << QStringList();
    // Chapters keep the numbers and the order of the file, so 37 stands before 3. Nothing is
    // sorted or renumbered.
    QTest::newRow("chapters with gaps")
        << xmlDocument(
               {{"bnumber=\"1\" bname=\"Gen\"",
                 {xmlChapter("1", {"1:a"}), xmlChapter("37", {"2:b"}), xmlChapter("3", {"1:c"})}}})
        << QStringList{u"1/1/1=a"_s, u"1/37/2=b"_s, u"1/3/1=c"_s} << QStringList{u"Gen"_s}
        << QStringList();
    // The first chapter has no number and becomes 1. The one marked "x" has no usable number and
    // becomes 6, one more than the 5 before it.
    QTest::newRow("cnumber 0 stays 0, a chapter without a number follows the one before it")
        << xmlDocument({{"bnumber=\"2\"",
                         {xmlChapter(QByteArray(), {"1:a"}), xmlChapter("0", {"1:b"}),
                          xmlChapter("5", {"1:c"}), xmlChapter("x", {"1:d"})}}})
        << QStringList{u"2/1/1=a"_s, u"2/0/1=b"_s, u"2/5/1=c"_s, u"2/6/1=d"_s}
        << QStringList(2, QString()) << QStringList();
    // The note on the chapter uses the name from the file, "Gen", while the duplicate line uses
    // the user's name, "Genesis". Only verse 2 is in both chapters, so verse 3 of the second one
    // is stored.
    QTest::newRow("a chapter given twice in one book is noted")
        << xmlDocument({{"bnumber=\"1\" bname=\"Gen\"",
                         {xmlChapter("3", {"1:a", "2:b"}), xmlChapter("3", {"2:c", "3:d"})}}})
        << QStringList{u"1/3/1=a"_s, u"1/3/2=b"_s, u"1/3/3=d"_s} << QStringList{u"Gen"_s}
        << QStringList{u"\"Gen\": chapter 3 is given twice (lines 1 and 1); a verse given in "
                       "both is stored once (line 1)"_s,
                       u"Duplicate verse found: Genesis    3:   2"_s};
    // These numbers are translated, not kept: 67 is stored as 68, 69 as 67, 75 as 69 and 89 as 84.
    // Rows follow the order of the file, so book 68 comes before 67.
    QTest::newRow("deuterocanonical books")
        << xmlDocument({{"bnumber=\"17\" bname=\"Est\"", {xmlChapter("1", {"1:e"})}},
                        {"bnumber=\"67\" bname=\"Jdt\"", {xmlChapter("1", {"1:j"})}},
                        {"bnumber=\"69\" bname=\"Tob\"", {xmlChapter("1", {"1:t"})}},
                        {"bnumber=\"75\" bname=\"StEst\"", {xmlChapter("1", {"1:s"})}},
                        {"bnumber=\"89\" bname=\"Ps151\"", {xmlChapter("1", {"1:p"})}}})
        << QStringList{u"17/1/1=e"_s, u"68/1/1=j"_s, u"67/1/1=t"_s, u"69/1/1=s"_s, u"84/1/1=p"_s}
        << rowsUpTo(
               84,
               {{17, u"Est"_s}, {67, u"Tob"_s}, {68, u"Jdt"_s}, {69, u"StEst"_s}, {84, u"Ps151"_s}})
        << QStringList();
    // A source number without a counterpart gets the next free number from 87 on. The second book
    // with bnumber 84 shares 87 with the first, so the move is noted once, and the left list keeps
    // the first name.
    QTest::newRow("numbers without a counterpart follow the standard list")
        << xmlDocument({{"bnumber=\"84\" bname=\"Laod\"", {xmlChapter("1", {"1:l"})}},
                        {"bnumber=\"0\"", {xmlChapter("1", {"1:z"})}},
                        {"bnumber=\"84\" bname=\"Laod again\"", {xmlChapter("1", {"2:m"})}}})
        << QStringList{u"87/1/1=l"_s, u"88/1/1=z"_s, u"87/1/2=m"_s}
        << rowsUpTo(88, {{87, u"Laod"_s}})
        << QStringList{u"Book not on the standard list: the book \"Laod\" with bnumber 84 is "
                       "stored as book 87"_s,
                       u"Book not on the standard list: the book with bnumber 0 is stored as "
                       "book 88"_s};
    // Both elements go into book 2. The left list keeps the first name, "Exod", and verse 2 of the
    // second element is a duplicate because the first already stored one.
    QTest::newRow("a book given twice under two of its names, with a verse repeated")
        << xmlDocument(
               {{"bnumber=\"2\" bname=\"Exod\"", {xmlChapter("1", {"1:a", "2:b"})}},
                {"bnumber=\"2\" bname=\"Exodus\"", {xmlChapter("1", {"2:b again", "3:c"})}}})
        << QStringList{u"2/1/1=a"_s, u"2/1/2=b"_s, u"2/1/3=c"_s}
        << QStringList{QString(), u"Exod"_s}
        << QStringList{u"Duplicate verse found: Exodus    1:   2"_s};
    // "three" is treated like a missing number. "Laodiceans" stands fourth in the file but is
    // stored as 87, not as 4.
    QTest::newRow("a missing bnumber: the book its name names, never its position")
        << xmlDocument({{"bnumber=\"1\" bname=\"Gen\"", {xmlChapter("1", {"1:a"})}},
                        {"bname=\"Exodus\"", {xmlChapter("1", {"1:b"})}},
                        {"bnumber=\"three\" bname=\"Lev\"", {xmlChapter("1", {"1:c"})}},
                        {"bname=\"Laodiceans\"", {xmlChapter("1", {"1:d"})}}})
        << QStringList{u"1/1/1=a"_s, u"2/1/1=b"_s, u"3/1/1=c"_s, u"87/1/1=d"_s}
        << rowsUpTo(87, {{1, u"Gen"_s}, {2, u"Exodus"_s}, {3, u"Lev"_s}, {87, u"Laodiceans"_s}})
        << QStringList{u"\"Exodus\" has no usable book number (the bnumber is missing): stored "
                       "as book 2, the book its name names (line 1)"_s,
                       u"\"Lev\" has no usable book number (the bnumber \"three\" is not a whole "
                       "number): stored as book 3, the book its name names (line 1)"_s,
                       u"\"Laodiceans\" has no usable book number (the bnumber is missing), and "
                       "its name names no book the file lacks: stored as book 87, after the "
                       "standard list (line 1)"_s};
    // "2 Sa" names book 10 and keeps it, so "1 Sa" moves to 9. For the other pair, 87 stands for
    // Susanna, stored as 75, and "Bel and the Dragon" moves to 76 by its name.
    QTest::newRow("a number two books claim: the one its name names keeps it")
        << xmlDocument(
               {{"bnumber=\"10\" bname=\"1 Sa\"", {xmlChapter("1", {"1:a"})}},
                {"bnumber=\"10\" bname=\"2 Sa\"", {xmlChapter("1", {"1:b"})}},
                {"bnumber=\"87\" bname=\"Susanna\"", {xmlChapter("1", {"1:s"})}},
                {"bnumber=\"87\" bname=\"Bel and the Dragon\"", {xmlChapter("1", {"1:d"})}}})
        << QStringList{u"9/1/1=a"_s, u"10/1/1=b"_s, u"75/1/1=s"_s, u"76/1/1=d"_s}
        << rowsUpTo(
               76,
               {{9, u"1 Sa"_s}, {10, u"2 Sa"_s}, {75, u"Susanna"_s}, {76, u"Bel and the Dragon"_s}})
        << QStringList{u"\"Bel and the Dragon\" has book number 87, which stands for Susanna in "
                       "XML bibles, but its name names Bel and the Dragon: stored as book 76 "
                       "(line 1)"_s,
                       u"book number 10 is given to \"2 Sa\" and to \"1 Sa\": \"1 Sa\" stored "
                       "as book 9 (line 1)"_s};
    QTest::newRow("an empty bname")
        << xmlDocument({{"bnumber=\"1\" bname=\"\"", {xmlChapter("1", {"1:a"})}},
                        {"bnumber=\"2\" bname=\"Ex\"", {xmlChapter("1", {"1:b"})}}})
        << QStringList{u"1/1/1=a"_s, u"2/1/1=b"_s} << QStringList{QString(), u"Ex"_s}
        << QStringList();
}

void ConvertBibleTest::xmlBookAndChapterNumbers() {
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, verses);
    QFETCH(QStringList, left);
    QFETCH(QStringList, log);
    World world(SourceFormat::Xml);
    QVERIFY(writeBytes(world.source + u"/sample.xml"_s, xml));
    world.load();
    // Checked before the run, since the same list is then passed in as the available books, as
    // page 2 would do.
    QCOMPARE(BookNamesByNumber(*world.input.xmlBible), left);
    QStringList names;
    // The entries start with a three-character code and a tab, as in "01O\tGenesis", so the name
    // begins at index 4.
    for (const QString& entry : korv::standardBookEntries())
        names << entry.mid(4);
    // Set by hand because the case with a repeated verse expects exactly this name in its
    // duplicate line.
    names[1] = u"Exodus"_s;
    world.input.userBookNames = names;
    world.input.availableBooks = left;
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);

    QStringList stored;
    for (const Row& r : readRows(world.target(), u"WHERE BOOK > 0"_s))
        stored << u"%1/%2/%3=%4"_s.arg(r.book.toInt())
                      .arg(r.chapter.toInt())
                      .arg(r.verse.toInt())
                      .arg(r.text.chopped(2));
    // The texts were compared without their last two characters, the \r\n that every XML verse
    // gets.
    QCOMPARE(stored, verses);
    // A book-name row is written only where both a user name and an available book exist, so the
    // shorter list sets the count.
    QCOMPARE(readRows(world.target(), u"WHERE BOOK = 0 AND CHAPTER = 10"_s).size(),
             std::min(left.size(), names.size()));
    // Splitting at the line ends gives the title line and an empty line first, which mid(2) drops.
    // The last line also ends with \r\n, so an empty entry remains at the end and is added to the
    // expected list.
    const QStringList logLines =
        QString::fromUtf8(readBytes(result.logPath)).split(u"\r\n"_s).mid(2);
    QCOMPARE(logLines, log + QStringList{QString()});
    // The notes about books and chapters share the log but are not counted as duplicates, so the
    // filter picks out the duplicate lines only.
    QCOMPARE(result.duplicatesLogged, log.filter(u"Duplicate"_s).size());
    // The progress names each verse's book by its number.
    QCOMPARE(sink.shown.size(), verses.size());
    // A book within the user's list is shown by its name, one beyond it, such as 87 or 88, by its
    // number.
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const int book = verses[i].section(u'/', 0, 0).toInt();
        QCOMPARE(sink.shown[i].book,
                 book <= names.size() ? names[book - 1] : QString::number(book));
    }
}

void ConvertBibleTest::xmlBible() {
    // A New Testament: its books are stored under their own numbers 40 and 41, its chapters
    // under their cnumbers, and the verse given twice is stored once and logged.
    World world(SourceFormat::Xml, u"xml"_s, u"sample.xml"_s);
    QStringList names;
    for (const QString& entry : korv::standardBookEntries())
        names << entry.mid(4);
    // Index 39 is book 40. The user's names are set for the books that have verses, so the
    // progress and the duplicate line can be told apart from the standard names.
    names[39] = u"Matth\u00e4us"_s;
    names[40] = u"Markus"_s;
    world.input.userBookNames = names;
    world.input.availableBooks = BookNamesByNumber(*world.input.xmlBible);
    QCOMPARE(world.input.availableBooks.size(), 41);
    world.input.copyright = u"Free to copy"_s;
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);
    QList<Row> expected{row(0, 0, 0, u"sample"_s), row(0, 0, 1, u"ENG"_s), row(0, 0, 2, u"ENG"_s),
                        row(0, 0, 3, u"Sample: XML Bible - Free to copy"_s),
                        row(0, 0, 4, xmlNotice + u"\r\n"_s + liability + u"\r\n"_s)};
    // The available list has 41 entries, so 41 names are stored although only books 40 and 41 have
    // verses. The rest of the user's names get no row.
    for (int n = 1; n <= 41; ++n)
        expected << row(0, 10, n, names[n - 1]);
    expected << row(40, 2, 1, u"Matthew one.\r\n"_s) << row(40, 2, 2, u"Two\r\n"_s)
             << row(40, 3, 5, u"Five\r\n"_s) << row(41, 1, 1, u"Mark one.\r\n"_s);
    compareRows(readRows(world.target()), expected);
    QCOMPARE(result.duplicatesLogged, 1);
    QCOMPARE(result.bibleTitle, u"Sample_ XML Bible"_s);
    QCOMPARE(readBytes(world.source + u"/BibleConversion Sample_ XML Bible.log"_s),
             QByteArray("Error log Sample_ XML Bible\r\n\r\n"
                        "Duplicate verse found: Matth\xC3\xA4us    2:   2\r\n"));
    // Four verses are stored, so four are shown; the repeated verse 2 of chapter 2 never reaches
    // the sink.
    QCOMPARE(sink.shown.size(), 4);
    QCOMPARE(sink.shown.first(), (Shown{u"Matth\u00e4us"_s, u"   2"_s, u"   1"_s}));
    QCOMPARE(sink.shown.last(), (Shown{u"Markus"_s, u"   1"_s, u"   1"_s}));
}

// Keeps a copy of every verse written, as a window that shows the latest one later does.
class KeepingSink : public korv::ProgressSink {
public:
    // Overrides the callback that receives the verse as an object, not the one with three texts.
    // The copy in the list outlives the call, and that is what the test using this class relies
    // on.
    bool verseWritten(const korv::WrittenVerse& verse) override {
        kept << verse;
        return true;
    }
    QList<korv::WrittenVerse> kept;
};

void ConvertBibleTest::keptVersesKeepTheirTexts_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("held");
    QTest::newRow("held, Jet") << u"JET"_s << true;
    QTest::newRow("held, SQLite") << u"QSQLITE"_s << true;
    QTest::newRow("read again, SQLite") << u"QSQLITE"_s << false;
}

// The XML verses reach the store as UTF-8, which is the source's only until it reads on: a
// copy of a written verse that a sink keeps still gives its own text once the run has ended,
// whether the verses were held or read again from the file.
void ConvertBibleTest::keptVersesKeepTheirTexts() {
    QFETCH(QString, driver);
    QFETCH(bool, held);
    World world(SourceFormat::Xml, u"xml"_s, u"sample.xml"_s);
    world.useStore(driver);
    // Loading with a limit of 0 gives a document that does not hold its verses, so the run has to
    // read them from the file. The check after it makes sure that each row really tests the case
    // it names.
    if (!held)
        world.input.xmlBible =
            BindXmlBible(LoadXmlBibleDocument(world.source + u"/sample.xml"_s, 0));
    QCOMPARE(world.input.xmlBible->versesHeld(), held);
    KeepingSink sink;
    korv::ConvertBible(world.input, sink);
    QStringList texts, verses;
    // Read only after the run has ended, when the source has long moved on. A copy that still
    // pointed into the reader's buffer would give wrong text here.
    for (const korv::WrittenVerse& verse : std::as_const(sink.kept)) {
        texts << verse.text();
        verses << verse.bookName() + verse.chapter4() + verse.verse4();
    }
    QCOMPARE(texts, (QStringList{u"Matthew one."_s, u"Two"_s, u"Five"_s, u"Mark one."_s}));
    // The World's three user names do not reach books 40 and 41, so both appear as numbers in
    // front of the padded chapter and verse.
    QCOMPARE(verses,
             (QStringList{u"40   2   1"_s, u"40   2   2"_s, u"40   3   5"_s, u"41   1   1"_s}));
}

void ConvertBibleTest::bibleDatabaseBible() {
    World world(SourceFormat::BibleDatabase, u"bibledb"_s, u"b_sample.txt"_s);
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);
    QList<Row> expected{row(0, 0, 0, u"b_sample"_s), row(0, 0, 1, u"ENG"_s), row(0, 0, 2, u"ENG"_s),
                        row(0, 0, 3, u"b_sample.txt - Public Domain"_s),
                        row(0, 0, 4, liability + u"\r\n"_s)};
    expected << bookNameRows();
    // Here a repeated verse is no duplicate: both rows for 1/1/2 are stored, in the order of the
    // file, and the log stays at its head. Blanks at the end and a tab inside the text are kept,
    // and no line end is added.
    expected << row(1, 1, 1, u"In the beginning  "_s) << row(1, 1, 2, u"A text\twith a tab"_s)
             << row(1, 1, 2, u"The same verse again"_s) << row(2, 3, 4, u"Exodus 3:4"_s)
             << row(3, 1, 1, u"Leviticus"_s);
    compareRows(readRows(world.target()), expected);
    QCOMPARE(result.duplicatesLogged, 0);
    QCOMPARE(readBytes(world.source + u"/BibleConversion b_sample.txt.log"_s),
             QByteArray("Error log b_sample.txt\r\n\r\n"));
    // Index 3 is the fourth verse: the repeated Genesis 1:2 was stored and shown before it.
    QCOMPARE(sink.shown.at(3), (Shown{u"Exodus"_s, u"   3"_s, u"   4"_s}));
}

void ConvertBibleTest::informationRows_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<bool>("noSpaces");
    QTest::addColumn<QStringList>("userNames");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("copyright");
    QTest::addColumn<QString>("afterTitle"); // what row 0/0/3 holds after the title
    const QStringList three{u"a"_s, u"b"_s, u"c"_s};
    const QStringList two{u"x"_s, u"y"_s};
    QTest::newRow("unbound, no spaces") << SourceFormat::Unbound << true << three << three
                                        << u"CHI"_s << u"Public Domain"_s << u" - Public Domain"_s;
    // Three names against two books, and in the next row two against three: both must give two
    // book-name rows.
    QTest::newRow("more names than books")
        << SourceFormat::Unbound << false << three << two << u"ENG"_s << u"PD"_s << u" - PD"_s;
    QTest::newRow("fewer names than books, no copyright: the title alone")
        << SourceFormat::Xml << false << two << three << u"ENG"_s << QString() << QString();
    QTest::newRow("no book lists, empty language")
        << SourceFormat::BibleDatabase << true << QStringList() << QStringList() << QString()
        << u"(c) 2001"_s << u" - (c) 2001"_s;
    QTest::newRow("unbound, no copyright")
        << SourceFormat::Unbound << false << three << three << u"ENG"_s << QString() << QString();
}

void ConvertBibleTest::informationRows() {
    QFETCH(SourceFormat, format);
    QFETCH(bool, noSpaces);
    QFETCH(QStringList, userNames);
    QFETCH(QStringList, available);
    QFETCH(QString, language);
    QFETCH(QString, copyright);
    QFETCH(QString, afterTitle);
    const FormatSample& sample = sampleOf(format);
    // The three samples differ only in title and notice for these rows, so the expected list is
    // put together from the format's entry and the row's own values.
    World world(format);
    world.input.noSpaces = noSpaces;
    world.input.userBookNames = userNames;
    world.input.availableBooks = available;
    world.input.language = language;
    world.input.copyright = copyright;
    world.input.abbreviation = u"  "_s; // blanks are an abbreviation too
    RecordingSink sink;
    korv::ConvertBible(world.input, sink);

    QList<Row> expected{row(0, 0, 0, world.input.bibleKey), row(0, 0, 1, u"  "_s),
                        row(0, 0, 2, language), row(0, 0, 3, sample.title + afterTitle),
                        row(0, 0, 4, sample.notice + liability + u"\r\n"_s)};
    // The entry for missing spaces is row 0/0/20 and stands after the notices and before the book
    // names. Without the option there is no such row at all, not an empty one.
    if (noSpaces)
        expected << row(0, 0, 20, noSpacesNotice + u"\r\n"_s);
    for (qsizetype n = 1; n <= std::min(userNames.size(), available.size()); ++n)
        expected << row(0, 10, int(n), userNames[n - 1]);
    compareRows(readRows(world.target(), u"WHERE BOOK = 0"_s), expected);
}

void ConvertBibleTest::cancelled_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<int>("stopAtCall");
    QTest::addColumn<int>("stopAtVerse");
    // In each row one of the two limits is -1 and so switched off. The first call already stops
    // this run, before any verse is reached.
    QTest::newRow("unbound, first information row") << SourceFormat::Unbound << 1 << -1;
    // Five information rows come first, so the sixth call falls on the first book name.
    QTest::newRow("unbound, a book-name row") << SourceFormat::Unbound << 6 << -1;
    QTest::newRow("unbound, first verse") << SourceFormat::Unbound << -1 << 1;
    // The sample stores five verses. Stopping at the fifth shows that a run whose rows are all
    // read can still be cancelled and then does not replace the earlier bible.
    QTest::newRow("unbound, last verse") << SourceFormat::Unbound << -1 << 5;
    QTest::newRow("xml, a verse") << SourceFormat::Xml << -1 << 3;
    QTest::newRow("bible database, last verse") << SourceFormat::BibleDatabase << -1 << 5;
}

void ConvertBibleTest::cancelled() {
    QFETCH(SourceFormat, format);
    QFETCH(int, stopAtCall);
    QFETCH(int, stopAtVerse);
    World world(format);
    world.earlierBible();
    RecordingSink sink;
    sink.stopAtCall = stopAtCall;
    sink.stopAtVerse = stopAtVerse;
    // The run says only that it stopped: what stands (the earlier bible, the book names saved
    // before) is for the front end to say, which knows what its steps saved.
    expectFailure(world, ErrorKind::Cancelled, {u"The conversion was stopped."_s}, &sink);
    // The folder comparison shows that nothing changed; this reads the database itself and finds
    // the one earlier row.
    QCOMPARE(readRows(world.target()), QList<Row>{row(0, 0, 0, u"earlier"_s)});
}

// A window or terminal that fails while it shows the progress ends the run like a cancel:
// the earlier bible stays, no temporary file is left, and the next run is not blocked.
class ThrowingSink : public korv::ProgressSink {
public:
    ThrowingSink(int throwAtCall, int throwAtVerse)
        : throwAtCall_(throwAtCall), throwAtVerse_(throwAtVerse) {}
    // The two callbacks throw different types, a standard exception here and a korv::Error in
    // keepGoing, so the run has to clean up after both.
    bool rowWritten(const QString&, const QString&, const QString&) override {
        if (++verses_ == throwAtVerse_)
            throw std::runtime_error("the progress display failed");
        return true;
    }
    bool keepGoing() override {
        if (++calls_ == throwAtCall_)
            throw Error(ErrorKind::File, u"the progress display failed"_s);
        return true;
    }

private:
    int throwAtCall_, throwAtVerse_;
    int calls_ = 0, verses_ = 0;
};

void ConvertBibleTest::sinkThrows_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<int>("throwAtCall");
    QTest::addColumn<int>("throwAtVerse");
    // The sample sizes decide these numbers: call 2 is the second information row, verse 4 the
    // last of the XML sample, and call 6 the first book name.
    QTest::newRow("unbound, an information row") << SourceFormat::Unbound << 2 << -1;
    QTest::newRow("unbound, a verse") << SourceFormat::Unbound << -1 << 2;
    QTest::newRow("xml, the last verse") << SourceFormat::Xml << -1 << 4;
    QTest::newRow("bible database, a book-name row") << SourceFormat::BibleDatabase << 6 << -1;
}

void ConvertBibleTest::sinkThrows() {
    QFETCH(SourceFormat, format);
    QFETCH(int, throwAtCall);
    QFETCH(int, throwAtVerse);
    World world(format);
    world.earlierBible();
    const auto before = snapshot(world.holyBibles());
    ThrowingSink throwing(throwAtCall, throwAtVerse);
    bool thrown = false;
    try {
        // The sink's exception must come out of the run. If it were swallowed, thrown would stay
        // false and the next check would fail.
        korv::ConvertBible(world.input, throwing);
    } catch (const std::exception&) { // korv::Error is one too
        thrown = true;
    }
    QVERIFY2(thrown, "the run went on after its progress display failed");
    QCOMPARE(snapshot(world.holyBibles()), before);
    QCOMPARE(readRows(world.target()), QList<Row>{row(0, 0, 0, u"earlier"_s)});

    // The second run uses the same World with a sink that works. It succeeds only if the broken
    // run left nothing behind that stands in its way.
    RecordingSink sink;
    korv::ConvertBible(world.input, sink);
    // Row 0/0/0 now holds the bible key in place of "earlier", which proves that the second run
    // replaced the database.
    QCOMPARE(readRows(world.target(), u"WHERE BOOK = 0 AND CHAPTER = 0 AND VERSE = 0"_s),
             QList<Row>{row(0, 0, 0, world.input.bibleKey)});
    QCOMPARE(QDir(world.holyBibles()).entryList({u"~*"_s}, QDir::Files | QDir::Hidden),
             QStringList());
}

void ConvertBibleTest::badVerseValues_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("mentions");
    QTest::addColumn<int>("kind");
    const int conversion = int(ErrorKind::Conversion);
    QTest::newRow("unbound chapter")
        << SourceFormat::Unbound << QByteArray("#name\tT\n01O\t1\t1\t\tok\n01O\tone\t2\t\tbad\n")
        << QStringList{u"bad_utf8.txt, line 3"_s, u"\"one\""_s, u"CHAPTER"_s} << conversion;
    QTest::newRow("unbound verse")
        << SourceFormat::Unbound << QByteArray("#name\tT\n\n01O\t1\t99999999999\t\tbad\n")
        << QStringList{u"line 3"_s, u"\"99999999999\""_s, u"VERSE"_s} << conversion;
    // A book number alone is no book code here; the valid lines use codes such as "01O".
    QTest::newRow("unbound book code")
        << SourceFormat::Unbound << QByteArray("#name\tT\n1\t1\t1\t\tbad\n")
        << QStringList{u"bad_utf8.txt"_s, u"2"_s} << conversion;
    QTest::newRow("unbound missing fields")
        << SourceFormat::Unbound << QByteArray("#name\tT\n01O\t1\n")
        << QStringList{u"bad_utf8.txt"_s, u"2"_s, u"cut short"_s} << conversion;
    QTest::newRow("bible database book")
        << SourceFormat::BibleDatabase << QByteArray("a\t1\t1\t1\tok\r\na\tGen\t1\t2\tbad\r\n")
        << QStringList{u"b_bad.txt, line 2"_s, u"\"Gen\""_s, u"BOOK"_s} << conversion;
    QTest::newRow("bible database empty book")
        << SourceFormat::BibleDatabase << QByteArray("a\t\t1\t2\tbad\r\n")
        << QStringList{u"b_bad.txt, line 1"_s, u"the book number is empty"_s} << conversion;
    // Only whole numbers are accepted, so "1.5" must be refused and not rounded or cut to 1.
    QTest::newRow("bible database chapter")
        << SourceFormat::BibleDatabase << QByteArray("a\t1\t1.5\t2\tbad\r\n")
        << QStringList{u"b_bad.txt, line 1"_s, u"\"1.5\""_s, u"CHAPTER"_s} << conversion;
    QTest::newRow("xml vnumber") << SourceFormat::Xml
                                 << QByteArray("<XMLBIBLE><BIBLEBOOK bnumber=\"1\"><CHAPTER><VERS "
                                               "vnumber=\"1\">a"
                                               "</VERS><VERS vnumber=\"x\">b</VERS></CHAPTER>"
                                               "</BIBLEBOOK></XMLBIBLE>")
                                 << QStringList{u"bad.xml"_s} << conversion;
    // A bible without a single verse would replace an earlier one with an empty database.
    const QString noVerses = u"holds no verses"_s;
    QTest::newRow("unbound headers only")
        << SourceFormat::Unbound << QByteArray("#name\tT\r\n#language\teng\r\n\r\n")
        << QStringList{u"bad_utf8.txt"_s, noVerses} << conversion;
    // Empty lines are not verses, but they are no error by themselves either. The run fails only
    // because nothing else follows.
    QTest::newRow("bible database empty lines only")
        << SourceFormat::BibleDatabase << QByteArray("\r\n\r\n")
        << QStringList{u"b_bad.txt"_s, noVerses} << conversion;
    QTest::newRow("xml without books")
        << SourceFormat::Xml
        << QByteArray("<XMLBIBLE><INFORMATION><title>T</title></INFORMATION></XMLBIBLE>")
        << QStringList{u"bad.xml"_s, noVerses} << conversion;
}

void ConvertBibleTest::badVerseValues() {
    QFETCH(SourceFormat, format);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, mentions);
    QFETCH(int, kind);
    const QString file = sampleOf(format).badFile;
    // The sample bible serves only to set up the folders; format, file and key are then replaced
    // by those of the broken one.
    World world(SourceFormat::BibleDatabase, u"bibledb"_s, u"b_sample.txt"_s);
    QVERIFY(writeBytes(world.source + u'/' + file, content));
    world.input.format = format;
    world.input.fileName = file;
    world.input.bibleKey = u"bad"_s;
    // The broken file must get through this step, because the error is expected from the run and
    // not from loading.
    world.load();
    // Written after the key was set to "bad", so it lies exactly where the failing run would put
    // its result.
    world.earlierBible();
    expectFailure(world, ErrorKind(kind), mentions);
}

void ConvertBibleTest::sourceGoneSincePageTwo_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::newRow("unbound") << SourceFormat::Unbound;
    QTest::newRow("bible database") << SourceFormat::BibleDatabase;
}

void ConvertBibleTest::sourceGoneSincePageTwo() {
    QFETCH(SourceFormat, format);
    World world(format);
    world.earlierBible();
    // The World has read the source already, so the run starts with valid facts and finds the file
    // gone only when it opens it for the verses.
    QVERIFY(QFile::remove(world.source + u'/' + world.input.fileName));
    expectFailure(world, ErrorKind::File, {world.input.fileName});
}

void ConvertBibleTest::logCannotBeWritten() {
    // The XML bible is in memory, but its folder has gone: the log cannot be made.
    World world(SourceFormat::Xml, u"xml"_s, u"sample.xml"_s);
    world.earlierBible();
    // Taking the whole folder away leaves no place for the log, while the data folder with the
    // earlier bible is untouched.
    QVERIFY(QDir(world.source).removeRecursively());
    expectFailure(world, ErrorKind::File,
                  {QDir::toNativeSeparators(world.source + u"/BibleConversion Sample_ XML "
                                                           "Bible.log"_s)});
}

void ConvertBibleTest::targetFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kind");
    QTest::newRow("template missing") << u"template"_s << int(ErrorKind::File);
    QTest::newRow("HolyBibles is a file") << u"holybibles"_s << int(ErrorKind::File);
    QTest::newRow("unusable bible key") << u"key"_s << int(ErrorKind::File);
}

void ConvertBibleTest::targetFaults() {
    QFETCH(QString, fault);
    QFETCH(int, kind);
    World world(SourceFormat::BibleDatabase, u"bibledb"_s, u"b_sample.txt"_s);
    QString mention;
    if (fault == u"template"_s) {
        // Has to come before the template path is changed, because the earlier bible is made from
        // the same template.
        world.earlierBible();
        world.input.templatePath = world.dir.path() + u"/nowhere/structure.mdb"_s;
        mention = QDir::toNativeSeparators(world.input.templatePath);
    } else if (fault == u"holybibles"_s) {
        // The folder must go first, since a file cannot take its name while it exists.
        QVERIFY(QDir(world.holyBibles()).removeRecursively());
        QVERIFY(writeBytes(world.holyBibles(), "a file"));
        mention = QDir::toNativeSeparators(world.holyBibles());
    } else {
        // The colon cannot be part of the file name that the key becomes, and the message has to
        // quote the key.
        world.input.bibleKey = u"b:sample"_s;
        mention = u"b:sample"_s;
    }
    // Covers the whole temporary folder, not just HolyBibles, because the log would appear in the
    // source folder. It is taken once the fault is in place, so the fault itself does not count as
    // a change.
    const auto before = snapshot(world.dir.path());
    RecordingSink sink;
    try {
        korv::ConvertBible(world.input, sink);
        QFAIL("the run succeeded");
    } catch (const Error& e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY2(e.message().contains(mention), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(world.dir.path()), before); // not even a log was started
}

void ConvertBibleTest::manyRows_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("templateHoldsARow"); // refused: the bible would keep the row
    for (const QString& driver : {u"JET"_s, u"QSQLITE"_s}) {
        const auto name = [&](const char* what) {
            // The name comes back as a QByteArray by value. It lives until the end of the
            // statement that passes its constData to newRow, so no pointer to it may be kept
            // beyond that.
            return (QLatin1StringView(what) + u", "_s + driver).toLocal8Bit();
        };
        QTest::newRow(name("unbound").constData()) << SourceFormat::Unbound << driver << false;
        QTest::newRow(name("xml").constData()) << SourceFormat::Xml << driver << false;
        QTest::newRow(name("bible database").constData())
            << SourceFormat::BibleDatabase << driver << false;
    }
    QTest::newRow("unbound, template with a row") << SourceFormat::Unbound << u"QSQLITE"_s << true;
    QTest::newRow("bible database, template with a row")
        << SourceFormat::BibleDatabase << u"QSQLITE"_s << true;
}

// Far more rows than the groups in the writer's queue, or than a Jet page holds: every one
// is stored, in order.
void ConvertBibleTest::manyRows() {
    QFETCH(SourceFormat, format);
    QFETCH(QString, driver);
    QFETCH(bool, templateHoldsARow);
    World world(SourceFormat::BibleDatabase, u"bibledb"_s, u"b_sample.txt"_s);
    world.useStore(driver);
    // 2000 verses are needed in each format, and the generator returns the rows to expect along
    // with the source.
    const ManyVerses many = manyVerses(format, 2000);
    useManyVerses(world, format, many.content);
    if (templateHoldsARow) {
        // Made while the template is still empty. Afterwards the template holds a row and can no
        // longer serve for a bible.
        world.earlierBible();
        changeTemplate(world.input.templatePath,
                       u"INSERT INTO bible (BOOK, CHAPTER, VERSE, BIBLETEXT) VALUES "
                       "(0, 0, 99, 'kept')"_s);
        expectFailure(world, ErrorKind::Database,
                      {QDir::toNativeSeparators(world.input.templatePath),
                       u"already holds 1 row: every bible made from it would keep it"_s});
        // The run was refused, so there are no rows to compare and the rest of the test does not
        // apply.
        return;
    }
    RecordingSink sink;
    const ConversionResult result = korv::ConvertBible(world.input, sink);
    QCOMPARE(result.versesWritten, 2000);
    QCOMPARE(sink.shown.size(), 2000);
    compareRows(readRows(world.target(), u"WHERE BOOK > 0"_s), many.rows);
    // The Unbound source repeats the lines for i = 0, 50, 100 and so on up to 1950, which makes 40
    // duplicates among 2000 verses.
    QCOMPARE(result.duplicatesLogged, format == SourceFormat::Unbound ? 40 : 0);
}

void ConvertBibleTest::writerRefusesARow_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<int>("refused"); // the verse whose row the database refuses
    QTest::newRow("unbound, a verse in the middle") << SourceFormat::Unbound << 300;
    QTest::newRow("bible database, a verse in the middle") << SourceFormat::BibleDatabase << 300;
    // eight information rows come first: verse 1970 is in the last group of 64, which the
    // run waits for at its end; verse 2000 among the rows after it
    QTest::newRow("bible database, in the last group") << SourceFormat::BibleDatabase << 1970;
    QTest::newRow("bible database, the last verse") << SourceFormat::BibleDatabase << 2000;
    QTest::newRow("xml, the first verse") << SourceFormat::Xml << 1;
}

// A row the database refuses ends the run among the rows with the database's reason; the
// earlier bible stays and no temporary file is left.
void ConvertBibleTest::writerRefusesARow() {
    QFETCH(SourceFormat, format);
    QFETCH(int, refused);
    World world(SourceFormat::BibleDatabase, u"bibledb"_s, u"b_sample.txt"_s);
    world.useStore(u"QSQLITE"_s); // its trigger refuses the row
    useManyVerses(world, format, manyVerses(format, 2000).content);
    // Turns the running number, counted from 1, into the generator's chapter and verse: 300 gives
    // chapter 10, verse 30, and 301 would give chapter 11, verse 1.
    const int chapter = (refused - 1) / 30 + 1, verse = (refused - 1) % 30 + 1;
    // The trigger is put into the template and so is part of every bible made from it. It refuses
    // a single verse of book 1 and lets all other rows in.
    changeTemplate(world.input.templatePath,
                   u"CREATE TRIGGER refuse BEFORE INSERT ON bible WHEN NEW.BOOK = 1 AND "
                   "NEW.CHAPTER = %1 AND NEW.VERSE = %2 BEGIN SELECT RAISE(ABORT, 'the disk "
                   "refused a row'); END"_s.arg(chapter)
                       .arg(verse));
    // Its one row is 0/0/0 and does not match the trigger, so it can be written from the changed
    // template.
    world.earlierBible();
    RecordingSink sink;
    expectFailure(world, ErrorKind::Database,
                  {u"Cannot write rows to"_s, u"the disk refused a row"_s,
                   QDir::toNativeSeparators(world.holyBibles())},
                  &sink);
    // the run ended among the rows, a few groups after the refused one at most
    QVERIFY2(sink.shown.size() <
                 refused + (korv::rowWriterQueueGroups + 2) * korv::rowWriterGroupRows,
             qPrintable(QString::number(sink.shown.size())));
    // The rows before the refused one had already been taken by the store, so this shows that they
    // went into no bible that can be seen.
    QCOMPARE(readRows(world.target()), QList<Row>{row(0, 0, 0, u"earlier"_s)});
    QCOMPARE(QDir(world.holyBibles()).entryList({u"~*"_s}, QDir::Files | QDir::Hidden),
             QStringList());
}

// Stopped while the writer is held with its queue full: the run ends as cancelled, the
// queued rows are dropped and the earlier bible stays.
void ConvertBibleTest::cancelWhileWriterQueueFull() {
    if (!korv::rowWriterThreadUsed())
        QSKIP("the rows are written on the run's own thread in this build");
    World world(SourceFormat::BibleDatabase, u"bibledb"_s, u"b_sample.txt"_s);
    world.useStore(u"QSQLITE"_s); // the store with the writer thread
    useManyVerses(world, SourceFormat::BibleDatabase,
                  manyVerses(SourceFormat::BibleDatabase, 2000).content);
    // Both lists are emptied so that exactly five rows come before the verses. The limits worked
    // out below count on that number.
    world.input.userBookNames.clear(); // five information rows come before the verses
    world.input.availableBooks.clear();
    world.earlierBible();

    QSemaphore entered, mayGoOn;
    writerEntered = &entered;
    writerMayGoOn = &mayGoOn;
    // Installed after the earlier bible was written, so that the first group to meet the gate is
    // one of the run's own. The gate that stood before is kept, to be put back at the end.
    const korv::RowWriterGate previous = korv::setRowWriterGate(&holdingGate);
    // Five information rows come first. Once the run fills the second group, the writer is
    // held at the first one; the next groups fill the queue, and the run fills one more.
    const int heldFrom = korv::rowWriterGroupRows + 36;
    // The five information rows are taken off and ten verses added: the stop falls on the tenth
    // row of the group after the held one and the queued ones. The writer then has one group, the
    // queue is full, and the run is filling another.
    const int stopAt = (korv::rowWriterQueueGroups + 1) * korv::rowWriterGroupRows - 5 + 10;
    class StoppingSink : public RecordingSink {
    public:
        bool rowWritten(const QString& b, const QString& c, const QString& v) override {
            RecordingSink::rowWritten(b, c, v);
            // Waits here until the writer has reached the gate. Without this wait the queue might
            // fill before the writer had taken a group, and the state at the stop would depend on
            // timing.
            if (shown.size() == heldFrom)
                writerEntered->acquire(); // the writer holds the first group from now on
            if (shown.size() < stopAt)
                return true;
            // The writer must be let go before the run is told to stop, or a run that waits for it
            // would never end. A large number of permits lets it pass the gate for further groups
            // too.
            writerMayGoOn->release(1000);
            return false;
        }
        // The members carry the two limits into the local class, which cannot read the function's
        // own variables of the same names. Both are set before the run starts.
        int heldFrom = 0;
        int stopAt = 0;
    } sink;
    sink.heldFrom = heldFrom;
    sink.stopAt = stopAt;
    expectFailure(world, ErrorKind::Cancelled, {u"The conversion was stopped."_s}, &sink);
    // Put back before the function ends, because the semaphores the gate uses are local to it.
    korv::setRowWriterGate(previous);
    // An exact count: the run showed every verse up to the stop, so it was not blocked earlier,
    // and none after it.
    QCOMPARE(sink.shown.size(), stopAt);
    QCOMPARE(readRows(world.target()), QList<Row>{row(0, 0, 0, u"earlier"_s)});
    QCOMPARE(QDir(world.holyBibles()).entryList({u"~*"_s}, QDir::Files | QDir::Hidden),
             QStringList());
}

QTEST_GUILESS_MAIN(ConvertBibleTest)
#include "tst_ConvertBible.moc"
