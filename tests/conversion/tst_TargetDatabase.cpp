// The target database: column values, file names, the connection string, how rows are
// stored, the duplicate lookup, and a HolyBibles folder that changes only when a run
// completes, whatever goes wrong.

#include "TargetTestSupport.h"

#include "base/Errors.h"
#include "conversion/TargetDatabase.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using korv::Error;
using korv::ErrorKind;
using korv::RowTextMode;
using korv::TargetDatabase;
using korv::VerseKey;
using namespace korv::test;

Q_DECLARE_METATYPE(korv::RowTextMode)

namespace {

// Writes a small bible into HolyBibles/name.mdb the ordinary way, to stand for the bible an
// earlier run left there.
void writeEarlierBible(const QString& dataFolder, const QString& templatePath, const QString& key,
                       const korv::DatabaseSettings& store = {}) {
    // Goes through a whole run, from creating to finishing, so the file is a real result of the
    // class under test. Its one row reads "earlier", which lets a test tell this bible from the
    // one its own run writes.
    TargetDatabase db(store);
    db.CreateTargetDatabase(dataFolder, templatePath, key);
    db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"earlier"_s, RowTextMode::ViaClipboard);
    db.finish();
}

// A second connection that holds the database open inside a transaction, as a program
// reading it does.
class Holder {
public:
    // A failed QVERIFY only leaves the constructor, and the object still counts as built, so the
    // destructor closes the connection in that case too.
    explicit Holder(const QString& path, const QString& begin) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name_);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(begin), qPrintable(q.lastError().text()));
        // A plain BEGIN takes no lock in SQLite; the first read does. The lock then stays until
        // the transaction ends, although the query itself is gone when the constructor returns.
        QVERIFY(q.exec(u"SELECT COUNT(*) FROM bible"_s));
        QVERIFY(q.next());
    }
    // The inner block ends the life of the connection object before removeDatabase, which warns
    // about a connection still in use otherwise.
    ~Holder() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_);
            QSqlQuery(db).exec(u"ROLLBACK"_s);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }

private:
    // The connection name is fixed, so two holders must not live at the same time.
    QString name_ = u"holder"_s;
};

} // namespace

// Tests that run a database build a data folder and a template in a temporary folder of their own,
// drive TargetDatabase from CreateTargetDatabase through the appended rows to finish or abandon,
// and then read the result through a separate connection. Where a run must fail, a snapshot taken
// before it is compared with one taken after, so a leftover file counts as a failure just as a
// changed bible does.
class TargetDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void columnInteger_data();
    void columnInteger();
    void unusableBibleKeys_data();
    void unusableBibleKeys();
    void odbcConnectionString_data();
    void odbcConnectionString();
    void storedTexts_data();
    void storedTexts();
    void storedLongTexts_data();
    void storedLongTexts();
    void storedUtf8Texts_data();
    void storedUtf8Texts();
    void conversionErrorStopsNothingElse();
    void verseLookup_data();
    void verseLookup();
    void verseLookupOfManyUnusualKeys();
    void replacesTheEarlierBibleOnlyWhenFinished();
    void abandonedRunLeavesHolyBiblesAsItWas_data();
    void abandonedRunLeavesHolyBiblesAsItWas();
    void staleTemporariesAreRemoved();
    void runsOfOtherBiblesAreLeftAlone();
    void secondRunOfTheSameObjectClosesTheFirst();
    void templateFaults_data();
    void templateFaults();
    void holyBiblesFaults_data();
    void holyBiblesFaults();
    void earlierBibleHeldOpen_data();
    void earlierBibleHeldOpen();
    void earlierBibleHeldOpenDuringTheRun();
    void throughOdbc();
    void emptyTextsStayEmpty_data();
    void emptyTextsStayEmpty();
    void odbcRefusesAPathThatChangesTheString();
    void sqliteTemplateStructure();
    void templateWithoutIndexGetsOne();
};

// The column takes a signed 32-bit integer: 2147483647 is accepted and 2147483648 refused. Blanks
// around the number and one sign are allowed, an empty text becomes null, and digits other than
// ASCII ones are refused.
void TargetDatabaseTest::columnInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("zero") << u"0"_s << true << QVariant(0);
    QTest::newRow("ten") << u"10"_s << true << QVariant(10);
    QTest::newRow("leading zeros") << u"007"_s << true << QVariant(7);
    QTest::newRow("blanks around") << u" 5 "_s << true << QVariant(5);
    QTest::newRow("signs") << u"-3"_s << true << QVariant(-3);
    QTest::newRow("plus") << u"+4"_s << true << QVariant(4);
    QTest::newRow("largest") << u"2147483647"_s << true << QVariant(2147483647);
    // 2147483648 does not fit an int before the minus is applied, so the literal is a long long
    // and is narrowed afterwards.
    QTest::newRow("smallest") << u"-2147483648"_s << true << QVariant(int(-2147483648LL));
    QTest::newRow("empty is null") << QString() << true << null();
    QTest::newRow("too large") << u"2147483648"_s << false << QVariant();
    QTest::newRow("far too large") << u"99999999999999999999"_s << false << QVariant();
    QTest::newRow("letters") << u"1a"_s << false << QVariant();
    QTest::newRow("a word") << u"Genesis"_s << false << QVariant();
    QTest::newRow("decimal point") << u"1.0"_s << false << QVariant();
    QTest::newRow("sign alone") << u"+"_s << false << QVariant();
    QTest::newRow("two signs") << u"--1"_s << false << QVariant();
    QTest::newRow("inner blank") << u"1 2"_s << false << QVariant();
    QTest::newRow("arabic digits") << u"\u0661"_s << false << QVariant();
}

// Both ways out check the valid flag, so neither a wrong acceptance nor a wrong refusal can pass.
// A refusal must name the value in quotes and the column, since a user has to find the verse by
// it.
void TargetDatabaseTest::columnInteger() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QVariant, expected);
    try {
        const QVariant value = TargetDatabase::columnInteger(text, "CHAPTER");
        QVERIFY2(valid, "accepted a value the integer column refuses");
        // Nulls are compared first because toInt() of a null gives 0: without this line an empty
        // text stored as 0 would pass.
        QCOMPARE(value.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(value.toInt(), expected.toInt());
    } catch (const Error& e) {
        QVERIFY2(!valid, qPrintable(e.message()));
        QCOMPARE(e.kind(), ErrorKind::Conversion);
        QVERIFY2(e.message().contains(u'"' + text + u'"'), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"CHAPTER"_s), qPrintable(e.message()));
    }
}

