// Random rows through the Jet writer, read back by mdbtools and mdb-reader: the same rows
// from bytes as the writer's fuzz target makes (fuzz/, which runs in the fuzz build only),
// here from fixed seeds so that every run of the suite writes the same files.

#include "OutsideReaders.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace korv::jettest;

class JetRandomRowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        if (!readersInstalled())
            QFAIL(qPrintable(missingReaders()));
        QVERIFY(dir.isValid());
    }

    void randomRowsReadBack() {
        // Bytes biased towards what makes rows interesting: short texts, ASCII and the
        // leading bytes of 2-, 3- and 4-byte UTF-8 sequences, repeated texts.
        const char pieces[][8] = {
            "a",        " ",    "\xc3\xa9", "\xe4\xb8\x80", "\xf0\x9f\x98\x80",
            "\xd7\x90", "\xff", "\r\n",     "\xef\xbb\xbf", "\xc4\x80"};
        for (quint32 seed = 1; seed <= 40; ++seed) {
            QRandomGenerator random(seed);
            QByteArray bytes;
            const int rows = int(random.bounded(1, 120));
            for (int r = 0; r < rows; ++r) {
                const quint32 flags = random.generate() & 0x0f;
                bytes.append(char(flags));
                for (int n = 0; n < 3; ++n)
                    if (!(flags & (1u << n))) {
                        const quint32 v =
                            random.bounded(4) == 0 ? random.generate() : random.bounded(200);
                        bytes.append(reinterpret_cast<const char*>(&v), 4);
                    }
                QByteArray text;
                const int length =
                    random.bounded(8) == 0 ? int(random.bounded(3000)) : int(random.bounded(40));
                while (text.size() < length)
                    text.append(pieces[random.bounded(int(std::size(pieces)))]);
                const quint16 size = quint16(text.size());
                bytes.append(char(size & 0xff)).append(char(size >> 8)).append(text);
                if (flags & 0x08)
                    bytes.append(char(random.bounded(256)));
            }
            const Rows made = rowsFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            std::size_t(bytes.size()));
            const QString problem = roundTrip(dir.filePath(u"random.mdb"_s), made);
            QVERIFY2(problem.isEmpty(), qPrintable(u"seed %1: %2"_s.arg(seed).arg(problem)));
        }
    }
};

QTEST_GUILESS_MAIN(JetRandomRowsTest)
#include "tst_JetRandomRows.moc"
