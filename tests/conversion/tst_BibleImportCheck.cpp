// bible-import --check writes nothing anywhere and prints its report (or writes only the
// report file); a zip given as the source; a format chosen wrong names the right one.

#include "../sources/TestZips.h"
#include "TargetTestSupport.h"

#include <QDirIterator>
#include <QProcess>

#include <QTemporaryDir>
#include <QTest>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace korv::test;

namespace {

const QString program = korvtest::builtBibleImport();

using Outcome = korvtest::ImportRun;

Outcome run(const QStringList& arguments) {
    return korvtest::runBibleImport(arguments);
}

// Every file and folder under root with its content, to show that nothing changed.
QMap<QString, QByteArray> everything(const QString& root) {
    // The map is keyed and sorted by relative path, so comparing two snapshots does not depend on
    // the order in which the iterator walks the disk. Only names and contents count: a file
    // rewritten with the same bytes compares equal.
    QMap<QString, QByteArray> all;
    // Hidden entries are listed too, so a stray dot file would show up as a difference.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A folder has no bytes to read and is stored with a fixed marker, so a new empty folder
        // also makes two snapshots differ.
        all.insert(QDir(root).relativeFilePath(path),
                   QFileInfo(path).isDir() ? QByteArray("<folder>") : readBytes(path));
    }
    return all;
}

// A fresh workspace for one test or one data row. Source, data folder and template are all made
// from the same temporary root, so a single everything() call on that root covers them. The root
// is deleted when the Setup goes out of scope, so paths taken from it must not outlive it.
struct Setup {
    QTemporaryDir dir;
    QString source, data, templ;
    explicit Setup(const QString& fixture) {
        source = dir.path() + u"/source"_s;
        copyFixture(fixture, source);
        data = makeDataFolder(dir.path());
        templ = makeTemplate(dir.path());
    }
    // The source is passed in and not taken from the member, because some tests point the program
    // at a zip or at a folder of their own. --file and --check are left to the caller to append.
    QStringList args(const QString& format, const QString& from) const {
        return {u"--format"_s,      format, u"--source"_s,   from,
                u"--data-folder"_s, data,   u"--template"_s, templ};
    }
};

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the _data slot of the same name,
// so the two have to be renamed together. As Q_OBJECT stands in a .cpp file, the moc output must
// be included at its end.
class BibleImportCheckTest : public QObject {
    Q_OBJECT

private slots:
    void checkWritesNothingAnywhere_data();
    void checkWritesNothingAnywhere();
    void reportFileIsTheOnlyFileWritten();
    void aZipSourceIsUnpackedBesideItOrForACheckNowhere();
    void aFormatChosenWrongNamesTheRightOne_data();
    void aFormatChosenWrongNamesTheRightOne();
    void aTextWithoutSpacesNamesTheOptionAndOneIsSingular();
    void verseRangesCountForTheVersesTheyCover();
};

void BibleImportCheckTest::checkWritesNothingAnywhere_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    // -1 means that the row does not fix the code: 0 and 4 are then both accepted.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected"); // lines the report holds
    QTest::newRow("unbound, with repeats")
        << u"unbound"_s << u"unbound"_s << u"sample_utf8.txt"_s << 4
        << QStringList{u"Checked: 3 books, 3 chapters, 7 verses."_s,
                       u"Genesis 1:2 (line 9): verse given twice"_s,
                       u"Genesis 1:3 (line 14): empty verse"_s};
    QTest::newRow("xml") << u"xml"_s << u"xml"_s << u"sample.xml"_s << -1 << QStringList{};
    QTest::newRow("bible database") << u"bibledb"_s << u"bibledb"_s << u"b_sample.txt"_s << 4
                                    << QStringList{u"Genesis 1:2 (line 3): verse given twice"_s};
}

