// bible-import as a user runs it: each format end to end, the options over the proposals,
// the book-name sources, the settings file beside the program, and every refusal.

#include "TargetTestSupport.h"

#include "sources/BookNameLists.h"
#include "sources/BookNames.h"
#include "tests/RawFileNames.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace korv::test;

namespace {

const QString program = korvtest::builtBibleImport();
const QString usage =
    QStringLiteral("Usage: bible-import --format FORMAT --source FOLDER --file FILE [options]\n"
                   "       bible-import --format usfm --source FOLDER [options]\n"
                   "       bible-import --make-template FILE [--database jet|sqlite]\n"
                   "Try bible-import --help.\n");

using Outcome = korvtest::ImportRun;

Outcome run(const QStringList& arguments, const QString& workingFolder = QString(),
            const QString& executable = program) {
    korvtest::ImportRunOptions options;
    options.program = executable;
    options.workingFolder = workingFolder;
    return korvtest::runBibleImport(arguments, options);
}

// A source folder made from a fixture, a data folder and a template, in one temporary folder.
struct Setup {
    QTemporaryDir dir;
    QString source, data, templ;
    explicit Setup(const QString& fixture) {
        source = dir.path() + u"/source"_s;
        copyFixture(fixture, source);
        data = makeDataFolder(dir.path());
        templ = makeTemplate(dir.path());
    }
    QStringList args(const QString& format, const QString& file) const {
        return {u"--format"_s,      format, u"--source"_s,   source, u"--file"_s, file,
                u"--data-folder"_s, data,   u"--template"_s, templ};
    }
    QString target(const QString& key) const { return data + u"HolyBibles/"_s + key + u".mdb"_s; }
    QStringList bibles() const {
        return QDir(data + u"HolyBibles"_s)
            .entryList({u"*.mdb"_s, u"~*"_s}, QDir::Files | QDir::Hidden);
    }
};

QString rowText(const QList<Row>& rows, int book, int chapter, int verse) {
    for (const Row& r : rows) {
        if (r.book == book && r.chapter == chapter && r.verse == verse)
            return r.text;
    }
    return u"<no row>"_s;
}

QStringList bookNameRows(const QList<Row>& rows) {
    QStringList names;
    for (const Row& r : rows) {
        if (r.book == 0 && r.chapter == 10)
            names << r.text;
    }
    return names;
}

// What tells one file from its replacement of the same name: the inode where there is one.
struct FileIdentity {
    quint64 device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity fileIdentity(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return {quint64(info.st_dev), quint64(info.st_ino)};
#else
    Q_UNUSED(path);
#endif
    return {};
}

} // namespace

class BibleImportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void eachFormat_data();
    void eachFormat();
    void fileNameNotInUtf8_data();
    void fileNameNotInUtf8();
    void optionsOverProposals();
    void bookNameSources_data();
    void bookNameSources();
    void builtInBookNameList_data();
    void builtInBookNameList();
    void refusals_data();
    void refusals();
    void templateBesideTheCurrentFolder();
    void settingsBesideTheProgram();
    void help();
    void helpNamesTheBookNameLists();
    void theBibleFileIsAlwaysNamed();
    void version();
    void defaultTemplate_data();
    void defaultTemplate();
    void stoppedByTheUser();
    void largeXmlBibleReadAgainByTheRun();
    void lineOverTheLimitRefused_data();
    void lineOverTheLimitRefused();
};

void BibleImportTest::initTestCase() {
    QVERIFY2(QFileInfo::exists(program), "bible-import has not been built");
}

void BibleImportTest::eachFormat_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<QStringList>("information"); // rows 0/0/1, 0/0/2 and 0/0/3
    QTest::addColumn<QStringList>("bookNames");
    QTest::newRow("unbound") << u"unbound"_s << u"unbound"_s << u"sample_utf8.txt"_s
                             << QStringList() << u"sample"_s << 13 << 2
                             << QStringList{u"ENG"_s, u"ENG"_s,
                                            u"Sample: Bible \"One\" - Public Domain"_s}
                             << QStringList{u"Genesis"_s, u"Exodus"_s, u"Leviticus"_s};
    // No book_names.txt beside an XML bible: the standard list is written and the right list
    // made from it; the XML bible's own names are the available books.
    // Its books are Matthew and Mark: 41 names, one verse stored once.
    QTest::newRow("xml") << u"xml"_s << u"xml"_s << u"sample.xml"_s << QStringList() << u"sample"_s
                         << 50 << 1
                         << QStringList{u"SMP"_s, u"ENG"_s, u"Sample: XML Bible - Free to copy"_s}
                         << QStringList{u"Genesis"_s, u"Exodus"_s};
    QTest::newRow("bible database")
        << u"bibledb"_s << u"bibledb"_s << u"b_sample.txt"_s
        << QStringList{u"--abbreviation"_s, u"SMP"_s} << u"b_sample"_s << 96 << 0
        << QStringList{u"SMP"_s, QString(), u"b_sample.txt - Public Domain"_s}
        << QStringList{u"Genesis"_s, u"Exodus"_s, u"Leviticus"_s};
}

