#include "fuzz/FuzzHarnesses.h"

#include "tests/jet/OutsideReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace korv::fuzz {

void jetWriterRows(const std::uint8_t* data, std::size_t size) {
    // finish() syncs the file to disk: a memory file system keeps that cheap.
    static QTemporaryDir scratch(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                                     ? QStringLiteral("/dev/shm/korv-jet-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/korv-jet-fuzz-XXXXXX"));
    const jettest::Rows rows = jettest::rowsFromBytes(data, size);
    // mdb-reader (node) is left to the randomized test of the suite: one start of node per
    // input would slow the fuzzer down a hundredfold.
    const QString problem =
        jettest::roundTrip(scratch.filePath(QStringLiteral("fuzz.mdb")), rows, true);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "invariant broken: %s\n", problem.toUtf8().constData());
        std::fflush(stderr);
        std::abort();
    }
}

} // namespace korv::fuzz