// The key becomes a file name, so the rules of Windows hold on every platform: its forbidden
// characters, its device names even with an ending as in "LPT1.x", and no dot or blank at the end.
// A key starting with "~$" is refused because the temporary files of a run start that way.
void TargetDatabaseTest::unusableBibleKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << u"kjv"_s << true;
    QTest::newRow("blanks and dots inside") << u"Luther 1912. mit Apokryphen"_s << true;
    QTest::newRow("letters of any script") << u"\u548c\u5408\u672c"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("colon") << u"a:b"_s << false;
    QTest::newRow("slash") << u"a/b"_s << false;
    QTest::newRow("backslash") << u"a\\b"_s << false;
    QTest::newRow("star") << u"a*"_s << false;
    QTest::newRow("question mark") << u"a?"_s << false;
    QTest::newRow("quote") << u"a\"b"_s << false;
    QTest::newRow("angle brackets") << u"<a>"_s << false;
    QTest::newRow("bar") << u"a|b"_s << false;
    QTest::newRow("control character") << u"a\tb"_s << false;
    QTest::newRow("trailing dot") << u"kjv."_s << false;
    QTest::newRow("trailing blank") << u"kjv "_s << false;
    QTest::newRow("device name") << u"con"_s << false;
    QTest::newRow("device name with dot") << u"LPT1.x"_s << false;
    QTest::newRow("temporary prefix") << u"~$kjv"_s << false;
    QTest::newRow("too long") << QString(300, u'a') << false;
}

void TargetDatabaseTest::unusableBibleKeys() {
    QFETCH(QString, key);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    // Taken after the folder and template are made, so the comparison at the end sees only what
    // the run did.
    const auto before = snapshot(dir.path());
    try {
        TargetDatabase db;
        db.CreateTargetDatabase(data, templ, key);
        QVERIFY2(usable, "accepted a name that cannot be a file name");
        // A usable key starts a real run. Abandoning it takes its files away again, so the
        // snapshot must match for accepted and refused keys alike.
        db.abandon();
    } catch (const Error& e) {
        QVERIFY2(!usable, qPrintable(e.message()));
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(u'"' + key + u'"'), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(dir.path()), before);
}

// An empty expected text stands for a refusal. Semicolons and braces have a meaning of their own
// in a connection string, so a path holding one could end its value early: "a;UID=x" would add a
// setting.
void TargetDatabaseTest::odbcConnectionString_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("plain") << u"DRIVER={SQLite3};Database=%1"_s << u"/d/HolyBibles/~$kjv.mdb"_s
                           << u"DRIVER={SQLite3};Database="_s +
                                  QDir::toNativeSeparators(u"/d/HolyBibles/~$kjv.mdb"_s);
    QTest::newRow("twice") << u"A=%1;B=%1"_s << u"x"_s << u"A=x;B=x"_s;
    // The path goes in once and is not searched again: the %1 that belongs to the path is still
    // there in "D=a%1b".
    QTest::newRow("percent in path") << u"D=%1"_s << u"a%1b"_s << u"D=a%1b"_s;
    QTest::newRow("semicolon") << u"D=%1"_s << u"a;UID=x"_s << QString();
    QTest::newRow("opening brace") << u"D=%1"_s << u"a{b"_s << QString();
    QTest::newRow("closing brace") << u"D={%1}"_s << u"a}b"_s << QString();
}

void TargetDatabaseTest::odbcConnectionString() {
    QFETCH(QString, pattern);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    try {
        const QString result = TargetDatabase::odbcConnectionString(pattern, path);
        // Without this check a string accepted where a refusal was expected would only show up as
        // an unequal result; here the message shows the string itself.
        QVERIFY2(!expected.isEmpty(), qPrintable(u"accepted: "_s + result));
        QCOMPARE(result, expected);
    } catch (const Error& e) {
        QVERIFY2(expected.isEmpty(), qPrintable(e.message()));
        QCOMPARE(e.kind(), ErrorKind::Database);
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
}

// Also serves the tests of long and UTF-8 texts, so a store added here is run through those as
// well.
void TargetDatabaseTest::storedTexts_data() {
    QTest::addColumn<QString>("driver");
    QTest::newRow("Jet") << u"JET"_s;
    QTest::newRow("SQLite") << u"QSQLITE"_s;
}

// Eight special rows and a hundred plain ones, 108 in all, are written and read back in the order
// they were given. They cover the three text modes, the list form, missing numbers and characters
// outside the basic plane.
void TargetDatabaseTest::storedTexts() {
    QFETCH(QString, driver);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    TargetDatabase db(storeNamed(driver));
    db.CreateTargetDatabase(data, templateFor(driver, dir.path()), u"kjv"_s);
    db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"as typed  "_s, RowTextMode::ViaClipboard);
    // Each entry of a list gets its own line end, an empty one included, so this row is stored as
    // "one\r\n\r\nthree\r\n".
    db.AppendBibleRow(u"0"_s, u"0"_s, u"4"_s, QStringList{u"one"_s, QString(), u"three"_s});
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"a line"_s, RowTextMode::AsLines);
    // AsLines adds a line end even to an empty text, which makes this row "\r\n" and not empty.
    db.AppendBibleRow(u"1"_s, u"1"_s, u"2"_s, QString(), RowTextMode::AsLines);
    db.AppendBibleRow(u"2"_s, u"3"_s, u"4"_s, u"direct\ttext "_s, RowTextMode::Direct);
    db.AppendBibleRow(u"2"_s, u"3"_s, QString(), u"no verse"_s, RowTextMode::Direct);
    // Empty numbers become nulls, while the empty text stays a text.
    db.AppendBibleRow(QString(), QString(), QString(), QString(), RowTextMode::Direct);
    // Numbers are stored by value, so "02" and "010" come back as 2 and 10, and a negative verse
    // is taken.
    db.AppendBibleRow(u"02"_s, u"010"_s, u"-1"_s, u"\u00fc\U0001F600"_s, RowTextMode::Direct);
    for (int i = 0; i < 100; ++i) // more rows than one group holds, ending in a part group
        db.AppendBibleRow(u"3"_s, u"1"_s, QString::number(i + 1), u"v"_s, RowTextMode::Direct);
    QCOMPARE(db.rowsWritten(), 108);
    db.finish();

    const QList<Row> rows = readRows(TargetDatabase::targetPath(data, u"kjv"_s));
    QList<Row> expected{
        row(0, 0, 0, u"as typed  "_s),          row(0, 0, 4, u"one\r\n\r\nthree\r\n"_s),
        row(1, 1, 1, u"a line\r\n"_s),          row(1, 1, 2, u"\r\n"_s),
        row(2, 3, 4, u"direct\ttext "_s),       row(2, 3, null(), u"no verse"_s),
        row(null(), null(), null(), QString()), row(2, 10, -1, u"\u00fc\U0001F600"_s),
    };
    for (int i = 0; i < 100; ++i)
        expected << row(3, 1, i + 1, u"v"_s);
    // Compared before the loop, which uses one index for both lists.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QVERIFY2(rows[i] == expected[i], qPrintable(u"row %1: %2, expected %3"_s.arg(i).arg(
                                             describe(rows[i]), describe(expected[i]))));
    // Hidden files are listed too, so a temporary file, lock or journal left by the run would show
    // up.
    QCOMPARE(QDir(data + u"HolyBibles"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"kjv.mdb"_s});
}