void BibleImportCheckTest::checkWritesNothingAnywhere() {
    QFETCH(QString, fixture);
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    Setup setup(fixture);
    // no UserBooknames.txt, and no book_names.txt beside the bible of the other formats:
    // a conversion would write them
    if (format != u"unbound"_s)
        QFile::remove(setup.source + u"/book_names.txt"_s);
    // No separator is added between the two parts, so data has to end with one; otherwise this
    // would look at a path that can never exist and prove nothing.
    QVERIFY(!QFileInfo::exists(setup.data + u"HolyBibles/UserBooknames.txt"_s));
    // Taken after the removal above and before the run, so the only changes it can reveal are
    // those of the program.
    const auto before = everything(setup.dir.path());
    const Outcome outcome =
        run(setup.args(format, setup.source) + QStringList{u"--file"_s, file, u"--check"_s});
    QVERIFY2(outcome.exitCode == 0 || outcome.exitCode == 4, qPrintable(outcome.err));
    if (exitCode >= 0)
        QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(outcome.out.startsWith(u"Checked: "_s), qPrintable(outcome.out));
    // Compares whole lines, not substrings: a finding with other text before or after it on its
    // line does not match.
    for (const QString& line : expected)
        QVERIFY2(outcome.out.split(u'\n').contains(line), qPrintable(outcome.out));
    QCOMPARE(everything(setup.dir.path()), before);
}

void BibleImportCheckTest::reportFileIsTheOnlyFileWritten() {
    Setup setup(u"unbound"_s);
    // The report lies inside the temporary root on purpose, so that the snapshot afterwards sees
    // it together with any other new file.
    const QString report = setup.dir.path() + u"/report.txt"_s;
    const auto before = everything(setup.dir.path());
    const Outcome outcome =
        run(setup.args(u"unbound"_s, setup.source) +
            QStringList{u"--file"_s, u"sample_utf8.txt"_s, u"--check"_s, u"--report"_s, report});
    QCOMPARE(outcome.exitCode, 4);
    // With --report the text goes to the file, and standard output stays empty.
    QCOMPARE(outcome.out, QString());
    auto after = everything(setup.dir.path());
    // take() returns the report's content and also removes its entry, so what is left must equal
    // the snapshot from before. If no report was written, it gives empty bytes and the comparison
    // of the first line below fails.
    const QString text = QString::fromUtf8(after.take(u"report.txt"_s));
    QCOMPARE(after, before);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.value(0), u"Checked: 3 books, 3 chapters, 7 verses."_s);
    QVERIFY(lines.contains(u"Genesis 1:2 (line 9): verse given twice"_s));
    QVERIFY(lines.contains(u"Genesis 1:3 (line 14): empty verse"_s));
    QVERIFY(text.contains(u"Exodus"_s));

    // --report without --check is refused
    QCOMPARE(
        run(setup.args(u"unbound"_s, setup.source) + QStringList{u"--report"_s, report}).exitCode,
        2);
}