void BibleImportTest::eachFormat() {
    QFETCH(QString, fixture);
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, extra);
    QFETCH(QString, key);
    QFETCH(int, rows);
    QFETCH(int, duplicates);
    QFETCH(QStringList, information);
    QFETCH(QStringList, bookNames);
    Setup setup(fixture);
    const Outcome outcome = run(setup.args(format, file) + extra);
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    QCOMPARE(outcome.err, QString()); // no terminal: no progress bar
    const QList<Row> stored = readRows(setup.target(key));
    if (format == u"bibledb"_s) // 86 standard names beside the 5 information rows and 5 verses
        QCOMPARE(bookNameRows(stored).size(), 86);
    QCOMPARE(stored.size(), rows);
    QCOMPARE(rowText(stored, 0, 0, 0), key);
    QCOMPARE(rowText(stored, 0, 0, 1), information[0]);
    QCOMPARE(rowText(stored, 0, 0, 2), information[1]);
    QCOMPARE(rowText(stored, 0, 0, 3), information[2]);
    QCOMPARE(bookNameRows(stored).mid(0, bookNames.size()), bookNames);
    const QString logPrefix = setup.source + u"/BibleConversion "_s;
    // One line: the verses and book names written, the target, what the log holds.
    qsizetype verses = 0;
    for (const Row& r : stored)
        verses += r.book.toInt() > 0 ? 1 : 0;
    const QString log = QDir::toNativeSeparators(
        QDir(setup.source).entryInfoList({u"BibleConversion *.log"_s}).value(0).filePath());
    const QString written = u"bible-import: %1 verses and %2 book names written to %3; "_s.arg(
        QString::number(verses), QString::number(bookNameRows(stored).size()),
        QDir::toNativeSeparators(setup.target(key)));
    QCOMPARE(outcome.out.trimmed(),
             written + (duplicates == 0
                            ? u"no verse was left out (log: %1)."_s.arg(log)
                            : u"%1 %2 left out as given twice, listed in the log %3."_s.arg(
                                  QString::number(duplicates),
                                  duplicates == 1 ? u"verse was"_s : u"verses were"_s, log)));
    QVERIFY(outcome.out.contains(QDir::toNativeSeparators(logPrefix)));
    QVERIFY(QFile::exists(setup.data + u"HolyBibles/UserBooknames.txt"_s));
    QCOMPARE(setup.bibles(), QStringList{key + u".mdb"_s});

    // The same again: the earlier bible is replaced, and the line says so. The book names are
    // the same, so UserBooknames.txt is left as it was: not replaced, its time not touched.
    const QString userNames = setup.data + u"HolyBibles/UserBooknames.txt"_s;
    const QByteArray namesBefore = readBytes(userNames);
#ifdef Q_OS_WIN
    // Windows may stamp a file again when a handle opened for writing is closed, so the time
    // the first run left is the one compared (a rewrite would give it a later one).
    const QDateTime longAgo = QFileInfo(userNames).lastModified().toUTC();
#else
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile names(userNames);
        QVERIFY(names.open(QIODevice::ReadWrite));
        QVERIFY(names.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
#endif
    const FileIdentity namesIdentity = fileIdentity(userNames);
    const Outcome again = run(setup.args(format, file) + extra);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QCOMPARE(readBytes(userNames), namesBefore);
    QCOMPARE(QFileInfo(userNames).lastModified().toUTC(), longAgo);
    QVERIFY(fileIdentity(userNames) == namesIdentity);
    QVERIFY2(
        again.out.startsWith(written.chopped(2) + u" (replaced the earlier %1.mdb); "_s.arg(key)),
        qPrintable(again.out));
    QCOMPARE(setup.bibles(), QStringList{key + u".mdb"_s});
}

void BibleImportTest::fileNameNotInUtf8_data() {
    QTest::addColumn<bool>("givenAsShown");
    QTest::newRow("--file with the name's bytes") << false;
    QTest::newRow("--file with the name as shown") << true;
}

