// bible-import meeting broken and hostile inputs: links and named pipes where files should
// be, stray bytes and UTF-16 files, a line break in a book name, entities, CR-only and Ctrl-Z
// files, a start tag with a great many attributes, a file too large to hold. Each run must end
// with the exit code and message that say what happened, change nothing outside the source
// folder and HolyBibles, and leave the earlier bible as it was.
#include "ImportWorld.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace korv::faults;
using namespace Qt::StringLiterals;

// The helpers serve the POSIX part of the test (links, pipes, sparse files): on other
// systems they go unused.
namespace {

// The verse texts of a bible database (BOOK > 0), in the order written, CR LF ends dropped.
[[maybe_unused]] QStringList verseTexts(const QString& database) {
    // The list stays empty when the database cannot be opened or the query fails, so a caller that
    // expects verses sees a mismatch rather than an error.
    QStringList texts;
    const QString name = QStringLiteral("texts-") + database;
    {
        // The connection and its query live in this inner block because removeDatabase() must not
        // be called while either still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(korv::test::sqliteView(database));
        if (db.open()) {
            QSqlQuery q(db);
            // Without the ORDER BY, SQLite promises no order, and the tests compare the verses by
            // position.
            if (q.exec(QStringLiteral("SELECT BIBLETEXT FROM bible WHERE BOOK > 0 ORDER BY rowid")))
                while (q.next()) {
                    QString text = q.value(0).toString();
                    if (text.endsWith(QStringLiteral("\r\n")))
                        text.chop(2);
                    texts << text;
                }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return texts;
}

// Every file below folder (relative names), leaving out the folders named in skipped.
Snapshot treeOf(const QString& folder, const QStringList& skipped, const QString& prefix = {}) {
    // Works by recursion: the prefix grows with the depth, so HolyBibles inside data gets the name
    // "data/HolyBibles", and that is the form skipped must use. A folder gives no entry of its
    // own, just those of its contents.
    Snapshot shot;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = prefix + entry.fileName();
        // Skipped folders are left before anything in them is opened. The source folder may hold a
        // named pipe, where a read would block, or a file of more than 1 GiB.
        if (skipped.contains(name))
            continue;
        // Links are tested first, since isDir() and isFile() look at what a link points to. The
        // link's target is recorded, not its contents.
        if (entry.isSymLink())
            shot.insert(name, QByteArray("<link> ") + entry.symLinkTarget().toUtf8());
        else if (entry.isDir())
            shot.insert(treeOf(entry.filePath(), skipped, name + u'/'));
        else if (entry.isFile())
            shot.insert(name, readBytes(entry.filePath()));
        else
            shot.insert(name, "<special>");
    }
    return shot;
}

// Puts a byte order mark in front and then two bytes for each UTF-16 unit. For example "ü"
// (U+00FC) becomes FC 00 in little endian and 00 FC in big endian.
[[maybe_unused]] QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// An Unbound verse file of Chinese verses ("起初神創造天地。" and its number).
[[maybe_unused]] QString chineseUnbound(int verses) {
    QString text = QStringLiteral("#name\tChinese Test\r\n#language\tchi\r\n");
    for (int i = 1; i <= verses; ++i)
        text += QStringLiteral("01O\t1\t%1\t\t%2\t起初神創造天地。%1\r\n").arg(i).arg(i * 10);
    return text;
}

// There is no header, so verse n is on line n. The Ctrl-Z row counts on that.
[[maybe_unused]] QByteArray bibleDbLines(int verses) {
    QByteArray text;
    for (int i = 1; i <= verses; ++i)
        text += "x\t1\t1\t" + QByteArray::number(i) + "\tverse " + QByteArray::number(i) + "\r\n";
    return text;
}

[[maybe_unused]] QByteArray xmlBible(const QByteArray& doctype, const QByteArray& bookAttributes,
                                     const QByteArray& verse) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype +
           "\n<XMLBIBLE>\n<INFORMATION><title>Hostile</title><identifier>HOS</identifier>"
           "</INFORMATION>\n<BIBLEBOOK bnumber=\"1\"" +
           bookAttributes + "><CHAPTER cnumber=\"1\">\n<VERS vnumber=\"1\">" + verse +
           "</VERS>\n<VERS vnumber=\"2\">second</VERS>\n</CHAPTER></BIBLEBOOK>\n</XMLBIBLE>\n";
}

} // namespace

