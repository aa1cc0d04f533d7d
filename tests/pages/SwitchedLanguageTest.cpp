// Texts that are shown before the user picks another language in the menu (page 4's result of
// a run, good or failed), and texts of the windows besides the main one: after the switch each
// speaks the language chosen.
#include "PagesWorld.h"

#include "app/About.h"
#include "ui_About.h"

#include <QAction>
#include <QLabel>
#include <QLockFile>

#include <memory>

using namespace Qt::StringLiterals;

class SwitchedLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void runResultFollowsTheLanguage_data();
    void runResultFollowsTheLanguage();
    void aboutWindowSpeaksTheLanguage_data();
    void aboutWindowSpeaksTheLanguage();
    void failedRunSaysSoOnThePage();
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
    MainWindow& window = world.start(settingsIn(startLanguage));
    const QString folder =
        world.sourceFolder(u"unbound"_s, {u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s});
    world.passPageOne(1, folder);
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    world.click("Button4");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(!window.runPage().runInProgress());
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

void SwitchedLanguageTest::aboutWindowSpeaksTheLanguage_data() {
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QStringList>("comments");
    QTest::newRow("English") << u"UK"_s << u"About"_s << u"Version: 3.1"_s
                             << u"Contact: the Korvanelle user forum"_s
                             << QStringList{u"Bible Import from "_s,
                                            u"- Unboundbible"_s,
                                            u"- XML bible"_s,
                                            u"- BibleDatabase"_s,
                                            QString(),
                                            u"An add-on tool for Korvanelle"_s};
    QTest::newRow("Dutch")
        << u"NL1"_s << u"Info"_s << u"Versie: 3.1"_s << u"Contact: Korvanelle-gebruikersforum"_s
        << QStringList{u"Bijbelimport uit"_s, u"- Unboundbible"_s, u"- XML-bijbel"_s,
                       u"- BibleDatabase"_s,  QString(),           u"Aanvulling op Korvanelle"_s};
    QTest::newRow("German")
        << u"DE1"_s << u"\u00DCber"_s << u"Version: 3.1"_s << u"Kontakt: Korvanelle-Benutzerforum"_s
        << QStringList{u"Bibelimport aus"_s, u"- Unboundbible"_s, u"- XML-Bibel"_s,
                       u"- BibleDatabase"_s, QString(),           u"Ein Zusatz zu Korvanelle"_s};
}

// The About window speaks the language chosen last, and its texts keep within their boxes.
void SwitchedLanguageTest::aboutWindowSpeaksTheLanguage() {
    QFETCH(QString, menuItem);
    QFETCH(QString, caption);
    QFETCH(QString, version);
    QFETCH(QString, contact);
    QFETCH(QStringList, comments);
    PagesWorld world;
    MainWindow& window = world.start(settingsIn(menuItem == u"UK"_s ? u"DE"_s : u"UK"_s));
    window.findChild<QAction*>(menuItem)->trigger();
    window.findChild<QAction*>(u"About2"_s)->trigger();

    auto* about = window.findChild<AboutBox*>();
    QVERIFY(about != nullptr);
    const Ui::AboutBox& form = *about->form();
    QCOMPARE(about->windowTitle(), caption);
    QCOMPARE(form.ProductName->text(), u"Korvanelle Bible importer"_s);
    QCOMPARE(form.Version->text(), version);
    QCOMPARE(form.Copyright->text().split(u'\n').value(1), contact);
    QCOMPARE(form.Comments->text().split(u'\n'), comments);
    for (const QLabel* label : {form.Version, form.Copyright, form.Comments}) {
        const QSize needed =
            label->fontMetrics()
                .boundingRect(QRect(QPoint(), label->size()),
                              int(label->alignment()) | Qt::TextWordWrap, label->text())
                .size();
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable(label->objectName() + u": "_s + label->text()));
    }
}

// After the box of a failed run, page 4 keeps saying what happened and what stands, below the
// verse box and clear of the other controls, in the language in force; a run that ends well
// puts its own texts in its place.
void SwitchedLanguageTest::failedRunSaysSoOnThePage() {
    PagesWorld world;
    MainWindow& window = world.start(settingsIn(u"NL"_s));
    const QString folder =
        world.sourceFolder(u"unbound"_s, {u"unbound/book_names.txt"_s, u"unbound/tiny_utf8.txt"_s});
    const QString target = world.holyBibles(u"tiny.mdb"_s);
    // another conversion of the same bible holds its lock: the run fails when it starts
    auto lock = std::make_unique<QLockFile>(world.holyBibles(u"~$tiny.lock"_s));
    QVERIFY(lock->tryLock(0));
    world.passPageOne(1, folder);
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    world.click("Button4");
    QCOMPARE(world.user.errors.size(), 1);
    QCOMPARE(world.currentPage(), 3);
    QVERIFY(!window.runPage().runInProgress());

    auto* failure = world.get<QLabel>("RunFailureText");
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->text(), world.user.errors.first());
    QVERIFY2(failure->text().contains(u"Er loopt op dit moment al een andere conversie"_s),
             qPrintable(failure->text()));
    QVERIFY2(failure->text().contains(u"Er is geen bijbel geschreven naar \"%1\"."_s.arg(
                 QDir::toNativeSeparators(target))),
             qPrintable(failure->text()));
    // Below the verse box, above Close, its whole text inside it; the run's other texts hidden.
    const QRect place = failure->geometry();
    QVERIFY(place.top() > world.get<QWidget>("tekst")->geometry().bottom());
    QVERIFY(place.bottom() < world.get<QWidget>("BitBtn1")->y());
    const QRect needed = failure->fontMetrics().boundingRect(
        QRect(QPoint(), place.size()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        failure->text());
    QVERIFY2(needed.height() <= place.height(), qPrintable(failure->text()));
    QVERIFY(!world.get<QLabel>("Label20")->isVisible());
    QVERIFY(!world.get<QLabel>("Label22")->isVisible());

    window.findChild<QAction*>(u"DE1"_s)->trigger();
    QVERIFY2(failure->text().contains(u"eine andere Umwandlung"_s), qPrintable(failure->text()));
    QVERIFY2(failure->text().contains(u"Es wurde keine Bibel in \"%1\" geschrieben."_s.arg(
                 QDir::toNativeSeparators(target))),
             qPrintable(failure->text()));

    // The other conversion ended, the same bible again from page 3: it ends well.
    lock.reset();
    world.clickTab(2);
    world.click("Button4");
    QCOMPARE(world.user.errors.size(), 1);
    QVERIFY(!failure->isVisible());
    QVERIFY(world.get<QLabel>("Label22")->isVisible());
    QVERIFY(world.get<QLabel>("Label22")->text().startsWith(u"4 Verse wurden in"_s));
}

QTEST_MAIN(SwitchedLanguageTest)
#include "SwitchedLanguageTest.moc"