// A bible whose file name is written in the ANSI code page: found, read and named by the
// name shown, whether --file gives its bytes or the name as shown.
void BibleImportTest::fileNameNotInUtf8() {
    QFETCH(bool, givenAsShown);
    Setup setup(u"xml"_s);
    const QByteArray sample = readBytes(setup.source + u"/sample.xml"_s);
    QVERIFY(QFile::remove(setup.source + u"/sample.xml"_s));
    const korvtest::RawNamedFile file(setup.source, korvtest::kAnsiBibleName, sample);
    if (!file.written())
        QSKIP("file names are text on this system");
    // The name's bytes cannot travel in a QString: a shell hands them to the program.
    QStringList arguments = setup.args(u"xml"_s, QString());
    arguments.remove(arguments.indexOf(u"--file"_s), 2);
    QByteArray octal;
    for (const char c :
         givenAsShown ? korvtest::kShownBibleName.toUtf8() : korvtest::kAnsiBibleName)
        octal += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    const Outcome outcome = run(QStringList{u"-c"_s,
                                            u"exec \"$0\" \"$@\" --file \"$(printf '%1')\""_s.arg(
                                                QString::fromLatin1(octal)),
                                            program} +
                                    arguments,
                                QString(), u"/bin/sh"_s);
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    const QString key = u"SF_2009_FRE_LS_(LOUIS SEGOND FRANÇAISE)"_s;
    QCOMPARE(setup.bibles(), QStringList{key + u".mdb"_s});
    const QList<Row> stored = readRows(setup.target(key));
    QCOMPARE(rowText(stored, 0, 0, 0), key);
    QCOMPARE(rowText(stored, 40, 2, 1), u"Matthew one.\r\n"_s);
    QVERIFY(QFile::exists(setup.source + u"/BibleConversion Sample_ XML Bible.log"_s));
}

void BibleImportTest::optionsOverProposals() {
    Setup setup(u"xml"_s);
    const Outcome outcome =
        run(setup.args(u"xml"_s, u"sample.xml"_s) +
            QStringList{u"--abbreviation"_s, u"MINE"_s, u"--language"_s, u"Deutsch"_s,
                        u"--copyright"_s, u"(c) 1912"_s, u"--no-spaces"_s});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    const QList<Row> stored = readRows(setup.target(u"sample"_s));
    QCOMPARE(rowText(stored, 0, 0, 1), u"MINE"_s);
    QCOMPARE(rowText(stored, 0, 0, 2), u"Deutsch"_s);
    QCOMPARE(rowText(stored, 0, 0, 3), u"Sample: XML Bible - (c) 1912"_s);
    QCOMPARE(rowText(stored, 0, 0, 20),
             u"This entry indicates there are normally no space between each character/word\r\n"_s);
}

void BibleImportTest::bookNameSources_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("unbound, copied from the source")
        << u"unbound"_s << u"unbound"_s << u"sample_utf8.txt"_s << u"source"_s
        << QStringList{u"Genesis"_s, u"Exodus"_s, u"Leviticus"_s};
    // Books the bible lacks keep their names; Matthew and Mark come from the bible.
    QStringList standard;
    for (const QString& entry : korv::standardBookEntries())
        standard << entry.mid(4);
    QTest::newRow("xml, copied from the source")
        << u"xml"_s << u"xml"_s << u"sample.xml"_s << u"source"_s
        << standard.mid(0, 39) + QStringList{u"Matthew"_s, u"Mark"_s};
    QTest::newRow("unbound, from a file")
        << u"unbound"_s << u"unbound"_s << u"sample_utf8.txt"_s << u"FILE"_s
        << QStringList{u"Erstes Buch Mose"_s, u"Zweites Buch Mose"_s};
}

void BibleImportTest::bookNameSources() {
    QFETCH(QString, fixture);
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, option);
    QFETCH(QStringList, expected);
    Setup setup(fixture);
    if (option == u"FILE"_s) {
        option = setup.dir.path() + u"/names.txt"_s;
        QVERIFY(writeBytes(option, "Erstes Buch Mose\r\nZweites Buch Mose\r\n"));
    }
    const Outcome outcome = run(setup.args(format, file) + QStringList{u"--book-names"_s, option});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    const QString key = QFileInfo(file).completeBaseName().remove(u"_utf8"_s);
    QCOMPARE(bookNameRows(readRows(setup.target(key))), expected);
    // The names are kept for the next import, after the four characters of each book.
    const QByteArray saved = readBytes(setup.data + u"HolyBibles/UserBooknames.txt"_s);
    for (const QString& name : expected)
        QVERIFY2(saved.contains("\t" + name.toUtf8() + "\r\n") || saved.contains(name.toUtf8()),
                 saved.constData());
}

