// The data folder's layout: every path a run, the book lists and the front ends use comes from
// one place, whether the data folder ends in a separator or not.
#include "base/DataLayout.h"
#include "conversion/DatabaseFiles.h"
#include "conversion/TargetDatabase.h"
#include "sources/BookNameFiles.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using korv::DataLayout;

class tst_DataLayout : public QObject {
    Q_OBJECT

private slots:
    void paths_data() {
        QTest::addColumn<QString>("dataFolder");
        QTest::newRow("with separator") << u"/data/Korvanelle/"_s;
        QTest::newRow("without separator") << u"/data/Korvanelle"_s;
    }

    void paths() {
        QFETCH(QString, dataFolder);
        const DataLayout layout(dataFolder);
        QCOMPARE(layout.holyBibles(), u"/data/Korvanelle/HolyBibles"_s);
        QCOMPARE(layout.target(u"kjv"_s), u"/data/Korvanelle/HolyBibles/kjv.mdb"_s);
        QCOMPARE(layout.temporary(u"kjv"_s), u"/data/Korvanelle/HolyBibles/~$kjv.mdb"_s);
        QCOMPARE(layout.lock(u"kjv"_s), u"/data/Korvanelle/HolyBibles/~$kjv.lock"_s);
        QCOMPARE(QDir::fromNativeSeparators(layout.userBookNames()),
                 u"/data/Korvanelle/HolyBibles/UserBooknames.txt"_s);
    }

    // The readers and the target database use the same layout.
    void usedByTheCore() {
        const QString data = u"/data/Korvanelle/"_s;
        const DataLayout layout(data);
        QCOMPARE(korv::TargetDatabase::targetPath(data, u"a.b"_s), layout.target(u"a.b"_s));
        QCOMPARE(korv::TargetDatabase::temporaryPath(data, u"a.b"_s), layout.temporary(u"a.b"_s));
        QCOMPARE(korv::lockPathFor(layout.target(u"a.b"_s)), layout.lock(u"a.b"_s));
        QCOMPARE(korv::userBookNamesPath(data), layout.userBookNames());
        QCOMPARE(korv::temporaryPrefix(), DataLayout::temporaryPrefix());
    }

    void templateBesideTheStartFolder() {
        QCOMPARE(DataLayout::templateIn(u"/opt/convertor"_s), u"/opt/convertor/structure.mdb"_s);
    }
};

QTEST_GUILESS_MAIN(tst_DataLayout)
#include "tst_DataLayout.moc"
