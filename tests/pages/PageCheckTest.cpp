// Zip downloads offered on page 1, the format named when a folder or file is of another kind,
// and page 3's check and preview of the confirmed bible, through the real window.

#include "../sources/TestZips.h"
#include "PagesWorld.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// KORV_FIXTURES_DIR has to be a plain string literal macro: QStringLiteral joins it to "/pages/"
// while compiling, and only the file name is added at run time.
QByteArray fixtureBytes(const QString& name) {
    return PagesWorld::contents(QStringLiteral(KORV_FIXTURES_DIR "/pages/") + name);
}

// A zip of the tiny Unbound bible inside one top folder "tiny".
bool writeUnboundZip(const QString& path) {
    // Both files are needed, since page 1 takes a folder as an Unbound bible only when it holds
    // book_names.txt and a file named *utf8.txt. The prefix "tiny/" puts them one level down, so
    // the folder expected after unpacking is deeper than the one named after the zip.
    return korvtest::writeZip(path,
                              {{"tiny/book_names.txt", fixtureBytes(u"unbound/book_names.txt"_s)},
                               {"tiny/tiny_utf8.txt", fixtureBytes(u"unbound/tiny_utf8.txt"_s)}});
}

QStringList items(const QListWidget* list) {
    return PagesWorld::entries(list);
}

} // namespace

// Each test builds its own PagesWorld, so folders, answers and recorded dialogs never carry over.
// Answers are set on world.user before the click that brings up the dialog. What the window asked
// or said is read back afterwards from the lists questions, messages and errors, which grow over
// the whole test.
class PageCheckTest : public QObject {
    Q_OBJECT

private slots:
    void aZipInTheFolderIsOfferedAndItsFolderUsed();
    void aZipDeclinedIsNotUnpacked();
    void aZipHoldingOnlyAZipOffersThatOne_data();
    void aZipHoldingOnlyAZipOffersThatOne();
    void oneOfSeveralZipsIsChosen();
    void aTypedZipIsOffered();
    void aHostileZipIsRefusedAndNothingUnpacked();
    void aFileOfAnotherKindOnPageTwoIsNamed();
    void pageThreeShowsTheCheckAndThePreview();
    void theNoSpacesSuggestionFollowsTheBoxAndTheLanguage();
    void aFileGivenTwiceListsAThousandFindingsAndCountsThemAll();
    void theKingJamesVersionThroughThePages();
};

void PageCheckTest::aZipInTheFolderIsOfferedAndItsFolderUsed() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString downloads = world.sourceFolder(u"downloads"_s);
    QVERIFY(writeUnboundZip(QDir(downloads).filePath(u"tiny.zip"_s)));

    world.passPageOne(1, downloads);
    // No answer was set here, and the zip is unpacked all the same: a question is answered with
    // yes unless a test says otherwise.
    QCOMPARE(world.user.questions.size(), 1);
    QVERIFY2(world.user.questions[0].contains(u"\"tiny.zip\""_s),
             qPrintable(world.user.questions[0]));
    // The first "tiny" is the folder named after tiny.zip, the second is the top folder inside the
    // zip. The folder field has to end on the second, because the bible files lie there and not in
    // the folder around it.
    const QString unpacked = QDir::toNativeSeparators(downloads + u"/tiny/tiny"_s);
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(), unpacked);
    QCOMPARE(world.user.messages.size(), 1);
    QVERIFY2(world.user.messages[0].contains(u"was unpacked into the folder"_s) &&
                 world.user.messages[0].contains(unpacked),
             qPrintable(world.user.messages[0]));
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 1);
    // Only the verse file is offered as a bible; book_names.txt lies beside it but is not listed.
    QCOMPARE(items(world.get<QListWidget>("ListBox4")), QStringList{u"tiny_utf8.txt"_s});
    Q_UNUSED(window);

    // back on page 1, Next again: the folder typed is now the unpacked one, nothing asked
    world.clickTab(0);
    // The counts run on from the first press, so a total that is still 1 means this second press
    // asked nothing.
    world.click("Button1");
    QCOMPARE(world.user.questions.size(), 1);
    QCOMPARE(world.currentPage(), 1);
}