void BibleImportTest::builtInBookNameList_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("list");
    QTest::newRow("nl") << u"nl"_s << u"nl"_s;
    QTest::newRow("de") << u"de"_s << u"de"_s;
    QTest::newRow("deu") << u"deu"_s << u"de"_s;
    QTest::newRow("French") << u"French"_s << u"fr"_s;
    QTest::newRow("Español") << u"Español"_s << u"es"_s;
    QTest::newRow("it") << u"it"_s << u"it"_s;
}

void BibleImportTest::builtInBookNameList() {
    QFETCH(QString, language);
    QFETCH(QString, list);
    Setup setup(u"unbound"_s);
    // The whole standard list, so that every name of the list is stored.
    QVERIFY(
        writeBytes(setup.source + u"/book_names.txt"_s, korv::standardBookNamesText().toLatin1()));
    const Outcome outcome = run(setup.args(u"unbound"_s, u"sample_utf8.txt"_s) +
                                QStringList{u"--book-names-list"_s, language});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    const QStringList expected = korv::bookNameListFor(list)->names();
    QCOMPARE(expected.size(), 86);
    QCOMPARE(bookNameRows(readRows(setup.target(u"sample"_s))), expected);
    // They are the names kept for the next import, as the wizard keeps them.
    const QString saved =
        QString::fromUtf8(readBytes(setup.data + u"HolyBibles/UserBooknames.txt"_s));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(
            saved.contains(korv::standardBookEntries().at(i).left(4) + expected[i] + u"\r\n"_s),
            qPrintable(expected[i]));
}

void BibleImportTest::refusals_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("arguments"); // after --source and --data-folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder without book_names.txt")
        << u"xml"_s << QStringList{u"--format"_s, u"unbound"_s, u"--file"_s, u"sample.xml"_s} << 1
        << u"bible-import: the folder \"%1\" holds no file book_names.txt, which the unbound "
           "format needs.\nThis folder holds an XML bible (sample.xml): choose XML format. Use "
           "--format xml.\n"_s;
    QTest::newRow("folder without b_ files")
        << u"unbound"_s << QStringList{u"--format"_s, u"bibledb"_s, u"--file"_s, u"b_sample.txt"_s}
        << 1
        << u"bible-import: the folder \"%1\" holds no file named b_*.txt, which the bibledb "
           "format needs.\nThis folder holds an Unbound bible (sample_utf8.txt): choose Unbound "
           "format. Use --format unbound.\n"_s;
    // a download unpacked with a folder of its own, given one level up
    QTest::newRow("bible one folder down")
        << u"down"_s << QStringList{u"--format"_s, u"xml"_s, u"--file"_s, u"sample.xml"_s} << 1
        << u"bible-import: the folder \"%1\" holds no file named *.xml, which the xml format "
           "needs. The folder \"source\" in it holds an XML bible: give that folder with "
           "--source.\n"_s;
    QTest::newRow("no such folder")
        << u"gone"_s << QStringList{u"--format"_s, u"xml"_s, u"--file"_s, u"sample.xml"_s} << 1
        << u"bible-import: the folder \"%1\" does not exist.\n"_s;
    QTest::newRow("unbound file not listed")
        << u"unbound"_s
        << QStringList{u"--format"_s, u"unbound"_s, u"--file"_s, u"book_names.txt"_s} << 1
        << u"bible-import: the folder \"%1\" holds no unbound bible file named "
           "\"book_names.txt\" (the unbound files there: sample_utf8.txt).\n"_s;
    QTest::newRow("xml file not there")
        << u"xml"_s << QStringList{u"--format"_s, u"xml"_s, u"--file"_s, u"other.xml"_s} << 1
        << u"bible-import: the folder \"%1\" holds no xml bible file named \"other.xml\" (the "
           "xml files there: sample.xml).\n"_s;
    QTest::newRow("no abbreviation")
        << u"bibledb"_s << QStringList{u"--format"_s, u"bibledb"_s, u"--file"_s, u"b_sample.txt"_s}
        << 1
        << u"bible-import: the bible proposes no abbreviation; give one with "
           "--abbreviation.\n"_s;
    QTest::newRow("template missing")
        << u"bibledb"_s << QStringList{u"--format"_s,       u"bibledb"_s,
                                       u"--file"_s,         u"b_sample.txt"_s,
                                       u"--abbreviation"_s, u"X"_s,
                                       u"--template"_s,     u"/nowhere/structure.mdb"_s}
        << 1
        << u"bible-import: the template database \"%1\" (--template) does not exist; make one "
           "with --make-template FILE.\n"_s.arg(
               QDir::toNativeSeparators(QFileInfo(u"/nowhere/structure.mdb"_s)
                                            .absoluteFilePath())); // Windows adds the drive
    QTest::newRow("unknown format")
        << u"xml"_s << QStringList{u"--format"_s, u"pdf"_s, u"--file"_s, u"sample.xml"_s} << 2
        << u"bible-import: unknown format \"pdf\": use unbound, xml, bibledb, osis, usfx or usfm.\n"_s +
               usage;
    QTest::newRow("no file named") << u"xml"_s << QStringList{u"--format"_s, u"xml"_s} << 2
                                   << u"bible-import: the option --file is required.\n"_s + usage;
    QTest::newRow("unknown book-name list")
        << u"unbound"_s << QStringList{u"--format"_s,        u"unbound"_s,           u"--file"_s,
                                       u"sample_utf8.txt"_s, u"--book-names-list"_s, u"Klingon"_s}
        << 2
        << u"bible-import: there is no book-name list for \"Klingon\": use one of en, nl, de, "
           "fr, es, pt, it.\n"_s +
               usage;
    QTest::newRow("two sources of book names")
        << u"unbound"_s << QStringList{u"--format"_s,
                                       u"unbound"_s,
                                       u"--file"_s,
                                       u"sample_utf8.txt"_s,
                                       u"--book-names"_s,
                                       u"source"_s,
                                       u"--book-names-list"_s,
                                       u"nl"_s}
        << 2
        << u"bible-import: give either --book-names or --book-names-list, not both.\n"_s + usage;
    QTest::newRow("unknown option")
        << u"xml"_s
        << QStringList{u"--format"_s, u"xml"_s, u"--file"_s, u"sample.xml"_s, u"--fast"_s} << 2
        << u"bible-import: Unknown option 'fast'.\n"_s + usage;
}

