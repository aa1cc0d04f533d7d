// The blank bible database our code makes, as outside readers see it: `file`, mdbtools and
// mdb-reader.

#include "OutsideReaders.h"

#include "base/Errors.h"
#include "jet/JetBibleFile.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace korv::jettest;

class JetBlankDatabaseTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString blank;

private slots:
    void initTestCase() {
        if (!readersInstalled())
            QFAIL(qPrintable(missingReaders()));
        QVERIFY(dir.isValid());
        blank = dir.filePath(u"structure.mdb"_s);
        korv::jet::writeBlankBibleDatabase(blank);
    }

    void isAnAccessDatabaseOfJet4() {
        const ProgramResult file = run(u"file"_s, {u"-b"_s, blank});
        QVERIFY2(file.out.startsWith("Microsoft Access Database"), file.out.constData());
        const ProgramResult ver = run(u"mdb-ver"_s, {blank});
        QCOMPARE(ver.out.trimmed(), QByteArray("JET4"));
        QCOMPARE(QFileInfo(blank).size() % 4096, 0);
    }

    void holdsTheSystemTablesOfAccess2000() {
        const ProgramResult all = run(u"mdb-tables"_s, {u"-S"_s, u"-1"_s, blank});
        QCOMPARE(all.exitCode, 0);
        QStringList tables = QString::fromUtf8(all.out).split(u'\n', Qt::SkipEmptyParts);
        tables.sort();
        QCOMPARE(tables, QStringList({u"MSysACEs"_s, u"MSysAccessObjects"_s, u"MSysObjects"_s,
                                      u"MSysQueries"_s, u"MSysRelationships"_s, u"bible"_s}));
        const ProgramResult user = run(u"mdb-tables"_s, {u"-1"_s, blank});
        QCOMPARE(user.out.trimmed(), QByteArray("bible"));

        QString problem;
        const QJsonObject read = mdbReader(blank, false, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(read.value(u"tables"_s).toArray(), QJsonArray({u"bible"_s}));
        QStringList system;
        for (const QJsonValue& v : read.value(u"systemTables"_s).toArray())
            system << v.toString();
        system.sort();
        QCOMPARE(system, QStringList({u"MSysACEs"_s, u"MSysAccessObjects"_s, u"MSysObjects"_s,
                                      u"MSysQueries"_s, u"MSysRelationships"_s}));
    }

    void bibleHasItsFourColumnsNoIndexNoRows() {
        const ProgramResult schema = run(u"mdb-schema"_s, {u"-T"_s, u"bible"_s, blank});
        QCOMPARE(schema.exitCode, 0);
        const QString text = QString::fromUtf8(schema.out);
        QVERIFY2(text.contains(u"[BOOK]\t\t\tLong Integer"_s), qPrintable(text));
        QVERIFY2(text.contains(u"[CHAPTER]\t\t\tLong Integer"_s), qPrintable(text));
        QVERIFY2(text.contains(u"[VERSE]\t\t\tLong Integer"_s), qPrintable(text));
        QVERIFY2(text.contains(u"[BIBLETEXT]\t\t\tMemo/Hyperlink"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"INDEX"_s, Qt::CaseInsensitive), qPrintable(text));
        QCOMPARE(mdbCount(blank), 0);

        QString problem;
        const QJsonObject read = mdbReader(blank, false, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QJsonArray columns = read.value(u"columns"_s).toArray();
        QCOMPARE(columns.size(), 4);
        const char* names[] = {"BOOK", "CHAPTER", "VERSE", "BIBLETEXT"};
        const char* types[] = {"long", "long", "long", "memo"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(columns[i].toObject().value(u"name"_s).toString(), QLatin1String(names[i]));
            QCOMPARE(columns[i].toObject().value(u"type"_s).toString(), QLatin1String(types[i]));
        }
        QCOMPARE(read.value(u"rowCount"_s).toInt(), 0);
        QCOMPARE(read.value(u"rows"_s).toArray().size(), 0);
    }

    void catalogNamesEveryTableUnderTheTablesContainer() {
        const ProgramResult r = run(u"mdb-export"_s, {blank, u"MSysObjects"_s});
        QCOMPARE(r.exitCode, 0);
        const QString csv = QString::fromUtf8(r.out);
        for (const QString& name : {u"Tables"_s, u"Databases"_s, u"Relationships"_s, u"MSysDb"_s,
                                    u"MSysObjects"_s, u"bible"_s})
            QVERIFY2(csv.contains(u"\"%1\""_s.arg(name)), qPrintable(name));
    }

    void passesOurTemplateCheck() { korv::jet::checkBibleTemplate(blank); }

    void replacesAnExistingFileWhole() {
        const QString path = dir.filePath(u"again.mdb"_s);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x'));
        }
        korv::jet::writeBlankBibleDatabase(path);
        QCOMPARE(QFileInfo(path).size(), QFileInfo(blank).size());
        QCOMPARE(run(u"mdb-ver"_s, {path}).out.trimmed(), QByteArray("JET4"));
    }

    void refusesToWriteThroughALink() {
        const QString target = dir.filePath(u"elsewhere.txt"_s);
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        const QString link = dir.filePath(u"link.mdb"_s);
        QVERIFY(QFile::link(target, link));
        QVERIFY_THROWS_EXCEPTION(korv::Error, korv::jet::writeBlankBibleDatabase(link));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }

    void refusesAFolderItCannotWriteTo() {
        const QString path = dir.filePath(u"no/such/folder/structure.mdb"_s);
        try {
            korv::jet::writeBlankBibleDatabase(path);
            QFAIL("no error");
        } catch (const korv::Error& e) {
            QVERIFY2(e.message().contains(u"structure.mdb"_s), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(JetBlankDatabaseTest)
#include "tst_JetBlankDatabase.moc"
