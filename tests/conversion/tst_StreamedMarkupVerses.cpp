// An OSIS, USFX or USFM bible too large to hold is read again by the run: the verses it gives
// must be the ones the bible read whole gives, verse for verse; and a source that no longer
// holds what was counted is refused.

#include "VerseWalk.h"

#include "base/Errors.h"
#include "conversion/MarkupVerseSource.h"
#include "sources/MarkupBible.h"
#include "sources/OsisReader.h"
#include "sources/UsfmReader.h"
#include "sources/UsfxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using versewalk::walk;

namespace {

enum class Kind { Osis, Usfx, Usfm };

struct Reader {
    std::function<std::shared_ptr<korv::MarkupBible>(const QString&, qsizetype)> read;
    std::function<std::unique_ptr<korv::MarkupStream>(const QString&)> stream;
    bool oneFile = true;
};

Reader readerOf(Kind kind) {
    switch (kind) {
    case Kind::Osis:
        return {korv::readOsisBible, korv::streamOsisBible};
    case Kind::Usfx:
        return {korv::readUsfxBible, korv::streamUsfxBible};
    case Kind::Usfm:
        break;
    }
    return {korv::readUsfmFolder, korv::streamUsfmFolder, false};
}

// The source of the bible at path counted without its verses, read again by the run.
std::unique_ptr<korv::VerseSource> streamedSource(Kind kind, const QString& path) {
    const Reader reader = readerOf(kind);
    const std::shared_ptr<const korv::MarkupBible> counted = reader.read(path, 0);
    return korv::streamedMarkupVerseSource(
        counted, [=] { return reader.stream(path); }, path, reader.oneFile);
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray osis(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">"
           "<osisText osisIDWork=\"T\" xml:lang=\"en\"><header><work osisWork=\"T\"><title>T"
           "</title></work></header>" +
           body + "</osisText></osis>\n";
}

QByteArray usfx(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usfx>" + body + "</usfx>\n";
}

// Two books of OSIS, with more of the first book's first chapter where it is given.
QByteArray twoOsisBooks(const QByteArray& more = {}, const QByteArray& moreBooks = {}) {
    return osis("<div type=\"book\" osisID=\"Gen\"><chapter osisID=\"Gen.1\">"
                "<verse osisID=\"Gen.1.1\">a</verse><verse osisID=\"Gen.1.2\">b</verse>" +
                more +
                "</chapter></div><div type=\"book\" osisID=\"Exod\"><chapter osisID=\"Exod.1\">"
                "<verse osisID=\"Exod.1.1\">c</verse></chapter></div>" +
                moreBooks);
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class StreamedMarkupVersesTest : public QObject {
    Q_OBJECT

private slots:
    void sameVersesAsHeld_data();
    void sameVersesAsHeld();
    void corpusSameAsHeld();
    void changedSourceRefused_data();
    void changedSourceRefused();
    void changedBookFileOfAFolderRefused();
    void heldWhileSmall();
};

void StreamedMarkupVersesTest::sameVersesAsHeld_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("fixture"); // a fixture of the pages' tests, or empty
    QTest::addColumn<QByteArray>("document");
    const QString fixtures = QStringLiteral(KORV_FIXTURES_DIR "/pages/");
    QTest::newRow("OSIS") << Kind::Osis << fixtures + u"osis/first.osis.xml"_s << QByteArray();
    QTest::newRow("USFX") << Kind::Usfx << fixtures + u"usfx/first.usfx.xml"_s << QByteArray();
    QTest::newRow("USFM") << Kind::Usfm << fixtures + u"usfm"_s << QByteArray();
    // milestone verses spanning paragraphs, a range, a verse past the pieces the file is read in
    QTest::newRow("OSIS milestones, ranges, long verses")
        << Kind::Osis << QString()
        << osis("<div type=\"book\" osisID=\"Gen\"><p><verse sID=\"a\" osisID=\"Gen.1.1\"/>one"
                "</p><p>more<verse eID=\"a\"/><verse sID=\"b\" osisID=\"Gen.1.2 Gen.1.3\"/>" +
                QByteArray(70000, 'x') + "<verse eID=\"b\"/></p></div>");
    // a DEL, which the run blanks: the readers say which texts hold one
    QTest::newRow("OSIS control character")
        << Kind::Osis << QString()
        << osis("<div type=\"book\" osisID=\"Gen\"><verse osisID=\"Gen.1.1\">a\x7F b</verse>"
                "<verse osisID=\"Gen.1.2\">c</verse></div>");
    QTest::newRow("USFX control character in a part")
        << Kind::Usfx << QString()
        << usfx("<book id=\"GEN\"><c id=\"1\"/><v id=\"1a\"/>a<v id=\"1b\"/>b\x7F<v id=\"2\"/>c"
                "</book>");
    // verse 1's first part ends in the first piece the file is read in, its second part in the
    // next one: the part that comes later is joined to the verse held back
    QTest::newRow("USFX parts across pieces")
        << Kind::Usfx << QString()
        << usfx("<book id=\"GEN\"><c id=\"1\"/><v id=\"1a\"/>first part<v id=\"1b\"/>" +
                QByteArray(70000, 'y') + "<v id=\"2\"/>two</book>");
}

void StreamedMarkupVersesTest::sameVersesAsHeld() {
    QFETCH(Kind, kind);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, document);
    QTemporaryDir dir;
    QString path = fixture;
    if (fixture.isEmpty()) {
        path = dir.filePath(u"bible.xml"_s);
        write(path, document);
    }
    const Reader reader = readerOf(kind);
    const auto held = reader.read(path, -1);
    const auto counted = reader.read(path, 0);
    QVERIFY(held->versesHeld());
    QVERIFY(!counted->versesHeld());
    QVERIFY(held->verseTotal() > 0);
    QCOMPARE(counted->verseTotal(), held->verseTotal());
    QCOMPARE(qint64(held->verses().size()), held->verseTotal());

    const auto heldSource = korv::markupVerseSource(held);
    const auto streamed = streamedSource(kind, path);
    QCOMPARE(streamed->rules().readsFileItself, kind != Kind::Usfm);
    QCOMPARE(streamed->title(), heldSource->title());
    QCOMPARE(streamed->logNotes(), heldSource->logNotes());
    const QStringList heldVerses = walk(*heldSource);
    QCOMPARE(walk(*streamed), heldVerses);
    QCOMPARE(streamed->fractionRead(), 1.0);
    QCOMPARE(qint64(heldVerses.size()), held->verseTotal());
    // every verse with its numbers; a control character where the text holds one (the USFM
    // reader does not look: the run does)
    QCOMPARE(heldVerses.filter(u"numbers differ"_s), QStringList());
    QCOMPARE(heldVerses.filter(u"(texts only)"_s), QStringList());
    for (const QString& verse : kind == Kind::Usfm ? QStringList() : heldVerses)
        QVERIFY2(verse.endsWith(u" with controls"_s) == verse.contains(u'\x7F'), qPrintable(verse));
}

// The real bibles, verse for verse.
void StreamedMarkupVersesTest::corpusSameAsHeld() {
    const QDir corpus(QStringLiteral(KORV_SHARED_DIR "/corpus"));
    if (!corpus.exists())
        QSKIP("the shared corpus is not beside the project: the real markup bibles were not read");
    QList<std::pair<Kind, QString>> bibles;
    for (const QString& name : QDir(corpus.filePath(u"osis"_s)).entryList(QDir::Files))
        bibles.append({Kind::Osis, corpus.filePath(u"osis/"_s + name)});
    for (const QString& name : QDir(corpus.filePath(u"usfx"_s)).entryList(QDir::Files))
        bibles.append({Kind::Usfx, corpus.filePath(u"usfx/"_s + name)});
    for (const QString& name :
         QDir(corpus.filePath(u"usfm"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        bibles.append({Kind::Usfm, corpus.filePath(u"usfm/"_s + name)});
    QVERIFY(bibles.size() >= 3);
    for (const auto& [kind, path] : bibles) {
        const auto held = readerOf(kind).read(path, -1);
        const QStringList heldVerses = walk(*korv::markupVerseSource(held));
        QVERIFY2(walk(*streamedSource(kind, path)) == heldVerses, qPrintable(path));
        QCOMPARE(qint64(heldVerses.size()), held->verseTotal());
    }
}

void StreamedMarkupVersesTest::changedSourceRefused_data() {
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("unchanged") << twoOsisBooks() << false;
    QTest::newRow("a verse more") << twoOsisBooks("<verse osisID=\"Gen.1.3\">n</verse>") << true;
    QTest::newRow("a verse less")
        << QByteArray(twoOsisBooks()).replace("<verse osisID=\"Gen.1.2\">b</verse>", "") << true;
    QTest::newRow("a book more")
        << twoOsisBooks({}, "<div type=\"book\" osisID=\"Lev\"><chapter osisID=\"Lev.1\">"
                            "<verse osisID=\"Lev.1.1\">d</verse></chapter></div>")
        << true;
    QTest::newRow("another book")
        << QByteArray(twoOsisBooks()).replace("\"Exod", "\"Lev").replace("Exod.", "Lev.") << true;
}

void StreamedMarkupVersesTest::changedSourceRefused() {
    QFETCH(QByteArray, changed);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bible.xml"_s);
    write(path, twoOsisBooks());
    const auto source = streamedSource(Kind::Osis, path);
    write(path, changed);

    const QStringList verses = walk(*source);
    const QString changedText =
        u"error: The bible file \"%1\" has changed since it was chosen."_s.arg(
            QDir::toNativeSeparators(path));
    QCOMPARE(verses.contains(changedText), refused);
    QCOMPARE(verses.filter(u"error: "_s).size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(verses.last(), changedText);
    else
        QCOMPARE(verses.size(), 3);
}

// A USFM folder's book file whose text changed after the folder was counted, its verses as
// many as before: the run refuses it, naming the file.
void StreamedMarkupVersesTest::changedBookFileOfAFolderRefused() {
    QTemporaryDir dir;
    for (const QString& name : {u"01-GEN.usfm"_s, u"02-EXO.usfm"_s})
        QVERIFY(QFile::copy(QStringLiteral(KORV_FIXTURES_DIR "/pages/usfm/") + name,
                            dir.filePath(name)));
    const auto unchanged = streamedSource(Kind::Usfm, dir.path());
    QCOMPARE(walk(*unchanged).filter(u"error: "_s), QStringList());
    const auto source = streamedSource(Kind::Usfm, dir.path());
    const QString exodus = dir.filePath(u"02-EXO.usfm"_s);
    QFile file(exodus);
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write(" more") == 5); // the last verse's text grows
    file.close();
    const QStringList verses = walk(*source);
    QCOMPARE(verses.last(), u"error: The bible file \"%1\" has changed since it was chosen."_s.arg(
                                QDir::toNativeSeparators(exodus)));
    QCOMPARE(verses.filter(u"error: "_s).size(), 1);
}

// Verse texts up to the limit are held; the first verse past it lets all of them go, and the
// count stays that of the whole source.
void StreamedMarkupVersesTest::heldWhileSmall() {
    QByteArray verses;
    for (int v = 1; v <= 400; ++v)
        verses += "<v id=\"" + QByteArray::number(v) + "\"/>" + QByteArray(2000, 'x');
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bible.xml"_s);
    write(path, usfx("<book id=\"GEN\"><c id=\"1\"/>" + verses + "</book>"));
    const auto whole = korv::readUsfxBible(path, qsizetype(4) << 20);
    QVERIFY(whole->versesHeld());
    QCOMPARE(whole->verses().size(), size_t(400));
    QCOMPARE(whole->verses().back().text, QString(2000, u'x'));
    const auto counted = korv::readUsfxBible(path, qsizetype(1) << 20);
    QVERIFY(!counted->versesHeld());
    QCOMPARE(counted->verseTotal(), 400);
    QCOMPARE(counted->verses().size(), size_t(1)); // the last one, for a part of it
    QCOMPARE(counted->books().size(), size_t(1));
}

QTEST_GUILESS_MAIN(StreamedMarkupVersesTest)
#include "tst_StreamedMarkupVerses.moc"
