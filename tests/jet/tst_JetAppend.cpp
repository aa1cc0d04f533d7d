// Rows appended to table bible by our Jet writer, read back row for row in stored order by
// mdbtools (mdb-export, mdb-count) and by mdb-reader.

#include "OutsideReaders.h"

#include "base/Errors.h"
#include "jet/JetBibleFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace korv::jettest;

Q_DECLARE_METATYPE(korv::jettest::Rows)

namespace {

// The text is always set, even when empty, so code that writes these rows may dereference it; only
// the numbers can be null.
BibleRow row(std::optional<int> b, std::optional<int> c, std::optional<int> v, QString text) {
    return {b, c, v, std::move(text)};
}

// Gives exactly units UTF-16 units: "abcdefg " with 3 gives "abc", and 0 gives an empty text.
// piece must not be empty or the loop never ends, and the cut can split a surrogate pair unless
// units is chosen to fit.
QString repeated(const QString& piece, qsizetype units) {
    QString s;
    while (s.size() < units)
        s += piece;
    s.truncate(units);
    return s;
}

// Gives each row its own place: row 12345 is book 13, chapter 4, verse 46, so a lost or swapped
// row shows in the numbers as well as in the text.
Rows numbered(int count, const std::function<QString(int)>& text) {
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(row(i / 1000 + 1, i / 100 % 10 + 1, i % 100 + 1, text(i)));
    return rows;
}

// viaUtf8 picks the appender's UTF-8 overload instead of the UTF-16 one. A failed QCOMPARE returns
// from this helper alone, before finish, and the calling test goes on.
void write(const QString& path, const Rows& rows, bool viaUtf8 = false) {
    korv::jet::writeBlankBibleDatabase(path);
    korv::jet::BibleTableAppender appender(path);
    for (const BibleRow& r : rows) {
        if (viaUtf8) {
            const QByteArray utf8 = r.text->toUtf8();
            appender.append(r.book, r.chapter, r.verse, std::string_view(utf8.data(), utf8.size()));
        } else {
            appender.append(r.book, r.chapter, r.verse, QStringView(*r.text));
        }
    }
    QCOMPARE(appender.rowCount(), qint64(rows.size()));
    appender.finish();
}

void compareRows(const Rows& got, const Rows& expected, const char* reader, bool mdbtools) {
    const QString problem = differences(got, expected, reader, mdbtools);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The checks return only from the function they stand in, so a difference found by compareRows is
// recorded while the later readers still run. mdb-reader is held to every character, where the
// mdbtools comparison lets some differences pass.
void compareWithReaders(const QString& path, const Rows& expected) {
    QString problem;
    const Rows exported = mdbExportRows(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    compareRows(exported, expected, "mdb-export", true);
    QCOMPARE(mdbCount(path), qint64(expected.size()));

    const QJsonObject read = mdbReader(path, false, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(read.value(u"rowCount"_s).toInteger(), qint64(expected.size()));
    compareRows(rowsOf(read), expected, "mdb-reader", false);
}

} // namespace

// Each test builds its databases under its own file names in dir, which is removed with the
// object. rowsReadBack uses one name for all its data rows, since writeBlankBibleDatabase starts
// the file afresh each time.
class JetAppendTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // A failure here keeps QtTest from running the tests, so a missing reader gives one message
    // instead of a failure per test.
    void initTestCase() {
        if (!readersInstalled())
            QFAIL(qPrintable(missingReaders()));
        QVERIFY(dir.isValid());
    }

    void rowsReadBack_data() {
        QTest::addColumn<Rows>("rows");
        const QString verse = u"In the beginning God created the heaven and the earth."_s;
        QTest::newRow("no rows") << Rows{};
        QTest::newRow("short texts in the row")
            << Rows{row(0, 0, 0, u"KJV"_s), row(0, 0, 1, u"KJV"_s), row(1, 1, 1, verse)};
        QTest::newRow("nulls") << Rows{
            row(std::nullopt, 1, 1, u"a"_s), row(1, std::nullopt, 1, u"b"_s),
            row(1, 1, std::nullopt, u"c"_s), row(std::nullopt, std::nullopt, std::nullopt, verse)};
        // A null QString and an empty one are both written as a text of length zero; mdb-reader
        // must give them back as texts, since a null from it would differ from the row written.
        QTest::newRow("empty texts") << Rows{row(1, 1, 1, QString()), row(1, 1, 2, u""_s),
                                             row(1, 1, 3, verse), row(1, 1, 4, u""_s)};
        QTest::newRow("numbers at their limits")
            << Rows{row(0, 0, 0, u"x"_s), row(-1, 2147483647, -2147483647 - 1, u"y"_s)};
        // The 22 lengths in three kinds of text give 66 rows. v runs on through all of them, so
        // each row has its own verse number and a difference can be traced to its length.
        QTest::newRow("lengths around the long-value limits") << [] {
            Rows rows;
            const int lengths[] = {1,    2,    3,    31,   32,   33,   63,   64,
                                   65,   1023, 1024, 1025, 2037, 2038, 2039, 2040,
                                   4072, 4076, 4077, 8144, 8145, 12000};
            int v = 1;
            for (int n : lengths) {
                rows.push_back(row(2, 1, v++, repeated(u"abcdefg "_s, n)));      // compresses
                rows.push_back(row(2, 2, v++, repeated(u"\u05d0\u05d1 "_s, n))); // mixed
                rows.push_back(row(2, 3, v++, repeated(u"\u4e2d\u6587"_s, n)));  // does not
            }
            return rows;
        }();
        // mdb-export may show only the beginning of this text, so its full length is proved by
        // mdb-reader; the rows around it show that its neighbours stay whole.
        QTest::newRow("a text of 1 MiB")
            << Rows{row(1, 1, 1, u"before"_s), row(1, 1, 2, repeated(u"Selah. "_s, 1 << 20)),
                    row(1, 1, 3, u"after"_s)};
        // Only the last row is compared for mdb-export; the other three hold surrogates and are
        // checked by mdb-reader. 3000 units are 750 whole copies of the four-unit piece, so no
        // pair is cut.
        QTest::newRow("characters outside the BMP")
            << Rows{row(1, 1, 1, u"\U0001F600 smile"_s),
                    row(1, 1, 2, u"Gothic \U00010330\U00010331\U00010332"_s),
                    row(1, 1, 3, repeated(u"\U0001D50A\U0001D50B"_s, 3000)),
                    row(1, 1, 4, u"plain after them"_s)};
        QTest::newRow("Chinese") << Rows{
            row(1, 1, 1, u"\u8d77\u521d\uff0c\u795e\u521b\u9020\u5929\u5730\u3002"_s),
            row(1, 1, 2, u"\u4e00\u4e8c\u4e09 1:2 \u5730\u662f\u7a7a\u865a\u6df7\u6c8c"_s),
            row(1, 1, 3, repeated(u"\u4e00\u795e\u7684\u7075 "_s, 900))};
        QTest::newRow("compressible with a few other characters") << Rows{
            row(1, 1, 1, u"Caf\u00e9 na\u00efve \u2014 \u201cquoted\u201d and more text here"_s),
            row(1, 1, 2, u"\u0100 starts with a character whose low byte is zero"_s),
            row(1, 1, 3, u"\ufeffbegins with a byte order mark"_s), row(1, 1, 4, u"\ufeff"_s),
            row(1, 1, 5, u"tab\tnew\nline\r\nquote\" comma,"_s)};
        QTest::newRow("many rows over many pages")
            << numbered(70000, [](int i) { return u"Verse %1 of many, short."_s.arg(i); });
        QTest::newRow("many long texts on long-value pages") << numbered(3000, [](int i) {
            return repeated(u"Verse %1 is long enough to leave its row. "_s.arg(i), 100 + i % 900);
        });
    }

    void rowsReadBack() {
        QFETCH(Rows, rows);
        const QString path = dir.filePath(u"rows.mdb"_s);
        write(path, rows);
        compareWithReaders(path, rows);
    }

    // A text and a line end as one value: the same file as the text with the line end joined
    // to it, for texts kept in their row, on one long-value page, and on chains of pages,
    // the line end falling in every place of a part.
    void aTextAndItsLineEndAreStoredAsOne() {
        constexpr int part = 2036; // characters of UTF-16 a page of a chain holds
        Rows joined;
        int v = 1;
        // A text kept as UTF-16 with 2035 characters leaves one place in its part, so the carriage
        // return ends that part and the line feed begins the next; with 2036 the whole line end
        // moves to the next part.
        for (const int n : {0, 1, 60, 1022, 1023, 2036, 2037, part - 1, part, part + 1,
                            2 * part - 2, 2 * part - 1, 2 * part, 3 * part + 7, 200000}) {
            joined.push_back(row(1, 1, v++, repeated(u"Selah. "_s, n)));
            joined.push_back(row(1, 2, v++, repeated(u"\u4e2d\u6587 "_s, n)));
            joined.push_back(row(1, 3, v++, u"\ufeff"_s + repeated(u"a\u4e2d"_s, n)));
        }
        const QString apart = dir.filePath(u"apart.mdb"_s);
        const QString together = dir.filePath(u"together.mdb"_s);
        korv::jet::writeBlankBibleDatabase(apart);
        // QFile::copy does not overwrite an existing file, so an earlier one must go first.
        QFile::remove(together);
        QVERIFY(QFile::copy(apart, together)); // the same blank file, whatever it records
        {
            korv::jet::BibleTableAppender appender(apart);
            for (const BibleRow& r : joined)
                appender.append(r.book, r.chapter, r.verse, QStringView(*r.text), u"\r\n");
            appender.finish();
        }
        // The line end is joined on only now: the first appender needed the bare texts, while the
        // second and the readers' comparison need the joined ones.
        for (BibleRow& r : joined)
            *r.text += u"\r\n"_s;
        {
            korv::jet::BibleTableAppender appender(together);
            for (const BibleRow& r : joined)
                appender.append(r.book, r.chapter, r.verse, QStringView(*r.text));
            appender.finish();
        }
        QFile a(apart), b(together);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), "the files differ");
        compareWithReaders(apart, joined);
    }

