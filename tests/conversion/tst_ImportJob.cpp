// The import job: what a bible file proposes when it is looked at and when it is confirmed,
// the checks of the confirmation, and the conversion input made from the confirmed fields.
#include "conversion/BibleCheck.h"
#include "conversion/ImportJob.h"

#include "base/Errors.h"
#include "sources/MarkupBible.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using korv::ImportJob;
using korv::LoadedBible;
using korv::SourceFormat;

Q_DECLARE_METATYPE(korv::SourceFormat)

namespace {

using Proposal = std::optional<QString>;

// A source folder holding copies of the pages' fixture files, and an empty data folder.
struct JobWorld {
    QTemporaryDir temp;
    QString source() const { return temp.filePath(u"source"_s); }
    QString data() const { return temp.filePath(u"data"_s) + QDir::separator(); }
    explicit JobWorld(const QStringList& fixtures, const QStringList& renamed = {}) {
        QDir(temp.path()).mkpath(u"source"_s);
        QDir(temp.path()).mkpath(u"data/HolyBibles"_s);
        for (qsizetype i = 0; i < fixtures.size(); ++i) {
            const QString name =
                i < renamed.size() ? renamed[i] : QFileInfo(fixtures[i]).fileName();
            const QString to = QDir(source()).filePath(name);
            QFile::copy(QStringLiteral(KORV_FIXTURES_DIR "/pages/") + fixtures[i], to);
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    ImportJob job(SourceFormat format) const { return ImportJob(format, source(), data()); }
};

} // namespace

class tst_ImportJob : public QObject {
    Q_OBJECT

private slots:
    void proposals_data();
    void proposals();
    void confirmConvertsTheXmlBibleShown();
    void largeXmlBibleReadAgainWhenChangedSinceShown();
    void confirmConvertsTheMarkupBibleShown_data();
    void confirmConvertsTheMarkupBibleShown();
    void largeOsisBibleReadAgainWhenChangedSinceShown();
    void unusableBibleKeyRefusedBeforeTheFileIsRead();
    void findBibleFile();
    void inputFromConfirmedFields();
};

void tst_ImportJob::proposals_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<QStringList>("fixtures");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("bibleKey");
    QTest::addColumn<Proposal>("name");
    QTest::addColumn<Proposal>("shownLanguage");
    QTest::addColumn<Proposal>("abbreviation"); // after the confirmation
    QTest::addColumn<Proposal>("language");
    QTest::addColumn<Proposal>("copyright");
    QTest::addColumn<int>("books"); // -1: no book list proposed
    QTest::newRow("Unbound") << SourceFormat::Unbound
                             << QStringList{u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s}
                             << u"tiny_utf8.txt"_s << u"tiny"_s << Proposal() << Proposal()
                             << Proposal(u"ENG"_s) << Proposal(u"ENG"_s) << Proposal() << -1;
    QTest::newRow("XML") << SourceFormat::Xml << QStringList{u"xml/first.xml"_s} << u"first.xml"_s
                         << u"first"_s << Proposal(u"First Bible"_s) << Proposal(u"ENG"_s)
                         << Proposal(u"FB"_s) << Proposal(u"ENG"_s) << Proposal(u"Public Domain"_s)
                         << 2;
    QTest::newRow("bible database")
        << SourceFormat::BibleDatabase << QStringList{u"bibledb/b_tiny.txt"_s} << u"b_tiny.txt"_s
        << u"b_tiny"_s << Proposal(u"b_tiny.txt"_s) << Proposal(QString()) << Proposal()
        << Proposal() << Proposal() << -1;
}

void tst_ImportJob::proposals() {
    QFETCH(SourceFormat, format);
    QFETCH(QStringList, fixtures);
    QFETCH(QString, entry);
    QFETCH(QString, bibleKey);
    QFETCH(Proposal, name);
    QFETCH(Proposal, shownLanguage);
    QFETCH(Proposal, abbreviation);
    QFETCH(Proposal, language);
    QFETCH(Proposal, copyright);
    QFETCH(int, books);
    const JobWorld world(fixtures);
    const ImportJob job = world.job(format);
    QVERIFY(job.folderHoldsFormat());
    QCOMPARE(job.bibleFiles(), QStringList{entry});

    const LoadedBible shown = job.look(entry);
    QCOMPARE(shown.bibleKey, bibleKey);
    QCOMPARE(shown.name, name);
    QCOMPARE(shown.shownLanguage, shownLanguage);
    QVERIFY(!shown.unbound);
    QVERIFY(!shown.stamp);
    QCOMPARE(bool(shown.xml), format == SourceFormat::Xml);
    QCOMPARE(shown.availableBooks ? int(shown.availableBooks->size()) : -1, books);

    const LoadedBible confirmed = job.confirm(entry, &shown);
    QCOMPARE(confirmed.bibleKey, bibleKey);
    QCOMPARE(confirmed.path, QDir(world.source()).filePath(entry));
    QVERIFY(confirmed.stamp);
    QCOMPARE(*confirmed.stamp, korv::SourceStamp::of(confirmed.path));
    QCOMPARE(bool(confirmed.unbound), format == SourceFormat::Unbound);

    // What both steps propose, as the fields take it over.
    korv::ImportFields fields;
    fields.takeProposals(shown);
    fields.takeProposals(confirmed);
    QCOMPARE(fields.abbreviation, abbreviation.value_or(QString()));
    QCOMPARE(fields.language, language.value_or(QString()));
    QCOMPARE(fields.copyright, copyright.value_or(korv::ImportFields::defaultCopyright()));
    QCOMPARE(fields.bibleName, name.value_or(QString()));
}

void tst_ImportJob::confirmConvertsTheXmlBibleShown() {
    const JobWorld world({u"xml/first.xml"_s, u"xml/second.xml"_s});
    const ImportJob job = world.job(SourceFormat::Xml);
    const LoadedBible shown = job.look(u"first.xml"_s);

    const LoadedBible same = job.confirm(u"first.xml"_s, &shown);
    QCOMPARE(same.xml, shown.xml);
    QVERIFY(!same.abbreviation); // the fields keep what the user made of the proposals

    // Another file than the one shown, or none shown: read now, with its own proposals.
    const LoadedBible other = job.confirm(u"second.xml"_s, &shown);
    QVERIFY(other.xml && other.xml != shown.xml);
    QCOMPARE(other.xml->INFORMATION().title(), other.name.value_or(QString()));
    QVERIFY(other.name != shown.name);
    const LoadedBible unshown = job.confirm(u"first.xml"_s);
    QVERIFY(unshown.xml && unshown.xml != shown.xml);
    QCOMPARE(unshown.name, shown.name);
}

// An XML bible too large to hold is counted when it is shown and read again by the check and
// the run: a file changed after it was shown is read again when it is confirmed, so that what
// the run finds is what was counted, and the check gives the verses of the file as it is.
void tst_ImportJob::largeXmlBibleReadAgainWhenChangedSinceShown() {
    const JobWorld world({});
    const QString path = QDir(world.source()).filePath(u"large.xml"_s);
    const auto write = [&](int verses) {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<XMLBIBLE><BIBLEBOOK bnumber=\"1\">"
                         "<CHAPTER cnumber=\"1\">";
        for (int v = 1; v <= verses; ++v)
            xml += "<VERS vnumber=\"" + QByteArray::number(v) + "\">" +
                   QByteArray(100 * 1024, 'a') + "</VERS>";
        xml += "</CHAPTER></BIBLEBOOK></XMLBIBLE>\n";
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(xml) == xml.size();
    };
    QVERIFY(write(170)); // 17 MB of verse text
    const ImportJob job = world.job(SourceFormat::Xml);
    const LoadedBible shown = job.look(u"large.xml"_s);
    QVERIFY(shown.xml && !shown.xml->versesHeld());
    QCOMPARE(shown.xml->verseTotal(), 170);

    const LoadedBible same = job.confirm(u"large.xml"_s, &shown);
    QCOMPARE(same.xml, shown.xml);

    QVERIFY(write(171));
    const LoadedBible again = job.confirm(u"large.xml"_s, &shown);
    QVERIFY(again.xml && again.xml != shown.xml);
    QCOMPARE(again.xml->verseTotal(), 171);
    korv::ImportFields fields;
    fields.takeProposals(again);
    const korv::BibleCheckResult check = job.check(again, fields);
    QCOMPARE(check.verses, 171);
    QCOMPARE(check.chapters, 1);
}

// An OSIS, USFX or USFM bible looked at is the one confirmed, not read a second time: a USFM
// folder, listed under its own name, is the path of both.
void tst_ImportJob::confirmConvertsTheMarkupBibleShown_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<QStringList>("fixtures");
    QTest::addColumn<QString>("entry");
    QTest::newRow("OSIS") << SourceFormat::Osis << QStringList{u"osis/first.osis.xml"_s}
                          << u"first.osis.xml"_s;
    QTest::newRow("USFX") << SourceFormat::Usfx << QStringList{u"usfx/first.usfx.xml"_s}
                          << u"first.usfx.xml"_s;
    QTest::newRow("USFM") << SourceFormat::Usfm
                          << QStringList{u"usfm/01-GEN.usfm"_s, u"usfm/02-EXO.usfm"_s}
                          << u"source"_s;
}