void TargetDatabaseTest::storedLongTexts_data() {
    storedTexts_data();
}

// Texts far longer than any verse, with and without a line end, among short ones: in a group
// of rows stored while the run goes on, and in the last rows, stored at the end; the rows that
// fill their places again afterwards keep their own texts.
void TargetDatabaseTest::storedLongTexts() {
    QFETCH(QString, driver);
    // Appends whole pieces until the length is reached, so the result may run a little over but
    // never ends in the middle of a surrogate pair.
    const auto repeated = [](const QString& piece, qsizetype units) {
        QString s;
        while (s.size() < units)
            s += piece;
        return s;
    };
    // The piece has 6 UTF-16 units and 11 bytes in UTF-8. 11,667 of them reach the length, giving
    // 70,002 units but 128,337 bytes, so a buffer sized by the count of units would be too small.
    const QString mixed = repeated(u"a\u00fc\u4e2d\U0001F600 "_s, 70000); // 1 to 4 bytes each
    // The opposite case: 18 units and as many bytes in a piece, repeated 66,667 times to 1,200,006
    // characters.
    const QString ascii = repeated(u"In the beginning. "_s, 1200000);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    TargetDatabase db(storeNamed(driver));
    db.CreateTargetDatabase(data, templateFor(driver, dir.path()), u"kjv"_s);
    QList<Row> expected;
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, mixed, RowTextMode::AsLines);
    expected << row(1, 1, 1, mixed + u"\r\n"_s);
    // Short rows right after a long one: if a place in the group kept an old length or old bytes,
    // they would come back with the wrong text.
    for (int i = 0; i < 70; ++i) {
        db.AppendBibleRow(u"1"_s, u"2"_s, QString::number(i + 1), u"v"_s, RowTextMode::AsLines);
        expected << row(1, 2, i + 1, u"v\r\n"_s);
    }
    // From here on the rows are few and are still waiting when finish() is called, so the long
    // texts are also stored on that path, again with a short row behind them.
    db.AppendBibleRow(u"1"_s, u"3"_s, u"1"_s, ascii, RowTextMode::Direct);
    expected << row(1, 3, 1, ascii);
    db.AppendBibleRow(u"1"_s, u"3"_s, u"2"_s, mixed, RowTextMode::Direct);
    expected << row(1, 3, 2, mixed);
    db.AppendBibleRow(u"1"_s, u"3"_s, u"3"_s, u"after"_s, RowTextMode::Direct);
    expected << row(1, 3, 3, u"after"_s);
    db.finish();

    const QList<Row> rows = readRows(TargetDatabase::targetPath(data, u"kjv"_s));
    QCOMPARE(rows.size(), expected.size());
    // The message gives only the number of the row, since the texts can be over a million
    // characters long.
    for (qsizetype i = 0; i < rows.size(); ++i)
        QVERIFY2(rows[i] == expected[i], qPrintable(u"row %1 differs"_s.arg(i)));
}

void TargetDatabaseTest::storedUtf8Texts_data() {
    storedTexts_data();
}

// A text handed over as UTF-8 is stored as the same text handed over decoded, among rows given
// either way: empty, one to four bytes a character, longer than a group of rows holds together,
// with and without a line end, in full groups and in the last part group.
void TargetDatabaseTest::storedUtf8Texts() {
    // One list of expected rows serves both ways of handing over a text, so a difference between
    // them shows up as a wrong row.
    QFETCH(QString, driver);
    QString longText;
    while (longText.size() < 1200000)
        longText += u"a\u00fc\u4e2d\U0001F600 "_s;
    const QList<QString> texts{u"In the beginning"_s, QString(), u"\u00fc\U0001F600 \u548c"_s,
                               u"v"_s};
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    TargetDatabase db(storeNamed(driver));
    db.CreateTargetDatabase(data, templateFor(driver, dir.path()), u"kjv"_s);
    QList<Row> expected;
    for (int i = 0; i < 150; ++i) {
        // a long one in a full group and in the last part group, both as UTF-8
        const QString& text = i == 70 || i == 140 ? longText : texts[i % texts.size()];
        // The mode changes in steps of three and the way of handing over in steps of two, so both
        // modes meet both ways. Rows 70 and 140 are even and no multiples of three: UTF-8 with a
        // line end.
        const bool lines = i % 3 != 0;
        const RowTextMode mode = lines ? RowTextMode::AsLines : RowTextMode::Direct;
        // The verse number is different in every row, so a row stored in the wrong place can't
        // match by chance. Row 140, for example, is chapter 2, verse 141.
        const VerseKey key{1, 1 + i / 100, i + 1};
        if (i % 2 == 0) {
            const QByteArray utf8 = text.toUtf8();
            // The bytes are gone when this block ends, while the row may be stored much later, so
            // the call has to take over what it needs. The view carries its length and relies on
            // no closing zero.
            db.AppendBibleRowUtf8(key, std::string_view(utf8.constData(), size_t(utf8.size())),
                                  mode);
        } else {
            db.AppendBibleRow(key, text, mode);
        }
        expected << row(1, 1 + i / 100, i + 1, lines ? text + u"\r\n"_s : text);
    }
    QCOMPARE(db.rowsWritten(), 150);
    db.finish();

    const QList<Row> rows = readRows(TargetDatabase::targetPath(data, u"kjv"_s));
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QVERIFY2(rows[i] == expected[i], qPrintable(u"row %1 differs"_s.arg(i)));
}

// The refused row comes between a good one and finish(), which shows that the run is still usable
// after the error.
void TargetDatabaseTest::conversionErrorStopsNothingElse() {
    // A refused value writes nothing; the caller decides whether the run ends.
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    TargetDatabase db;
    db.CreateTargetDatabase(data, makeTemplate(dir.path()), u"kjv"_s);
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"one"_s, RowTextMode::Direct);
    try {
        db.AppendBibleRow(u"1"_s, u"x"_s, u"2"_s, u"two"_s, RowTextMode::Direct);
        // QFAIL returns from the test and does not throw an Error, so the handler below can't take
        // it for the expected refusal.
        QFAIL("accepted CHAPTER x");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Conversion);
        QVERIFY2(e.message().contains(u"\"x\""_s) && e.message().contains(u"CHAPTER"_s),
                 qPrintable(e.message()));
    }
    // The count must leave out the refused row, and the finished file must agree with it.
    QCOMPARE(db.rowsWritten(), 1);
    db.finish();
    QCOMPARE(readRows(db.path()).size(), 1);
}

