/*
 * Tests how a SourceFormat answers whether a folder holds a bible of its kind. A table gives each
 * case a format, the files and folders to create and the expected answer, and the test builds them
 * in a fresh temporary folder before calling folderHolds. A second test fills the current folder
 * with fitting names and then asks about an empty path, which must find nothing.
 */
#include "TestFiles.h"

#include "conversion/SourceFormat.h"
#include "sources/SourceFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace korv;

Q_DECLARE_METATYPE(korv::SourceFormat)

class TestSourceFolder : public QObject {
    Q_OBJECT

private slots:
    void checksWhatTheFolderHolds_data();
    void checksWhatTheFolderHolds();
    void anEmptyFolderFieldHoldsNothing();
};

void TestSourceFolder::checksWhatTheFolderHolds_data() {
    QTest::addColumn<SourceFormat>("format");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("holds");
    const QStringList none;
    QTest::newRow("unbound, book_names.txt and a verse file")
        << SourceFormat::Unbound << QStringList{u"book_names.txt"_qs, u"kjv_utf8.txt"_qs} << none
        << true;
    // What any folder holds once its book lists were loaded: no Unbound bible.
    QTest::newRow("unbound, only book_names.txt")
        << SourceFormat::Unbound << QStringList{u"book_names.txt"_qs} << none << false;
    // The match must ignore case, also on a file system where BOOK_NAMES.TXT and book_names.txt
    // are two different names.
    QTest::newRow("unbound, its name in capitals")
        << SourceFormat::Unbound << QStringList{u"BOOK_NAMES.TXT"_qs, u"KJV_UTF8.TXT"_qs} << none
        << true;
    QTest::newRow("unbound, its name in mixed case")
        << SourceFormat::Unbound << QStringList{u"Book_Names.txt"_qs, u"kjv_utf8.txt"_qs} << none
        << true;
    QTest::newRow("unbound, only a verse file")
        << SourceFormat::Unbound << QStringList{u"kjv_utf8.txt"_qs} << none << false;
    // The name fits apart from its case, but it belongs to a folder, so the answer is false.
    QTest::newRow("unbound, a folder of that name")
        << SourceFormat::Unbound << QStringList{u"kjv_utf8.txt"_qs}
        << QStringList{u"Book_Names.txt"_qs} << false;
    QTest::newRow("unbound, a similar name")
        << SourceFormat::Unbound << QStringList{u"book_names.txt.bak"_qs, u"kjv_utf8.txt"_qs}
        << none << false;
    QTest::newRow("xml") << SourceFormat::Xml << QStringList{u"KJV.XML"_qs} << none << true;
    QTest::newRow("xml, none") << SourceFormat::Xml << QStringList{u"kjv.txt"_qs} << none << false;
    QTest::newRow("bible database")
        << SourceFormat::BibleDatabase << QStringList{u"b_kjv.txt"_qs} << none << true;
    // Differs from the row above only by the missing b_ at the start of the name, which turns the
    // answer to false.
    QTest::newRow("bible database, none")
        << SourceFormat::BibleDatabase << QStringList{u"kjv.txt"_qs} << none << false;
}

void TestSourceFolder::checksWhatTheFolderHolds() {
    QFETCH(SourceFormat, format);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(bool, holds);
    QTemporaryDir dir;
    // Every file gets the same bytes whatever the format, so the rows differ only in their names
    // and in file against folder.
    for (const QString& name : files)
        korvtest::writeBytes(dir.filePath(name), "01O\tGenesis\r\n");
    for (const QString& name : folders)
        QVERIFY(QDir(dir.path()).mkdir(name));
    QCOMPARE(format->folderHolds(dir.path()), holds);
}

// An empty folder field names no folder: the current folder must not stand in for it.
void TestSourceFolder::anEmptyFolderFieldHoldsNothing() {
    QTemporaryDir dir;
    // Names like those the table above accepts, so a lookup that fell back to the current folder
    // would find something and fail the checks.
    for (const char* name : {"book_names.txt", "kjv.xml", "b_kjv.txt", "kjv_utf8.txt"})
        korvtest::writeBytes(dir.filePath(QString::fromLatin1(name)), "01O\tGenesis\r\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    for (const SourceFormat& format : SourceFormat::all()) {
        QVERIFY(!format->folderHolds(QString()));
        QVERIFY(format->bibleFiles(QString()).isEmpty());
    }
    QVERIFY(listFolderEntries(QString()).isEmpty());
    // Goes back before dir is destroyed, as QTemporaryDir then removes its folder.
    QVERIFY(QDir::setCurrent(before));
}

QTEST_GUILESS_MAIN(TestSourceFolder)
#include "tst_SourceFolder.moc"
