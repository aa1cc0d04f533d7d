/*
 * Runs the loading and saving of book names against real files in a temporary folder. The left
 * list comes from book_names.txt in the source folder, the right one from the user's file in
 * HolyBibles under the data folder. A test sets up its own Folders, usually writes exact bytes,
 * calls LoadBookNameLists or SaveUserBookNames, and compares both the lists and the bytes on disk.
 * Loading deals with the source folder first and the user's file second, and the failure tests
 * depend on that order. The _data methods supply the rows for the test of the same name.
 */
#include "TestFiles.h"

#include "base/Errors.h"
#include "sources/BookNameFiles.h"
#include "sources/BookNames.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace korv;
using korvtest::readBytes;
using korvtest::writeBytes;

namespace {

// A source folder and a data folder (with its HolyBibles folder) in one temporary folder.
struct Folders {
    // Owns the folder on disk and removes it with everything in it when the struct goes out of
    // scope, so no test sees the files of another.
    QTemporaryDir root;
    QString source;
    QString data;
    Folders() {
        QDir(root.path()).mkpath(u"src"_qs);
        QDir(root.path()).mkpath(u"data/HolyBibles"_qs);
        source = root.filePath(u"src"_qs);
        // The data path ends in a separator because tests append "HolyBibles" straight to it;
        // without it they would address a sibling called "dataHolyBibles".
        data = root.filePath(u"data"_qs) + QDir::separator();
    }
    QString bookNames() const { return source + u"/book_names.txt"_qs; }
    QString userNames() const { return userBookNamesPath(data); }
};

// An entry is two digits, a letter and a tab before the name, so dropping four characters turns
// "01O\tGenesis" into "Genesis".
QStringList standardNames() {
    QStringList names;
    for (const QString& e : standardBookEntries())
        names.append(e.mid(4));
    return names;
}

} // namespace

class TestBookNameFiles : public QObject {
    Q_OBJECT

private slots:
    void missingBookNamesGetsTheStandardList();
    void readsBookNamesLikeTheFileHasThem_data();
    void readsBookNamesLikeTheFileHasThem();
    void findsBookNamesWrittenInOtherCase();
    void userFileDecidesTheRightList_data();
    void userFileDecidesTheRightList();
    void saveWritesPrefixAndName_data();
    void saveWritesPrefixAndName();
    void savedNamesComeBackOnTheNextImport();
    void missingHolyBiblesFailsAndKeepsLeftList();
    void unwritableSourceFolderFails();
    void saveIntoFileInsteadOfFolderFails();
    void failedSaveLeavesOldFileIntact();
};

void TestBookNameFiles::missingBookNamesGetsTheStandardList() {
    Folders f;
    // The right list starts with a leftover entry to show that loading replaces what the caller
    // passes in and does not append to it.
    QStringList scratch, left, right{u"old"_qs};
    LoadBookNameLists(f.source, f.data, scratch, left, right);
    QCOMPARE(readBytes(f.bookNames()), standardBookNamesText().toLatin1());
    QCOMPARE(scratch.size(), 1);
    QCOMPARE(left, standardBookEntries());
    QCOMPARE(right, standardNames());
    // Index 70 is book 71. Its name is cut short in the standard list and has to arrive that way.
    QCOMPARE(right.at(70), u"Ecclesiasticus (Sira"_qs);
    // The user's file is created from the left list, one entry per line.
    QCOMPARE(readBytes(f.userNames()),
             (standardBookEntries().join(u"\r\n"_qs) + u"\r\n"_qs).toLatin1());

    // book_names.txt is never rewritten once there.
    writeBytes(f.bookNames(), "01O\tOne\r\n");
    // Emptied so that the comparison below shows what this second load puts in: the name of the
    // file found in the source folder.
    scratch.clear();
    LoadBookNameLists(f.source, f.data, scratch, left, right);
    QCOMPARE(scratch, QStringList{u"book_names.txt"_qs});
    QCOMPARE(left, QStringList{u"01O\tOne"_qs});
    QCOMPARE(readBytes(f.bookNames()), QByteArray("01O\tOne\r\n"));
}