void tst_ImportJob::confirmConvertsTheMarkupBibleShown() {
    QFETCH(SourceFormat, format);
    QFETCH(QStringList, fixtures);
    QFETCH(QString, entry);
    const JobWorld world(fixtures);
    const ImportJob job = world.job(format);
    QCOMPARE(job.bibleFiles(), QStringList{entry});
    const QString path =
        format->folderIsTheBible() ? world.source() : QDir(world.source()).filePath(entry);

    const LoadedBible shown = job.look(entry);
    QCOMPARE(shown.path, path);
    QVERIFY(shown.markup);
    const LoadedBible confirmed = job.confirm(entry, &shown);
    QCOMPARE(confirmed.path, path);
    QCOMPARE(confirmed.markup, shown.markup);
    // none shown: read now
    const LoadedBible unshown = job.confirm(entry);
    QVERIFY(unshown.markup && unshown.markup != shown.markup);
    QCOMPARE(unshown.markup->verses().size(), shown.markup->verses().size());
}

// An OSIS bible too large to hold, as an XML bible: counted when it is shown, read again by
// the check and the run, and read again when confirmed if it changed since it was shown.
void tst_ImportJob::largeOsisBibleReadAgainWhenChangedSinceShown() {
    const JobWorld world({});
    const QString path = QDir(world.source()).filePath(u"large.osis.xml"_s);
    const auto write = [&](int verses) {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<osis><osisText><div type=\"book\" "
                         "osisID=\"Gen\"><chapter osisID=\"Gen.1\">";
        for (int v = 1; v <= verses; ++v)
            xml += "<verse osisID=\"Gen.1." + QByteArray::number(v) + "\">" +
                   QByteArray(100 * 1024, 'a') + "</verse>";
        xml += "</chapter></div></osisText></osis>\n";
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(xml) == xml.size();
    };
    QVERIFY(write(90)); // 9 MB of verse text, 18 MB as the program holds it
    const ImportJob job = world.job(SourceFormat::Osis);
    const LoadedBible shown = job.look(u"large.osis.xml"_s);
    QVERIFY(shown.markup && !shown.markup->versesHeld());
    QCOMPARE(shown.markup->verseTotal(), 90);
    QVERIFY(shown.markup->verses().size() <= 1);

    const LoadedBible same = job.confirm(u"large.osis.xml"_s, &shown);
    QCOMPARE(same.markup, shown.markup);

    QVERIFY(write(91));
    const LoadedBible again = job.confirm(u"large.osis.xml"_s, &shown);
    QVERIFY(again.markup && again.markup != shown.markup);
    QCOMPARE(again.markup->verseTotal(), 91);
    korv::ImportFields fields;
    fields.takeProposals(again);
    const korv::BibleCheckResult check = job.check(again, fields);
    QCOMPARE(check.verses, 91);
    QCOMPARE(check.chapters, 1);
}