void BibleImportTest::refusals() {
    QFETCH(QString, fixture);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const bool gone = fixture == u"gone"_s;
    const bool down = fixture == u"down"_s; // the folder that holds the source folder
    Setup setup(gone || down ? u"xml"_s : fixture);
    const QString source = gone   ? setup.dir.path() + u"/gone"_s
                           : down ? setup.dir.path()
                                  : setup.source;
    QStringList all{u"--source"_s, source, u"--data-folder"_s, setup.data};
    if (!arguments.contains(u"--template"_s))
        all << u"--template"_s << setup.templ;
    const Outcome outcome = run(all + arguments);
    QCOMPARE(outcome.exitCode, exitCode);
    // The whole message, the program's name first; a wrong command line adds the usage. A
    // refusal after the book names were saved says so (%3, %4), and that no bible (%2) was
    // written.
    const QString expected =
        QString(message)
            .replace(u"%2"_s, QDir::toNativeSeparators(setup.target(u"b_sample"_s)))
            .replace(u"%3"_s,
                     QDir::toNativeSeparators(setup.data + u"HolyBibles/UserBooknames.txt"_s))
            .replace(u"%4"_s, QDir::toNativeSeparators(source + u"/book_names.txt"_s));
    QCOMPARE(outcome.err, expected.arg(QDir::toNativeSeparators(source)));
    QCOMPARE(outcome.out, QString());
    QCOMPARE(setup.bibles(), QStringList());
    // every refusal comes before the first write
    QVERIFY(!QFileInfo::exists(setup.data + u"HolyBibles/UserBooknames.txt"_s));
}

void BibleImportTest::templateBesideTheCurrentFolder() {
    Setup setup(u"bibledb"_s);
    const QString work = setup.dir.path() + u"/work"_s;
    QDir().mkpath(work);
    const Outcome made = run({u"--make-template"_s, work + u"/structure.mdb"_s});
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    const Outcome outcome =
        run({u"--format"_s, u"bibledb"_s, u"--source"_s, setup.source, u"--file"_s,
             u"b_sample.txt"_s, u"--data-folder"_s, setup.data, u"--abbreviation"_s, u"S"_s},
            work);
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    QCOMPARE(readRows(setup.target(u"b_sample"_s), u"WHERE BOOK > 0"_s).size(), 5);
}

