// Every input the fuzz targets start from, and every input that once broke a reader (kept in
// tests/fixtures/faults/fuzz/<reader>/), run through the same harness as the fuzzer. A
// harness aborts on anything the program does not handle, so passing means each input ends
// in a result or in an error that names its file.
#include "fuzz/FuzzHarnesses.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using Harness = std::function<void(const std::uint8_t*, std::size_t)>;
Q_DECLARE_METATYPE(Harness)

class FuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void everyKeptInput_data();
    void everyKeptInput();
};

void FuzzRegressions::everyKeptInput_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<Harness>("harness");
    const struct {
        const char* folder;
        Harness harness;
    } readers[] = {
        {"unbound", korv::fuzz::unboundVerseFile},
        {"bibledb", korv::fuzz::bibleDbFile},
        {"xml", korv::fuzz::xmlBibleFile},
        {"osis", korv::fuzz::osisBibleFile},
        {"usfx", korv::fuzz::usfxBibleFile},
        {"usfm", korv::fuzz::usfmBookFile},
        {"settings", korv::fuzz::settingsFile},
        {"book-names", korv::fuzz::bookNamesFile},
        {"user-booknames", korv::fuzz::userBookNamesFile},
    };
    const QStringList roots = {QStringLiteral(KORV_SOURCE_DIR "/fuzz/seeds"),
                               QStringLiteral(KORV_FIXTURES_DIR "/faults/fuzz")};
    int rows = 0;
    for (const auto& reader : readers) {
        for (const QString& root : roots) {
            const QDir dir(root + QLatin1Char('/') + QLatin1StringView(reader.folder));
            const QStringList names = dir.entryList(QDir::Files, QDir::Name);
            for (const QString& name : names) {
                const QString tag = QLatin1StringView(reader.folder) + QLatin1Char('/') + name;
                QTest::newRow(tag.toUtf8().constData()) << dir.filePath(name) << reader.harness;
                ++rows;
            }
        }
        // Inputs no file shows well: nothing at all, and a lone byte of each kind.
        for (const char* bytes : {"", "\t", "\r", "#", "<", "\xff", "\x1a"}) {
            const QString tag = QLatin1StringView(reader.folder) + QStringLiteral("/bytes-") +
                                QString::number(uchar(bytes[0]), 16);
            QTest::newRow(tag.toUtf8().constData())
                << QStringLiteral("bytes:") + QString::fromLatin1(bytes) << reader.harness;
            ++rows;
        }
    }
    QVERIFY2(rows > 6 * 7, "the seed folders are missing");
}

void FuzzRegressions::everyKeptInput() {
    QFETCH(QString, path);
    QFETCH(Harness, harness);
    QByteArray bytes;
    if (path.startsWith(QStringLiteral("bytes:"))) {
        bytes = path.mid(6).toLatin1();
    } else {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        bytes = file.readAll();
    }
    harness(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

QTEST_GUILESS_MAIN(FuzzRegressions)
#include "tst_fuzz_regressions.moc"