void tst_ImportJob::unusableBibleKeyRefusedBeforeTheFileIsRead() {
    // "~$" starts the names of unfinished runs; the file itself is no verse file at all.
    const JobWorld world({u"unbound/book_names.txt"_s, u"xml/first.xml"_s},
                         {u"book_names.txt"_s, u"~$tiny_utf8.txt"_s});
    const ImportJob job = world.job(SourceFormat::Unbound);
    try {
        job.confirm(u"~$tiny_utf8.txt"_s);
        QFAIL("an unusable bible key was confirmed");
    } catch (const korv::Error& e) {
        QCOMPARE(e.kind(), korv::ErrorKind::File);
        QVERIFY2(e.message().contains(u"kept for unfinished conversions"_s),
                 qPrintable(e.message()));
    }
}

void tst_ImportJob::findBibleFile() {
    const JobWorld world({u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s});
    const ImportJob job = world.job(SourceFormat::Unbound);
    QCOMPARE(job.findBibleFile(u"tiny_utf8.txt"_s), std::optional<QString>(u"tiny_utf8.txt"_s));
    QCOMPARE(job.findBibleFile(u"other_utf8.txt"_s), std::nullopt);
    QCOMPARE(job.findBibleFile(u"book_names.txt"_s), std::nullopt); // not a bible file
}

