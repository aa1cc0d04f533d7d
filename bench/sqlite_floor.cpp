// The fair floor of a conversion: the same job written directly against SQLite, with nothing of
// this program in between. It copies the template database, then stores every verse line of a
// bible database text file (line number, BOOK, CHAPTER, VERSE, text, tab-separated) as a row of
// table bible: prepared inserts of 64 rows per statement, integers and UTF-8 text bound as they
// are, one transaction. It prints nothing; bench/run times it.
//
//   sqlite-floor TEMPLATE BIBLE_DATABASE_FILE TARGET

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int rowsPerStatement = 64;

struct Row {
    int book = 0, chapter = 0, verse = 0;
    std::string text;
};

[[noreturn]] void fail(const std::string& what, sqlite3* db = nullptr) {
    std::cerr << "sqlite-floor: " << what;
    if (db)
        std::cerr << ": " << sqlite3_errmsg(db);
    std::cerr << '\n';
    std::exit(1);
}

void copyFile(const char* from, const char* to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out)
        fail(std::string("cannot copy ") + from + " to " + to);
    out << in.rdbuf();
    if (!out.flush())
        fail(std::string("cannot write ") + to);
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql, db);
}

sqlite3_stmt* prepareInsert(sqlite3* db, int rows) {
    std::string sql = "INSERT INTO bible (BOOK, CHAPTER, VERSE, BIBLETEXT) VALUES ";
    for (int i = 0; i < rows; ++i)
        sql += i == 0 ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        fail("cannot prepare the insert", db);
    return statement;
}

void insert(sqlite3* db, sqlite3_stmt* statement, const Row* rows, int count) {
    for (int i = 0; i < count; ++i) {
        const Row& row = rows[i];
        sqlite3_bind_int(statement, 4 * i + 1, row.book);
        sqlite3_bind_int(statement, 4 * i + 2, row.chapter);
        sqlite3_bind_int(statement, 4 * i + 3, row.verse);
        sqlite3_bind_text(statement, 4 * i + 4, row.text.data(), int(row.text.size()),
                          SQLITE_STATIC);
    }
    if (sqlite3_step(statement) != SQLITE_DONE)
        fail("cannot insert", db);
    sqlite3_reset(statement);
}

// Fields 2 to 5 of a tab-separated line; false for a line without them.
bool parse(char* line, size_t length, Row& row) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = '\0';
    char* fields[5];
    int count = 0;
    char* p = line;
    fields[count++] = p;
    while (count < 5 && (p = std::strchr(p, '\t')) != nullptr) {
        *p++ = '\0';
        fields[count++] = p;
    }
    if (count < 5)
        return false;
    row.book = std::atoi(fields[1]);
    row.chapter = std::atoi(fields[2]);
    row.verse = std::atoi(fields[3]);
    row.text.assign(fields[4], size_t(line + length - fields[4]));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: sqlite-floor TEMPLATE BIBLE_DATABASE_FILE TARGET\n";
        return 2;
    }
    copyFile(argv[1], argv[3]);
    FILE* source = std::fopen(argv[2], "rb");
    if (!source)
        fail(std::string("cannot open ") + argv[2]);

    sqlite3* db = nullptr;
    if (sqlite3_open(argv[3], &db) != SQLITE_OK)
        fail(std::string("cannot open ") + argv[3], db);
    // As a conversion does: the copy is thrown away on failure, so its journal stays in memory.
    exec(db, "PRAGMA journal_mode = MEMORY");
    exec(db, "BEGIN");
    sqlite3_stmt* group = prepareInsert(db, rowsPerStatement);
    sqlite3_stmt* single = prepareInsert(db, 1);

    std::vector<Row> rows(rowsPerStatement);
    int held = 0;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, source)) >= 0) {
        if (!parse(line, size_t(length), rows[size_t(held)]))
            continue;
        if (++held == rowsPerStatement) {
            insert(db, group, rows.data(), held);
            held = 0;
        }
    }
    std::free(line);
    std::fclose(source);
    for (int i = 0; i < held; ++i)
        insert(db, single, &rows[size_t(i)], 1);

    sqlite3_finalize(group);
    sqlite3_finalize(single);
    exec(db, "COMMIT");
    if (sqlite3_close(db) != SQLITE_OK)
        fail("cannot close the database");
    return 0;
}