void BibleImportCheckTest::aZipSourceIsUnpackedBesideItOrForACheckNowhere() {
    Setup setup(u"xml"_s);
    // The zip gets a folder of its own, apart from the source folder, so that whatever is unpacked
    // beside it is easy to tell.
    const QString zip = setup.dir.path() + u"/downloads/sample.zip"_s;
    QVERIFY(QDir().mkpath(setup.dir.path() + u"/downloads"_s));
    // The bible sits one folder down inside the zip, while --file gives only the bare name: the
    // program has to find it in the subfolder.
    QVERIFY(korvtest::writeZip(
        zip, {{"Sample Bible/sample.xml", readBytes(setup.source + u"/sample.xml"_s)}}));

    const auto before = everything(setup.dir.path());
    const QStringList file{u"--file"_s, u"sample.xml"_s};
    // The check has to come before the conversion. Once the conversion has unpacked the zip, the
    // folder exists, and an unchanged snapshot would no longer show that a check unpacks nothing.
    const Outcome checked = run(setup.args(u"xml"_s, zip) + file + QStringList{u"--check"_s});
    QVERIFY2(checked.exitCode == 0 || checked.exitCode == 4, qPrintable(checked.err));
    QVERIFY2(checked.out.startsWith(u"Checked: 2 books"_s), qPrintable(checked.out));
    QCOMPARE(everything(setup.dir.path()), before);

    const Outcome converted = run(setup.args(u"xml"_s, zip) + file);
    QVERIFY2(converted.exitCode == 0, qPrintable(converted.err));
    // named by the program first, as every line it writes
    QVERIFY2(converted.err.startsWith(u"bible-import: The zip file \""_s) &&
                 converted.err.contains(u"was unpacked into the folder"_s),
             qPrintable(converted.err));
    // The folder is named after the zip without its ending, and the path inside the zip is kept
    // below it: sample.zip with "Sample Bible/sample.xml" gives sample/Sample Bible/sample.xml.
    QVERIFY(QFileInfo::exists(setup.dir.path() + u"/downloads/sample/Sample Bible/sample.xml"_s));
    QVERIFY(QFileInfo::exists(setup.data + u"HolyBibles/sample.mdb"_s));

    // the same zip again: the folder is used again, no "sample (2)"
    const Outcome again = run(setup.args(u"xml"_s, zip) + file);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QVERIFY2(again.err.contains(u"is used again"_s), qPrintable(again.err));
    QVERIFY(!QFileInfo::exists(setup.dir.path() + u"/downloads/sample (2)"_s));

    // a zip with a hostile entry is refused, naming the zip and the entry
    const QString bad = setup.dir.path() + u"/downloads/bad.zip"_s;
    QVERIFY(korvtest::writeZip(bad, {{"../sample.xml", "x"}}));
    const Outcome refused = run(setup.args(u"xml"_s, bad) + file);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(u"bad.zip"_s) && refused.err.contains(u"../sample.xml"_s),
             qPrintable(refused.err));
    // The refusal must leave no folder behind, not even an empty one.
    QVERIFY(!QFileInfo::exists(setup.dir.path() + u"/downloads/bad"_s));
}

void BibleImportCheckTest::aFormatChosenWrongNamesTheRightOne_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("xml chosen as bible database")
        << u"xml"_s << u"bibledb"_s
        << u"This folder holds an XML bible (sample.xml): choose XML format. Use --format "
           "xml."_s;
    QTest::newRow("unbound chosen as xml")
        << u"unbound"_s << u"xml"_s
        << u"This folder holds an Unbound bible (sample_utf8.txt): choose Unbound format. Use "
           "--format unbound."_s;
    QTest::newRow("bible database chosen as unbound")
        << u"bibledb"_s << u"unbound"_s
        << u"This folder holds a bible database file (b_sample.txt): choose Bible database "
           "format. Use --format bibledb."_s;
}

void BibleImportCheckTest::aFormatChosenWrongNamesTheRightOne() {
    QFETCH(QString, fixture);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    Setup setup(fixture);
    QFile::remove(setup.source + u"/book_names.txt"_s);
    // The hint has to be the same for a conversion and for a check.
    for (const bool check : {false, true}) {
        // The fixtures are not expected to hold a file called "any", so the lookup fails and the
        // program goes on to tell what the folder does hold.
        const Outcome outcome =
            run(setup.args(format, setup.source) + QStringList{u"--file"_s, u"any"_s} +
                (check ? QStringList{u"--check"_s} : QStringList{}));
        QCOMPARE(outcome.exitCode, 1);
        // The program prints the path with the separators of the platform, so the expected text is
        // converted the same way; with plain slashes it would not match on Windows.
        QVERIFY2(outcome.err.startsWith(u"bible-import: the folder \"%1\" holds no file "_s.arg(
                     QDir::toNativeSeparators(setup.source))),
                 qPrintable(outcome.err));
        QVERIFY2(outcome.err.contains(expected), qPrintable(outcome.err));
    }
}