void tst_ImportJob::inputFromConfirmedFields() {
    const JobWorld world({u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s});
    const ImportJob job = world.job(SourceFormat::Unbound);
    const LoadedBible bible = job.confirm(u"tiny_utf8.txt"_s);
    korv::ImportFields fields;
    fields.abbreviation = u"TU"_s;
    fields.language = u"nl"_s;
    fields.copyright = u"Free"_s;
    fields.noSpaces = true;
    fields.bibleName = u"Name"_s;
    fields.books = {{u"01O\tGenesis"_s}, {u"Beresjiet"_s}};
    korv::RunSettings settings{u"/t/structure.mdb"_s, u"example.org"_s, {}, u"Before"_s};

    const korv::ConversionInput input = job.input(bible, fields, settings);
    QCOMPARE(input.format, SourceFormat::Unbound);
    QCOMPARE(input.sourceFolder, world.source());
    QCOMPARE(input.fileName, u"tiny_utf8.txt"_s);
    QCOMPARE(input.bibleKey, u"tiny"_s);
    QCOMPARE(input.chosenSource, bible.stamp);
    QCOMPARE(input.abbreviation, u"TU"_s);
    QCOMPARE(input.language, u"nl"_s);
    QCOMPARE(input.copyright, u"Free"_s);
    QVERIFY(input.noSpaces);
    QCOMPARE(input.bibleDbTitle, u"Name"_s);
    QCOMPARE(input.availableBooks, fields.books.available);
    QCOMPARE(input.userBookNames, fields.books.user);
    QCOMPARE(input.unboundFile, bible.unbound);
    QCOMPARE(input.dataFolder, world.data());
    QCOMPARE(input.templatePath, settings.templatePath);
    QCOMPARE(input.hostWebAddress, settings.hostWebAddress);
    QCOMPARE(input.previousBibleTitle, u"Before"_s);
}

QTEST_GUILESS_MAIN(tst_ImportJob)
#include "tst_ImportJob.moc"
