// The fair floor of a conversion: the same job written directly against SQLite, with nothing of
// this program in between. It copies the template database, then stores every verse of a source
// file as a row of table bible: prepared inserts of 64 rows per statement, integers and UTF-8
// text bound as they are, one transaction. It prints nothing; bench/run times it.
//
//   sqlite-floor [--format bibledb|unbound|xml|osis|usfx|usfm] TEMPLATE SOURCE TARGET
//
// Each format is read in its own minimal way:
// - bibledb (the default): a bible database text file, every line "field, BOOK, CHAPTER, VERSE,
//   text" split at its first four tabs, the text stored as it is;
// - unbound: an Unbound verse file, every line that is not empty and does not start with "#"
//   split into its tab fields: BOOK from the first two digits, CHAPTER and VERSE fields 2 and 3,
//   the last field as the text, followed by CR LF as a conversion stores it;
// - xml: an XML bible read by libxml2's SAX parser, in pieces of 64 KiB and with the options of
//   the program's own parse, collecting no more than the text of every VERS element (followed by
//   CR LF), BOOK and CHAPTER the positions of its BIBLEBOOK and CHAPTER, VERSE its vnumber;
// - osis: an OSIS bible read the same way, collecting the text from each <verse> that opens a
//   verse (a container or an sID milestone) to its end (the container's end, its eID, or the
//   next verse), BOOK the position of the book its osisID names, CHAPTER and VERSE the osisID's
//   numbers;
// - usfx: a USFX bible read the same way, the text from each <v id/> to its <ve/> (or the next
//   verse), BOOK the position of its <book>, CHAPTER the id of the <c> before it;
// - usfm: a folder of USFM book files (SOURCE the folder), each file split at "\v ": the text
//   from a verse number to the next \v or \c as it stands, BOOK the file's position by name,
//   CHAPTER the number after the \c before it.

#include <libxml/parser.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// Fields 1 to 3 and the last of an Unbound verse line; false for a line that is no verse line.
bool parseUnbound(char* line, size_t length, Row& row) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = '\0';
    if (length == 0 || line[0] == '#')
        return false;
    char* fields[3];
    int count = 0;
    char* last = line;
    for (char* p = line;;) {
        if (count < 3)
            fields[count] = p;
        ++count;
        last = p;
        p = std::strchr(p, '\t');
        if (!p)
            break;
        *p++ = '\0';
    }
    if (count < 3)
        return false;
    row.book = (line[0] - '0') * 10 + (line[1] - '0');
    row.chapter = std::atoi(fields[1]);
    row.verse = std::atoi(fields[2]);
    row.text.assign(last, size_t(line + length - last));
    row.text += "\r\n";
    return true;
}

// The rows as they come, 64 to a statement.
class Rows {
public:
    explicit Rows(sqlite3* db)
        : db_(db), group_(prepareInsert(db, rowsPerStatement)), single_(prepareInsert(db, 1)),
          rows_(rowsPerStatement) {}
    Row& next() { return rows_[size_t(held_)]; }
    void add() {
        if (++held_ == rowsPerStatement) {
            insert(db_, group_, rows_.data(), held_);
            held_ = 0;
        }
    }
    void finish() {
        for (int i = 0; i < held_; ++i)
            insert(db_, single_, &rows_[size_t(i)], 1);
        sqlite3_finalize(group_);
        sqlite3_finalize(single_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* group_;
    sqlite3_stmt* single_;
    std::vector<Row> rows_;
    int held_ = 0;
};

void readLines(const char* path, Rows& rows, bool (*parseLine)(char*, size_t, Row&)) {
    FILE* source = std::fopen(path, "rb");
    if (!source)
        fail(std::string("cannot open ") + path);
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, source)) >= 0) {
        if (parseLine(line, size_t(length), rows.next()))
            rows.add();
    }
    std::free(line);
    std::fclose(source);
}

struct XmlState {
    Rows* rows = nullptr;
    int book = 0, chapter = 0;
    bool inVerse = false;
};

bool named(const xmlChar* name, const char* wanted) {
    return std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0;
}

void onStart(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**,
             int attributeCount, int, const xmlChar** attributes) {
    auto* s = static_cast<XmlState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    if (named(name, "BIBLEBOOK")) {
        ++s->book;
        s->chapter = 0;
    } else if (named(name, "CHAPTER")) {
        ++s->chapter;
    } else if (named(name, "VERS")) {
        Row& row = s->rows->next();
        row.book = s->book;
        row.chapter = s->chapter;
        row.verse = 0;
        row.text.clear();
        // localname, prefix, URI, value, end
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** a = attributes + 5 * i;
            if (named(a[0], "vnumber"))
                row.verse = std::atoi(
                    std::string(reinterpret_cast<const char*>(a[3]), size_t(a[4] - a[3])).c_str());
        }
        s->inVerse = true;
    }
}

