// Which templates the Jet writer takes and which it refuses, with the words it refuses them
// in; a template it takes is written to and read back by the outside readers.

#include "OutsideReaders.h"

#include "base/Errors.h"
#include "jet/BlankDatabase.h"
#include "jet/JetBibleFile.h"
#include "jet/JetFormat.h"
#include "jet/PageFiles.h"
#include "jet/SystemTables.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace korv::jettest;
using korv::jet::Column;
using korv::jet::TableDefinition;

using Make = std::function<void(const QString& path)>;
// Lets QVariant carry a Make, which addColumn and QFETCH need to pass one from refused_data to
// refused.
Q_DECLARE_METATYPE(Make)

namespace {

// The length is in bytes: 4 for a long, 2 for an integer, 510 for a text of 255 two-byte
// characters, and 0 for a memo. The other fields keep their defaults.
Column column(const QString& name, std::uint8_t type, std::uint16_t length) {
    Column c;
    c.name = name;
    c.type = type;
    c.length = length;
    return c;
}

// layOut() runs once the columns are in place. A test that wants another layout changes the fields
// of the returned table afterwards.
TableDefinition bibleWith(std::vector<Column> columns, const QString& name = u"bible"_s) {
    TableDefinition t;
    t.name = name;
    t.columns = std::move(columns);
    t.layOut();
    return t;
}

// A new vector on each call, so a test may alter its own. Tests rely on the positions: BOOK 0,
// CHAPTER 1, VERSE 2, BIBLETEXT 3.
std::vector<Column> theFourColumns() {
    return {column(u"BOOK"_s, korv::jet::kTypeLong, 4),
            column(u"CHAPTER"_s, korv::jet::kTypeLong, 4),
            column(u"VERSE"_s, korv::jet::kTypeLong, 4),
            column(u"BIBLETEXT"_s, korv::jet::kTypeMemo, 0)};
}

// Nothing is written until the returned function is called. It keeps its own copy of the table,
// because the locals of refused_data are gone by then.
Make withTable(const TableDefinition& t) {
    return [t](const QString& path) {
        korv::jet::writeWholeFile(path, korv::jet::blankDatabasePages(t));
    };
}

// Changes one byte on the first page of an otherwise good blank database, so the version alone can
// be the ground for refusal.
Make withHeaderVersion(std::uint8_t version) {
    return [version](const QString& path) {
        auto pages = korv::jet::blankBibleDatabasePages();
        pages[0][korv::jet::kHeaderVersionOffset] = version;
        korv::jet::writeWholeFile(path, pages);
    };
}

// The file is closed when the lambda ends, so its bytes are on disk before the check opens it.
Make withBytes(QByteArray bytes) {
    return [bytes](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
}

} // namespace

// Templates that must be refused are rows of one data-driven test, each a function that makes the
// file and the words expected in the error. Templates that must be taken have tests of their own,
// which append rows and compare what the outside readers give back.
class JetTemplateCheckTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        if (!readersInstalled())
            QFAIL(qPrintable(missingReaders()));
        QVERIFY(dir.isValid());
    }

    void refused_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("words");
        // Version bytes 0 and 2 lie on either side of the accepted one and must be told apart in
        // the message.
        QTest::newRow("Jet 3") << withHeaderVersion(0) << u"is an Access 97 database (Jet 3)"_s;
        QTest::newRow("Access 2007") << withHeaderVersion(2) << u"of a later Access format"_s;
        QTest::newRow("a text file")
            << withBytes("BOOK\tCHAPTER\tVERSE\n1\t1\t1\n") << u"is not an Access database"_s;
        // The length 16 is given because QByteArray would otherwise stop before the zero byte that
        // ends the signature. The zeros after it make the file longer than two pages, so its size
        // does not give it away.
        QTest::newRow("an SQLite file")
            << withBytes(QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\0'))
            << u"is not an Access database"_s;
        QTest::newRow("an empty file") << withBytes({}) << u"is not an Access database"_s;
        QTest::newRow("no table bible")
            << withTable(bibleWith(theFourColumns(), u"verses"_s)) << u"has no table bible"_s;
        // The lambda is called on the spot, by the () after its brace, and the Make it returns
        // becomes the row's value.
        QTest::newRow("another column") << [] {
            auto columns = theFourColumns();
            columns.push_back(column(u"NOTE"_s, korv::jet::kTypeText, 510));
            return withTable(bibleWith(columns));
        }() << u"has the columns BOOK, CHAPTER, VERSE, BIBLETEXT, NOTE"_s;
        QTest::newRow("a column missing") << [] {
            auto columns = theFourColumns();
            // Takes out VERSE, so the message must list the three columns left.
            columns.erase(columns.begin() + 2);
            return withTable(bibleWith(columns));
        }() << u"has the columns BOOK, CHAPTER, BIBLETEXT"_s;
        QTest::newRow("text instead of memo") << [] {
            auto columns = theFourColumns();
            columns[3] = column(u"BIBLETEXT"_s, korv::jet::kTypeText, 510);
            return withTable(bibleWith(columns));
        }() << u"has the column BIBLETEXT of type Text, where Memo is needed"_s;
        QTest::newRow("integer instead of long integer") << [] {
            auto columns = theFourColumns();
            columns[0] = column(u"BOOK"_s, korv::jet::kTypeInteger, 2);
            return withTable(bibleWith(columns));
        }() << u"has the column BOOK of type Integer, where Long Integer is needed"_s;
        QTest::newRow("an index") << [] {
            TableDefinition t = bibleWith(theFourColumns());
            korv::jet::Index index;
            index.name = u"PrimaryKey"_s;
            // Positions 0, 1 and 2 are BOOK, CHAPTER and VERSE. The columns themselves are right,
            // so only the index can cause the refusal.
            index.columns = {{0, true}, {1, true}, {2, true}};
            index.flags = 0x01 | 0x80;
            index.type = 1;
            t.indexes.push_back(index);
            return withTable(t);
        }() << u"has an index (PrimaryKey)"_s;
        // Make(...) is spelled out because a bare lambda has a type of its own, which would not
        // match the column's type.
        QTest::newRow("rows in it") << Make([](const QString& path) {
            korv::jet::writeBlankBibleDatabase(path);
            korv::jet::BibleTableAppender appender(path);
            for (int i = 1; i <= 3; ++i)
                appender.append(1, 1, i, u"already there"_s);
            appender.finish();
        }) << u"already holds 3 rows"_s;
    }

    void refused() {
        QFETCH(Make, make);
        QFETCH(QString, words);
        const QString path = dir.filePath(u"template.mdb"_s);
        // The data rows share this path, so the file of the row before is removed first.
        QFile::remove(path);
        make(path);
        // The same file is tried twice, first with the check and then with the appender, whose
        // constructor must already refuse it, before any row is appended. Both must give the same
        // words and name the file.
        for (int way = 0; way < 2; ++way) {
            try {
                if (way == 0)
                    korv::jet::checkBibleTemplate(path);
                else
                    korv::jet::BibleTableAppender appender(path);
                QFAIL("the template was taken");
            } catch (const korv::Error& e) {
                QVERIFY2(e.message().contains(words), qPrintable(e.message()));
                QVERIFY2(e.message().contains(u"template.mdb"_s), qPrintable(e.message()));
            }
        }
    }

    void aMissingFileIsNamed() {
        const QString path = dir.filePath(u"absent.mdb"_s);
        try {
            korv::jet::checkBibleTemplate(path);
            QFAIL("no error");
        } catch (const korv::Error& e) {
            QVERIFY2(e.message().contains(u"absent.mdb"_s), qPrintable(e.message()));
        }
    }

    // A table Access has altered keeps the places of its deleted columns: column numbers with
    // gaps, a fixed area with holes, more columns per row than it names. Rows must still fit.
    void deletedColumnsAreKeptOutOfTheWay() {
        TableDefinition t = bibleWith(theFourColumns());
        // Numbers 0, 2, 5 and 7 belong to no column, as if deleted. The longs take bytes 4 to 7,
        // 12 to 15 and 16 to 19 of the fixed area, leaving holes at 0 to 3 and 8 to 11. BIBLETEXT
        // has offset 0 because a memo lies in the variable part.
        const std::uint16_t numbers[] = {1, 3, 4, 6};
        const std::uint16_t offsets[] = {4, 12, 16, 0};
        for (std::size_t i = 0; i < 4; ++i) {
            t.columns[i].number = numbers[i];
            t.columns[i].fixedOffset = offsets[i];
        }
        t.columns[3].varIndex = 1; // a deleted text column held place 0
        // Counts the deleted columns too, so it exceeds both the four named columns and the
        // highest number in use, 6.
        t.maxColumns = 8;
        t.varColumns = 2;
        const QString path = dir.filePath(u"altered.mdb"_s);
        // withTable copies the table here, so the changes above have to come first.
        withTable(t)(path);
        korv::jet::checkBibleTemplate(path);
        // A plain row, one with no book and an empty text, and a text of 3000 characters. As
        // UTF-16 that one takes 6000 bytes, more than a page of 4096, so it cannot lie within its
        // row.
        const Rows rows = {{1, 2, 3, u"In the beginning"_s},
                           {std::nullopt, 5, 6, u""_s},
                           {7, 8, 9, QString(3000, u'x')}};
        {
            // The block ends the appender's life after finish(), before the outside readers open
            // the file.
            korv::jet::BibleTableAppender appender(path);
            for (const BibleRow& r : rows)
                appender.append(r.book, r.chapter, r.verse, QStringView(*r.text));
            appender.finish();
        }
        QString problem;
        const Rows exported = mdbExportRows(path, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = differences(exported, rows, "mdb-export", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QJsonObject read = mdbReader(path, false, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = differences(rowsOf(read), rows, "mdb-reader", false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A template made elsewhere may name the columns in another case and keep them in
    // another order; its rows must still land in the right columns.
    void anotherOrderAndCaseIsTaken() {
        auto columns = theFourColumns();
        // The order is now BIBLETEXT, VERSE, CHAPTER, BOOK, so the renaming below touches
        // positions 0 and 3.
        std::reverse(columns.begin(), columns.end());
        columns[0].name = u"BibleText"_s;
        columns[3].name = u"book"_s;
        const QString path = dir.filePath(u"reversed.mdb"_s);
        withTable(bibleWith(columns))(path);
        korv::jet::checkBibleTemplate(path);
        {
            korv::jet::BibleTableAppender appender(path);
            // The arguments stay book, chapter, verse, text whatever order the template has; the
            // writer must find each column by name, ignoring case.
            appender.append(40, 1, 1, u"The book of the generation of Jesus Christ"_s);
            appender.append(std::nullopt, 2, 3, u"x"_s);
            appender.finish();
        }
        const ProgramResult r = run(u"mdb-export"_s, {path, u"bible"_s});
        QCOMPARE(r.exitCode, 0);
        // Heading and values follow the template's own order and spelling: the second row,
        // appended as no book, chapter 2, verse 3, comes out as 3,2 and then nothing after the
        // last comma for the null book.
        QCOMPARE(QString::fromUtf8(r.out),
                 u"BibleText,VERSE,CHAPTER,book\n"
                 u"\"The book of the generation of Jesus Christ\",1,1,40\n"
                 u"\"x\",3,2,\n"_s);
        QString problem;
        const QJsonObject read = mdbReader(path, false, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(rowsOf(read).size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(JetTemplateCheckTest)
#include "tst_JetTemplateCheck.moc"