void BibleImportTest::settingsBesideTheProgram() {
    // A copy of the program with the wizard's settings file beside it: the data folder, the
    // host's web address and the ODBC database settings come from there.
    if (!odbcSqliteAvailable())
        QSKIP("needs the Qt ODBC driver and the SQLite3 ODBC driver (unixODBC, libsqliteodbc)");
    Setup setup(u"unbound"_s);
    setup.templ = makeSqliteTemplate(setup.dir.path()); // for the SQLite3 ODBC driver
    const QString bin = setup.dir.path() + u"/bin"_s;
    QDir().mkpath(bin);
    QVERIFY(QFile::copy(program, bin + u"/bible-import"_s));
    QFile::setPermissions(bin + u"/bible-import"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray ini = "[Settings]\r\nTaal=NL\r\nKorvanelleDataFolder=" +
                           QDir::toNativeSeparators(setup.data).toUtf8() +
                           "\r\nHostWebAddress=https://host.example/\r\n"
                           "[Database]\r\nDriver=QODBC\r\n"
                           "ConnectionString=DRIVER={SQLite3};Database=%1\r\n";
    QVERIFY(writeBytes(bin + u"/bible-convertor.INI"_s, ini));
    const Outcome outcome = run({u"--format"_s, u"unbound"_s, u"--source"_s, setup.source,
                                 u"--file"_s, u"sample_utf8.txt"_s, u"--template"_s, setup.templ},
                                QString(), bin + u"/bible-import"_s);
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    const QList<Row> stored = readRows(setup.target(u"sample"_s));
    QCOMPARE(stored.size(), 13);
    QVERIFY2(rowText(stored, 0, 0, 4).endsWith(u" (https://host.example/)\r\n"_s),
             qPrintable(rowText(stored, 0, 0, 4)));
    QCOMPARE(readBytes(bin + u"/bible-convertor.INI"_s), ini); // only read
}

void BibleImportTest::help() {
    const Outcome outcome = run({u"--help"_s});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY2(outcome.out.startsWith(usage.section(u'\n', 0, 1) + u'\n'), qPrintable(outcome.out));
    for (const char* option :
         {"--format",        "--source",   "--file",      "--data-folder", "--template",
          "--abbreviation",  "--language", "--copyright", "--no-spaces",   "--book-names",
          "--make-template", "--database", "jet|sqlite",  "--help",        "--version",
          "unbound",         "xml",        "bibledb",     "saved",         "source",
          "Exit status"})
        QVERIFY2(outcome.out.contains(QLatin1StringView(option)), option);
    // The toolkit's own options are not ours to offer.
    QVERIFY(!outcome.out.contains(u"--help-all"_s));
    QVERIFY(!outcome.out.contains(u"Qt"_s));
    // every format, what each proposes, and the folder that is a USFM bible
    const QString help = outcome.out.simplified();
    for (const char* said :
         {"osis", "usfx", "usfm", "an XML bible gives", "an OSIS file gives", "a USFX file gives",
          "a USFM folder gives", "an Unbound file gives", "a bibledb file gives",
          "bible-import --format usfm --source FOLDER [options]"})
        QVERIFY2(help.contains(QLatin1StringView(said)), said);
}

void BibleImportTest::version() {
    const Outcome outcome = run({u"--version"_s});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, u"bible-import 3.1\n"_s);
    QCOMPARE(outcome.err, QString());
}

// Without --template the template is structure.mdb beside bible-import, else in the current
// folder: a copy of the program started by its full path from another folder, as a shortcut or
// the Run dialog starts it, finds its own; with neither, the message names both places before
// anything is saved.
void BibleImportTest::defaultTemplate_data() {
    QTest::addColumn<bool>("beside");  // structure.mdb beside the program
    QTest::addColumn<bool>("current"); // structure.mdb in the current folder
    QTest::newRow("beside the program") << true << false;
    QTest::newRow("in the current folder") << false << true;
    QTest::newRow("in both") << true << true;
    QTest::newRow("in neither") << false << false;
}

void BibleImportTest::defaultTemplate() {
    QFETCH(bool, beside);
    QFETCH(bool, current);
    Setup setup(u"bibledb"_s);
    const QString bin = setup.dir.path() + u"/bin"_s;
    const QString work = setup.dir.path() + u"/work"_s;
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(work));
    const QString copy = bin + u"/bible-import"_s + QStringLiteral(KORV_EXE_SUFFIX);
    QVERIFY(QFile::copy(program, copy));
    if (beside)
        QVERIFY(QFile::copy(setup.templ, bin + u"/structure.mdb"_s));
    if (current)
        QVERIFY(QFile::copy(setup.templ, work + u"/structure.mdb"_s));
    const Outcome outcome =
        run({u"--format"_s, u"bibledb"_s, u"--source"_s, setup.source, u"--file"_s,
             u"b_sample.txt"_s, u"--data-folder"_s, setup.data, u"--abbreviation"_s, u"S"_s},
            work, copy);
    if (beside || current) {
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
        QCOMPARE(setup.bibles(), QStringList{u"b_sample.mdb"_s});
        return;
    }
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.err,
             u"bible-import: the template database structure.mdb is neither beside bible-import "
             "(\"%1\") nor in the current folder (\"%2\"). Name another with --template FILE, "
             "or make one with --make-template FILE.\n"_s.arg(
                 QDir::toNativeSeparators(bin + u"/structure.mdb"_s),
                 QDir::toNativeSeparators(work + u"/structure.mdb"_s)));
    QCOMPARE(setup.bibles(), QStringList());
    // nothing saved: no book names, no book list in the source folder
    QVERIFY(!QFileInfo::exists(setup.data + u"HolyBibles/UserBooknames.txt"_s));
    QVERIFY(!QFileInfo::exists(setup.source + u"/book_names.txt"_s));
}