void TargetDatabaseTest::verseLookup_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("templateHoldsRows");
    QTest::newRow("Jet") << u"JET"_s << false;
    QTest::newRow("SQLite, empty template") << u"QSQLITE"_s << false;
    QTest::newRow("SQLite, template with rows: refused") << u"QSQLITE"_s << true;
}

// Checks the lookup against rows just appended, equal numbers written differently, nulls and
// values that are no numbers. The variant with a filled template ends early, as no run may start
// from it.
void TargetDatabaseTest::verseLookup() {
    QFETCH(QString, driver);
    QFETCH(bool, templateHoldsRows);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = templateFor(driver, dir.path());
    if (templateHoldsRows) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fill"_s);
        db.setDatabaseName(templ);
        QVERIFY(db.open());
        // Two rows, which is the number the refusal has to name. One has a null chapter and an
        // empty text, so the count must not depend on the values being filled.
        QVERIFY(
            QSqlQuery(db).exec(u"INSERT INTO bible VALUES (5, 5, 5, 'kept'), (6, NULL, 1, '')"_s));
        db.close();
    }
    // Stands outside the block so that the connection object is already gone. In the other
    // variants no such connection exists, and Qt then does nothing.
    QSqlDatabase::removeDatabase(u"fill"_s);

    TargetDatabase db(storeNamed(driver));
    if (templateHoldsRows) {
        // Every bible made from it would keep its rows: the template is refused, saying so.
        try {
            db.CreateTargetDatabase(data, templ, u"kjv"_s);
            QFAIL("a template holding rows was taken");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Database);
            QVERIFY2(e.message().startsWith(u"The table bible of the template \"%1\" already "
                                            "holds 2 rows"_s.arg(QDir::toNativeSeparators(templ))),
                     qPrintable(e.message()));
        }
        // The refusal must leave no half-made file: the folder was empty and has to stay so.
        QCOMPARE(QDir(data + u"HolyBibles"_s).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    // Asked before any row is written, so a lookup that answers from leftover state would be
    // caught at once.
    QVERIFY(!db.VerseExists(u"5"_s, u"5"_s, u"5"_s));
    QVERIFY(!db.VerseExists(u"1"_s, u"1"_s, u"1"_s));
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"one"_s, RowTextMode::AsLines);
    QVERIFY(db.VerseExists(u"1"_s, u"1"_s, u"1"_s));
    // "01", " 1" and "+1" pass through the same conversion as stored numbers and all become 1.
    QVERIFY(db.VerseExists(u"01"_s, u" 1"_s, u"+1"_s)); // compared as numbers
    // The next three lookups change one number each, which shows that verse, chapter and book are
    // all compared.
    QVERIFY(!db.VerseExists(u"1"_s, u"1"_s, u"2"_s));
    QVERIFY(!db.VerseExists(u"1"_s, u"2"_s, u"1"_s));
    QVERIFY(!db.VerseExists(u"2"_s, u"1"_s, u"1"_s));
    db.AppendBibleRow(u"7"_s, QString(), u"1"_s, u"null chapter"_s, RowTextMode::AsLines);
    QVERIFY(!db.VerseExists(u"7"_s, QString(), u"1"_s)); // a null equals nothing
    QVERIFY(!db.VerseExists(u"6"_s, QString(), u"1"_s));
    // Ends at verse 40, and the lookups that follow ask for 40 and 41 with no finish() between, so
    // rows not yet in the database have to count too.
    for (int v = 2; v <= 40; ++v) // rows still held back by the writer are seen too
        db.AppendBibleRow(u"1"_s, u"1"_s, QString::number(v), u"v"_s, RowTextMode::AsLines);
    QVERIFY(db.VerseExists(u"1"_s, u"1"_s, u"40"_s));
    QVERIFY(!db.VerseExists(u"1"_s, u"1"_s, u"41"_s));
    try {
        // A value that is no number is an error here just as in AppendBibleRow; answering "not
        // found" would hide bad input.
        db.VerseExists(u"1"_s, u"one"_s, u"1"_s);
        QFAIL("looked up CHAPTER one");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Conversion);
    }
    db.finish();
}

// Many keys outside the range of real bibles (chapters from 1000 on), the last ones still held
// back by the writer: every one is found, and no other.
void TargetDatabaseTest::verseLookupOfManyUnusualKeys() {
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    TargetDatabase db;
    db.CreateTargetDatabase(data, templ, u"many"_s);
    QVERIFY(!db.VerseExists(VerseKey{1, 1, 1}));
    db.AppendBibleRow(VerseKey{1, 1, 1}, u"usual"_s, RowTextMode::AsLines);
    // Spreads the index over chapters of 1000 verses: 0 gives 1000:1 and 69999 gives 1069:1000.
    // Index 70000 gives 1070:1, a key that is never stored and serves as the missing one.
    const auto unusual = [](int i) { return VerseKey{1, 1000 + i / 1000, i % 1000 + 1}; };
    constexpr int count = 70000;
    for (int i = 0; i < count; ++i) {
        // Every 9000 rows the next key must still be missing and the one before it present, so a
        // lookup that breaks only after growing is caught on the way. At 0 there is no key before.
        if (i % 9000 == 0) {
            QVERIFY(!db.VerseExists(unusual(i)));
            QVERIFY(i == 0 || db.VerseExists(unusual(i - 1)));
        }
        db.AppendBibleRow(unusual(i), u"unusual"_s, RowTextMode::AsLines);
    }
    QVERIFY(db.VerseExists(VerseKey{1, 1, 1}));
    QVERIFY(db.VerseExists(unusual(0)));
    QVERIFY(db.VerseExists(unusual(count - 1))); // the last row, still held back
    QVERIFY(!db.VerseExists(unusual(count)));
    // Back to a usual key after all the unusual ones: it must not be reported by mistake, and it
    // must be found once it is added.
    QVERIFY(!db.VerseExists(VerseKey{1, 1, 2}));
    db.AppendBibleRow(VerseKey{1, 1, 2}, u"usual"_s, RowTextMode::AsLines);
    QVERIFY(db.VerseExists(VerseKey{1, 1, 2}));
    db.finish();
    // The condition leaves out the two usual verses in chapter 1, so exactly the 70,000 unusual
    // rows remain. A duplicate or a lost row would change the number.
    QCOMPARE(readRows(db.path(), u"WHERE CHAPTER >= 1000"_s).size(), count);
}