void TestBookNameFiles::readsBookNamesLikeTheFileHasThem_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("empty lines skipped")
        << QByteArray("01O\tGenesis\r\n\r\n02O\tExodus\r\n\r\n\r\n")
        << QStringList{u"01O\tGenesis"_qs, u"02O\tExodus"_qs};
    QTest::newRow("bare lf") << QByteArray("01O\tGenesis\n02O\tExodus")
                             << QStringList{u"01O\tGenesis"_qs, u"02O\tExodus"_qs};
    // Each line goes to the book its code names: 77A is book 77, entry 76.
    QStringList makkabaeer(77);
    // Index is book number minus one, so a list that reaches book 77 has 77 places, and those
    // without a line stay empty.
    makkabaeer[0] = u"01O\t1. Mose"_qs;
    makkabaeer[76] = u"77A\t1. Makkabäer"_qs;
    // The byte strings are split into pieces because a hex escape takes in every hex digit that
    // follows: "\xBF" directly before "01O", or "\xA4" before "er", would be read as one longer
    // escape.
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF"
                                                  "01O\t1. Mose\r\n77A\t1. Makkab\xC3\xA4"
                                                  "er\r\n")
                                    << makkabaeer;
    // The row above already holds its own copy of the list, so this extra entry counts for the
    // next row alone.
    makkabaeer[1] = u"02O\t2. Mose"_qs;
    QTest::newRow("windows-1252") << korvtest::readBytes(korvtest::fixture("book_names_cp1252.txt"))
                                  << makkabaeer;
    // The code decides the place, not the position in the file: 03O comes second here and still
    // lands at index 2.
    QTest::newRow("an order of its own (75A before 74A)")
        << QByteArray("01O\tA\r\n03O\tC\r\n02O\tB\r\n")
        << QStringList{u"01O\tA"_qs, u"02O\tB"_qs, u"03O\tC"_qs};
    QTest::newRow("a second line for one book: the first is taken")
        << QByteArray("01O\tA\r\n01O\tA again\r\n02O\tB\r\n")
        << QStringList{u"01O\tA"_qs, u"02O\tB"_qs};
    // The list reaches as far as the highest book named, here 41, and is not filled up to 86.
    // Places 0 to 38 stay empty.
    QStringList newTestament(41);
    newTestament[39] = u"40N\tMatthew"_qs;
    newTestament[40] = u"41N\tMark"_qs;
    QTest::newRow("a New Testament list names no Old Testament book")
        << QByteArray("40N\tMatthew\r\n41N\tMark\r\n") << newTestament;
    // A carriage return without a line feed vanishes, so "Gen\resis" becomes "Genesis". The byte
    // 1A ends the text, which is why Leviticus is not in the result.
    QTest::newRow("lone cr dropped, ctrl-z ends")
        << QByteArray("01O\tGen\resis\r\n02O\tExodus\r\n\x1A"
                      "03O\tLeviticus\r\n")
        << QStringList{u"01O\tGenesis"_qs, u"02O\tExodus"_qs};
    // Lines without a code are kept whole, in the order of the file. A line of two blanks is an
    // entry, whereas a line with nothing in it is skipped.
    QTest::newRow("entries of any form") << QByteArray("Genesis\r\n  \r\nJob\t\t\r\n")
                                         << QStringList{u"Genesis"_qs, u"  "_qs, u"Job\t\t"_qs};
}

void TestBookNameFiles::readsBookNamesLikeTheFileHasThem() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, left);
    Folders f;
    writeBytes(f.bookNames(), bytes);
    QStringList scratch, l, r;
    LoadBookNameLists(f.source, f.data, scratch, l, r);
    QCOMPARE(l, left);
    // No user file exists at this point, so the right list is derived from the left one and has
    // its length. Four characters are cut whatever the entry looks like: "Genesis" without a code
    // gives "sis". For the New Testament row, books 1 to 39 get their standard names.
    QCOMPARE(r.size(), left.size());
    // the names start as the left list's, the standard ones where it has none
    for (qsizetype i = 0; i < left.size(); ++i)
        QCOMPARE(r[i], left[i].isEmpty() ? standardBookEntries()[i].mid(4) : left[i].mid(4));
}

void TestBookNameFiles::findsBookNamesWrittenInOtherCase() {
    Folders f;
    writeBytes(f.source + u"/Book_Names.TXT"_qs, "01O\tEins\r\n");
    QStringList scratch, left, right;
    LoadBookNameLists(f.source, f.data, scratch, left, right);
    QCOMPARE(scratch.size(), 1);
    QCOMPARE(left, QStringList{u"01O\tEins"_qs});
    // The exact file list shows that no second file in lower case was created beside the one
    // found.
    QCOMPARE(QDir(f.source).entryList(QDir::Files), QStringList{u"Book_Names.TXT"_qs});
}