void PageCheckTest::aZipDeclinedIsNotUnpacked() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString downloads = world.sourceFolder(u"downloads"_s);
    QVERIFY(writeUnboundZip(QDir(downloads).filePath(u"tiny.zip"_s)));
    // This must come before passPageOne, because the question is asked and answered during that
    // call.
    world.user.yesAnswer = false;

    world.passPageOne(1, downloads);
    QCOMPARE(world.user.questions.size(), 1);
    QCOMPARE(world.currentPage(), 0);
    QCOMPARE(world.user.messages.size(), 1);
    // Only the start is compared, because the refusal goes on with a paragraph about what the
    // folder lacks.
    QVERIFY(world.user.messages[0].startsWith(window.context().texts.MsgFollowInstructions));
    // Hidden entries are listed too, so a half-made or temporary folder left behind would also
    // fail here. The same comparison shows that the zip itself is kept.
    QCOMPARE(QDir(downloads).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"tiny.zip"_s});
}

void PageCheckTest::aZipHoldingOnlyAZipOffersThatOne_data() {
    QTest::addColumn<bool>("yes");
    // The flag is the answer to the second question only; the outer zip is accepted in both rows.
    QTest::newRow("unpacked too") << true;
    QTest::newRow("declined") << false;
}

// A download packed twice: once the outer zip is unpacked the window asks about the zip
// inside; taken, its bible is the source; declined, the folder holding it stays.
void PageCheckTest::aZipHoldingOnlyAZipOffersThatOne() {
    QFETCH(bool, yes);
    PagesWorld world;
    MainWindow& window = world.start();
    const QString downloads = world.sourceFolder(u"downloads"_s);
    // The inner zip is made outside the downloads folder. Lying next to outer.zip it would be a
    // second zip there, and the window would show the choice between several instead of the plain
    // question.
    const QString inner = world.path(u"inner.zip"_s);
    QVERIFY(writeUnboundZip(inner));
    QVERIFY(korvtest::writeZip(QDir(downloads).filePath(u"outer.zip"_s),
                               {{"inner.zip", PagesWorld::contents(inner)}}));
    // The answers are used in the order of the questions: the first for outer.zip, the second for
    // inner.zip.
    world.user.yesAnswers = {true, yes};

    world.passPageOne(1, downloads);
    QCOMPARE(world.user.questions.size(), 2);
    const QString outerFolder = QDir::toNativeSeparators(downloads + u"/outer"_s);
    QCOMPARE(world.user.questions[1],
             u"The zip file \"outer.zip\" holds nothing but another zip file, \"inner.zip\" "
             "(unpacked into the folder \"%1\"). Unpack \"inner.zip\" too?"_s.arg(outerFolder));
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    if (yes) {
        // One folder for each step: "outer" from outer.zip, "inner" from inner.zip and "tiny" from
        // the top folder inside it.
        const QString unpacked = QDir::toNativeSeparators(downloads + u"/outer/inner/tiny"_s);
        QCOMPARE(world.get<QLineEdit>("Edit1")->text(), unpacked);
        QCOMPARE(world.currentPage(), 1);
        QCOMPARE(items(world.get<QListWidget>("ListBox4")), QStringList{u"tiny_utf8.txt"_s});
    } else {
        // The field has already moved to the unpacked folder when the second question is declined.
        // That folder holds only inner.zip, so the format check refuses it and page 1 stays.
        QCOMPARE(world.get<QLineEdit>("Edit1")->text(), outerFolder);
        QCOMPARE(world.currentPage(), 0);
        QCOMPARE(world.user.messages.size(), 1);
        QVERIFY(world.user.messages[0].startsWith(window.context().texts.MsgFollowInstructions));
    }
}

