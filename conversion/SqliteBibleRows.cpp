// The rows of table bible straight through SQLite's own interface, on the connection that
// Qt's SQLite driver opened: integers bound as integers and the text as UTF-8, 64 rows per
// INSERT, stored by a writer thread while the run reads on. Qt's query would bind every value
// through a QVariant, by name, and hand the text to SQLite as UTF-16, which SQLite converts
// again: that costs more than storing the row.
#include "conversion/BibleTable.h"

#include "base/Errors.h"

#include <QSqlDriver>
#include <QStringEncoder>
#include <QVariant>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if KORV_SQLITE_DIRECT
#include <pthread.h>
#include <sqlite3.h>

#include <csignal>
#endif

using namespace Qt::StringLiterals;

namespace korv {

#if KORV_SQLITE_DIRECT

namespace {

std::atomic<RowWriterGate> writerGate{nullptr};

struct Row {
    ColumnValue book, chapter, verse;
    size_t offset = 0; // of the text in its group's bytes
    size_t size = 0;
};

// The texts of a group's rows as UTF-8, one after the other in one piece of storage that is
// filled again group after group. It grows without being cleared first (a string's resize
// would write every byte of the room before the text is written there), and the writer
// reads it from start to end, bytes that were written on the run's thread.
struct GroupBytes {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t capacity = 0;

    // Room for n bytes after those held.
    char* room(size_t n) {
        if (capacity - size < n)
            grow(size + n);
        return bytes.get() + size;
    }
    // Never a null pointer: that would store a null instead of an empty text.
    const char* at(size_t offset) const { return bytes ? bytes.get() + offset : ""; }
    void release() {
        bytes.reset();
        size = capacity = 0;
    }

private:
    void grow(size_t needed) {
        // a group's usual size rounded up, so that it grows a few times at most; past that by
        // half, so that long texts one after the other are not copied again and again
        constexpr size_t kRounded = size_t(1) << 20;
        const size_t grown = needed <= kRounded ? std::max<size_t>(std::bit_ceil(needed), 16384)
                                                : std::max(needed, capacity + capacity / 2);
        std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(grown);
        if (size > 0)
            std::memcpy(larger.get(), bytes.get(), size);
        bytes = std::move(larger);
        capacity = grown;
    }
};

// One INSERT's worth of rows, made ready on the run's thread.
struct Batch {
    std::array<Row, rowWriterGroupRows> rows;
    GroupBytes text;
};

// The rows are stored by a thread of their own, so that reading the source and storing its
// rows overlap: the run hands over full groups through a small queue and goes on. The
// connection is used by one thread at a time: the writer's only while the run waits for the
// queue (drain()) or does other work that does not touch it; every other statement, the
// commit and the rollback come after drain() or after the writer has ended.
class SqliteBibleRows final : public BibleRows {
public:
    SqliteBibleRows(sqlite3* db, const QString& databaseName) : db_(db), name_(databaseName) {
        try {
            group_ = prepare(insertStatement(rowWriterGroupRows), "DbCannotWrite");
            single_ = prepare(insertStatement(1), "DbCannotWrite");
            current_ = std::make_unique<Batch>();
            // at most the groups queued, the one being stored and the one being filled: the
            // writer's hand-back never allocates
            spare_.reserve(size_t(rowWriterQueueGroups) + 2);
            startWriter();
        } catch (...) {
            finalize();
            throw;
        }
    }

    ~SqliteBibleRows() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true; // the groups still queued are dropped: the run is rolled back
        }
        writerWaits_.notify_one();
        if (writer_.joinable())
            writer_.join();
        finalize();
    }

    void append(ColumnValue book, ColumnValue chapter, ColumnValue verse, const QString& text,
                bool lineEnd) override {
        checkWriter();
        const qsizetype end = lineEnd ? 2 : 0;
        char* const begin = current_->text.room(size_t(utf8Room(text) + end));
        char* out = encoder_.appendToBuffer(begin, text);
        if (lineEnd) {
            *out++ = '\r';
            *out++ = '\n';
        }
        rowMade(book, chapter, verse, size_t(out - begin));
    }

    // The bytes as they are: no decoding and encoding again.
    void appendUtf8(ColumnValue book, ColumnValue chapter, ColumnValue verse, std::string_view text,
                    bool lineEnd) override {
        checkWriter();
        const size_t size = text.size() + (lineEnd ? 2 : 0);
        char* const out = current_->text.room(size);
        if (!text.empty())
            std::memcpy(out, text.data(), text.size());
        if (lineEnd) {
            out[text.size()] = '\r';
            out[text.size() + 1] = '\n';
        }
        rowMade(book, chapter, verse, size);
    }

    void flush() override {
        drain();
        for (int i = 0; i < held_; ++i)
            send(single_, *current_, i);
        releaseLongTexts(*current_);
        current_->text.size = 0;
        held_ = 0;
    }

