// Page 4 after a run that failed: the error box gives the reason, then what stands — that no
// bible was written (the earlier one of that name as it was) and where the book names had been
// saved before the run — in the window's language; a bible file changed since page 2 is to be
// chosen there again. The earlier bible is indeed as it was.
#include "PagesWorld.h"

#include <QFrame>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

QByteArray verses(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "1\t1\t1\t" + QByteArray::number(i) + "\tAnd it was so.\r\n";
    return text;
}

// What stands, in each language: %1 the target, %2 (and %3) the files saved before.
struct Stands {
    QString earlierKept, noneWritten, saved, savedTwo, fileChanged;
};

Stands standsIn(const QString& language) {
    if (language == u"NL")
        return {u"Er is geen bijbel geschreven: de eerdere bijbel \"%1\" is ongewijzigd."_s,
                u"Er is geen bijbel geschreven naar \"%1\"."_s,
                u"De boeknamen waren al v\u00F3\u00F3r het begin van de conversie opgeslagen in "
                "\"%1\"."_s,
                u"De boeknamen waren al v\u00F3\u00F3r het begin van de conversie opgeslagen in "
                "\"%1\" en \"%2\"."_s,
                u"Kies het bijbelbestand opnieuw in stap 2 om het te converteren zoals het nu "
                "is."_s};
    if (language == u"DE")
        return {u"Es wurde keine Bibel geschrieben: die bisherige Bibel \"%1\" ist "
                "unver\u00E4ndert."_s,
                u"Es wurde keine Bibel in \"%1\" geschrieben."_s,
                u"Die Buchnamen waren schon vor Beginn der Umwandlung in \"%1\" gespeichert "
                "worden."_s,
                u"Die Buchnamen waren schon vor Beginn der Umwandlung in \"%1\" und \"%2\" "
                "gespeichert worden."_s,
                u"W\u00E4hlen Sie die Bibeldatei in Schritt 2 erneut, um sie so umzuwandeln, wie "
                "sie jetzt ist."_s};
    return {u"No bible was written: the earlier bible \"%1\" is as it was."_s,
            u"No bible was written to \"%1\"."_s,
            u"The book names had been saved to \"%1\" before the conversion started."_s,
            u"The book names had been saved to \"%1\" and \"%2\" before the conversion started."_s,
            u"Choose the bible file again in step 2 to convert it as it is now."_s};
}

} // namespace

class RunEndsTest : public QObject {
    Q_OBJECT

private slots:
    void failedRunSaysWhatStands_data();
    void failedRunSaysWhatStands();
    void largeUsfmFolderChangedSincePageTwo();
};

void RunEndsTest::failedRunSaysWhatStands_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("earlier");       // an earlier bible of that name is there
    QTest::addColumn<bool>("bookListThere"); // book_names.txt is in the source folder
    for (const QString& language : {u"UK"_s, u"NL"_s, u"DE"_s}) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(language + u", "_s + QLatin1StringView(name)));
        };
        row("no verses") << language << u"no verses"_s << true << true;
        row("a verse value refused") << language << u"bad value"_s << true << true;
        row("changed since page 2") << language << u"changed"_s << true << true;
        row("no verses, no earlier bible, book list written")
            << language << u"no verses"_s << false << false;
        // refused before the run writes anything, so nothing needs saying about what stands
        row("template gone") << language << u"template"_s << true << false;
    }
}