void TestBookNameFiles::userFileDecidesTheRightList_data() {
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<QStringList>("right");
    QStringList sixtySix;
    QByteArray sixtySixBytes;
    // Every line gets the letter O, also those of books 40 to 66, whose standard prefix has an N.
    // The names must still arrive, so the number alone picks the book. For i = 3 the line is
    // "03O\tBuch 3".
    for (int i = 1; i <= 66; ++i) {
        sixtySix.append(QStringLiteral("Buch %1").arg(i));
        sixtySixBytes +=
            QStringLiteral("%1O\tBuch %2\r\n").arg(i, 2, 10, QLatin1Char('0')).arg(i).toLatin1();
    }
    // Names the file lacks (a short or empty file) are the standard ones; each line's name
    // goes to the book its code names.
    QStringList standard;
    for (const QString& entry : standardBookEntries())
        standard << entry.mid(4);
    // Builds an expected list from the standard names, replacing those given by book number; book
    // 40 goes to index 39.
    const auto with = [&](QList<std::pair<int, QString>> names) {
        QStringList all = standard;
        for (const auto& [book, name] : names)
            all[book - 1] = name;
        return all;
    };
    QStringList sixtySixAndStandard = standard;
    for (int i = 0; i < 66; ++i)
        sixtySixAndStandard[i] = sixtySix[i];
    QTest::newRow("66 lines") << sixtySixBytes << sixtySixAndStandard;
    // Unlike in book_names.txt, an empty line keeps its place here: the second line is empty, so
    // book 2 has an empty name. "Job" has no code and stands fourth, so it belongs to book 4, and
    // nothing is left of it after the four prefix characters. Books from 6 on have no line and get
    // their standard names.
    QTest::newRow("short and empty lines")
        << QByteArray("01O\r\n\r\n03O\tLevitikus\r\nJob\r\n05O\t\r\n")
        << with({{1, QString()},
                 {2, QString()},
                 {3, u"Levitikus"_qs},
                 {4, QString()},
                 {5, QString()}});
    QTest::newRow("tab in a name")
        << QByteArray("01O\tErstes\tBuch\r\n") << with({{1, u"Erstes\tBuch"_qs}});
    // The byte E4 followed by "us" is not valid UTF-8, so the file has to be taken as
    // Windows-1252, where E4 is "ä".
    QTest::newRow("windows-1252 of an earlier version")
        << QByteArray("01O\t1. Mose\r\n40N\tMatth\xE4us\r\n")
        << with({{1, u"1. Mose"_qs}, {40, u"Matthäus"_qs}});
    // The lines are out of order and the last one ends in a bare line feed; neither may matter.
    QTest::newRow("utf-8") << QByteArray("40N\tMatth\xC3\xA4us\r\n19O\t\xE8\xA9\xA9\xE7\xAF\x87\n")
                           << with({{40, u"Matthäus"_qs}, {19, u"詩篇"_qs}});
    // All three marks at the start must go. One left over would stand before "01O" and spoil the
    // code of the first line.
    QTest::newRow("utf-8 with a repeated bom")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
                      "01O\tErstes Buch Mose\r\n02O\tZweites\r\n")
        << with({{1, u"Erstes Buch Mose"_qs}, {2, u"Zweites"_qs}});
    QTest::newRow("empty file") << QByteArray() << standard;
}

void TestBookNameFiles::userFileDecidesTheRightList() {
    QFETCH(QByteArray, userFile);
    QFETCH(QStringList, right);
    Folders f;
    writeBytes(f.userNames(), userFile);
    QStringList scratch, left, r;
    LoadBookNameLists(f.source, f.data, scratch, left, r);
    // There is no book_names.txt in this test, so the left list is the full standard one whatever
    // the user's file holds.
    QCOMPARE(left.size(), 86);
    QCOMPARE(r, right);
    QCOMPARE(readBytes(f.userNames()), userFile); // only read, never rewritten on load
}