void PageCheckTest::oneOfSeveralZipsIsChosen() {
    PagesWorld world;
    world.start();
    const QString downloads = world.sourceFolder(u"downloads"_s);
    QVERIFY(writeUnboundZip(QDir(downloads).filePath(u"a.zip"_s)));
    QVERIFY(writeUnboundZip(QDir(downloads).filePath(u"b.zip"_s)));
    // The answer is an index into the names offered, counted from 0, so 1 takes b.zip.
    world.user.choiceAnswer = 1;

    world.passPageOne(1, downloads);
    // The round brackets keep the comma between the two names from splitting the macro's
    // arguments; braces alone do not do that.
    QCOMPARE(world.user.choiceItems, QList<QStringList>{(QStringList{u"a.zip"_s, u"b.zip"_s})});
    // With several zips the choice takes the place of the yes or no question, so nothing more is
    // asked once one is picked.
    QVERIFY(world.user.questions.isEmpty());
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(),
             QDir::toNativeSeparators(downloads + u"/b/tiny"_s));
    QVERIFY(!QFileInfo::exists(downloads + u"/a"_s));
    QCOMPARE(world.currentPage(), 1);

    // cancelling the choice unpacks nothing
    PagesWorld other;
    // A second world starts with an empty downloads folder, so the folder "b" unpacked above
    // cannot blur the check that cancelling leaves no folder at all.
    other.start();
    const QString more = other.sourceFolder(u"downloads"_s);
    QVERIFY(writeUnboundZip(QDir(more).filePath(u"a.zip"_s)));
    QVERIFY(writeUnboundZip(QDir(more).filePath(u"b.zip"_s)));
    // An empty optional stands for a cancelled choice, unlike 0, which would pick a.zip.
    other.user.choiceAnswer = std::nullopt;
    other.passPageOne(1, more);
    QCOMPARE(other.currentPage(), 0);
    QCOMPARE(QDir(more).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

void PageCheckTest::aTypedZipIsOffered() {
    PagesWorld world;
    world.start();
    const QString downloads = world.sourceFolder(u"downloads"_s);
    // The path is kept in native form because the question is expected to quote it exactly as it
    // stands in the field.
    const QString zip = QDir::toNativeSeparators(QDir(downloads).filePath(u"tiny.zip"_s));
    QVERIFY(writeUnboundZip(zip));
    world.chooseFormat(1);
    // Here the field names the zip itself instead of the folder around it. The question is worded
    // differently, but the unpacked folder ends up in the same place as when the zip is found in a
    // folder.
    world.get<QLineEdit>("Edit1")->setText(zip);
    world.click("Button1");
    QCOMPARE(world.user.questions.size(), 1);
    QVERIFY2(world.user.questions[0].startsWith(u"\""_s + zip + u"\" is a zip file."_s),
             qPrintable(world.user.questions[0]));
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(world.get<QLineEdit>("Edit1")->text(),
             QDir::toNativeSeparators(downloads + u"/tiny/tiny"_s));
}

void PageCheckTest::aHostileZipIsRefusedAndNothingUnpacked() {
    PagesWorld world;
    world.start();
    const QString downloads = world.sourceFolder(u"downloads"_s);
    // The entry name enters one folder and climbs two. Unpacked from a folder "evil" it would land
    // beside the zip, and unpacked from the downloads folder itself it would land one level
    // higher.
    QVERIFY(korvtest::writeZip(QDir(downloads).filePath(u"evil.zip"_s),
                               {{"tiny/../../book_names.txt", "01O\tGenesis"}}));
    world.passPageOne(1, downloads);
    QCOMPARE(world.user.errors.size(), 1);
    // The message has to name both the zip and the entry that caused the refusal, so that a user
    // can tell which download is meant.
    QVERIFY2(world.user.errors[0].contains(u"evil.zip"_s) &&
                 world.user.errors[0].contains(u"tiny/../../book_names.txt"_s),
             qPrintable(world.user.errors[0]));
    QCOMPARE(world.currentPage(), 0);
    // The zip must be the only thing left: neither a folder "evil" nor a book_names.txt beside it
    // may appear.
    QCOMPARE(QDir(downloads).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"evil.zip"_s});
    // The listing above looks only inside the downloads folder, so the level the entry would climb
    // to is checked on its own.
    QVERIFY(!QFileInfo::exists(world.path(u"sources/book_names.txt"_s)));
}