// A bible of one book and one chapter written without spaces: the report counts "1 book,
// 1 chapter" and its finding names the option, not the window's box; --no-spaces clears it.
void BibleImportCheckTest::aTextWithoutSpacesNamesTheOptionAndOneIsSingular() {
    Setup setup(u"bibledb"_s);
    QFile::remove(setup.source + u"/book_names.txt"_s);
    QByteArray lines;
    // Each verse is eight characters of three UTF-8 bytes each, without a space. Three verses make
    // 3 x 8 = 24 characters, which is the "0 in 24" expected below; changing the text or the
    // number of verses changes that figure.
    for (int v = 1; v <= 3; ++v)
        lines += "x\t1\t1\t" + QByteArray::number(v) +
                 "\t\xE8\xB5\xB7\xE5\x88\x9D\xE7\xA5\x9E\xE5\x89\xB5\xE9\x80\xA0\xE5\xA4\xA9"
                 "\xE5\x9C\xB0\xE3\x80\x82\r\n";
    // The sample goes away so that the new file is the only bible text of this fixture in the
    // folder.
    QFile::remove(setup.source + u"/b_sample.txt"_s);
    writeBytes(setup.source + u"/b_chinese.txt"_s, lines);
    const QStringList arguments = setup.args(u"bibledb"_s, setup.source) +
                                  QStringList{u"--file"_s, u"b_chinese.txt"_s, u"--check"_s};
    const Outcome outcome = run(arguments);
    QCOMPARE(outcome.exitCode, 4);
    const QStringList out = outcome.out.split(u'\n');
    QCOMPARE(out.value(0), u"Checked: 1 book, 1 chapter, 3 verses."_s);
    QVERIFY2(out.contains(u"Genesis: 1 chapter, 3 verses"_s), qPrintable(outcome.out));
    QVERIFY2(out.contains(u"the text has fewer than one space per 50 characters (0 in 24), and "
                          "--no-spaces is not given"_s),
             qPrintable(outcome.out));
    QVERIFY2(!outcome.out.contains(u"box"_s), qPrintable(outcome.out));

    // The same arguments with one option more: the code falls from 4 to 0, which shows that the
    // missing spaces were the only finding.
    const Outcome ticked = run(arguments + QStringList{u"--no-spaces"_s});
    QCOMPARE(ticked.exitCode, 0);
    QVERIFY2(!ticked.out.contains(u"--no-spaces"_s), qPrintable(ticked.out));
}

// An OSIS verse for 1-3 and a USFM \\v 4-5 stand for the verses they cover: only the verse
// neither gives is missing.
void BibleImportCheckTest::verseRangesCountForTheVersesTheyCover() {
    // Only the data folder and the template of this fixture are used; the bibles are written below
    // into folders of their own and passed as the source.
    Setup setup(u"bibledb"_s);
    const QString osis = setup.dir.path() + u"/osis"_s;
    QDir().mkpath(osis);
    // Two ways to cover several verses: a range with a hyphen for 1 to 3 and a list of two IDs for
    // 4 and 5. Verse 7 follows, so 6 is the only gap.
    writeBytes(osis + u"/r.xml"_s,
               "<osis><osisText><verse osisID=\"Gen.1.1-Gen.1.3\">a b</verse><verse "
               "osisID=\"Gen.1.4 Gen.1.5\">c d</verse><verse osisID=\"Gen.1.7\">e f</verse>"
               "</osisText></osis>");
    const QString usfm = setup.dir.path() + u"/usfm"_s;
    QDir().mkpath(usfm);
    // Here a single marker covers 1 to 5 and the next one is 7, so the gap is verse 6 again.
    writeBytes(usfm + u"/01GEN.usfm"_s, "\\id GEN\n\\c 1\n\\v 1-5 a b\n\\v 7 c d\n");
    // The USFM row has no --file: the folder alone is given as the source.
    for (const auto& [format, folder, file] :
         {std::tuple(u"osis"_s, osis, QStringList{u"--file"_s, u"r.xml"_s}),
          std::tuple(u"usfm"_s, usfm, QStringList{})}) {
        const Outcome outcome =
            run(setup.args(format, folder) + file + QStringList{u"--check"_s, u"--no-spaces"_s});
        QVERIFY2(outcome.out.contains(u"Genesis 1:6: verse missing"_s), qPrintable(outcome.out));
        // If a range counted only for its first verse, verse 2 would be reported, either alone as
        // "1:2: verse missing" or as the start of a run such as "1:2-3". Both spellings are ruled
        // out.
        QVERIFY2(!outcome.out.contains(u"1:2: verse missing"_s) && !outcome.out.contains(u"1:2-"_s),
                 qPrintable(outcome.out));
    }
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(BibleImportCheckTest)
#include "tst_BibleImportCheck.moc"
