// What the Jet writer costs: the verses of an Unbound verse file (BOOK from the first two
// digits, CHAPTER and VERSE from fields 2 and 3, the last field followed by CR LF as a
// conversion stores it) held in memory, then appended to table bible of a fresh blank Jet
// database, and, for comparison, inserted into an SQLite table of the same columns (prepared
// statement, one transaction). Prints the figures; asserts nothing.
//
//   jet-append-bench VERSEFILE [FOLDER]

#include "jet/JetBibleFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace {

// One verse held in memory; text already ends in CR LF, so both writers are given the same bytes.
struct Verse {
    int book, chapter, verse;
    std::string text;
};

// Reads line by line and skips empty lines, "#" lines and lines of fewer than four fields without
// a message; a file that cannot be opened gives an empty list.
std::vector<Verse> readUnbound(const char* path) {
    std::vector<Verse> verses;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so a CR before the LF is still there. Dropping it lets a bare CR
        // LF count as empty and keeps the CR LF added below from doubling the CR.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Empty fields are kept: "01O", "1", "2", "" and "Text" joined by tabs give five fields,
        // the last one pushed after the loop because no tab follows it.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        // With four fields or more, the last one is never the verse number in fields[2].
        if (fields.size() < 4)
            continue;
        // "01O" is cut to "01" and gives book 1; atoi gives 0 for a field that does not start with
        // a number.
        verses.push_back({std::atoi(fields[0].substr(0, 2).c_str()), std::atoi(fields[1].c_str()),
                          std::atoi(fields[2].c_str()), fields.back() + "\r\n"});
    }
    return verses;
}

// The high-water mark of the whole process, which never falls; 0 where it is not measured.
long peakKiB() {
#ifdef __linux__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

// The time covers opening, creating the table, inserting, committing and closing, but not the
// removal of the old file.
double sqliteMs(const std::vector<Verse>& verses, const std::string& path) {
    // A file left by the previous round would already hold the table and its rows.
    std::remove(path.c_str());
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(
        db, "CREATE TABLE bible (BOOK INTEGER, CHAPTER INTEGER, VERSE INTEGER, BIBLETEXT TEXT)",
        nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bible VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    for (const Verse& v : verses) {
        sqlite3_bind_int(insert, 1, v.book);
        sqlite3_bind_int(insert, 2, v.chapter);
        sqlite3_bind_int(insert, 3, v.verse);
        // SQLITE_STATIC makes SQLite use the text in place, which holds because verses outlives
        // every step.
        sqlite3_bind_text(insert, 4, v.text.data(), int(v.text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        // A stepped statement must be reset before its parameters can be bound again.
        sqlite3_reset(insert);
    }
    // sqlite3_close refuses to close while a statement is still open.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: jet-append-bench VERSEFILE [FOLDER]\n");
        return 2;
    }
    const std::string folder = argc > 2 ? argv[2] : ".";
    const std::vector<Verse> verses = readUnbound(argv[1]);
    std::size_t textBytes = 0;
    for (const Verse& v : verses)
        textBytes += v.text.size();
    // Taken with the verses already in memory, so what the final peak has beyond it was added by
    // the writers.
    const long before = peakKiB();
    const QString target = QString::fromStdString(folder + "/jet-append-bench.mdb");

    // Milliseconds, started far above any expected time. Each minimum is kept on its own, so the
    // three may come from different rounds.
    double bestBlank = 1e9, bestAppend = 1e9, bestSqlite = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        korv::jet::writeBlankBibleDatabase(target);
        const double blank = double(timer.nsecsElapsed()) / 1e6;
        // Restarted so that the append time leaves out making the blank database.
        timer.restart();
        korv::jet::BibleTableAppender appender(target);
        for (const Verse& v : verses)
            appender.append(v.book, v.chapter, v.verse, std::string_view(v.text));
        appender.finish();
        const double append = double(timer.nsecsElapsed()) / 1e6;
        bestBlank = std::min(bestBlank, blank);
        bestAppend = std::min(bestAppend, append);
        bestSqlite = std::min(bestSqlite, sqliteMs(verses, folder + "/jet-append-bench.sqlite"));
    }
    std::printf("verses                 %zu (%.1f MB of UTF-8 text)\n", verses.size(),
                double(textBytes) / 1e6);
    std::printf("blank database         %.2f ms\n", bestBlank);
    std::printf("Jet append + finish    %.1f ms (best of 5, with its fdatasync)\n", bestAppend);
    std::printf("SQLite inserts         %.1f ms (best of 5, one transaction, no sync)\n",
                bestSqlite);
    std::printf("Jet file               %.2f MB\n", double(QFileInfo(target).size()) / 1e6);
    std::printf(
        "SQLite file            %.2f MB\n",
        double(QFileInfo(QString::fromStdString(folder + "/jet-append-bench.sqlite")).size()) /
            1e6);
    std::printf("peak memory            %ld KiB (%ld KiB after reading the verses)\n", peakKiB(),
                before);
    return 0;
}