void TestBookNameFiles::saveWritesPrefixAndName_data() {
    // A null array means that there is no user file before the save.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QStringList>("readBack");
    QTest::newRow("accented name after the standard prefix")
        << QByteArray() << QStringList{u"Genèse"_qs} << QByteArray("01O\tGen\xC3\xA8se\r\n")
        << QStringList{u"Genèse"_qs};
    // A saved name gets the prefix of its position, so the first two lines are replaced whole and
    // the code 99X disappears with them.
    QTest::newRow("prefixes come from the standard list, not from the file")
        << QByteArray("Job\r\n99X\tsecond\r\n") << QStringList{u"Genesis"_qs, u"Exodus"_qs}
        << QByteArray("01O\tGenesis\r\n02O\tExodus\r\n")
        << QStringList{u"Genesis"_qs, u"Exodus"_qs};
    QTest::newRow("tab in a name") << QByteArray() << QStringList{u"Ex\tod"_qs}
                                   << QByteArray("01O\tEx\tod\r\n") << QStringList{u"Ex\tod"_qs};
    QTest::newRow("empty name") << QByteArray() << QStringList{QString()} << QByteArray("01O\t\r\n")
                                << QStringList{QString()};
    // One name is saved over three lines: the first is replaced, the other two are kept, and the
    // last one gains the line end it lacked.
    QTest::newRow("lines the right list does not reach stay")
        << QByteArray("01O\tA\r\n02O\tB\r\n03O\tC") << QStringList{u"x"_qs}
        << QByteArray("01O\tx\r\n02O\tB\r\n03O\tC\r\n") << QStringList{u"x"_qs, u"B"_qs, u"C"_qs};
    QTest::newRow("a damaged file is read as it is")
        << QByteArray("sis\r\n") << QStringList{u"Genesis"_qs} << QByteArray("01O\tGenesis\r\n")
        << QStringList{u"Genesis"_qs};
    QStringList many = standardNames();
    // 88 names go in and 86 lines come out, because there is no standard prefix beyond book 86.
    many << u"87th"_qs << u"88th"_qs;
    // Taking off the last two bytes leaves the text ending with the line of book 86, so that the
    // 87A line added further down follows it directly.
    const QByteArray manySaved = standardBookNamesText().toUtf8().chopped(2);
    QTest::newRow("names past book 86 are not saved")
        << QByteArray() << many << manySaved << standardNames();
    QByteArray allN;
    for (const QString& entry : standardBookEntries())
        allN += entry.left(4).toUtf8() + "n\r\n";
    QTest::newRow("lines past book 86 stay") << manySaved + "87A\tkept\r\n"
                                             << QStringList(90, u"n"_qs) << allN + "87A\tkept\r\n"
                                             << QStringList(86, u"n"_qs) + QStringList{u"kept"_qs};
    QTest::newRow("chinese") << QByteArray() << QStringList{u"創世記"_qs}
                             << QByteArray("01O\t\xE5\x89\xB5\xE4\xB8\x96\xE8\xA8\x98\r\n")
                             << QStringList{u"創世記"_qs};
    // An empty list must not empty the file. On loading, neither line names a book from 1 to 86,
    // so the standard names appear for those.
    QTest::newRow("nothing to save leaves the file as it was")
        << QByteArray("99X\tan older file\r\n99X\tsecond line\r\n") << QStringList{}
        << QByteArray("99X\tan older file\r\n99X\tsecond line\r\n")
        << QStringList{u"Genesis"_qs, u"Exodus"_qs}; // its lines name book 99, twice
}

void TestBookNameFiles::saveWritesPrefixAndName() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, right);
    QFETCH(QByteArray, saved);
    QFETCH(QStringList, readBack);
    Folders f;
    // Tests for null and not for empty, so that a row could also start from an existing file
    // without content.
    if (!before.isNull())
        writeBytes(f.userNames(), before);
    SaveUserBookNames(right, f.data);
    QCOMPARE(readBytes(f.userNames()), saved);
    QStringList scratch, l, r;
    // Loading again closes the circle: the bytes just compared must also be understood by the
    // reader.
    LoadBookNameLists(f.source, f.data, scratch, l, r);
    // the names the file holds come back; the standard ones stand for those it lacks
    QCOMPARE(r.mid(0, readBack.size()), readBack);
    // Books beyond the expected names must have their standard ones. In the row with 87 names read
    // back the loop has nothing to do.
    for (qsizetype i = readBack.size(); i < 86; ++i)
        QCOMPARE(r[i], standardBookEntries()[i].mid(4));
}