void TargetDatabaseTest::replacesTheEarlierBibleOnlyWhenFinished() {
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    writeEarlierBible(data, templ, u"kjv"_s);
    const QString target = TargetDatabase::targetPath(data, u"kjv"_s);
    const QString holy = data + u"HolyBibles"_s;

    TargetDatabase db;
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"new"_s, RowTextMode::ViaClipboard);
    // Read in the middle of the run: the new row goes to a temporary file, so anyone opening the
    // bible now still gets the earlier one.
    QCOMPARE(readRows(target), QList<Row>{row(0, 0, 0, u"earlier"_s)});
    QVERIFY(QFile::exists(TargetDatabase::temporaryPath(data, u"kjv"_s)));
    db.finish();
    QCOMPARE(readRows(target), QList<Row>{row(0, 0, 0, u"new"_s)});
    // After finish() the path is that of the finished bible, which the caller can open directly.
    QCOMPARE(db.path(), target);
    QCOMPARE(QDir(holy).entryList(QDir::Files | QDir::Hidden), QStringList{u"kjv.mdb"_s});
}

// 0 calls abandon(), 1 only lets the object go out of scope, and 2 calls finish() on a run that
// has already been abandoned.
void TargetDatabaseTest::abandonedRunLeavesHolyBiblesAsItWas_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("abandon") << 0;
    QTest::newRow("destroyed unfinished") << 1;
    QTest::newRow("finished twice") << 2;
}

void TargetDatabaseTest::abandonedRunLeavesHolyBiblesAsItWas() {
    QFETCH(int, how);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    writeEarlierBible(data, templ, u"kjv"_s);
    // Taken while the earlier bible is in place, so the comparison covers that file along with
    // anything the run leaves beside it.
    const auto before = snapshot(data + u"HolyBibles"_s);
    {
        // The inner block matters: the destructor has to run before the second snapshot, and for
        // case 1 it is the only thing that ends the run.
        TargetDatabase db;
        db.CreateTargetDatabase(data, templ, u"kjv"_s);
        for (int i = 1; i <= 50; ++i)
            db.AppendBibleRow(u"1"_s, u"1"_s, QString::number(i), u"x"_s, RowTextMode::AsLines);
        if (how == 0)
            db.abandon();
        if (how == 2) {
            db.abandon();
            // With the run abandoned there is nothing left to put in place, so finish() must throw
            // instead of reporting success.
            QVERIFY_THROWS_EXCEPTION(Error, db.finish());
        }
    }
    QCOMPARE(snapshot(data + u"HolyBibles"_s), before);
}

void TargetDatabaseTest::staleTemporariesAreRemoved() {
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    const QString holy = data + u"HolyBibles/"_s;
    writeEarlierBible(data, templ, u"kjv"_s);

    // What a killed run leaves: its temporary file, SQLite's journal, and a lock whose owner
    // is gone; and a temporary file of another bible without any lock.
    QProcess gone;
    // The machine's name as QLockFile writes it.
#ifdef Q_OS_WIN
    gone.start(u"cmd"_s, {u"/c"_s, u"exit"_s});
    // QLockFile judges whether the owner is alive only for a lock of its own machine, so the name
    // in the lock has to match this one.
    const QByteArray machine = qgetenv("COMPUTERNAME");
#else
    gone.start(u"true"_s, {});
    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
#endif
    QVERIFY(gone.waitForFinished());
    // The process has ended, so its number belongs to nobody; if Qt no longer gives it, 999999 is
    // used in its place.
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
    QVERIFY(writeBytes(holy + u"~$kjv.mdb"_s, "half a bible"));
    QVERIFY(writeBytes(holy + u"~$kjv.mdb-journal"_s, "journal"));
    // Process number, program and machine on a line each, as QLockFile writes them. Because the
    // owner is no longer running the lock counts as stale, and the new run may take it over.
    QVERIFY(writeBytes(holy + u"~$kjv.lock"_s,
                       QByteArray::number(deadPid) + "\nbible-import\n" + machine + "\n"));
    QVERIFY(writeBytes(holy + u"~$other.mdb"_s, "another half bible"));

    TargetDatabase db;
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    // Checked right after the start: the cleaning belongs to CreateTargetDatabase and does not
    // wait for finish(). It also reaches files of other bibles if no lock protects them.
    QVERIFY(!QFile::exists(holy + u"~$other.mdb"_s));
    QVERIFY(!QFile::exists(holy + u"~$kjv.mdb-journal"_s));
    // The finished bible holds only this row, so nothing of the half-written file or its journal
    // went into the new one.
    db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"fresh"_s, RowTextMode::ViaClipboard);
    db.finish();
    QCOMPARE(QDir(holy).entryList(QDir::Files | QDir::Hidden), QStringList{u"kjv.mdb"_s});
    QCOMPARE(readRows(holy + u"kjv.mdb"_s), QList<Row>{row(0, 0, 0, u"fresh"_s)});
}

// The counterpart of the removal of stale files: a temporary file whose run is still alive must
// survive the start of another run.
void TargetDatabaseTest::runsOfOtherBiblesAreLeftAlone() {
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    TargetDatabase first;
    first.CreateTargetDatabase(data, templ, u"first"_s);
    first.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"first"_s, RowTextMode::Direct);

    TargetDatabase second;
    second.CreateTargetDatabase(data, templ, u"second"_s);
    QVERIFY(QFile::exists(TargetDatabase::temporaryPath(data, u"first"_s)));

    // A separate object for the same key must be turned away while the first run is open, or both
    // would write to one temporary file. The message names the bible so the user knows which one
    // is busy.
    TargetDatabase same;
    try {
        same.CreateTargetDatabase(data, templ, u"first"_s);
        QFAIL("a second run of the same bible started");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(u"first.mdb"_s), qPrintable(e.message()));
    }
    // Finished in the opposite order to their start, to show that neither run depends on the
    // other.
    second.finish();
    first.finish();
    // The refused third run must have done no harm to the first one's rows.
    QCOMPARE(readRows(first.path()), QList<Row>{row(1, 1, 1, u"first"_s)});
    QCOMPARE(QDir(data + u"HolyBibles"_s).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"first.mdb"_s, u"second.mdb"_s}));
}

