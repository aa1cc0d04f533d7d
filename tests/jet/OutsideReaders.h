#pragma once
// The outside readers the Jet tests read our files back with: the mdbtools programs
// (mdb-ver, mdb-tables, mdb-schema, mdb-export, mdb-count) and the JavaScript reader
// mdb-reader run by node. Neither shares a line with our writer; our own reading is only ever
// used beside them.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace korv::jettest {

struct BibleRow {
    std::optional<int> book, chapter, verse;
    std::optional<QString> text;
    bool operator==(const BibleRow&) const = default;
};

struct ProgramResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with arguments; a program that does not start gives exit code -1 and says so
// in err.
ProgramResult run(const QString& program, const QStringList& arguments, int timeoutMs = 300000);

// The rows of table bible as mdb-export prints them, in stored order.
std::vector<BibleRow> mdbExportRows(const QString& file, QString* problem);
// mdb-count's figure for table bible, or -1.
qint64 mdbCount(const QString& file);

// What tests/jet/readers/read-bible.mjs prints for file (see there), or an empty object with
// problem set when node or mdb-reader fails.
QJsonObject mdbReader(const QString& file, bool digest, QString* problem);
std::vector<BibleRow> rowsOf(const QJsonObject& read);

// The line a test prints when a reader is missing: run scripts/install-deps.
QString missingReaders();
bool readersInstalled();

QString describe(const BibleRow& row);

using Rows = std::vector<BibleRow>;

// The first difference between the rows a reader read and the rows written, or an empty text.
// For mdbtools (mdbtools is true) what mdbtools 1.0 cannot show is not a difference: it prints
// a zero-length text as a null (it tells nulls by their printed length), "?" for each half of
// a surrogate pair (it converts from UCS-2), and no more than the first 200000 bytes of a
// text. mdb-reader must read every row whole.
QString differences(const Rows& got, const Rows& expected, const char* reader, bool mdbtools);

// Writes rows to a fresh blank database at path, then reads it back with mdb-export and
// mdb-count, and with mdb-reader unless only mdbtools; the first difference, or an empty text.
QString roundTrip(const QString& path, const Rows& rows, bool onlyMdbtools = false);

// Rows made from arbitrary bytes (for the fuzz target and the randomized test): per row a flag
// byte (which numbers are null, whether the text repeats), the numbers, a text length and the
// text's bytes read as UTF-8. Texts never hold the characters U+0000, U+0001, U+001E and U+001F
// (mdb-export's output could not keep them apart).
Rows rowsFromBytes(const std::uint8_t* data, std::size_t size);

} // namespace korv::jettest