void BibleImportTest::helpNamesTheBookNameLists() {
    const Outcome outcome = run({u"--help"_s});
    QCOMPARE(outcome.exitCode, 0);
    const QString help = outcome.out.simplified(); // the option texts are wrapped
    QVERIFY(help.contains(u"--book-names-list <LANGUAGE>"_s));
    for (const korv::BookNameList& list : korv::builtInBookNameLists())
        QVERIFY2(help.contains(u"%1 (%2)"_s.arg(list.code, list.name)), qPrintable(list.name));
}

// --file is required even when the folder holds one bible file, and the help says no other.
void BibleImportTest::theBibleFileIsAlwaysNamed() {
    Setup setup(u"unbound"_s);
    QStringList arguments = setup.args(u"unbound"_s, u"sample_utf8.txt"_s);
    arguments.remove(arguments.indexOf(u"--file"_s), 2);
    const Outcome outcome = run(arguments);
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY2(outcome.err.contains(u"--file is required"_s), qPrintable(outcome.err));
    QVERIFY(setup.bibles().isEmpty());
    const QString help = run({u"--help"_s}).out.simplified();
    QVERIFY2(!help.contains(u"--file may be left out"_s), qPrintable(help));
}

void BibleImportTest::stoppedByTheUser() {
    // Ctrl-C or a polite end (SIGTERM) stops the run; the earlier bible stays and nothing of
    // the unfinished one is left behind.
#ifdef Q_OS_WIN
    QSKIP("no polite way to stop a console program from here on Windows");
#else
    Setup setup(u"unbound"_s);
    QByteArray big = "#name\tLong\r\n#language\teng\r\n";
    for (int book = 1; book <= 66; ++book)
        for (int chapter = 1; chapter <= 100; ++chapter)
            for (int verse = 1; verse <= 50; ++verse)
                big += QByteArray::number(book).rightJustified(2, '0') + "O\t" +
                       QByteArray::number(chapter) + "\t" + QByteArray::number(verse) +
                       "\t\tAnd it came to pass in those days, that a verse was written.\r\n";
    QVERIFY(writeBytes(setup.source + u"/long_utf8.txt"_s, big));
    const Outcome earlier = run(setup.args(u"unbound"_s, u"sample_utf8.txt"_s));
    QVERIFY2(earlier.exitCode == 0, qPrintable(earlier.err));
    QVERIFY(QFile::rename(setup.target(u"sample"_s), setup.target(u"long"_s)));
    const auto before = snapshot(setup.data + u"HolyBibles"_s);

    QProcess process;
    process.start(program, setup.args(u"unbound"_s, u"long_utf8.txt"_s));
    QVERIFY(process.waitForStarted());
    const QString temporary = setup.data + u"HolyBibles/~$long.mdb"_s;
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(temporary) && process.state() == QProcess::Running &&
           waited.elapsed() < 60000)
        QTest::qWait(1);
    if (process.state() != QProcess::Running)
        QSKIP("the run ended before it could be stopped");
    process.terminate();
    QVERIFY(process.waitForFinished(60000));
    if (process.exitCode() == 0)
        QSKIP("the run ended before the stop reached it");
    QCOMPARE(process.exitCode(), 3);
    // A true message: no bible written, the book names saved before the run.
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(
        err.endsWith(u"bible-import: stopped. No bible was written: the earlier bible \"%1\" "
                     "is as it was. The book names had been saved to \"%2\" before the "
                     "conversion started.\n"_s.arg(
                         QDir::toNativeSeparators(setup.target(u"long"_s)),
                         QDir::toNativeSeparators(setup.data + u"HolyBibles/UserBooknames.txt"_s))),
        qPrintable(err));
    // UserBooknames.txt is saved again by the steps before the run, with the same names.
    QCOMPARE(snapshot(setup.data + u"HolyBibles"_s), before);
