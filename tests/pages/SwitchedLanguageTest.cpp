// Texts that are shown before the user picks another language in the menu: after the switch
// each speaks the language chosen.
#include "PagesWorld.h"

#include <QAction>
#include <QLabel>

using namespace Qt::StringLiterals;

class SwitchedLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void runResultFollowsTheLanguage_data();
    void runResultFollowsTheLanguage();
};

namespace {

QByteArray settingsIn(const QString& language) {
    return "[Settings]\r\nTaal=" + language.toLatin1() + "\r\n";
}

} // namespace

void SwitchedLanguageTest::runResultFollowsTheLanguage_data() {
    QTest::addColumn<QString>("startLanguage");
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("written");   // the first sentence, %1 the target
    QTest::addColumn<QString>("leftOut");   // the second sentence, %1 the log
    QTest::addColumn<QString>("otherWord"); // a word of the start language's first sentence
    QTest::newRow("English to Dutch")
        << u"UK"_s << u"NL1"_s << u"Er zijn 4 verzen geschreven naar %1."_s
        << u"1 vers is weggelaten omdat het dubbel voorkwam; het logbestand %1 noemt het."_s
        << u"written"_s;
    QTest::newRow("Dutch to German")
        << u"NL"_s << u"DE1"_s << u"4 Verse wurden in %1 geschrieben."_s
        << u"1 Vers wurde ausgelassen, weil er doppelt vorkam; die Protokolldatei %1 nennt "
           u"ihn."_s
        << u"verzen"_s;
    QTest::newRow("German to English")
        << u"DE"_s << u"UK"_s << u"4 verses were written to %1."_s
        << u"1 verse was left out because it was given twice; the log %1 names it."_s << u"Verse"_s;
}

// The result line of a run that ended well is written in the language of its end; a switch
// on page 4 afterwards turns it into the new language, as it does the rest of the page.
void SwitchedLanguageTest::runResultFollowsTheLanguage() {
    QFETCH(QString, startLanguage);
    QFETCH(QString, menuItem);
    QFETCH(QString, written);
    QFETCH(QString, leftOut);
    QFETCH(QString, otherWord);
    PagesWorld world;
    TForm1& window = world.start(settingsIn(startLanguage));
    const QString folder =
        world.sourceFolder(u"unbound"_s, {u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s});
    world.passPageOne(1, folder);
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(!window.runInProgress());
    auto* result = world.get<QLabel>("Label22");
    QVERIFY(result->isVisible());
    QVERIFY2(result->text().contains(otherWord), qPrintable(result->text()));

    window.findChild<QAction*>(menuItem)->trigger();

    const QString target = QDir::toNativeSeparators(world.holyBibles(u"tiny.mdb"_s));
    const QString log = QDir::toNativeSeparators(
        QDir(folder).filePath(u"BibleConversion Tiny Unbound Bible.log"_s));
    QCOMPARE(result->text(), written.arg(target) + u'\n' + leftOut.arg(log));
    QVERIFY(result->isVisible());
    QVERIFY(!world.get<QFrame>("LMDSimplePanel1")->isVisible());
}

QTEST_MAIN(SwitchedLanguageTest)
#include "SwitchedLanguageTest.moc"