void TargetDatabaseTest::secondRunOfTheSameObjectClosesTheFirst() {
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    TargetDatabase db;
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"from the first run"_s, RowTextMode::Direct);
    // Starting again without finishing gives up the first run and its lock; if the lock stayed,
    // the object would shut itself out.
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    // What the lookup had gathered in the first run must be forgotten, or a verse of the new run
    // could be taken for a duplicate. The row count starts again at 0 for the same reason.
    QVERIFY(!db.VerseExists(u"1"_s, u"1"_s, u"1"_s));
    QCOMPARE(db.rowsWritten(), 0);
    db.AppendBibleRow(u"2"_s, u"2"_s, u"2"_s, u"second"_s, RowTextMode::Direct);
    db.finish();
    QCOMPARE(readRows(db.path()), QList<Row>{row(2, 2, 2, u"second"_s)});
    QCOMPARE(QDir(data + u"HolyBibles"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"kjv.mdb"_s});
}

// A path that gives no readable file is a file error; a file that can be read but does not serve
// as a template is a database error. The kind travels as an int and is compared as one.
void TargetDatabaseTest::templateFaults_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("errorKind");
    for (const QString& driver : {u"JET"_s, u"QSQLITE"_s}) {
        // Returns a byte array by value; the temporary lasts to the end of the statement that uses
        // its constData().
        const auto name = [&](const char* what) {
            return (driver + u", "_s + QLatin1StringView(what)).toLocal8Bit();
        };
        QTest::newRow(name("missing").constData())
            << driver << u"missing"_s << int(ErrorKind::File);
        QTest::newRow(name("a folder").constData())
            << driver << u"folder"_s << int(ErrorKind::File);
        QTest::newRow(name("a text file").constData())
            << driver << u"text"_s << int(ErrorKind::Database);
        QTest::newRow(name("an empty file").constData())
            << driver << u"empty"_s << int(ErrorKind::Database);
        QTest::newRow(name("no table bible").constData())
            << driver << u"other table"_s << int(ErrorKind::Database);
        QTest::newRow(name("columns missing").constData())
            << driver << u"few columns"_s << int(ErrorKind::Database);
        QTest::newRow(name("cut short").constData())
            << driver << u"truncated"_s << int(ErrorKind::Database);
    }
}

// Templates a store cannot take: the bad SQLite templates (which the Jet store refuses as
// SQLite files), a cut Jet template, files that are no database at all.
void TargetDatabaseTest::templateFaults() {
    QFETCH(QString, driver);
    QFETCH(QString, kind);
    QFETCH(int, errorKind);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    // Made from a good template with the same store, so there is an earlier bible that the failing
    // run could damage.
    writeEarlierBible(data, templateFor(driver, dir.path()), u"kjv"_s, storeNamed(driver));
    // A folder of its own keeps the bad file from overwriting the good template. For the kind
    // "missing" no branch below creates anything at this path.
    const QString templ = dir.path() + u"/bad/structure.mdb"_s;
    QDir().mkpath(dir.path() + u"/bad"_s);
    // A failed QVERIFY in here leaves only the lambda. The connection object is local to it, so
    // the connection can be removed after the chain of cases.
    const auto tableOnly = [&](const QString& sql) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bad"_s);
        db.setDatabaseName(templ);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(sql));
        db.close();
    };
    if (kind == u"folder"_s)
        QDir().mkpath(templ);
    else if (kind == u"text"_s)
        QVERIFY(writeBytes(templ, "BOOK\tCHAPTER\tVERSE\tBIBLETEXT\r\n"));
    else if (kind == u"empty"_s)
        QVERIFY(writeBytes(templ, QByteArray()));
    else if (kind == u"other table"_s)
        tableOnly(u"CREATE TABLE verses (BOOK INTEGER)"_s);
    else if (kind == u"few columns"_s)
        tableOnly(u"CREATE TABLE bible (BOOK INTEGER, CHAPTER INTEGER, TEXT TEXT)"_s);
    else if (kind == u"truncated"_s)
        QVERIFY(writeBytes(templ, readBytes(templateFor(driver, dir.path())).left(100)));
    // Removed in any case, also for the kinds that never opened it; Qt ignores a name it does not
    // know.
    QSqlDatabase::removeDatabase(u"bad"_s);

    const auto before = snapshot(data + u"HolyBibles"_s);
    TargetDatabase db(storeNamed(driver));
    try {
        db.CreateTargetDatabase(data, templ, u"kjv"_s);
        QFAIL("a run started on an unusable template");
    } catch (const Error& e) {
        QCOMPARE(int(e.kind()), errorKind);
        // The message must show the template's path, because the fault lies there and not in the
        // bible being written.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(templ)), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(data + u"HolyBibles"_s), before);
}

void TargetDatabaseTest::holyBiblesFaults_data() {
    QTest::addColumn<bool>("fileInItsPlace");
    QTest::newRow("missing") << false;
    QTest::newRow("a file in its place") << true;
}

void TargetDatabaseTest::holyBiblesFaults() {
    QFETCH(bool, fileInItsPlace);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeTemplate(dir.path());
    // The folder made by makeDataFolder is taken away again, so the data folder itself is in order
    // and only HolyBibles is missing.
    QVERIFY(QDir(data + u"HolyBibles"_s).removeRecursively());
    if (fileInItsPlace)
        QVERIFY(writeBytes(data + u"HolyBibles"_s, "not a folder"));
    const auto before = snapshot(dir.path());
    TargetDatabase db;
    try {
        db.CreateTargetDatabase(data, templ, u"kjv"_s);
        QFAIL("a run started without HolyBibles");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(data + u"HolyBibles"_s)),
                 qPrintable(e.message()));
    }
    // Covers the whole temporary folder: the run must neither create a missing HolyBibles nor
    // touch a file that stands in its place.
    QCOMPARE(snapshot(dir.path()), before);
}

// Three strengths of SQLite lock. With the SELECT in Holder the first holds a read lock; IMMEDIATE
// adds the right to write, and EXCLUSIVE keeps other connections from reading as well.
void TargetDatabaseTest::earlierBibleHeldOpen_data() {
    QTest::addColumn<QString>("begin");
    QTest::newRow("reading") << u"BEGIN"_s;
    QTest::newRow("writing") << u"BEGIN IMMEDIATE"_s;
    QTest::newRow("exclusive") << u"BEGIN EXCLUSIVE"_s;
}

// An SQLite bible that another program holds open is not replaced.
void TargetDatabaseTest::earlierBibleHeldOpen() {
    QFETCH(QString, begin);
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeSqliteTemplate(dir.path());
    // The earlier bible and the new run both use the SQLite store, since the locks that Holder
    // takes are SQLite's.
    writeEarlierBible(data, templ, u"kjv"_s, sqliteStore());
    const QString target = TargetDatabase::targetPath(data, u"kjv"_s);
    const auto before = snapshot(data + u"HolyBibles"_s);
    {
        // Declared before the database object and so destroyed after it: the bible stays locked
        // for the whole life of the refused run.
        Holder holder(target, begin);
        TargetDatabase db(sqliteStore());
        try {
            db.CreateTargetDatabase(data, templ, u"kjv"_s);
            QFAIL("a run started while the bible is held open");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Database);
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(target)),
                     qPrintable(e.message()));
        }
    }
    // Compared only after the block, when the lock is released; under an exclusive lock the rows
    // could not be read.
    QCOMPARE(snapshot(data + u"HolyBibles"_s), before);
    QCOMPARE(readRows(target), QList<Row>{row(0, 0, 0, u"earlier"_s)});
}