// Each row of the data table names a kind of input. The test function builds that input in a fresh
// ImportWorld that already holds one imported bible, runs the program once more and compares what
// is on disk before and after.
class HostileInputs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileInput_data();
    void hostileInput();
};

void HostileInputs::initTestCase() {
    // A failure here ends the test before the rows run, with one clear message in place of a
    // failure for each row.
    QVERIFY2(
        QFileInfo(QStringLiteral(KORV_BINARY_DIR "/bible-import") + ImportWorld::executableSuffix())
            .isExecutable(),
        "bible-import has not been built");
}

void HostileInputs::hostileInput_data() {
    // The kind selects the branch that prepares the input; the other columns are the command
    // line's format and file, and what must come of the run.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("said");   // parts of stderr (refused) or stdout (written)
    QTest::addColumn<QStringList>("verses"); // the new bible's verse texts; empty: none made
    const QString fffd(QChar(QChar::ReplacementCharacter));

    // The file is the one the first import already read, so this run wants the same log name,
    // where a link to the user's file now stands.
    QTest::newRow("link as log") << u"link log"_s << u"unbound"_s << u"tiny_utf8.txt"_s << 1
                                 << QStringList{u"BibleConversion Tiny Test Bible.log"_s,
                                                u"symbolic link"_s}
                                 << QStringList{};
    QTest::newRow("fifo as bible")
        << u"fifo"_s << u"bibledb"_s << u"b_pipe.txt"_s << 1
        << QStringList{u"b_pipe.txt"_s, u"named pipe"_s} << QStringList{};
    QTest::newRow("link to /dev/zero as bible")
        << u"zero"_s << u"unbound"_s << u"zero_utf8.txt"_s << 1
        << QStringList{u"zero_utf8.txt"_s, u"device"_s} << QStringList{};
    // Verse 5 is the damaged one: its closing mark becomes a single replacement character. The
    // five texts listed are the start of 40 verses; the test function checks the count and the
    // last verse itself.
    QTest::newRow("stray byte in a UTF-8 file")
        << u"stray"_s << u"unbound"_s << u"chinese_utf8.txt"_s << 0
        << QStringList{u"note: chinese_utf8.txt is read as UTF-8, but one byte is not: line 7 "_s
                       u"now holds the character "_s +
                       fffd}
        << QStringList{u"起初神創造天地。1"_s, u"起初神創造天地。2"_s, u"起初神創造天地。3"_s,
                       u"起初神創造天地。4"_s, u"起初神創造天地"_s + fffd + u"5"_s};
    // The file's name says UTF-8 while its bytes are UTF-16 with a byte order mark, and the run
    // must still give the right text.
    QTest::newRow("UTF-16 LE Unbound")
        << u"utf16 unbound"_s << u"unbound"_s << u"wide_utf8.txt"_s << 0
        << QStringList{u"verses and "_s}
        << QStringList{u"起初神創造天地。1"_s, u"起初神創造天地。2"_s};
    QTest::newRow("UTF-16 BE bible database")
        << u"utf16 bibledb"_s << u"bibledb"_s << u"b_wide.txt"_s << 0
        << QStringList{u"verses and "_s} << QStringList{u"Grüß Gott"_s, u"verse 2"_s};
    QTest::newRow("UTF-16 LE XML")
        << u"utf16 xml le"_s << u"xml"_s << u"wide.xml"_s << 0 << QStringList{u"verses and "_s}
        << QStringList{u"Grüß Gott"_s, u"second"_s};
    QTest::newRow("UTF-16 BE XML")
        << u"utf16 xml be"_s << u"xml"_s << u"wide.xml"_s << 0 << QStringList{u"verses and "_s}
        << QStringList{u"Grüß Gott"_s, u"second"_s};
    QTest::newRow("line break in a book name")
        << u"book name"_s << u"xml"_s << u"names.xml"_s << 0 << QStringList{u"verses and "_s}
        << QStringList{u"first"_s, u"second"_s};
    QTest::newRow("internal entity")
        << u"entity"_s << u"xml"_s << u"entity.xml"_s << 0 << QStringList{u"verses and "_s}
        << QStringList{u"the LORD is my shepherd"_s, u"second"_s};
    QTest::newRow("external entity")
        << u"external"_s << u"xml"_s << u"external.xml"_s << 1
        << QStringList{u"external.xml, line 6"_s, u"\"&ext;\""_s} << QStringList{};
    // With no LF in the file, the three records are one line. The first four tabs split off the
    // fields and the rest is the text of a single verse, from which the CRs are gone.
    QTest::newRow("CR-only bible database")
        << u"cr only"_s << u"bibledb"_s << u"b_mac.txt"_s << 0
        << QStringList{u"note: b_mac.txt: line 1 holds 3 CRs"_s}
        << QStringList{u"verse 1x\t1\t1\t2\tverse 2x\t1\t1\t3\tverse 3"_s};
    // Of the 50 lines, 11 are read and 39 are left. The verses column is empty although a bible is
    // made: the test function checks the count and the last verse.
    QTest::newRow("Ctrl-Z in a bible database")
        << u"ctrl-z"_s << u"bibledb"_s << u"b_dos.txt"_s << 0
        << QStringList{u"note: b_dos.txt: the file ends at a Ctrl-Z on line 11; 39 further "_s
                       u"lines were not read"_s}
        << QStringList{};
    QTest::newRow("huge attribute list")
        << u"attributes"_s << u"xml"_s << u"attributes.xml"_s << 1
        << QStringList{u"attributes.xml, line 5"_s, u"more than 1000 attributes"_s}
        << QStringList{};
    QTest::newRow("oversized file made sparse")
        << u"sparse"_s << u"bibledb"_s << u"b_huge.txt"_s << 1
        << QStringList{u"b_huge.txt"_s, u"more than the 1024 MiB"_s} << QStringList{};
    // The bible file itself is a good one; the run must fail because a folder has the name that
    // the new database needs.
    QTest::newRow("a folder named like the target")
        << u"target folder"_s << u"bibledb"_s << u"b_tiny.txt"_s << 1
        << QStringList{u"b_tiny.mdb"_s, u"it is a folder"_s} << QStringList{};
}

