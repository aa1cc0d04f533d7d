#pragma once
// The outside readers the Jet tests read our files back with: the mdbtools programs
// (mdb-ver, mdb-tables, mdb-schema, mdb-export, mdb-count) and the JavaScript reader
// mdb-reader run by node. Neither shares a line with our writer; our own reading is only ever
// used beside them.

#include <QJsonObject>
#include <QString>
#include <QStringList>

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

} // namespace korv::jettest