// Here the other program comes after the run has started, so the check at the start sees nothing
// and finish() has to refuse.
void TargetDatabaseTest::earlierBibleHeldOpenDuringTheRun() {
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeSqliteTemplate(dir.path());
    writeEarlierBible(data, templ, u"kjv"_s, sqliteStore());
    const QString target = TargetDatabase::targetPath(data, u"kjv"_s);
    const auto before = snapshot(data + u"HolyBibles"_s);
    TargetDatabase db(sqliteStore());
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"new"_s, RowTextMode::ViaClipboard);
    {
        // A reader is enough: replacing the file under an open transaction would pull it away from
        // the program that is reading.
        Holder holder(target, u"BEGIN"_s);
        try {
            db.finish();
            QFAIL("replaced a bible that is held open");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Database);
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(target)),
                     qPrintable(e.message()));
        }
    }
    // The failed finish() must also clear away its own temporary file, as the snapshot was taken
    // before the run began.
    QCOMPARE(snapshot(data + u"HolyBibles"_s), before);
    // The next run goes through once the other program lets go.
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    // The same object is used again, so a failed finish() must leave it ready for a new run.
    db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"newer"_s, RowTextMode::ViaClipboard);
    db.finish();
    QCOMPARE(readRows(target), QList<Row>{row(0, 0, 0, u"newer"_s)});
}

// Runs the same rows twice through ODBC, first abandoned and then finished, to show that the rule
// about replacing a bible holds for this store too.
void TargetDatabaseTest::throughOdbc() {
    if (!odbcSqliteAvailable())
        QSKIP("needs the Qt ODBC driver and the SQLite3 ODBC driver (unixODBC, libsqliteodbc)");
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = makeSqliteTemplate(dir.path());
    writeEarlierBible(data, templ, u"kjv"_s, sqliteStore());
    // The %1 is where the path of the database goes. The driver is the SQLite one, so the result
    // can be read back without ODBC.
    const korv::DatabaseSettings odbc{u"QODBC"_s, u"DRIVER={SQLite3};Database=%1"_s};
    {
        TargetDatabase db(odbc);
        db.CreateTargetDatabase(data, templ, u"kjv"_s);
        db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"kjv"_s, RowTextMode::ViaClipboard);
        db.AppendBibleRow(u"0"_s, u"0"_s, u"4"_s, QStringList{u"a"_s, u"b"_s});
        db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"\u00fcber"_s, RowTextMode::AsLines);
        db.AppendBibleRow(u"1"_s, u"1"_s, QString(), u"null verse"_s, RowTextMode::Direct);
        // The lookup is asked through ODBC as well, for a verse just written and for one that was
        // not.
        QVERIFY(db.VerseExists(u"1"_s, u"1"_s, u"1"_s));
        QVERIFY(!db.VerseExists(u"1"_s, u"1"_s, u"2"_s));
        db.abandon(); // the earlier bible stays
    }
    // Read after the block, when the first object and its connection are gone.
    QCOMPARE(readRows(TargetDatabase::targetPath(data, u"kjv"_s)),
             QList<Row>{row(0, 0, 0, u"earlier"_s)});
    TargetDatabase db(odbc);
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    db.AppendBibleRow(u"0"_s, u"0"_s, u"0"_s, u"kjv"_s, RowTextMode::ViaClipboard);
    db.AppendBibleRow(u"0"_s, u"0"_s, u"4"_s, QStringList{u"a"_s, u"b"_s});
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"\u00fcber"_s, RowTextMode::AsLines);
    db.AppendBibleRow(u"1"_s, u"1"_s, QString(), u"null verse"_s, RowTextMode::Direct);
    db.finish();
    // The same results as with the other stores: line ends for the list and for AsLines, a null
    // verse number, and a letter outside ASCII that comes through the driver unchanged.
    QCOMPARE(readRows(db.path()),
             (QList<Row>{row(0, 0, 0, u"kjv"_s), row(0, 0, 4, u"a\r\nb\r\n"_s),
                         row(1, 1, 1, u"\u00fcber\r\n"_s), row(1, 1, null(), u"null verse"_s)}));
    QCOMPARE(QDir(data + u"HolyBibles"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"kjv.mdb"_s});
}

void TargetDatabaseTest::emptyTextsStayEmpty_data() {
    QTest::addColumn<QString>("driver");
    QTest::newRow("Jet") << u"JET"_s;
    QTest::newRow("SQLite") << u"QSQLITE"_s;
    QTest::newRow("ODBC") << u"QODBC"_s;
}

void TargetDatabaseTest::emptyTextsStayEmpty() {
    // An empty language, title or book name is an empty text in the row, never a null; only
    // the number columns hold nulls.
    QFETCH(QString, driver);
    if (driver == u"QODBC"_s && !odbcSqliteAvailable())
        QSKIP("needs the Qt ODBC driver and the SQLite3 ODBC driver (unixODBC, libsqliteodbc)");
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    TargetDatabase db(storeNamed(driver));
    db.CreateTargetDatabase(data, templateFor(driver, dir.path()), u"kjv"_s);
    // This row gives a null QString and the next an empty one that is not null. Qt would bind the
    // first as a database null, so both are needed to show that they are stored alike.
    db.AppendBibleRow(u"0"_s, u"0"_s, u"2"_s, QString(), RowTextMode::ViaClipboard);
    db.AppendBibleRow(u"0"_s, u"0"_s, u"3"_s, u""_s, RowTextMode::ViaClipboard);
    db.AppendBibleRow(u"0"_s, u"10"_s, u"1"_s, QString(), RowTextMode::ViaClipboard);
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, QString(), RowTextMode::Direct);
    // Verse and text are both given as a null QString here: the number column takes a null, the
    // text column an empty text.
    db.AppendBibleRow(u"1"_s, u"1"_s, QString(), QString(), RowTextMode::Direct);
    db.AppendBibleRow(u"1"_s, u"1"_s, u"2"_s, QString(), RowTextMode::AsLines);
    // A list without entries has no lines and so no line end, unlike the empty text with AsLines
    // above it, which is stored as "\r\n".
    db.AppendBibleRow(u"1"_s, u"1"_s, u"3"_s, QStringList{});
    db.finish();

    // The null flag is read as a column of its own because toString() gives an empty text for a
    // null too.
    QList<std::pair<QString, bool>> stored; // text, null
    {
        QSqlDatabase read = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"read"_s);
        read.setDatabaseName(sqliteView(db.path())); // a Jet file as mdb-export reads it
        QVERIFY(read.open());
        QSqlQuery q(read);
        // Ordered by rowid, the rows come back as they were written and line up with the expected
        // list.
        QVERIFY(q.exec(u"SELECT BIBLETEXT, BIBLETEXT IS NULL FROM bible ORDER BY rowid"_s));
        while (q.next())
            stored.append({q.value(0).toString(), q.value(1).toInt() != 0});
        read.close();
    }
    QSqlDatabase::removeDatabase(u"read"_s);
    // Only the sixth entry, the AsLines row, has a line end, and no entry is a null.
    const QList<std::pair<QString, bool>> expected{
        {u""_s, false}, {u""_s, false},     {u""_s, false}, {u""_s, false},
        {u""_s, false}, {u"\r\n"_s, false}, {u""_s, false}};
    QCOMPARE(stored, expected);
}