void PageCheckTest::aFileOfAnotherKindOnPageTwoIsNamed() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"osis"_s);
    PagesWorld::touch(QDir(folder).filePath(u"kjv.xml"_s),
                      "<?xml version=\"1.0\"?><osis><osisText osisIDWork=\"KJV\"/></osis>");
    world.passPageOne(2, folder);
    // Page 1 goes by the file name, and kjv.xml fits *.xml, so page 2 is reached. The error about
    // the content comes on top of that and does not send the user back.
    QCOMPARE(world.currentPage(), 1);
    QCOMPARE(world.user.errors.size(), 1);
    // Only the end is compared: the hint follows the error text as a last paragraph of its own.
    QVERIFY2(
        world.user.errors[0].endsWith(u"\n\nThis file is an OSIS document: choose OSIS format."_s),
        qPrintable(world.user.errors[0]));
}

void PageCheckTest::pageThreeShowsTheCheckAndThePreview() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s});
    world.passPageOne(2, folder);
    auto* summary = world.get<QLabel>("CheckSummary");
    // isVisibleTo asks whether the label would show if its page did. A plain isVisible would be
    // false here anyway, because page 3 is not the current tab, and so would prove nothing.
    QVERIFY(!summary->isVisibleTo(world.get<QWidget>("TabSheet3")));
    world.click("Button2");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);

    QVERIFY(summary->isVisible());
    // the area sits below the fields, all of which stay in sight
    for (const char* field : {"BoekAfko", "Taalkeus", "Edit2", "CheckBox1", "Button4"})
        QVERIFY2(world.get<QWidget>(field)->isVisible(), field);
    // CheckBox1 serves as the lower edge of the fields: each part of the check area must start
    // below its bottom. geometry() is relative to the parent widget, so the comparisons count on
    // these widgets sharing one parent.
    const QRect box = world.get<QWidget>("CheckBox1")->geometry();
    for (const char* part :
         {"CheckSummary", "CheckDetailsLabel", "CheckDetails", "PreviewLabel", "PreviewText"}) {
        QVERIFY2(world.get<QWidget>(part)->isVisible(), part);
        QVERIFY2(world.get<QWidget>(part)->geometry().top() > box.bottom(), part);
        QVERIFY2(!world.get<QWidget>(part)->geometry().intersects(
                     world.get<QWidget>("Button4")->geometry()),
                 part);
    }
    // The totals are the sums of the two detail lines below: 2 + 1 chapters and 3 + 1 verses.
    QVERIFY2(summary->text().startsWith(u"Checked: 2 books, 3 chapters, 4 verses."_s),
             qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(u"Nothing was found"_s), qPrintable(summary->text()));
    QCOMPARE(world.get<QLabel>("CheckDetailsLabel")->text(), u"Details"_s);
    const QStringList details = items(world.get<QListWidget>("CheckDetails"));
    // One line for each book and no others, as findings would be listed here too.
    QCOMPARE(details.size(), 2);
    // each book by its name alone, its counts singular after 1
    QCOMPARE(details[0], u"Genesis: 2 chapters, 3 verses"_s);
    QCOMPARE(details[1], u"Exodus: 1 chapter, 1 verse"_s);
    // Genesis 1:1, then the first verses: as they will be stored, named as the run names them
    const QStringList preview =
        world.get<QPlainTextEdit>("PreviewText")->toPlainText().split(u'\n');
    QCOMPARE(preview.size(), 3);
    QVERIFY2(preview[0].endsWith(u" 1:1  In the beginning God created the heaven and the earth."_s),
             qPrintable(preview[0]));
    QVERIFY2(preview[1].endsWith(u" 1:2  And the earth was without form, and void."_s),
             qPrintable(preview[1]));
    QVERIFY2(preview[2].endsWith(u" 2:1  Thus the heavens and the earth were finished."_s),
             qPrintable(preview[2]));
}

