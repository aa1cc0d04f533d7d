// The source bible removed or cut short after page 2 chose it and before the run. The run
// either refuses with a message that names the file, leaving HolyBibles as it was, or
// converts the whole bible as page 2 saw it (the formats that page 2 loads into memory);
// it never replaces the earlier bible with a shorter one.
#include "ImportWorld.h"

#include "base/Errors.h"
#include "conversion/BibleCheck.h"
#include "conversion/ConvertBible.h"
#include "conversion/VerseSource.h"
#include "sources/BookNameFiles.h"
#include "sources/SourceFolder.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace korv;
using namespace Qt::StringLiterals;
using namespace korv::faults;

Q_DECLARE_METATYPE(korv::SourceFormat)

namespace {

class QuietProgress : public ProgressSink {
public:
    bool rowWritten(const QString&, const QString&, const QString&) override { return true; }
};

// What pages 1 to 3 hand to the run, taken as the wizard takes them.
struct ChosenBible {
    ConversionInput input;
};

void choose(const ImportWorld& world, SourceFormat format, const QString& file,
            ChosenBible& chosen) {
    ConversionInput& in = chosen.input;
    QStringList scratch, left, right;
    LoadBookNameLists(world.source, world.data, scratch, left, right);
    const QString path = world.source + u'/' + file;
    in.format = format;
    in.sourceFolder = world.source;
    in.fileName = file;
    in.chosenSource = SourceStamp::of(path);
    if (format == SourceFormat::Xml) {
        in.xmlBible = BindXmlBible(LoadXmlBibleDocument(path));
        left.clear();
        for (int b = 0; b < in.xmlBible->BIBLEBOOK().count(); ++b)
            left << in.xmlBible->BIBLEBOOK().item(b).bname();
    } else if (format == SourceFormat::BibleDatabase) {
        in.bibleDbTitle = file;
    }
    SaveUserBookNames(right, world.data);
    if (format == SourceFormat::Unbound) {
        in.unboundFile = std::make_shared<UnboundFileFacts>(readUnboundFileFacts(path));
    }
    in.bibleKey = format->bibleKey(file);
    in.abbreviation = QStringLiteral("TST");
    in.language = QStringLiteral("ENG");
    in.copyright = QStringLiteral("Public Domain");
    in.userBookNames = right;
    in.availableBooks = left;
    in.dataFolder = world.data;
    in.templatePath = world.templatePath;
    in.hostWebAddress = QStringLiteral("https://korvanelle.example");
}

} // namespace

class SourceChanged : public QObject {
    Q_OBJECT
private slots:
    void afterPageTwo_data();
    void afterPageTwo();
    void aStreamedFileChangedIsRefused_data();
    void aStreamedFileChangedIsRefused();
};

void SourceChanged::afterPageTwo_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("change");
    const struct {
        const char* name;
        SourceFormat format;
        const char* fixture;
    } formats[] = {{"unbound", SourceFormat::Unbound, "unbound/tiny_utf8.txt"},
                   {"bibledb", SourceFormat::BibleDatabase, "bibledb/b_tiny.txt"},
                   {"xml", SourceFormat::Xml, "xml/tiny.xml"}};
    for (const auto& f : formats) {
        for (const char* change : {"removed", "emptied", "cut inside a line", "cut after a line"}) {
            QTest::newRow(qPrintable(QLatin1StringView(f.name) + u' ' + QLatin1StringView(change)))
                << f.format << QString::fromLatin1(f.fixture) << QString::fromLatin1(change);
        }
    }
}