void TargetDatabaseTest::odbcRefusesAPathThatChangesTheString() {
    QTemporaryDir dir;
    // The semicolon is in the folder's name, not in the key, so the check has to cover the whole
    // path. A semicolon is a valid character in a file name, and such a folder can exist.
    const QString data = dir.path() + u"/a;b/"_s;
    QDir().mkpath(data + u"HolyBibles"_s);
    const QString templ = makeSqliteTemplate(dir.path());
    const auto before = snapshot(dir.path());
    TargetDatabase db({u"QODBC"_s, u"DRIVER={SQLite3};Database=%1"_s});
    try {
        db.CreateTargetDatabase(data, templ, u"kjv"_s);
        QFAIL("a path with a semicolon went into the connection string");
    } catch (const Error& e) {
        // Unlike the other ODBC tests this one is not skipped where the driver is missing, so the
        // refusal must come either way.
        QCOMPARE(e.kind(), ErrorKind::Database);
        QVERIFY2(e.message().contains(u"a;b"_s), qPrintable(e.message()));
    }
    // The semicolon must be met before anything lasting is written; a template copied first and
    // left behind would show here.
    QCOMPARE(snapshot(dir.path()), before);
}

void TargetDatabaseTest::sqliteTemplateStructure() {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/structure.mdb"_s;
    // Starts with a file that is no database, so the function has to replace it and can't just
    // open it and add a table.
    QVERIFY(writeBytes(path, "an older file"));
    korv::makeSqliteTemplateDatabase(path);
    korv::makeSqliteTemplateDatabase(path); // replaces its own result as well
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"structure"_s);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"PRAGMA table_info(bible)"_s));
        QStringList columns;
        while (q.next()) {
            // In the result of table_info, column 1 is the name, 2 the declared type and 3 the NOT
            // NULL flag. The flag must be 0, as rows with missing numbers are stored as nulls.
            columns << q.value(1).toString() + u' ' + q.value(2).toString();
            QCOMPARE(q.value(3).toInt(), 0); // nulls allowed
        }
        QCOMPARE(columns, (QStringList{u"BOOK INTEGER"_s, u"CHAPTER INTEGER"_s, u"VERSE INTEGER"_s,
                                       u"BIBLETEXT TEXT"_s}));
        // Asks SQLite how it would run a lookup by book, chapter and verse. The word INDEX in the
        // plan shows that it searches instead of reading the whole table.
        QVERIFY(q.exec(u"EXPLAIN QUERY PLAN SELECT COUNT(*) FROM bible WHERE BOOK = 1 AND "
                       "CHAPTER = 1 AND VERSE = 1"_s));
        QString plan;
        while (q.next())
            plan += q.value(3).toString();
        QVERIFY2(plan.contains(u"INDEX"_s), qPrintable(plan));
        QVERIFY(q.exec(u"SELECT COUNT(*) FROM bible"_s) && q.next());
        // A template must be empty, since a run refuses one that already holds rows.
        QCOMPARE(q.value(0).toInt(), 0);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"structure"_s);
    // Neither a journal nor a work file may stay beside the template after it has been replaced
    // twice.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"structure.mdb"_s});
}

// The SQLite store on an SQLite template.
void TargetDatabaseTest::templateWithoutIndexGetsOne() {
    // An older template without the index: the lookup would read the whole table per verse.
    QTemporaryDir dir;
    const QString data = makeDataFolder(dir.path());
    const QString templ = dir.path() + u"/plain.mdb"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"plain"_s);
        db.setDatabaseName(templ);
        QVERIFY(db.open());
        // Besides the missing index, the table has a fifth column, so rows can be stored only by a
        // statement that names its columns or fills in the rest.
        QVERIFY(QSqlQuery(db).exec(
            u"CREATE TABLE bible (BOOK INTEGER, CHAPTER INTEGER, VERSE INTEGER, BIBLETEXT TEXT, "
            "EXTRA TEXT)"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"plain"_s);
    TargetDatabase db(sqliteStore());
    db.CreateTargetDatabase(data, templ, u"kjv"_s);
    db.AppendBibleRow(u"1"_s, u"1"_s, u"1"_s, u"one"_s, RowTextMode::Direct);
    QVERIFY(db.VerseExists(u"1"_s, u"1"_s, u"1"_s));
    db.finish();
    {
        QSqlDatabase target = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"target"_s);
        // Looks into the finished bible and not the template: the index has to be in the file the
        // run delivers.
        target.setDatabaseName(db.path());
        QVERIFY(target.open());
        QSqlQuery q(target);
        QVERIFY(q.exec(u"EXPLAIN QUERY PLAN SELECT COUNT(*) FROM bible WHERE BOOK = 1 AND "
                       "CHAPTER = 1 AND VERSE = 1"_s));
        QString plan;
        while (q.next())
            plan += q.value(3).toString();
        QVERIFY2(plan.contains(u"INDEX"_s), qPrintable(plan));
        QVERIFY(q.exec(u"SELECT EXTRA FROM bible"_s) && q.next()); // other columns untouched
        // The run gives no value for this column, so it holds a null.
        QVERIFY(q.value(0).isNull());
        target.close();
    }
    QSqlDatabase::removeDatabase(u"target"_s);
}

// Runs without a GUI application, so no display is needed. The include after it brings in moc's
// output, which a Q_OBJECT class declared in a .cpp file requires.
QTEST_GUILESS_MAIN(TargetDatabaseTest)
#include "tst_TargetDatabase.moc"