    void forEachKey(const std::function<void(int, int, int)>& f) override {
        drain();
        sqlite3_stmt* query = prepare("SELECT BOOK, CHAPTER, VERSE FROM bible WHERE BOOK IS NOT "
                                      "NULL AND CHAPTER IS NOT NULL AND VERSE IS NOT NULL",
                                      "DbCannotSearch");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(query)) == SQLITE_ROW)
            f(sqlite3_column_int(query, 0), sqlite3_column_int(query, 1),
              sqlite3_column_int(query, 2));
        sqlite3_finalize(query);
        if (step != SQLITE_DONE)
            fail("DbCannotSearch");
    }

    qint64 rowCount() override {
        drain();
        sqlite3_stmt* query = prepare("SELECT COUNT(*) FROM bible", "DbCannotSearch");
        const int step = sqlite3_step(query);
        const qint64 count = step == SQLITE_ROW ? sqlite3_column_int64(query, 0) : 0;
        sqlite3_finalize(query);
        if (step != SQLITE_ROW)
            fail("DbCannotSearch");
        return count;
    }

private:
    // A failure of the writer is thrown by the next row.
    void checkWriter() const {
        if (failed_.load(std::memory_order_acquire))
            throwWriteError();
    }
    // The row whose text the group's bytes have just been given: a full group is handed to
    // the writer.
    void rowMade(ColumnValue book, ColumnValue chapter, ColumnValue verse, size_t size) {
        Row& row = current_->rows[size_t(held_)];
        row.book = book;
        row.chapter = chapter;
        row.verse = verse;
        row.offset = current_->text.size;
        row.size = size;
        current_->text.size += size;
        if (++held_ == rowWriterGroupRows) {
            handOver();
            held_ = 0;
        }
    }

    // Room for text in UTF-8: the encoder's three bytes a character for the usual verse; for a
    // long one, whose group's bytes would grow to that room, the most its characters can take
    // (three for a surrogate, so a pair gets six where it takes four).
    qsizetype utf8Room(const QString& text) {
        if (text.size() < kLongTextUnits)
            return encoder_.requiredSpace(text.size());
        qsizetype room = 0;
        for (const QChar c : text)
            room += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
        return room;
    }

    // The bytes of a group that held a long text are let go once it is stored: the group is
    // filled again.
    static void releaseLongTexts(Batch& batch) {
        if (batch.text.capacity > kKeptGroupBytes)
            batch.text.release();
    }
    static constexpr size_t kKeptGroupBytes = size_t(1) << 20;
    static constexpr qsizetype kLongTextUnits = qsizetype(1) << 16;

    // The statements are finalized before Qt closes the connection, which it could not
    // while they are open.
    void finalize() noexcept {
        for (sqlite3_stmt* s : {group_, single_})
            sqlite3_finalize(s);
        group_ = single_ = nullptr;
    }

    // Ctrl-C and SIGTERM stay with the run's thread, which answers them: the writer starts
    // with them blocked.
    void startWriter() {
        sigset_t stops, previous;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stops, &previous);
        try {
            writer_ = std::thread([this] { writeQueued(); });
        } catch (...) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            throw;
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    // Queues the full group and takes an empty one. When the queue is full it waits until
    // the writer has stored half of it: the threads take turns every few groups, not at every
    // one.
    void handOver() {
        std::unique_lock lock(mutex_);
        if (queue_.size() >= size_t(rowWriterQueueGroups)) {
            runWaiting_ = true;
            runWaits_.wait(lock, [this] { return roomInQueue() || failed_.load(); });
            runWaiting_ = false;
        }
        if (failed_.load()) {
            lock.unlock();
            throwWriteError();
        }
        queue_.push_back(std::move(current_));
        if (spare_.empty()) {
            current_ = std::make_unique<Batch>();
        } else {
            current_ = std::move(spare_.back());
            spare_.pop_back();
        }
        current_->text.size = 0;
        const bool wake = writerWaiting_;
        lock.unlock();
        if (wake)
            writerWaits_.notify_one();
    }

    bool roomInQueue() const { return queue_.size() <= size_t(rowWriterQueueGroups / 2); }

    // Waits until every queued group is stored; then the connection is the run's alone.
    void drain() {
        std::unique_lock lock(mutex_);
        runWaiting_ = true;
        runWaits_.wait(lock, [this] { return (queue_.empty() && !writing_) || failed_.load(); });
        runWaiting_ = false;
        if (failed_.load()) {
            lock.unlock();
            throwWriteError();
        }
    }

    // The writer thread: stores the queued groups in order until the rows are abandoned.
    void writeQueued() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!stopping_ && queue_.empty()) {
                writerWaiting_ = true;
                writerWaits_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                writerWaiting_ = false;
            }
            if (stopping_)
                return;
            std::unique_ptr<Batch> batch = std::move(queue_.front());
            queue_.pop_front();
            writing_ = true;
            const bool room = runWaiting_ && roomInQueue();
            lock.unlock();
            if (room)
                runWaits_.notify_one();
            if (const RowWriterGate gate = writerGate.load())
                gate();
            QString reason;
            const bool written = !failed_.load() && write(*batch, reason);
            releaseLongTexts(*batch);
            lock.lock();
            writing_ = false;
            if (!written && !failed_.load()) {
                writeError_ = reason;
                failed_.store(true, std::memory_order_release);
            }
            spare_.push_back(std::move(batch));
            // the run may wait for the queue to be stored, or for room in it
            if (runWaiting_ && (queue_.empty() || roomInQueue() || failed_.load()))
                runWaits_.notify_one();
        }
    }

    // One group through the INSERT of 64 rows; false with the database's reason when it
    // fails.
    bool write(const Batch& batch, QString& reason) {
        prefetch(batch.text);
        bindRows(group_, batch, 0, rowWriterGroupRows);
        const int step = sqlite3_step(group_);
        if (step != SQLITE_DONE)
            reason = errorText();
        sqlite3_reset(group_);
        sqlite3_clear_bindings(group_);
        return step == SQLITE_DONE;
    }

    // The writer's error as the run throws it. Not with the lock held.
    [[noreturn]] void throwWriteError() const {
        QString reason;
        {
            const std::lock_guard lock(mutex_);
            reason = writeError_;
        }
        fail("DbCannotWriteRows", reason);
    }

    static std::string insertStatement(int rows) {
        std::string sql = "INSERT INTO bible (BOOK, CHAPTER, VERSE, BIBLETEXT) VALUES ";
        for (int i = 0; i < rows; ++i)
            sql += i == 0 ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
        return sql;
    }

    sqlite3_stmt* prepare(const std::string& sql, const char* what) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail(what);
        return statement;
    }

    static void bind(sqlite3_stmt* statement, int index, ColumnValue value) {
        if (value)
            sqlite3_bind_int(statement, index, *value);
        else
            sqlite3_bind_null(statement, index);
    }

    // The group's bytes asked for at once: SQLite copies each text into its record, and those
    // bytes were written on the run's thread (no longer in this one's caches).
    static void prefetch(const GroupBytes& text) {
#if defined(__GNUC__)
        for (size_t at = 0; at < text.size; at += 64)
            __builtin_prefetch(text.bytes.get() + at);
#else
        Q_UNUSED(text);
#endif
    }

    // Rows first to first + count - 1 of the group.
    static void bindRows(sqlite3_stmt* statement, const Batch& batch, int first, int count) {
        for (int i = 0; i < count; ++i) {
            const Row& row = batch.rows[size_t(first + i)];
            bind(statement, 4 * i + 1, row.book);
            bind(statement, 4 * i + 2, row.chapter);
            bind(statement, 4 * i + 3, row.verse);
            sqlite3_bind_text(statement, 4 * i + 4, batch.text.at(row.offset), int(row.size),
                              SQLITE_STATIC);
        }
    }

    // Row i of the group sent on the run's own thread (after drain()).
    void send(sqlite3_stmt* statement, const Batch& batch, int i) {
        bindRows(statement, batch, i, 1);
        const int step = sqlite3_step(statement);
        const QString reason = step == SQLITE_DONE ? QString() : errorText();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (step != SQLITE_DONE)
            fail("DbCannotWriteRows", reason);
    }

    QString errorText() const {
        return QString::fromUtf8(sqlite3_errmsg(db_)).trimmed();
    }

    // what: the key of the message, which names the database and gives the reason
    [[noreturn]] void fail(const char* what) const {
        fail(what, errorText());
    }
    [[noreturn]] void fail(const char* what, const QString& reason) const {
        throw Error(ErrorKind::Database,
                    ErrorText(what, {name_, reason.isEmpty() ? ErrorValue(ErrorText("DbNoReason"))
                                                             : ErrorValue(reason)}));
    }

    sqlite3* db_;
    QString name_;
    sqlite3_stmt* group_ = nullptr;
    sqlite3_stmt* single_ = nullptr;
    QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::unique_ptr<Batch> current_; // the group being filled, the run's own
    int held_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable runWaits_;    // the run, for room in the queue or for it to be stored
    std::condition_variable writerWaits_; // the writer, for a group or the end
    bool runWaiting_ = false;
    bool writerWaiting_ = false;
    std::deque<std::unique_ptr<Batch>> queue_;  // full groups, in order
    std::vector<std::unique_ptr<Batch>> spare_; // stored groups, to be filled again
    bool writing_ = false;
    bool stopping_ = false;
    std::atomic<bool> failed_{false};
    QString writeError_; // the database's reason when failed_
    std::thread writer_;
};

} // namespace

RowWriterGate setRowWriterGate(RowWriterGate gate) {
    return writerGate.exchange(gate);
}

bool rowWriterThreadUsed() {
    return true;
}

std::unique_ptr<BibleRows> sqliteBibleRows(const QSqlDatabase& db, const QString& databaseName) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return nullptr;
    return std::make_unique<SqliteBibleRows>(connection, databaseName);
}

#else

std::unique_ptr<BibleRows> sqliteBibleRows(const QSqlDatabase&, const QString&) {
    return nullptr;
}

RowWriterGate setRowWriterGate(RowWriterGate gate) {
    return gate; // rows are written on the run's thread: there is no writer to hold
}

bool rowWriterThreadUsed() {
    return false;
}

#endif

} // namespace korv