#endif
}

// An XML bible whose verse texts are too large to hold from the look to the end of the run
// (over 16 MiB) is read from its file again by the check and the run: every verse stored.
void BibleImportTest::largeXmlBibleReadAgainByTheRun() {
    Setup setup(u"xml"_s);
    constexpr int books = 3, chapters = 60, verses = 30;
    const QByteArray filler(3200, 'w');
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE><INFORMATION>"
                     "<title>Large</title><identifier>LRG</identifier></INFORMATION>\n";
    for (int b = 1; b <= books; ++b) {
        xml += "<BIBLEBOOK bnumber=\"" + QByteArray::number(b) + "\">\n";
        for (int c = 1; c <= chapters; ++c) {
            xml += "<CHAPTER cnumber=\"" + QByteArray::number(c) + "\">\n";
            for (int v = 1; v <= verses; ++v)
                xml += "<VERS vnumber=\"" + QByteArray::number(v) + "\">" +
                       QByteArray::number(b * 10000 + c * 100 + v) + " " + filler + "</VERS>\n";
            xml += "</CHAPTER>\n";
        }
        xml += "</BIBLEBOOK>\n";
    }
    xml += "</XMLBIBLE>\n";
    QVERIFY(xml.size() > (qsizetype(16) << 20));
    QVERIFY(writeBytes(setup.source + u"/large.xml"_s, xml));

    const Outcome outcome = run(setup.args(u"xml"_s, u"large.xml"_s));
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    QVERIFY2(outcome.out.startsWith(u"bible-import: 5,400 verses"_s), qPrintable(outcome.out));
    const QList<Row> stored = readRows(setup.target(u"large"_s), u"WHERE BOOK > 0"_s);
    QCOMPARE(stored.size(), books * chapters * verses);
    const QString text = u" "_s + QString::fromLatin1(filler) + u"\r\n"_s;
    QCOMPARE(stored.first().text, u"10101"_s + text);
    QCOMPARE(rowText(stored, 2, 31, 16), u"23116"_s + text);
    QCOMPARE(stored.last().text, u"36030"_s + text);
    QCOMPARE(stored.last().book.toInt(), 3);
}

// A line of more than 64 MiB is no verse of any bible: refused naming the file and the line,
// nothing stored, the earlier bible left as it was.
void BibleImportTest::lineOverTheLimitRefused_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before"); // the lines before the long one
    QTest::addColumn<QByteArray>("start");  // how the long line starts
    QTest::addColumn<int>("line");          // the long line's number
    QTest::newRow("bible database")
        << u"bibledb"_s << u"b_sample.txt"_s << QByteArray("1\t1\t1\t1\tIn the beginning.\r\n")
        << QByteArray("2\t1\t1\t2\t") << 2;
    QTest::newRow("Unbound") << u"unbound"_s << u"sample_utf8.txt"_s
                             << QByteArray("#name\tSample\n01O\t1\t1\t\tIn the beginning.\n")
                             << QByteArray("01O\t1\t2\t\t") << 3;
}

void BibleImportTest::lineOverTheLimitRefused() {
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, start);
    QFETCH(int, line);
    Setup setup(format);
    QByteArray bytes = before + start;
    bytes += QByteArray((qsizetype(64) << 20) + 1 - start.size(), 'a');
    bytes += "\n";
    QVERIFY(writeBytes(setup.source + u"/"_s + file, bytes));
    bytes.clear();
    QStringList arguments = setup.args(format, file);
    if (format == u"bibledb"_s)
        arguments << u"--abbreviation"_s << u"SMP"_s;
    const Outcome outcome = run(arguments);
    QCOMPARE(outcome.exitCode, 1);
    const QString path = QDir::toNativeSeparators(setup.source + u"/"_s + file);
    QVERIFY2(outcome.err.contains(
                 u"Line %1 of \"%2\" is longer than 64 MiB"_s.arg(QString::number(line), path)),
             qPrintable(outcome.err));
    QCOMPARE(setup.bibles(), QStringList());
    // An Unbound file is read through when it is confirmed, before anything is written; a bible
    // database file only by the run, which says that the book names were saved before it.
    const QString userNames = setup.data + u"HolyBibles/UserBooknames.txt"_s;
    QCOMPARE(QFileInfo::exists(userNames), format == u"bibledb"_s);
    QCOMPARE(outcome.err.contains(QDir::toNativeSeparators(userNames)), format == u"bibledb"_s);
}

QTEST_GUILESS_MAIN(BibleImportTest)
#include "tst_BibleImport.moc"