void PageCheckTest::theNoSpacesSuggestionFollowsTheBoxAndTheLanguage() {
    PagesWorld world;
    MainWindow& window = world.start();
    const QString folder = world.sourceFolder(u"chinese"_s);
    QByteArray lines;
    for (int v = 1; v <= 3; ++v)
        lines +=
            "x\t1\t1\t" + QByteArray::number(v) +
            "\t\xE8\xB5\xB7\xE5\x88\x9D\xE7\xA5\x9E\xE5\x89\xB5\xE9\x80\xA0\xE5\xA4\xA9\xE5\x9C"
            "\xB0\xE3\x80\x82\r\n";
    lines += "x\t1\t1\t3\t\xE5\xA4\xA9\xE5\x9C\xB0\r\n"; // verse 3 again
    PagesWorld::touch(QDir(folder).filePath(u"b_chinese.txt"_s), lines);
    world.passPageOne(3, folder);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);

    auto* summary = world.get<QLabel>("CheckSummary");
    auto* details = world.get<QListWidget>("CheckDetails");
    // The two findings are the missing spaces and the verse given twice.
    QVERIFY2(summary->text().contains(u"2 findings (see Details)"_s), qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(u"tick the box above"_s), qPrintable(summary->text()));
    QVERIFY(items(details).contains(u"Genesis 1:3 (line 4): verse given twice"_s));
    // The finding about spaces concerns the whole text and comes first. The finding about a verse
    // names the line in the file, here 4, where the second copy stands.
    QVERIFY(items(details)[0].startsWith(u"the text has fewer than one space per 50"_s));

    // Ticking the box updates the check at once, without another press of Next. The finding about
    // spaces goes, the count drops from 2 to 1 and its wording becomes singular.
    world.get<QCheckBox>("CheckBox1")->setChecked(true);
    QVERIFY2(summary->text().contains(u"1 finding (see Details)"_s), qPrintable(summary->text()));
    QVERIFY(!summary->text().contains(u"tick the box"_s));
    QCOMPARE(items(details)[0], u"Genesis 1:3 (line 4): verse given twice"_s);

    // The box is cleared before the language changes so that the advice to tick it is back and its
    // Dutch wording can be checked.
    world.get<QCheckBox>("CheckBox1")->setChecked(false);
    window.chooseLanguage(korv::UiLanguageCode::NL);
    // The result already on screen is put into the new language without a new check. The count is
    // 4 because the second copy of verse 3 is counted as well.
    QVERIFY2(summary->text().startsWith(u"Gecontroleerd: 1 boek, 1 hoofdstuk, 4 verzen."_s),
             qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(u"vink dan het vakje hierboven aan"_s),
             qPrintable(summary->text()));
    QCOMPARE(world.get<QLabel>("PreviewLabel")->text(),
             u"Voorbeeld, zoals de verzen worden opgeslagen:"_s);
    QVERIFY(items(details).contains(u"Genesis 1:3 (regel 4): vers komt twee keer voor"_s));
}