void TestBookNameFiles::savedNamesComeBackOnTheNextImport() {
    Folders f;
    QStringList scratch, left, right;
    LoadBookNameLists(f.source, f.data, scratch, left, right);
    right[0] = u"1. Mose"_qs;
    right[39] = u"Matthäus"_qs;
    SaveUserBookNames(right, f.data);

    // A second import from another source folder into the same data folder.
    QDir(f.root.path()).mkpath(u"src2"_qs);
    // Fresh lists, so that nothing from the first load can pass for a result. The second source
    // folder has no book_names.txt either; the changed names can come from the data folder alone.
    QStringList scratch2, left2, right2;
    LoadBookNameLists(f.root.filePath(u"src2"_qs), f.data, scratch2, left2, right2);
    QCOMPARE(left2, standardBookEntries());
    QCOMPARE(right2, right);
}

void TestBookNameFiles::missingHolyBiblesFailsAndKeepsLeftList() {
    Folders f;
    // rmdir succeeds because the folder is still empty.
    QVERIFY(QDir(f.data).rmdir(u"HolyBibles"_qs));
    QStringList scratch, left, right{u"stale"_qs};
    try {
        LoadBookNameLists(f.source, f.data, scratch, left, right);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(u"UserBooknames.txt"_qs), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"HolyBibles\" does not exist"_qs), qPrintable(e.message()));
    }
    // The left list was complete before the user's file was reached, so it survives the error. The
    // right list is emptied and does not keep its stale entry.
    QCOMPARE(left.size(), 86);
    QVERIFY(right.isEmpty());
    // Saving does not create the folder either; it reports the same class of error.
    QVERIFY_THROWS_EXCEPTION(Error, SaveUserBookNames(standardNames(), f.data));
}

void TestBookNameFiles::unwritableSourceFolderFails() {
    Folders f;
    const QString missing = f.root.filePath(u"no such folder"_qs);
    QStringList scratch, left{u"stale"_qs}, right{u"stale"_qs};
    try {
        LoadBookNameLists(missing, f.data, scratch, left, right);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(u"book_names.txt"_qs), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"does not exist"_qs), qPrintable(e.message()));
    }
    // When the source folder is missing, both lists end up empty, so a caller that catches the
    // error is not left with names from an earlier import.
    QVERIFY(left.isEmpty());
    QVERIFY(right.isEmpty());
    // The error comes before the user's file is dealt with, so none is created.
    QVERIFY(!QFile::exists(f.userNames()));
}

void TestBookNameFiles::saveIntoFileInsteadOfFolderFails() {
    Folders f;
    QVERIFY(QDir(f.data).rmdir(u"HolyBibles"_qs));
    // A plain file takes the place of the folder. The path exists, so the message has to differ
    // from the one for a missing folder, and the file must keep its content.
    writeBytes(f.data + u"HolyBibles"_qs, "not a folder");
    try {
        SaveUserBookNames({u"Genesis"_qs}, f.data);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::File);
        QVERIFY2(e.message().contains(u"is not a folder"_qs), qPrintable(e.message()));
    }
    QCOMPARE(readBytes(f.data + u"HolyBibles"_qs), QByteArray("not a folder"));
}

void TestBookNameFiles::failedSaveLeavesOldFileIntact() {
    Folders f;
    const QByteArray old = "01O\tErstes Buch Mose\r\n";
    writeBytes(f.userNames(), old);
    // Each line takes 4 + 200 + 2 = 206 bytes, so 80 of them need 16480, far more than the 2048
    // allowed below. The save is bound to fail part of the way through.
    const QStringList right(80, QString(200, u'x'));
    {
        // The limit lives in its own block so that it is gone before the files are checked.
        korvtest::FileSizeLimit limit(2048);
        if (!limit.active())
            QSKIP("cannot limit the file size on this system");
        QVERIFY_THROWS_EXCEPTION(Error, SaveUserBookNames(right, f.data));
    }
    QCOMPARE(readBytes(f.userNames()), old);
    // Besides the old bytes being intact, no partly written file may be left in the folder
    // listing.
    QCOMPARE(QDir(f.data + u"HolyBibles"_qs).entryList(QDir::Files),
             QStringList{u"UserBooknames.txt"_qs});
}

QTEST_GUILESS_MAIN(TestBookNameFiles)
#include "tst_BookNameFiles.moc"