void SourceChanged::afterPageTwo() {
    QFETCH(SourceFormat, format);
    QFETCH(QString, fixture);
    QFETCH(QString, change);
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(world.addFixture(fixture));
    QVERIFY(world.addFixture(QStringLiteral("unbound/book_names.txt")));
    const QString file = QFileInfo(fixture).fileName();
    const QString path = world.source + u'/' + file;
    const qint64 verses = 4; // every fixture holds four verses

    // An earlier bible of the same name.
    QuietProgress progress;
    ChosenBible earlier;
    choose(world, format, file, earlier);
    const ConversionResult first = ConvertBible(earlier.input, progress);
    QCOMPARE(verseRows(first.targetPath), verses);
    const Snapshot before = snapshotOf(world.holyBibles);

    ChosenBible chosen;
    choose(world, format, file, chosen);
    const QByteArray bytes = readBytes(path);
    if (change == u"removed") {
        QVERIFY(QFile::remove(path));
    } else if (change == u"emptied") {
        QVERIFY(writeBytes(path, {}));
    } else {
        // Cut in the last third: inside a line, or just after one line's end.
        qsizetype at = bytes.size() * 2 / 3;
        if (change == u"cut after a line")
            at = bytes.lastIndexOf('\n', at) + 1;
        else
            at = bytes.lastIndexOf('\n', at) + 6;
        QVERIFY(writeBytes(path, bytes.left(at)));
    }

    try {
        const ConversionResult result = ConvertBible(chosen.input, progress);
        // Converted: then from what page 2 holds, and whole.
        QCOMPARE(verseRows(result.targetPath), verses);
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
        QCOMPARE(describeChange(before, snapshotOf(world.holyBibles)), QString());
    }
}

// The formats whose verses the run reads from the file itself: a file changed after page 2
// (even one of the same size) is refused by the run, and for the Unbound format, whose
// decoding page 2 decided, by the check as well, before a verse is stored.
void SourceChanged::aStreamedFileChangedIsRefused_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("sameSize");
    const struct {
        const char* name;
        SourceFormat format;
        const char* fixture;
    } formats[] = {{"unbound", SourceFormat::Unbound, "unbound/tiny_utf8.txt"},
                   {"bibledb", SourceFormat::BibleDatabase, "bibledb/b_tiny.txt"}};
    for (const auto& f : formats) {
        QTest::newRow(qPrintable(QLatin1StringView(f.name) + u" cut short"_s))
            << f.format << QString::fromLatin1(f.fixture) << false;
        QTest::newRow(qPrintable(QLatin1StringView(f.name) + u" a letter changed"_s))
            << f.format << QString::fromLatin1(f.fixture) << true;
    }
}

void SourceChanged::aStreamedFileChangedIsRefused() {
    QFETCH(SourceFormat, format);
    QFETCH(QString, fixture);
    QFETCH(bool, sameSize);
    ImportWorld world;
    QVERIFY(world.isValid());
    QVERIFY(world.addFixture(fixture));
    QVERIFY(world.addFixture(QStringLiteral("unbound/book_names.txt")));
    const QString file = QFileInfo(fixture).fileName();
    const QString path = world.source + u'/' + file;
    ChosenBible chosen;
    choose(world, format, file, chosen);
    const Snapshot before = snapshotOf(world.holyBibles);

    QByteArray bytes = readBytes(path);
    const QDateTime chosenTime = QFileInfo(path).lastModified();
    if (sameSize) {
        const qsizetype at = bytes.lastIndexOf('e');
        QVERIFY(at > 0);
        bytes[at] = 'a';
    } else {
        bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
    }
    QVERIFY(writeBytes(path, bytes));
    {
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(chosenTime.addSecs(60), QFileDevice::FileModificationTime));
    }
    const QString expected = u"The bible file \"%1\" has changed since it was chosen."_s.arg(
        QDir::toNativeSeparators(QDir::cleanPath(path)));

    if (format == SourceFormat::Unbound) {
        try {
            checkBible(*verseSourceFor(chosen.input), {});
            QFAIL("the check read a file that changed since it was chosen");
        } catch (const Error& e) {
            QCOMPARE(e.message(), expected);
        }
    }
    QuietProgress progress;
    try {
        ConvertBible(chosen.input, progress);
        QFAIL("the run converted a file that changed since it was chosen");
    } catch (const Error& e) {
        QCOMPARE(e.message(), expected);
    }
    QCOMPARE(describeChange(before, snapshotOf(world.holyBibles)), QString());
}

QTEST_GUILESS_MAIN(SourceChanged)
#include "tst_source_changed.moc"
