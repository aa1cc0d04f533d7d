// The blank bible database our code makes, as outside readers see it: `file`, mdbtools and
// mdb-reader.

#include "OutsideReaders.h"

#include "base/Errors.h"
#include "jet/JetBibleFile.h"
#include "jet/JetReader.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace korv::jettest;

// Writes one blank database up front and then examines that same file from several sides. Qt Test
// calls initTestCase first, so the other slots can count on `blank` being there. Outside programs
// are run on the file and their printed output is compared, while the index test walks raw pages
// through PageFile and JetReader. The slots share `blank` and must leave it unchanged, so those
// that write use other paths under the same temporary directory.
class JetBlankDatabaseTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString blank;

private slots:
    void initTestCase() {
        // A failure in initTestCase makes Qt Test skip the test functions, so absent readers give
        // one message instead of a failure in each test.
        if (!readersInstalled())
            QFAIL(qPrintable(missingReaders()));
        QVERIFY(dir.isValid());
        blank = dir.filePath(u"structure.mdb"_s);
        korv::jet::writeBlankBibleDatabase(blank);
    }

    void isAnAccessDatabaseOfJet4() {
        // -b drops the file name from the output, so the description stands at the very start.
        const ProgramResult file = run(u"file"_s, {u"-b"_s, blank});
        QVERIFY2(file.out.startsWith("Microsoft Access Database"), file.out.constData());
        const ProgramResult ver = run(u"mdb-ver"_s, {blank});
        QCOMPARE(ver.out.trimmed(), QByteArray("JET4"));
        // Jet 4 pages are 4096 bytes; a remainder would mean a page cut short.
        QCOMPARE(QFileInfo(blank).size() % 4096, 0);
    }

    void holdsTheSystemTablesOfAccess2000() {
        // -S adds the system tables and -1 puts one name on a line, which is what the split at
        // newlines relies on.
        const ProgramResult all = run(u"mdb-tables"_s, {u"-S"_s, u"-1"_s, blank});
        QCOMPARE(all.exitCode, 0);
        QStringList tables = QString::fromUtf8(all.out).split(u'\n', Qt::SkipEmptyParts);
        // The sort goes by code unit, upper case before lower: MSysACEs precedes
        // MSysAccessObjects, and bible comes last. The expected list must keep that order.
        tables.sort();
        QCOMPARE(tables, QStringList({u"MSysACEs"_s, u"MSysAccessObjects"_s, u"MSysObjects"_s,
                                      u"MSysQueries"_s, u"MSysRelationships"_s, u"bible"_s}));
        // Without -S the system tables are left out, so this also shows that they are marked as
        // such and bible is not.
        const ProgramResult user = run(u"mdb-tables"_s, {u"-1"_s, blank});
        QCOMPARE(user.out.trimmed(), QByteArray("bible"));

        QString problem;
        const QJsonObject read = mdbReader(blank, false, &problem);
        // Checked before the values are used: a key absent from the object would read as an empty
        // array and hide the real reason.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(read.value(u"tables"_s).toArray(), QJsonArray({u"bible"_s}));
        QStringList system;
        for (const QJsonValue& v : read.value(u"systemTables"_s).toArray())
            system << v.toString();
        system.sort();
        QCOMPARE(system, QStringList({u"MSysACEs"_s, u"MSysAccessObjects"_s, u"MSysObjects"_s,
                                      u"MSysQueries"_s, u"MSysRelationships"_s}));
    }

    void bibleHasItsFourColumnsNoIndexNoRows() {
        const ProgramResult schema = run(u"mdb-schema"_s, {u"-T"_s, u"bible"_s, blank});
        QCOMPARE(schema.exitCode, 0);
        const QString text = QString::fromUtf8(schema.out);
        QVERIFY2(text.contains(u"[BOOK]\t\t\tLong Integer"_s), qPrintable(text));
        QVERIFY2(text.contains(u"[CHAPTER]\t\t\tLong Integer"_s), qPrintable(text));
        QVERIFY2(text.contains(u"[VERSE]\t\t\tLong Integer"_s), qPrintable(text));
        QVERIFY2(text.contains(u"[BIBLETEXT]\t\t\tMemo/Hyperlink"_s), qPrintable(text));
        // mdb-schema lists indexes only for the SQL dialects it writes
        const ProgramResult indexes =
            run(u"mdb-schema"_s, {u"-T"_s, u"bible"_s, blank, u"postgres"_s});
        QCOMPARE(indexes.exitCode, 0);
        // The quote after INDEX limits the search to statements that name an index; it matches
        // both CREATE INDEX and CREATE UNIQUE INDEX.
        QVERIFY2(!indexes.out.contains("INDEX \""), indexes.out.constData());
        QCOMPARE(mdbCount(blank), 0);

        QString problem;
        const QJsonObject read = mdbReader(blank, false, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QJsonArray columns = read.value(u"columns"_s).toArray();
        // QCOMPARE leaves the test on a mismatch, so the loop below stays within the four columns.
        QCOMPARE(columns.size(), 4);
        const char* names[] = {"BOOK", "CHAPTER", "VERSE", "BIBLETEXT"};
        const char* types[] = {"long", "long", "long", "memo"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(columns[i].toObject().value(u"name"_s).toString(), QLatin1String(names[i]));
            QCOMPARE(columns[i].toObject().value(u"type"_s).toString(), QLatin1String(types[i]));
        }
        QCOMPARE(read.value(u"rowCount"_s).toInt(), 0);
        QCOMPARE(read.value(u"rows"_s).toArray().size(), 0);
    }

    void catalogNamesEveryTableUnderTheTablesContainer() {
        const ProgramResult r = run(u"mdb-export"_s, {blank, u"MSysObjects"_s});
        QCOMPARE(r.exitCode, 0);
        // Text values are exported in quotes, so searching for the name with its quotes finds a
        // whole value and not part of a longer name.
        const QString csv = QString::fromUtf8(r.out);
        for (const QString& name : {u"Tables"_s, u"Databases"_s, u"Relationships"_s, u"MSysDb"_s,
                                    u"MSysObjects"_s, u"bible"_s})
            QVERIFY2(csv.contains(u"\"%1\""_s.arg(name)), qPrintable(name));
    }

    void catalogHasItsTwoUniqueIndexes() {
        const ProgramResult r =
            run(u"mdb-schema"_s, {u"-T"_s, u"MSysObjects"_s, blank, u"postgres"_s});
        QCOMPARE(r.exitCode, 0);
        // The whole statement is matched, so uniqueness, the columns and their order count:
        // parentid must come before name in the second index. The postgres dialect prints the
        // names in lower case.
        QVERIFY2(r.out.contains("CREATE UNIQUE INDEX \"msysobjects_id_idx\" ON \"msysobjects\" "
                                "(\"id\");"),
                 r.out.constData());
        QVERIFY2(r.out.contains("CREATE UNIQUE INDEX \"msysobjects_parentidname_idx\" ON "
                                "\"msysobjects\" (\"parentid\", \"name\");"),
                 r.out.constData());
    }

    // Beside the outside readers (which read no index pages): the catalog's index leaf pages
    // hold one entry per catalog row, in key order, each pointing at its row.
    void catalogIndexPagesNameEveryRow() {
        korv::jet::PageFile file(blank);
        korv::jet::JetReader reader(file);
        // In a Jet 4 file the definition of MSysObjects, the catalog, is on page 2.
        const korv::jet::TableDefinition catalog = reader.readTable(2);
        QCOMPARE(catalog.indexes.size(), std::size_t(2));
        // The position of Id among the columns, from the distance between two pointers: a third
        // column gives 2. This needs column() to point into catalog.columns, and decodeRow to give
        // its values in the same order.
        const std::size_t id = std::size_t(catalog.column(u"Id"_s) - catalog.columns.data());
        for (const korv::jet::Index& index : catalog.indexes) {
            const std::vector<std::uint8_t> page = file.readPage(index.rootPage);
            // The root is itself a leaf only while all entries fit on one page; a catalog large
            // enough to need a second level would fail here.
            QCOMPARE(int(page[0]), 0x04); // a leaf
            QCOMPARE(index.entryCount, catalog.rowCount);
            // Entry ends are marked in the mask from byte 27; entries start at 0x1E0.
            std::vector<std::vector<std::uint8_t>> entries;
            std::size_t last = 0;
            // Bit b, counted from the low bit of byte 27, says that an entry ends b bytes after
            // 0x1E0. The mask is 453 bytes long, and 27 + 453 = 480 = 0x1E0, where the entries
            // begin. With bits 9 and 20 set, the entries are bytes 0 to 8 and 9 to 19. Bit 0 is
            // passed over, as an entry cannot end where the first one starts.
            for (std::size_t bit = 1; bit < 453 * 8; ++bit) {
                if (page[27 + bit / 8] & (1u << (bit % 8))) {
                    entries.emplace_back(page.begin() + 0x1e0 + std::ptrdiff_t(last),
                                         page.begin() + 0x1e0 + std::ptrdiff_t(bit));
                    // Entries lie back to back, so the end of one is the start of the next.
                    last = bit;
                }
            }
            QCOMPARE(entries.size(), std::size_t(catalog.rowCount));
            // Vectors of unsigned bytes compare byte by byte from the front, which is how index
            // keys are ordered.
            QVERIFY(std::is_sorted(entries.begin(), entries.end()));
            for (const auto& entry : entries) {
                const std::size_t n = entry.size();
                // The last four bytes of an entry are the row's page, high byte first, and its row
                // number: 00 00 05 03 is row 3 of page 5.
                const korv::jet::RowPointer where{
                    std::uint32_t(entry[n - 4] << 16 | entry[n - 3] << 8 | entry[n - 2]),
                    entry[n - 1]};
                const auto values = korv::jet::JetReader::decodeRow(catalog, reader.readRow(where));
                QVERIFY(values[id].has_value());
                // Key bytes are compared for the Id index alone; an entry of the other index has
                // only to lead to a row that decodes and has an Id.
                if (index.name == u"Id"_s) {
                    const std::vector<std::uint8_t>& v = *values[id];
                    QCOMPARE(int(entry[0]), 0x7f);
                    // The key holds the number high byte first with its sign bit flipped, so that
                    // comparing bytes orders negative numbers before positive ones; the row holds
                    // it low byte first. Id 2 is 02 00 00 00 in the row and 7f 80 00 00 02 in the
                    // key.
                    QCOMPARE(int(entry[1]), int(v[3] ^ 0x80));
                    QCOMPARE(int(entry[4]), int(v[0]));
                }
            }
        }
    }

    // The user Admin (every unsecured database is opened as Admin) owns every object and may do
    // everything with it; MSysACEs has an entry per catalog object, found by its ObjectId index.
    void adminMayUseEveryObject() {
        const ProgramResult objects = run(u"mdb-count"_s, {blank, u"MSysObjects"_s});
        const ProgramResult aces = run(u"mdb-count"_s, {blank, u"MSysACEs"_s});
        QCOMPARE(aces.out.trimmed(), objects.out.trimmed());
        // -H leaves out the heading, so each line is an entry, and -b hex prints binary values as
        // digits that can be compared as text. An empty export fails too, since splitting it still
        // gives one empty line.
        const ProgramResult r =
            run(u"mdb-export"_s, {u"-b"_s, u"hex"_s, u"-H"_s, blank, u"MSysACEs"_s});
        QCOMPARE(r.exitCode, 0);
        for (const QByteArray& line : r.out.trimmed().split('\n'))
            QVERIFY2(line.startsWith("1048575,") && line.endsWith(",\"A633\""), line.constData());
        const ProgramResult schema =
            run(u"mdb-schema"_s, {u"-T"_s, u"MSysACEs"_s, blank, u"postgres"_s});
        QVERIFY2(schema.out.contains("CREATE INDEX \"msysaces_objectid_idx\" ON \"msysaces\" "
                                     "(\"objectid\");"),
                 schema.out.constData());
    }

    void theDatabaseObjectSaysWhichAccessMadeIt() {
        const ProgramResult r = run(u"mdb-prop"_s, {blank, u"MSysDb"_s});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("AccessVersion: 08.50"), r.out.constData());
    }

    // Passes by not throwing: a refusal would arrive as korv::Error.
    void passesOurTemplateCheck() { korv::jet::checkBibleTemplate(blank); }

    void replacesAnExistingFileWhole() {
        const QString path = dir.filePath(u"again.mdb"_s);
        {
            // The old file is longer than 24 pages but no whole number of pages, so a tail left
            // behind would show in the size. The block closes it before the writer runs.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x'));
        }
        korv::jet::writeBlankBibleDatabase(path);
        QCOMPARE(QFileInfo(path).size(), QFileInfo(blank).size());
        QCOMPARE(run(u"mdb-ver"_s, {path}).out.trimmed(), QByteArray("JET4"));
    }

    void refusesToWriteThroughALink() {
        const QString target = dir.filePath(u"elsewhere.txt"_s);
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        const QString link = dir.filePath(u"link.mdb"_s);
        QVERIFY(QFile::link(target, link));
        // The exception alone would not show that the target was spared, so its content is read
        // again below.
        QVERIFY_THROWS_EXCEPTION(korv::Error, korv::jet::writeBlankBibleDatabase(link));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }

    void refusesAFolderItCannotWriteTo() {
        const QString path = dir.filePath(u"no/such/folder/structure.mdb"_s);
        try {
            korv::jet::writeBlankBibleDatabase(path);
            // Reached only when nothing was thrown; QFAIL then leaves the test.
            QFAIL("no error");
        } catch (const korv::Error& e) {
            QVERIFY2(e.message().contains(u"structure.mdb"_s), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(JetBlankDatabaseTest)
#include "tst_JetBlankDatabase.moc"