void onEnd(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*) {
    auto* s = static_cast<XmlState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    if (s->inVerse && named(name, "VERS")) {
        s->rows->next().text += "\r\n";
        s->rows->add();
        s->inVerse = false;
    }
}

void onText(void* ctx, const xmlChar* text, int length) {
    auto* s = static_cast<XmlState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    if (s->inVerse)
        s->rows->next().text.append(reinterpret_cast<const char*>(text), size_t(length));
}

void readXml(const char* path, Rows& rows) {
    FILE* source = std::fopen(path, "rb");
    if (!source)
        fail(std::string("cannot open ") + path);
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = onStart;
    sax.endElementNs = onEnd;
    sax.characters = onText;
    sax.ignorableWhitespace = onText;
    sax.externalSubset = nullptr;
    sax.resolveEntity = nullptr;
    XmlState state;
    state.rows = &rows;
    std::vector<char> piece(64 * 1024);
    size_t got = std::fread(piece.data(), 1, 4, source);
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, piece.data(), int(got), nullptr);
    if (!ctxt)
        fail("cannot start the XML parser");
    xmlCtxtUseOptions(ctxt,
                      XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NOENT);
    ctxt->_private = &state;
    ctxt->userData = ctxt;
    while ((got = std::fread(piece.data(), 1, piece.size(), source)) > 0) {
        if (xmlParseChunk(ctxt, piece.data(), int(got), 0) != 0)
            fail(std::string("cannot parse ") + path);
    }
    if (xmlParseChunk(ctxt, nullptr, 0, 1) != 0 || !ctxt->wellFormed)
        fail(std::string("cannot parse ") + path);
    xmlFreeParserCtxt(ctxt);
    std::fclose(source);
}

// The value of a start tag's attribute, "" without it.
std::string attributeOf(int count, const xmlChar** attributes, const char* name) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i; // localname, prefix, URI, value, end
        if (named(a[0], name))
            return std::string(reinterpret_cast<const char*>(a[3]), size_t(a[4] - a[3]));
    }
    return {};
}

// OSIS and USFX: one verse open at a time, its text gathered until it ends.
struct MarkupState {
    Rows* rows = nullptr;
    int book = 0, chapter = 0;
    std::string bookCode;
    bool inVerse = false;
    int containerDepth = -1; // the depth of an open container verse
    int depth = 0;

    void finish() {
        if (!inVerse)
            return;
        rows->next().text += "\r\n";
        rows->add();
        inVerse = false;
        containerDepth = -1;
    }
    void start(int verseBook, int verseChapter, int verse) {
        finish();
        Row& row = rows->next();
        row.book = verseBook;
        row.chapter = verseChapter;
        row.verse = verse;
        row.text.clear();
        inVerse = true;
    }
};

MarkupState* markupState(void* ctx) {
    return static_cast<MarkupState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

void onOsisStart(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                 const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    MarkupState* s = markupState(ctx);
    ++s->depth;
    if (!named(name, "verse"))
        return;
    if (!attributeOf(attributeCount, attributes, "eID").empty()) {
        s->finish();
        return;
    }
    std::string id = attributeOf(attributeCount, attributes, "osisID");
    const size_t dot = id.find('.');
    const size_t dot2 = dot == std::string::npos ? dot : id.find('.', dot + 1);
    if (dot2 == std::string::npos)
        return;
    if (id.compare(0, dot, s->bookCode) != 0) {
        s->bookCode = id.substr(0, dot);
        ++s->book;
    }
    s->start(s->book, std::atoi(id.c_str() + dot + 1), std::atoi(id.c_str() + dot2 + 1));
    if (attributeOf(attributeCount, attributes, "sID").empty())
        s->containerDepth = s->depth;
}

void onUsfxStart(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                 const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    MarkupState* s = markupState(ctx);
    if (named(name, "book")) {
        s->finish();
        ++s->book;
    } else if (named(name, "c")) {
        s->finish();
        s->chapter = std::atoi(attributeOf(attributeCount, attributes, "id").c_str());
    } else if (named(name, "v")) {
        s->start(s->book, s->chapter,
                 std::atoi(attributeOf(attributeCount, attributes, "id").c_str()));
    } else if (named(name, "ve")) {
        s->finish();
    }
}

void onMarkupEnd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    MarkupState* s = markupState(ctx);
    if (s->depth == s->containerDepth)
        s->finish();
    --s->depth;
}

