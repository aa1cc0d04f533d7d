// Real bibles imported through the four pages: every verse of the file lands in the target.
#include "PagesWorld.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Each data row names one corpus file. The test copies it into a temporary world, drives the
// window from page to page as a user would, then reads the written database back and compares it
// with that file's entry in the corpus manifest. The pages must be passed in order, as each click
// works on what the page before it left. XML bibles are held to the manifest's exact book numbers,
// the other formats to counts.
const QString corpus = QStringLiteral(KORV_SHARED_DIR "/corpus");

// Gives an empty object when the manifest can't be opened or parsed or lacks the file; the test
// turns that into a failure.
QJsonObject manifestEntry(const QString& file) {
    QFile manifest(corpus + u"/manifest.json"_s);
    if (!manifest.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(manifest.readAll()).object().value(file).toObject();
}

// The book numbers of a manifest's "stored_books": ranges such as "1-72,77-78,83,87".
QSet<int> bookNumbers(const QString& ranges) {
    QSet<int> numbers;
    for (const QString& part : ranges.split(u',', Qt::SkipEmptyParts)) {
        const int first = part.section(u'-', 0, 0).toInt();
        // A part without a hyphen is a range of one. "1-72,77-78,83,87" yields 72 + 2 + 1 + 1 = 76
        // numbers, the highest being 87.
        const int last = part.contains(u'-') ? part.section(u'-', 1, 1).toInt() : first;
        for (int n = first; n <= last; ++n)
            numbers.insert(n);
    }
    return numbers;
}

} // namespace

class PagesCorpusTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot below by the _data suffix and runs that slot once per row.
    void importsEveryVerse_data();
    void importsEveryVerse();
};

void PagesCorpusTest::importsEveryVerse_data() {
    // The number of the radio button on page 1: 1 Unbound, 2 XML, 3 bible database. It also
    // selects the checks made below.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");         // in the corpus
    QTest::addColumn<QString>("namesFile");    // book_names.txt beside it, or empty
    QTest::addColumn<QString>("abbreviation"); // typed on page 3 when none is proposed
    // Whether Label22 must say "left out" after the run; a false fails the row if the words do
    // appear.
    QTest::addColumn<bool>("duplicates");
    QTest::newRow("Unbound KJV, CR LF") << 1 << u"unbound/kjv/kjv_utf8.txt"_s
                                        << u"unbound/kjv/book_names.txt"_s << QString() << false;
    QTest::newRow("Unbound KJV with split verses")
        << 1 << u"unbound/kjv_mapped/kjv_mapped_utf8.txt"_s
        << u"unbound/kjv_mapped/book_names.txt"_s << QString() << false;
    QTest::newRow("Unbound Chinese, LF only")
        << 1 << u"unbound/chinese_union/chinese_union_trad_utf8.txt"_s
        << u"unbound/chinese_union/book_names.txt"_s << QString() << false;
    QTest::newRow("XML KJV") << 2 << u"zefania/SF_2009-01-23_ENG_KJV_(KING JAMES VERSION).xml"_s
                             << QString() << QString() << false;
    QTest::newRow("XML Luther with apocrypha")
        << 2 << u"zefania/SF_2006-12-20_GER_LUTH1912AP_(LUTHER 1912 - MIT APOKRYPHEN).xml"_s
        << QString() << QString() << true;
    QTest::newRow("XML New Testament")
        << 2 << u"zefania/SF_2009-01-20_GER_AMNT_(ABRAHAM MEISTER NT).xml"_s << QString()
        << QString() << false;
    QTest::newRow("bible database KJV")
        << 3 << u"bibledb/b_kjv.txt"_s << QString() << u"KJV"_s << false;
    QTest::newRow("bible database Luther, windows-1252")
        << 3 << u"bibledb/b_luther1912.txt"_s << QString() << u"LU12"_s << false;
}

void PagesCorpusTest::importsEveryVerse() {
    QFETCH(int, format);
    QFETCH(QString, file);
    QFETCH(QString, namesFile);
    QFETCH(QString, abbreviation);
    QFETCH(bool, duplicates);
    // A missing corpus file skips the row, while a file without a manifest entry fails it.
    if (!QFileInfo(corpus + u'/' + file).isFile())
        QSKIP(qPrintable(u"The bible corpus is not here (%1): no acceptance test."_s.arg(corpus)));
    const QJsonObject expected = manifestEntry(file);
    QVERIFY2(!expected.isEmpty(), qPrintable(u"no manifest entry for "_s + file));

    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"corpus"_s);
    const QString name = QFileInfo(file).fileName();
    QVERIFY(QFile::copy(corpus + u'/' + file, QDir(folder).filePath(name)));
    if (!namesFile.isEmpty())
        QVERIFY(QFile::copy(corpus + u'/' + namesFile, QDir(folder).filePath(u"book_names.txt"_s)));

    world.passPageOne(format, folder);
    QCOMPARE(world.currentPage(), 1);
    // The folder may also hold book_names.txt, which must not be offered as a bible.
    QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox4")), QStringList{name});
    if (format == 1)
        world.clickEntry("ListBox4", 0);
    // An XML bible's books stand on the rows of their numbers, up to the highest.
    const QSet<int> storedBooks = bookNumbers(expected.value(u"stored_books").toString());
    if (format == 2) {
        QCOMPARE(world.get<QLineEdit>("BibleName")->text(), expected.value(u"title").toString());
        // The list's length follows the highest number, not the number of books: 76 books ending
        // at 87 need 87 entries.
        QCOMPARE(PagesWorld::entries(world.get<QListWidget>("ListBox2")).size(),
                 *std::max_element(storedBooks.begin(), storedBooks.end()));
    }
    world.click("Button2");
    // Checked before the page number, so that a failure prints the text of the error box.
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);
    if (!abbreviation.isEmpty())
        world.typeInto("BoekAfko", abbreviation);
    // Rows with an empty abbreviation column rely on the window having proposed one.
    QVERIFY(!world.get<QLineEdit>("BoekAfko")->text().isEmpty());
    world.click("Button4");

    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QVERIFY(world.get<QLabel>("Label20")->isVisible());
    QVERIFY(world.get<QLabel>("Label22")->isVisible());
    QCOMPARE(world.get<QLabel>("Label22")->text().contains(u"left out"_s), duplicates);

    // A target that can't be opened leaves no rows, so the verse count below fails.
    const TargetRows rows(world.holyBibles(window.confirmPage().bibleKey() + u".mdb"_s));
    int verses = 0;
    QSet<QString> books;
    for (const QString& row : rows.rows) {
        const QString book = row.section(u'/', 0, 0);
        // Rows of book 0 are in the table but count neither as verses nor as a book.
        if (book != u"0"_s) {
            ++verses;
            books.insert(book);
        }
    }
    if (format == 2) {
        QCOMPARE(verses, expected.value(u"stored_verses").toInt());
        QSet<int> numbers;
        for (const QString& book : std::as_const(books))
            numbers.insert(book.toInt());
        // Comparing the sets catches a book stored under a wrong number even where the totals
        // agree.
        QCOMPARE(numbers, storedBooks);
        return;
    }
    QCOMPARE(verses, expected.value(u"verses").toInt());
    // The book count is optional in the manifest; without it only the verses are compared.
    if (expected.contains(u"books"))
        QCOMPARE(int(books.size()), expected.value(u"books").toInt());
}

QTEST_MAIN(PagesCorpusTest)
#include "PagesCorpusTest.moc"