    // A text starting with U+FEFF that also holds a character whose low byte is zero has no
    // stored form that reads back; the writer keeps it as U+2060 followed by the rest.
    void aLeadingByteOrderMarkThatCannotBeCompressed() {
        const QString path = dir.filePath(u"bom.mdb"_s);
        korv::jet::writeBlankBibleDatabase(path);
        {
            korv::jet::BibleTableAppender appender(path);
            // U+4E00 has the low byte zero, so this text comes back with U+2060 in front; the next
            // one has no such character and must keep its U+FEFF.
            appender.append(1, 1, 1, u"\ufeff\u4e00\u795e"_s);
            appender.append(1, 1, 2, u"\ufeffplain"_s);
            appender.finish();
        }
        compareWithReaders(path,
                           {row(1, 1, 1, u"\u2060\u4e00\u795e"_s), row(1, 1, 2, u"\ufeffplain"_s)});
    }

    void utf8TextsAreStoredAsTheirCharacters() {
        const Rows rows = {row(1, 1, 1, u"Gr\u00fc\u00dfe \u4e2d \U0001F600"_s),
                           row(1, 1, 2, u""_s)};
        const QString path = dir.filePath(u"utf8.mdb"_s);
        write(path, rows, true);
        QString problem;
        // Only mdb-reader is asked: the mdbtools comparison would pass over the first row for its
        // surrogates and could not tell the empty text from a null.
        compareRows(rowsOf(mdbReader(path, false, &problem)), rows, "mdb-reader", false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void compressibleTextsTakeAboutOneBytePerCharacter() {
        const Rows rows = numbered(4000, [](int i) {
            return repeated(u"And God said, Let there be light: and there was light %1. "_s.arg(i),
                            150 + i % 100);
        });
        qint64 characters = 0;
        for (const BibleRow& r : rows)
            characters += r.text->size();
        const QString path = dir.filePath(u"compressed.mdb"_s);
        korv::jet::writeBlankBibleDatabase(path);
        const qint64 blank = QFileInfo(path).size();
        write(path, rows);
        const qint64 size = QFileInfo(path).size() - blank; // what the rows take
        // The 4000 texts of 150 to 249 characters come to 798000, so the rows may take just under
        // 1037400 bytes. At two bytes per character they would need 1596000 and fail; the 30
        // percent leaves room for row and page overhead.
        QVERIFY2(size < characters * 13 / 10,
                 qPrintable(u"%1 bytes for %2 characters"_s.arg(size).arg(characters)));
        compareWithReaders(path, rows);
    }

    void nothingIsVisibleBeforeFinish() {
        const QString path = dir.filePath(u"unfinished.mdb"_s);
        korv::jet::writeBlankBibleDatabase(path);
        {
            // The appender is destroyed at the end of this block without finish. The 5000 rows of
            // 30 characters need far more than one page of 4096 bytes, and the readers must still
            // find an empty table.
            korv::jet::BibleTableAppender appender(path);
            for (int i = 0; i < 5000; ++i)
                appender.append(1, 1, i, u"a verse that is never finished"_s);
        }
        compareWithReaders(path, {});
    }

    // Near Jet's 2 GB limit (the file made that large by a hole of zero pages after the
    // template's pages, which the writer never reads): rows that fit are written and read
    // back; the row that would pass the limit is refused first, and the file stays within it.
    void theTwoGigabyteLimit() {
        const qint64 limit = qint64(2) * 1024 * 1024 * 1024;
        const QString path = dir.filePath(u"near-limit.mdb"_s);
        korv::jet::writeBlankBibleDatabase(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // This leaves 400 * 4096 = 1638400 bytes. The 100 texts of the first part take about
            // 600000 and fit; the 1000 of the second pass the limit even at one byte per
            // character, 3000000.
            QVERIFY(f.resize(limit - qint64(400) * 4096));
        }
        const QString text = repeated(u"\u4e2d\u6587 near the end "_s, 3000); // 6000 bytes
        Rows rows;
        {
            korv::jet::BibleTableAppender appender(path);
            for (int i = 0; i < 100; ++i) {
                appender.append(1, 1, i, QStringView(text));
                rows.push_back(row(1, 1, i, text));
            }
            appender.finish();
        }
        QVERIFY(QFileInfo(path).size() <= limit);
        QString problem;
        compareRows(mdbExportRows(path, &problem), rows, "mdb-export", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        korv::jet::writeBlankBibleDatabase(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(limit - qint64(400) * 4096));
        }
        // Either append or finish may be the one that throws, so both stand in the try block;
        // reaching QFAIL means neither refused.
        try {
            korv::jet::BibleTableAppender appender(path);
            for (int i = 0; i < 1000; ++i)
                appender.append(1, 1, i, QStringView(text));
            appender.finish();
            QFAIL("the limit was passed");
        } catch (const korv::Error& e) {
            QVERIFY2(e.message().contains(u"larger than the 2 GB"_s), qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"near-limit.mdb"_s), qPrintable(e.message()));
        }
        QVERIFY(QFileInfo(path).size() <= limit);
        QFile::remove(path);
    }

    // One large case: past 128 MB an inline usage map cannot name the pages; the table's
    // map must refer to usage map pages.
    void aFileOfMoreThan128MiB() {
        const QString path = dir.filePath(u"large.mdb"_s);
        const int count = 26000;
        auto text = [](int i) {
            // At two bytes per character 26000 texts of 2900 characters take 150800000 bytes,
            // above the 150000000 checked below and the 134217728 of 128 MiB.
            return repeated(u"Row %1 of a large file, long and not compressed. "_s.arg(i), 2900);
        };
        korv::jet::writeBlankBibleDatabase(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        {
            korv::jet::BibleTableAppender appender(path);
            for (int i = 0; i < count; ++i) {
                const QString t = text(i);
                appender.append(i / 1000 + 1, i % 1000 / 50 + 1, i % 50 + 1, QStringView(t));
                // This must match byte for byte what the script hashes: one JSON array per row,
                // such as [13,7,46,"Row 12345 ..."], and a line feed. The texts hold no quote or
                // backslash, so they need no escaping.
                hash.addData(u"[%1,%2,%3,\"%4\"]\n"_s.arg(i / 1000 + 1)
                                 .arg(i % 1000 / 50 + 1)
                                 .arg(i % 50 + 1)
                                 .arg(t)
                                 .toUtf8());
            }
            appender.finish();
        }
        QVERIFY2(QFileInfo(path).size() > 150'000'000,
                 qPrintable(QString::number(QFileInfo(path).size())));
        QCOMPARE(mdbCount(path), qint64(count));

        QString problem;
        // With digest on, the answer is checked by its row count and one hash over all rows in
        // order, instead of row by row through rowsOf.
        const QJsonObject read = mdbReader(path, true, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(read.value(u"rowsRead"_s).toInt(), count);
        QCOMPARE(read.value(u"sha256"_s).toString().toLatin1(), hash.result().toHex());

        const Rows exported = mdbExportRows(path, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(exported.size(), std::size_t(count));
        // The hash covers every text as mdb-reader sees it; for mdb-export the row count and these
        // four samples are checked, the last row among them.
        for (int i : {0, 1, 12345, count - 1})
            QCOMPARE(*exported[std::size_t(i)].text, text(i));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(JetAppendTest)
#include "tst_JetAppend.moc"