void RunEndsTest::failedRunSaysWhatStands() {
    QFETCH(QString, language);
    QFETCH(QString, end);
    QFETCH(bool, earlier);
    QFETCH(bool, bookListThere);
    PagesWorld world;
    world.start("[Settings]\r\nTaal=" + language.toLatin1() + "\r\n");
    const QString folder = world.sourceFolder(
        u"bible"_s, bookListThere ? QStringList{u"unbound/book_names.txt"_s} : QStringList{});
    const QString file = QDir(folder).filePath(u"b_one.txt"_s);
    const QString target = world.holyBibles(u"b_one.mdb"_s);
    PagesWorld::touch(file, end == u"no verses" ? QByteArray("\r\n\r\n")
                            : end == u"bad value"
                                ? QByteArray("1\t1\t1\t1\tok\r\n1\tx\t1\t2\tno\r\n")
                                : verses(5));
    if (earlier)
        PagesWorld::touch(target, "the earlier bible");

    world.passPageOne(3, folder);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.typeInto("BoekAfko", u"ONE"_s);
    QString reason;
    const QString shownFile = QDir::toNativeSeparators(file); // as the window names it
    if (end == u"no verses") {
        reason = u"The bible file \"%1\" holds no verses."_s.arg(shownFile);
    } else if (end == u"bad value") {
        reason =
            u"%1, line 2: \"x\" is not a valid whole number for the column BOOK."_s.arg(shownFile);
    } else if (end == u"changed") {
        PagesWorld::touch(file, verses(3)); // cut short after page 2
        reason = u"The bible file \"%1\" has changed since it was chosen."_s.arg(shownFile);
    } else {
        QVERIFY(QFile::remove(world.path(u"start/structure.mdb"_s)));
    }
    const QByteArray names = PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s));
    world.click("Button4");

    QCOMPARE(world.user.errors.size(), 1);
    const QString shown = world.user.errors.constFirst();
    if (end == u"template") {
        if (language == u"UK")
            QVERIFY2(shown.startsWith(u"The template database structure.mdb is neither beside "
                                      "the program"_s),
                     qPrintable(shown));
        QVERIFY2(shown.contains(u"structure.mdb"_s), qPrintable(shown));
        QCOMPARE(world.currentPage(), 2); // page 3 stays
        QCOMPARE(PagesWorld::contents(target), QByteArray("the earlier bible"));
        QCOMPARE(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)), names);
        QVERIFY(!QFile::exists(QDir(folder).filePath(u"book_names.txt"_s)));
        QStringList inHolyBibles = QDir(world.holyBibles()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(inHolyBibles, (QStringList{u"b_one.mdb"_s, u"UserBooknames.txt"_s}));
        return;
    }
    const Stands stands = standsIn(language);
    QString expectedEnd = earlier ? stands.earlierKept.arg(target) : stands.noneWritten.arg(target);
    const QString userNames = world.holyBibles(u"UserBooknames.txt"_s);
    expectedEnd +=
        u' ' + (bookListThere
                    ? stands.saved.arg(userNames)
                    : stands.savedTwo.arg(userNames, QDir::toNativeSeparators(QDir(folder).filePath(
                                                         u"book_names.txt"_s))));
    if (end == u"changed")
        expectedEnd = stands.fileChanged + u"\n\n"_s + expectedEnd;
    QVERIFY2(shown.endsWith(u"\n\n"_s + expectedEnd), qPrintable(shown));
    // The reason comes first, naming the file; in English as the reader gave it.
    if (language == u"UK" && !reason.isEmpty())
        QCOMPARE(shown, reason + u"\n\n"_s + expectedEnd);
    QVERIFY2(shown.contains(end == u"template" ? u"structure.mdb"_s : shownFile),
             qPrintable(shown));

    // What it says is so: the earlier bible as it was, the names as page 2 saved them.
    QCOMPARE(PagesWorld::contents(target),
             earlier ? QByteArray("the earlier bible") : QByteArray());
    QCOMPARE(QFile::exists(target), earlier);
    QCOMPARE(PagesWorld::contents(world.holyBibles(u"UserBooknames.txt"_s)), names);
    QVERIFY(QFile::exists(QDir(folder).filePath(u"book_names.txt"_s)));
    QStringList inHolyBibles = QDir(world.holyBibles()).entryList(QDir::Files | QDir::Hidden);
    inHolyBibles.removeAll(u"UserBooknames.txt"_s);
    QCOMPARE(inHolyBibles, earlier ? QStringList{u"b_one.mdb"_s} : QStringList());
    // Page 4 stays, without the texts of a run that ended well.
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(!world.get<QLabel>("Label20")->isVisible());
    QVERIFY(!world.get<QLabel>("Label22")->isVisible());
}

// A USFM folder too large to hold from page 2 is read again by the run; a book file changed
// meanwhile is refused as a changed bible file is: to be chosen again in step 2.
void RunEndsTest::largeUsfmFolderChangedSincePageTwo() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"large"_s);
    const QByteArray text = QByteArray(3000, 'a') + '\n';
    for (const char* book : {"GEN", "EXO"}) {
        QByteArray usfm = QByteArray("\\id ") + book + "\n";
        for (int chapter = 1; chapter <= 50; ++chapter) {
            usfm += "\\c " + QByteArray::number(chapter) + "\n";
            for (int verse = 1; verse <= 60; ++verse)
                usfm += "\\v " + QByteArray::number(verse) + ' ' + text;
        }
        PagesWorld::touch(
            QDir(folder).filePath(book == QByteArray("GEN") ? u"01-GEN.usfm"_s : u"02-EXO.usfm"_s),
            usfm);
    }
    world.passPageOne(6, folder);
    QCOMPARE(world.currentPage(), 1);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);
    world.typeInto("BoekAfko", u"BIG"_s);
    const QString exodus = QDir(folder).filePath(u"02-EXO.usfm"_s);
    {
        QFile grown(exodus);
        QVERIFY(grown.open(QIODevice::Append));
        grown.write("\\v 61 A verse added meanwhile.\n");
    }
    world.click("Button4");

    QCOMPARE(world.user.errors.size(), 1);
    const QString shown = world.user.errors.constFirst();
    QVERIFY2(shown.startsWith(u"The bible file \"%1\" has changed since it was chosen.\n\n"_s.arg(
                 QDir::toNativeSeparators(exodus))),
             qPrintable(shown));
    QVERIFY2(shown.contains(u"\n\nChoose the bible file again in step 2 to convert it as it is "
                            "now.\n\n"_s),
             qPrintable(shown));
    QCOMPARE(world.currentPage(), 3);
}

QTEST_MAIN(RunEndsTest)
#include "RunEndsTest.moc"