// A bible database file given twice over: the summary counts every verse given twice, the
// Details list the first thousand and a line with the rest.
void PageCheckTest::aFileGivenTwiceListsAThousandFindingsAndCountsThemAll() {
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"twice"_s);
    QByteArray copy;
    // Four chapters of 300 verses make 1,200 lines. The words have ordinary spaces between them,
    // so the finding about missing spaces does not join the count.
    for (int chapter = 1; chapter <= 4; ++chapter) {
        for (int verse = 1; verse <= 300; ++verse)
            copy += "x\t1\t" + QByteArray::number(chapter) + '\t' + QByteArray::number(verse) +
                    "\tIn the beginning.\r\n";
    }
    PagesWorld::touch(QDir(folder).filePath(u"b_twice.txt"_s), copy + copy);
    world.passPageOne(3, folder);
    world.click("Button2");
    QCOMPARE(world.currentPage(), 2);

    auto* summary = world.get<QLabel>("CheckSummary");
    QVERIFY2(summary->text().contains(u"1,200 findings (see Details)"_s),
             qPrintable(summary->text()));
    const QStringList details = items(world.get<QListWidget>("CheckDetails"));
    QCOMPARE(details.size(), 1000 + 1 + 1); // the findings listed, the rest, the book
    QCOMPARE(details[999], u"Genesis 4:100 (line 2200): verse given twice"_s);
    // 1,200 findings less the 1,000 listed leave 200 for this line.
    QCOMPARE(details[1000], u"and 200 more, not listed: verse given twice"_s);
}

void PageCheckTest::theKingJamesVersionThroughThePages() {
    const QString corpus = QStringLiteral(KORV_SHARED_DIR "/corpus/unbound/kjv");
    // The test is skipped, not failed, where the corpus is absent, and this is settled before a
    // window is built.
    if (!QFileInfo::exists(corpus + u"/kjv_utf8.txt"_s))
        QSKIP(qPrintable(u"The bible corpus is not here (%1): no acceptance test."_s.arg(corpus)));
    PagesWorld world;
    world.start();
    const QString folder = world.sourceFolder(u"kjv"_s);
    // The files are copied so that the pages work on a folder of the test's own, whose contents
    // can be compared at the end.
    for (const QString& name : {u"kjv_utf8.txt"_s, u"book_names.txt"_s})
        QVERIFY(QFile::copy(corpus + u'/' + name, QDir(folder).filePath(name)));
    world.passPageOne(1, folder);
    // An Unbound bible has to be picked in the list before Next. The XML and bible database tests
    // above get to page 3 without such a click.
    world.clickEntry("ListBox4", 0);
    world.click("Button2");
    QVERIFY2(world.user.errors.isEmpty(), qPrintable(world.user.errors.join(u'\n')));
    QCOMPARE(world.currentPage(), 2);
    const QString summary = world.get<QLabel>("CheckSummary")->text();
    QVERIFY2(summary.startsWith(u"Checked: 66 books, 1,189 chapters, 31,102 verses. Nothing was "
                                "found that needs attention."_s),
             qPrintable(summary));
    const QStringList preview =
        world.get<QPlainTextEdit>("PreviewText")->toPlainText().split(u'\n');
    // With a whole bible the preview shows three verses from far apart, where the small fixture
    // showed its first ones.
    QCOMPARE(preview.size(), 3);
    QVERIFY2(preview[0].endsWith(u" 1:1  In the beginning God created the heaven and the earth."_s),
             qPrintable(preview[0]));
    QVERIFY2(preview[1].endsWith(u" 23:1  The LORD is my shepherd; I shall not want."_s),
             qPrintable(preview[1]));
    QVERIFY2(preview[2].contains(u" 3:16  For God so loved the world"_s), qPrintable(preview[2]));
    // a long verse is wrapped within the box, not cut off behind a sideways scroll bar
    QTRY_COMPARE(world.get<QPlainTextEdit>("PreviewText")->horizontalScrollBar()->maximum(), 0);
    // nothing was written beside the bible by the check
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{u"book_names.txt"_s, u"kjv_utf8.txt"_s}));
}

// The moc file has to be included after the class, because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(PageCheckTest)
#include "PageCheckTest.moc"