void HostileInputs::hostileInput() {
#ifndef Q_OS_UNIX
    // A skip at this point repeats for each row, as the data function has no such condition.
    QSKIP("links, named pipes and sparse files are made with POSIX calls here");
#else
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);
    QFETCH(QStringList, verses);

    ImportWorld world;
    QVERIFY(world.isValid());
    // the earlier bible and the user's book names
    QVERIFY(world.addFixture(QStringLiteral("unbound/tiny_utf8.txt")));
    QVERIFY(world.addFixture(QStringLiteral("unbound/book_names.txt")));
    // This first import makes tiny.mdb and the log in the source folder, so that the run under
    // test has something to lose.
    const ImportRun first =
        world.run(world.arguments(QStringLiteral("unbound"), QStringLiteral("tiny_utf8.txt")));
    QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
    const QString earlier = world.holyBibles + QStringLiteral("/tiny.mdb");
    const QByteArray earlierBytes = readBytes(earlier);
    // This file is outside both folders that an import may change. The log link and the external
    // entity point at it, so writing through the link would show in its bytes.
    const QString victim = world.root + QStringLiteral("/victim.txt");
    QVERIFY(writeBytes(victim, "the user's own file\r\n"));

    const QString at = world.source + u'/' + file;
    const auto encode = [](const QString& path) { return QFile::encodeName(path); };
    QStringList extra;
    if (kind == u"link log") {
        // QFile::link() does not replace an existing file, so the log of the first import must go
        // first. Its removal also proves that the log had this name.
        QVERIFY(QFile::remove(world.source + u"/BibleConversion Tiny Test Bible.log"_s));
        QVERIFY(QFile::link(victim, world.source + QStringLiteral("/BibleConversion Tiny Test "
                                                                  "Bible.log")));
    } else if (kind == u"fifo") {
        // Nothing ever writes to this pipe, so a program that simply opened it for reading would
        // hang until the time limit of the run.
        QCOMPARE(::mkfifo(encode(at).constData(), 0600), 0);
    } else if (kind == u"zero") {
        // Reading /dev/zero never reaches an end, so the refusal has to come before the contents
        // are read.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), at));
    } else if (kind == u"stray") {
        QByteArray bytes = chineseUnbound(40).toUtf8();
        // The three UTF-8 bytes of the mark give way to one FF byte. With 40 verses the pattern
        // fits verse 5 alone; from 50 verses on it would fit others too. The literal is split
        // because "\xFF5" would be read as one longer hex escape.
        bytes.replace("。5", "\xFF"
                             "5"); // one byte of "。" lost, one stray byte in its place
        QVERIFY(writeBytes(at, bytes));
    } else if (kind == u"utf16 unbound") {
        QVERIFY(writeBytes(at, utf16(chineseUnbound(2), false)));
    } else if (kind == u"utf16 bibledb") {
        QVERIFY(writeBytes(
            at, utf16(QStringLiteral("x\t1\t1\t1\tGrüß Gott\r\nx\t1\t1\t2\tverse 2\r\n"), true)));
    } else if (kind == u"utf16 xml le" || kind == u"utf16 xml be") {
        QString text = QString::fromUtf8(xmlBible({}, {}, "Grüß Gott"));
        // The XML declaration has to name the encoding the bytes really have, or the row would
        // test a contradiction instead of UTF-16.
        text.replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
        QVERIFY(writeBytes(at, utf16(text, kind.endsWith(u"be"))));
    } else if (kind == u"book name") {
        // The break is written as &#10; because an XML parser turns a plain line break in an
        // attribute into a space, and the reader would then never meet one.
        QVERIFY(writeBytes(at, xmlBible({}, " bname=\"Gen&#10;esis\"", "first")));
        extra << QStringLiteral("--book-names") << QStringLiteral("source");
    } else if (kind == u"entity") {
        QVERIFY(writeBytes(at, xmlBible("<!DOCTYPE XMLBIBLE [<!ENTITY lord \"LORD\">]>", {},
                                        "the &lord; is my shepherd")));
    } else if (kind == u"external") {
        // If the entity were followed, the text of the user's file would end up in a verse.
        QVERIFY(writeBytes(
            at, xmlBible("<!DOCTYPE XMLBIBLE [<!ENTITY ext SYSTEM \"" + encode(victim) + "\">]>",
                         {}, "the &ext; is here")));
    } else if (kind == u"cr only") {
        QByteArray bytes = bibleDbLines(3);
        // Three records give three CRs, the number in the expected note.
        bytes.replace("\r\n", "\r");
        QVERIFY(writeBytes(at, bytes));
    } else if (kind == u"ctrl-z") {
        QByteArray bytes = bibleDbLines(50);
        bytes.replace("verse 11\r\n", "verse 11\x1A\r\n");
        QVERIFY(writeBytes(at, bytes));
    } else if (kind == u"attributes") {
        // This makes a start tag of about 4.7 million bytes, 400 times over the limit of 1000
        // attributes.
        QByteArray attributes;
        for (int i = 0; i < 400000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"v\"";
        QVERIFY(writeBytes(at, xmlBible({}, attributes, "first")));
    } else if (kind == u"sparse") {
        QFile huge(at);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write(bibleDbLines(3)) > 0);
        // The size is 1024 MiB plus the length of a path in characters, so it is just over the
        // limit. resize() leaves a hole after the three real lines.
        QVERIFY(huge.resize(world.holyBibles.size() + (qint64(1) << 30))); // no room taken
    } else if (kind == u"target folder") {
        QVERIFY(world.addFixture(QStringLiteral("bibledb/b_tiny.txt")));
        QVERIFY(QDir(world.holyBibles).mkdir(QStringLiteral("b_tiny.mdb")));
    }
    // The snapshots are taken after the input is prepared, so that the differences found later
    // come from the run alone.
    const QStringList outside{QStringLiteral("source"), QStringLiteral("data/HolyBibles")};
    const Snapshot outsideBefore = treeOf(world.root, outside);
    const Snapshot holyBefore = snapshotOf(world.holyBibles);
    const QByteArray userNamesBefore = readBytes(world.holyBibles + u"/UserBooknames.txt"_s);

    QElapsedTimer clock;
    clock.start();
    // A minute replaces the usual five, so an input that makes the program hang fails its row
    // sooner.
    const ImportRun run = world.run(world.arguments(format, file) + extra, {}, 60000);
    // The order matters for the report: an exit code means something only once the program has
    // started and has not crashed.
    QVERIFY2(run.started, "bible-import did not start");
    QVERIFY2(run.exitStatus == QProcess::NormalExit, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    // Notes of a run that succeeds are looked for on stdout, the reasons for a refusal on stderr.
    for (const QString& part : said)
        QVERIFY2((exitCode == 0 ? run.out : run.err).contains(part), qPrintable(run.describe()));
    // The time covers the whole process, its start included, so the bound is generous.
    if (kind == u"attributes")
        QVERIFY2(clock.elapsed() < 20000, "the attributes were not refused at once");

    QCOMPARE(describeChange(outsideBefore, treeOf(world.root, outside)), QString());
    QCOMPARE(readBytes(victim), QByteArray("the user's own file\r\n"));
    QCOMPARE(readBytes(earlier), earlierBytes);
    // No file whose name begins with "~$" may stay behind, whether the run succeeded or not; a
    // failure prints the names found.
    QCOMPARE(QDir(world.holyBibles).entryList({QStringLiteral("~$*")}, QDir::Files | QDir::Hidden),
             QStringList());
    // A refused run must leave HolyBibles the same to the byte. It has no new database, so the
    // checks below do not apply.
    if (exitCode != 0) {
        QCOMPARE(describeChange(holyBefore, snapshotOf(world.holyBibles)), QString());
        return;
    }
    // The target drops the extension, and for Unbound files the nine characters of "_utf8.txt":
    // wide_utf8.txt gives wide.mdb, b_wide.txt gives b_wide.mdb.
    const QString target = world.holyBibles + u'/' +
                           (format == u"xml"       ? file.chopped(4)
                            : format == u"unbound" ? file.chopped(9)
                                                   : file.chopped(4)) +
                           QStringLiteral(".mdb");
    const QStringList stored = verseTexts(target);
    if (kind == u"ctrl-z") {
        QCOMPARE(stored.size(), 11);
        QCOMPARE(stored.constLast(), QStringLiteral("verse 11"));
    } else if (kind == u"stray") {
        QCOMPARE(stored.size(), 40);
        QCOMPARE(stored.mid(0, 5), verses);
        // The last verse shows that one bad byte did not change how the lines after it were
        // decoded.
        QCOMPARE(stored.at(39), u"起初神創造天地。40"_s);
    } else {
        QCOMPARE(stored, verses);
    }
    if (kind == u"book name") {
        const QStringList lines =
            QString::fromUtf8(readBytes(world.holyBibles + u"/UserBooknames.txt"_s))
                .split(QStringLiteral("\r\n"));
        // The break has become a space, so the name stays on the line of its book.
        QVERIFY2(lines.contains(QStringLiteral("01O\tGen esis")), qPrintable(lines.join(u'|')));
        QVERIFY(!lines.contains(QStringLiteral("esis")));
        // An equal number of lines means that the new name took the place of the old one; a name
        // cut in two would have added a line.
        QCOMPARE(lines.size(),
                 QString::fromUtf8(userNamesBefore).split(QStringLiteral("\r\n")).size());
    }
#endif
}

QTEST_GUILESS_MAIN(HostileInputs)
#include "tst_hostile_inputs.moc"