void onMarkupText(void* ctx, const xmlChar* text, int length) {
    MarkupState* s = markupState(ctx);
    if (s->inVerse)
        s->rows->next().text.append(reinterpret_cast<const char*>(text), size_t(length));
}

void readMarkup(const char* path, Rows& rows, bool osis) {
    FILE* source = std::fopen(path, "rb");
    if (!source)
        fail(std::string("cannot open ") + path);
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = osis ? onOsisStart : onUsfxStart;
    sax.endElementNs = onMarkupEnd;
    sax.characters = onMarkupText;
    sax.ignorableWhitespace = onMarkupText;
    sax.externalSubset = nullptr;
    sax.resolveEntity = nullptr;
    MarkupState state;
    state.rows = &rows;
    std::vector<char> piece(64 * 1024);
    size_t got = std::fread(piece.data(), 1, 4, source);
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, piece.data(), int(got), nullptr);
    if (!ctxt)
        fail("cannot start the XML parser");
    xmlCtxtUseOptions(ctxt,
                      XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NOENT);
    ctxt->_private = &state;
    ctxt->userData = ctxt;
    while ((got = std::fread(piece.data(), 1, piece.size(), source)) > 0) {
        if (xmlParseChunk(ctxt, piece.data(), int(got), 0) != 0)
            fail(std::string("cannot parse ") + path);
    }
    if (xmlParseChunk(ctxt, nullptr, 0, 1) != 0 || !ctxt->wellFormed)
        fail(std::string("cannot parse ") + path);
    state.finish();
    xmlFreeParserCtxt(ctxt);
    std::fclose(source);
}

// Every .usfm, .sfm and .ptx file of the folder, by name, split at its \c and \v markers.
void readUsfm(const char* folder, Rows& rows) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (entry.is_regular_file() &&
            (extension == ".usfm" || extension == ".sfm" || extension == ".ptx"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int book = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ++book;
        int chapter = 0;
        bool inVerse = false;
        size_t at = 0;
        while ((at = text.find('\\', at)) != std::string::npos) {
            const bool verse = text.compare(at, 3, "\\v ") == 0;
            const bool chapterMark = text.compare(at, 3, "\\c ") == 0;
            if (!verse && !chapterMark) {
                ++at;
                continue;
            }
            if (inVerse) {
                rows.add();
                inVerse = false;
            }
            char* end = nullptr;
            const long number = std::strtol(text.c_str() + at + 3, &end, 10);
            size_t next = size_t(end - text.c_str());
            if (chapterMark) {
                chapter = int(number);
            } else {
                while (next < text.size() && text[next] == ' ')
                    ++next;
                size_t stop = text.find("\\v ", next);
                const size_t nextChapter = text.find("\\c ", next);
                stop = std::min(stop == std::string::npos ? text.size() : stop,
                                nextChapter == std::string::npos ? text.size() : nextChapter);
                Row& row = rows.next();
                row.book = book;
                row.chapter = chapter;
                row.verse = int(number);
                row.text.assign(text, next, stop - next);
                row.text += "\r\n";
                inVerse = true;
            }
            at = next;
        }
        if (inVerse)
            rows.add();
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string format = "bibledb";
    if (argc == 6 && std::strcmp(argv[1], "--format") == 0) {
        format = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 4 || (format != "bibledb" && format != "unbound" && format != "xml" &&
                      format != "osis" && format != "usfx" && format != "usfm")) {
        std::cerr << "usage: sqlite-floor [--format bibledb|unbound|xml|osis|usfx|usfm] "
                     "TEMPLATE SOURCE TARGET\n";
        return 2;
    }
    copyFile(argv[1], argv[3]);

    sqlite3* db = nullptr;
    if (sqlite3_open(argv[3], &db) != SQLITE_OK)
        fail(std::string("cannot open ") + argv[3], db);
    // As a conversion does: the copy is thrown away on failure, so its journal stays in memory.
    exec(db, "PRAGMA journal_mode = MEMORY");
    exec(db, "BEGIN");
    Rows rows(db);
    if (format == "xml")
        readXml(argv[2], rows);
    else if (format == "osis" || format == "usfx")
        readMarkup(argv[2], rows, format == "osis");
    else if (format == "usfm")
        readUsfm(argv[2], rows);
    else
        readLines(argv[2], rows, format == "unbound" ? parseUnbound : parse);
    rows.finish();
    exec(db, "COMMIT");
    if (sqlite3_close(db) != SQLITE_OK)
        fail("cannot close the database");
    return 0;
}
