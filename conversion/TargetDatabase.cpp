/*
 * Takes one bible at a time from an empty template to a finished file. CreateTargetDatabase checks
 * the names, takes a lock on the target and hands over to createLocked, which fills in the
 * connection, the transaction and the BibleTable kept in Impl. Appends and lookups then go through
 * that table, and finish() commits, closes and moves the file into place. A Jet run has no
 * connection, so an empty connectionName is how the shared code tells it from an SQL run. Failures
 * end in the same cleanup order: connection first, then temporary file, then lock.
 */
#include "conversion/TargetDatabase.h"
#include "base/DataLayout.h"
#include "base/Paths.h"

#include "base/Errors.h"
#include "base/FileChecks.h"
#include "conversion/BibleTable.h"
#include "conversion/DatabaseFiles.h"
#include "conversion/TemplateDatabase.h"
#include "jet/JetBibleFile.h"
#include "sources/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// Qt replaces a connection that is added again under the same name, so each call takes a new
// number; the first target gets "korv-target-1". The counter is atomic because calls may come from
// different threads.
QString uniqueConnectionName(QLatin1StringView purpose) {
    static std::atomic<quint64> counter{0};
    return u"korv-%1-%2"_s.arg(purpose).arg(++counter);
}

bool isSqliteDriver(const QString& driver) {
    return driver == DatabaseSettings::sqliteDriver();
}

QString sqlErrorText(const QSqlError& error) {
    QString text = error.text().trimmed();
    return text.isEmpty() ? u"the database driver gave no reason"_s : text;
}

// Makes sure the template's table can be found fast by book, chapter and verse: without
// such an index every duplicate lookup would read the whole table.
void ensureVerseIndex(QSqlDatabase& db, const QString& targetName) {
    QSqlQuery list(db);
    if (!list.exec(u"PRAGMA index_list(bible)"_s))
        return;
    QStringList indexes;
    while (list.next())
        indexes << list.value(1).toString();
    // Ends the listing before other statements run on the same connection.
    list.finish();
    for (const QString& index : indexes) {
        QSqlQuery info(db);
        // The index name goes into the statement as a quoted identifier, so a quote inside it has
        // to be doubled.
        if (!info.exec(u"PRAGMA index_info(\"%1\")"_s.arg(QString(index).replace(u'"', u"\"\""_s))))
            continue;
        QStringList columns;
        while (info.next())
            columns << info.value(2).toString().toUpper();
        // Only the leading columns count: an index on BOOK, CHAPTER, VERSE and a fourth column
        // serves the lookup, one on CHAPTER, BOOK, VERSE does not. The names were put in upper
        // case because SQLite ignores case in column names.
        if (columns.mid(0, 3) == QStringList{u"BOOK"_s, u"CHAPTER"_s, u"VERSE"_s})
            return;
    }
    // Runs on the temporary copy inside the run's transaction, so the template itself gains no
    // index.
    QSqlQuery create(db);
    if (!create.exec(u"CREATE INDEX bible_book_chapter_verse ON bible (BOOK, CHAPTER, VERSE)"_s))
        throw Error(ErrorKind::Database,
                    ErrorText("NotIndexed", {targetName, sqlErrorText(create.lastError())}));
}

} // namespace

// The state of one run. Its cleanup methods can be called at any stage, since each one passes over
// what was not set up or is gone already.
struct TargetDatabase::Impl {
    DatabaseSettings settings;
    QString connectionName;
    QString finalPath;
    // Empty unless this run has a temporary file to answer for; removeTemporary deletes nothing
    // then.
    QString tempPath;
    QString templatePath;
    std::unique_ptr<QLockFile> lock;
    // Also the sign that a run is open: it is filled as the last step of creating, and the append
    // and lookup methods refuse to work without it.
    std::optional<BibleTable> table;
    bool inTransaction = false;
    qint64 rows = 0;

    // The false keeps Qt from opening the connection merely because a handle to it was asked for.
    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    void closeConnection() noexcept {
        // The table was built on this connection, so it goes before the connection is closed. For
        // a Jet run this is all there is to do.
        table.reset();
        if (connectionName.isEmpty())
            return;
        {
            // The handle lives in its own block because removeDatabase must not run while a
            // QSqlDatabase for that name still exists.
            QSqlDatabase db = database();
            if (db.isOpen()) {
                // Reached with an open transaction only when the run did not commit; finish()
                // clears the flag after a successful commit.
                if (inTransaction)
                    db.rollback();
                db.close();
            }
        }
        inTransaction = false;
        QSqlDatabase::removeDatabase(connectionName);
        connectionName.clear();
    }

    void removeTemporary() noexcept {
        if (!tempPath.isEmpty())
            removeDatabaseFiles(tempPath);
    }

    void releaseLock() noexcept {
        if (lock)
            lock->unlock();
        lock.reset();
    }

    [[noreturn]] void fail(ErrorKind kind, const ErrorText& message) {
        // The order matters: an open file cannot be deleted on Windows, and the lock must cover
        // the temporary file until it is gone, or another run for the same key could start on it.
        closeConnection();
        removeTemporary();
        releaseLock();
        throw Error(kind, message);
    }

    QString targetName() const { return native(finalPath); }
};

TargetDatabase::TargetDatabase(DatabaseSettings settings) : d(std::make_unique<Impl>()) {
    d->settings = std::move(settings);
    if (d->settings.driver.isEmpty())
        d->settings.driver = DatabaseSettings::jetDriver();
}

TargetDatabase::~TargetDatabase() {
    abandon();
}

QString TargetDatabase::targetPath(const QString& dataFolder, const QString& bibleKey) {
    return DataLayout(dataFolder).target(bibleKey);
}

QString TargetDatabase::temporaryPath(const QString& dataFolder, const QString& bibleKey) {
    return DataLayout(dataFolder).temporary(bibleKey);
}

void TargetDatabase::checkBibleKeyUsable(const QString& bibleKey) {
    if (ErrorText why = unusableFileNameReason(bibleKey, u".mdb"_s); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("BibleKeyUnusable", {bibleKey, why}));
    // A finished bible with such a name would look like one of the temporary files kept in the
    // same folder.
    if (bibleKey.startsWith(temporaryPrefix()))
        throw Error(ErrorKind::File, ErrorText("BibleKeyTemporary", {bibleKey, temporaryPrefix()}));
}

void TargetDatabase::checkTargetWritable(const QString& dataFolder, const QString& bibleKey) {
    checkBibleKeyUsable(bibleKey);
    const QString holyBibles = DataLayout(dataFolder).holyBibles();
    if (!QFileInfo(holyBibles).isDir())
        throw Error(ErrorKind::File,
                    ErrorText("HolyBiblesMissing", {native(holyBibles), native(dataFolder)}));
    const QString finalPath = targetPath(dataFolder, bibleKey);
    // Found now, not after the whole conversion: a folder, a link or a pipe of the target's
    // name is never replaced, nor are the run's own files written through a link.
    checkWritableEntry(finalPath, ErrorText("TheBibleDatabase"));
    checkWritableEntry(lockPathFor(finalPath), ErrorText("TheLockFile"));
    checkWritableEntry(temporaryPath(dataFolder, bibleKey), ErrorText("TheTemporaryFile"));
    // CreateTargetDatabase does not ask this again; there a folder that cannot be written shows
    // itself when the lock file cannot be made, and gives the same message.
    if (!QFileInfo(holyBibles).isWritable())
        throw Error(ErrorKind::File, ErrorText("HolyBiblesReadOnly", {native(holyBibles)}));
}

QString TargetDatabase::odbcConnectionString(const QString& pattern, const QString& path) {
    const QString nativePath = native(path);
    for (QChar c : nativePath) {
        if (c == u';' || c == u'{' || c == u'}')
            throw Error(ErrorKind::Database, ErrorText("PathBreaksConnection", {nativePath, c}));
    }
    // Only "%1" is replaced, wherever it stands: "DBQ=%1;" with the path C:\b\x.mdb becomes
    // "DBQ=C:\b\x.mdb;". A pattern without it comes back unchanged.
    QString result = pattern;
    result.replace(u"%1"_s, nativePath);
    return result;
}

QVariant TargetDatabase::columnInteger(const QString& text, const char* column) {
    const ColumnValue value = columnNumber(text, column);
    // The null still carries the type Int, so it is a null integer and not an invalid QVariant.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

ColumnValue TargetDatabase::columnNumber(QStringView text, const char* column) {
    // the usual text: a few digits, nothing to trim and no sign
    if (text.size() > 0 && text.size() <= 9) {
        // Nine digits give at most 999999999, which fits an int, so this loop needs no overflow
        // check. A blank, a sign or any other character ends it early and leaves the text to the
        // full reading below.
        int value = 0;
        qsizetype i = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        if (i == text.size())
            return value;
    }
    qsizetype first = 0, end = text.size();
    while (first < end && text[first].isSpace())
        ++first;
    while (end > first && text[end - 1].isSpace())
        --end;
    const QStringView trimmed = text.sliced(first, end - first); // as QStringView::trimmed
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (trimmed[0] == u'+' || trimmed[0] == u'-') {
        negative = trimmed[0] == u'-';
        i = 1;
    }
    qint64 value = 0;
    // A sign with nothing after it is refused here: for "-" both i and the size are 1.
    bool valid = i < trimmed.size();
    for (; valid && i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        // The limit is tested before the next digit is added, so value stays below about 21.5
        // billion and cannot overflow 64 bits, however long the text is.
        if (c < u'0' || c > u'9' || value > 2147483648LL) {
            valid = false;
            break;
        }
        value = value * 10 + (c - u'0');
    }
    // The sign is applied before the range check because the negative side reaches one further:
    // "-2147483648" is accepted, while "2147483648" is refused.
    if (negative)
        value = -value;
    if (!valid || value > 2147483647LL || value < -2147483648LL)
        throw Error(
            ErrorKind::Conversion,
            ErrorText("NotWholeNumber", {quotedForMessage(text), QString::fromLatin1(column)}));
    return int(value);
}

VerseKey TargetDatabase::verseKey(QStringView book, QStringView chapter, QStringView verse) {
    VerseKey key;
    // An empty text leaves its column null without affecting the others: "1", "", "3" gives book
    // 1, no chapter, verse 3.
    key.book = columnNumber(book, "BOOK");
    key.chapter = columnNumber(chapter, "CHAPTER");
    key.verse = columnNumber(verse, "VERSE");
    return key;
}

void TargetDatabase::CreateTargetDatabase(const QString& dataFolder, const QString& templatePath,
                                          const QString& bibleKey) {
    abandon(); // the connection of an earlier run is closed before anything is copied
    // abandon() leaves the count alone, so rowsWritten() can still be read after a run has ended;
    // it starts again only here.
    d->rows = 0;
    checkBibleKeyUsable(bibleKey);

    const QString holyBibles = DataLayout(dataFolder).holyBibles();
    if (!QFileInfo(holyBibles).isDir())
        throw Error(ErrorKind::File,
                    ErrorText("HolyBiblesMissing", {native(holyBibles), native(dataFolder)}));

    d->finalPath = targetPath(dataFolder, bibleKey);
    d->templatePath = templatePath;
    // The checks of checkTargetWritable, made again: things may have changed since.
    checkWritableEntry(d->finalPath, ErrorText("TheBibleDatabase"));
    checkWritableEntry(lockPathFor(d->finalPath), ErrorText("TheLockFile"));
    checkWritableEntry(temporaryPath(dataFolder, bibleKey), ErrorText("TheTemporaryFile"));

    auto lock = std::make_unique<QLockFile>(lockPathFor(d->finalPath));
    // With 0 a lock does not expire by age. Under Qt's default of 30 seconds, a longer conversion
    // could lose its lock to a second one.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Only this error means that another holder has the lock. The others mean that the lock
        // file could not be made, which is reported as a folder that cannot be written.
        if (lock->error() == QLockFile::LockFailedError)
            throw Error(ErrorKind::Database, ErrorText("ConversionRunning", {d->targetName()}));
        throw Error(ErrorKind::File, ErrorText("HolyBiblesReadOnly", {native(holyBibles)}));
    }
    // Stored only once it is held, so the cleanup methods never deal with a lock that was refused.
    d->lock = std::move(lock);
    try {
        // Whatever this throws, the catch below undoes the half-made run and passes the same
        // exception on.
        createLocked(holyBibles, dataFolder, bibleKey);
    } catch (...) {
        abandon();
        throw;
    }
}

bool TargetDatabase::checkTemplate(const QString& templatePath, const DatabaseSettings& settings) {
    // The settings choose the store and the file's kind decides whether it fits. The result is
    // true in one case only, a Jet template for the SQLite store, where there is nothing to copy
    // and the caller must create the table.
    const DatabaseKind kind = templateKind(templatePath);
    if (settings.isJet()) {
        if (kind == DatabaseKind::Sqlite)
            throw Error(ErrorKind::Database, ErrorText("TemplateIsSqlite", {native(templatePath)}));
        jet::checkBibleTemplate(templatePath);
        return false;
    }
    if (!isSqliteDriver(settings.driver))
        return false; // an ODBC driver opens what it is given
    // The SQLite store copies an SQLite template; given the Jet template (the one the build
    // and the installation hold), it makes the same table itself.
    switch (kind) {
    case DatabaseKind::Sqlite:
        return false;
    case DatabaseKind::Jet:
        jet::checkBibleTemplate(templatePath);
        return true;
    case DatabaseKind::Other:
        break;
    }
    throw Error(ErrorKind::Database, ErrorText("TemplateNotDatabase", {native(templatePath)}));
}

void TargetDatabase::checkTemplateUsable(const QString& templatePath,
                                         const DatabaseSettings& settings) {
    checkTemplate(templatePath, settings);
}

void TargetDatabase::createLocked(const QString& holyBibles, const QString& dataFolder,
                                  const QString& bibleKey) {
    const QString& templatePath = d->templatePath;
    removeStaleTemporaries(holyBibles);
    // Set only now that the lock is held, because from here on abandon() deletes the file of this
    // name.
    d->tempPath = temporaryPath(dataFolder, bibleKey);
    removeDatabaseFiles(d->tempPath); // left behind by a run that died; we hold its lock

    // Fail early when the earlier bible of this name is in use; finish() checks again.
    if (ErrorText busy = databaseInUse(d->finalPath); !busy.isEmpty())
        throw Error(ErrorKind::Database, busy);

    if (d->settings.isJet()) {
        createJet();
        return;
    }
    const bool sqlite = isSqliteDriver(d->settings.driver);
    // SQLite takes the plain path, and so does an ODBC driver without a pattern. With a pattern
    // the path is checked here, so one that breaks the connection string is refused before the
    // template is copied.
    const QString databaseName =
        sqlite || d->settings.connectionPattern.isEmpty()
            ? d->tempPath
            : odbcConnectionString(d->settings.connectionPattern, d->tempPath);
    // When the table is to be made here, nothing is copied and opening the SQLite connection
    // creates the empty file.
    const bool ownTable = checkTemplate(templatePath, d->settings);
    if (!ownTable)
        copyTemplate(templatePath, d->tempPath);

    // Recorded before the connection is added, so that a failure in any later step still removes
    // it from Qt's list.
    d->connectionName = uniqueConnectionName("target"_L1);
    QSqlDatabase db = QSqlDatabase::addDatabase(d->settings.driver, d->connectionName);
    if (!db.isValid())
        throw Error(ErrorKind::Database,
                    ErrorText("DriverMissing",
                              {d->settings.driver, QSqlDatabase::drivers().join(u", "_s)}));
    db.setDatabaseName(databaseName);
    if (!db.open())
        throw Error(ErrorKind::Database,
                    ErrorText("CopyNotOpened", {native(templatePath), native(d->tempPath),
                                                sqlErrorText(db.lastError())}));
    if (sqlite) {
        // The copy is thrown away when the run fails, so it needs no journal on disk, not even
        // for making its table (a journal file would be synced with its folder). The page
        // cache stays at SQLite's default: a larger one costs memory and gains nothing for
        // rows appended in key order.
        QSqlQuery pragma(db);
        // Has to come before the transaction, since SQLite does not change the journal mode inside
        // one.
        pragma.exec(u"PRAGMA journal_mode = MEMORY"_s);
    }
    // One transaction from here to the last row: the table made for a Jet template is part of
    // it (each statement on its own would be committed, and synced, apart).
    if (!db.transaction())
        throw Error(
            ErrorKind::Database,
            ErrorText("WritingNotStarted", {native(d->tempPath), sqlErrorText(db.lastError())}));
    // Set only after the start succeeded, so closeConnection rolls back only what was begun.
    d->inTransaction = true;
    if (ownTable) {
        for (const QString& statement : sqliteTemplateStatements()) {
            QSqlQuery create(db);
            if (!create.exec(statement))
                throw Error(ErrorKind::Database,
                            ErrorText("CopyNotOpened", {native(templatePath), native(d->tempPath),
                                                        sqlErrorText(create.lastError())}));
        }
    }
    {
        QSqlQuery probe(db);
        // The condition is never true, so no row is read, but the statement fails when the table
        // or one of the four columns is missing.
        if (!probe.exec(u"SELECT BOOK, CHAPTER, VERSE, BIBLETEXT FROM bible WHERE 1 = 0"_s))
            throw Error(ErrorKind::Database,
                        ErrorText("TemplateNoBibleTable",
                                  {native(templatePath), sqlErrorText(probe.lastError())}));
        // A template that holds rows would keep them in every bible made from it, and the
        // verses given again would be dropped as given twice.
        QSqlQuery rows(db);
        if (rows.exec(u"SELECT COUNT(*) FROM bible"_s) && rows.next() &&
            rows.value(0).toLongLong() > 0) {
            const qint64 count = rows.value(0).toLongLong();
            throw Error(ErrorKind::Database,
                        ErrorText(count == 1 ? "TemplateHoldsRow" : "TemplateHoldsRows",
                                  {native(templatePath), count}));
        }
    }
    if (sqlite)
        ensureVerseIndex(db, native(templatePath));

    // Comes last, because from this point the run counts as open for appending.
    d->table.emplace(db, sqlite, native(d->tempPath));
}

// The Jet store: no connection, our own writer on a copy of a Jet template.
void TargetDatabase::createJet() {
    const QString& templatePath = d->templatePath;
    checkTemplate(templatePath, d->settings);
    copyTemplate(templatePath, d->tempPath);
    // connectionName stays empty, so finish() skips the commit for this store and goes straight to
    // moving the file.
    d->table.emplace(jetBibleRows(d->tempPath));
}

void TargetDatabase::AppendBibleRow(const QString& book, const QString& chapter,
                                    const QString& verse, const QString& text, RowTextMode mode) {
    // Asked before the columns are read, so a call without an open run gets this error and not a
    // complaint about a number.
    if (!d->table)
        throw Error(ErrorKind::Database, ErrorText("NothingOpenForWriting"));
    AppendBibleRow(verseKey(book, chapter, verse), text, mode);
}

void TargetDatabase::AppendBibleRow(const VerseKey& key, const QString& text, RowTextMode mode) {
    if (!d->table)
        throw Error(ErrorKind::Database, ErrorText("NothingOpenForWriting"));
    d->table->append(key.book, key.chapter, key.verse, text, mode == RowTextMode::AsLines);
    // Reached only when the append did not throw, so a refused row is not counted.
    ++d->rows;
}

void TargetDatabase::AppendBibleRowUtf8(const VerseKey& key, std::string_view text,
                                        RowTextMode mode) {
    if (!d->table)
        throw Error(ErrorKind::Database, ErrorText("NothingOpenForWriting"));
    d->table->appendUtf8(key.book, key.chapter, key.verse, text, mode == RowTextMode::AsLines);
    ++d->rows;
}

void TargetDatabase::AppendBibleRow(const QString& book, const QString& chapter,
                                    const QString& verse, const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        // The last line gets its line end too: "a" and "b" become "a\r\nb\r\n", and an empty list
        // gives an empty text. The text is therefore passed on as Direct, with nothing left to
        // add.
        text += u"\r\n"_s;
    }
    AppendBibleRow(book, chapter, verse, text, RowTextMode::Direct);
}

bool TargetDatabase::VerseExists(const QString& book, const QString& chapter,
                                 const QString& verse) {
    if (!d->table)
        throw Error(ErrorKind::Database, ErrorText("NothingOpenForSearching"));
    return VerseExists(verseKey(book, chapter, verse));
}

bool TargetDatabase::VerseExists(const VerseKey& key) {
    if (!d->table)
        throw Error(ErrorKind::Database, ErrorText("NothingOpenForSearching"));
    return d->table->exists(key.book, key.chapter, key.verse);
}

void TargetDatabase::forgoVerseLookups() {
    // Without an open run there are no keys to give up, and the call does nothing.
    if (d->table)
        d->table->forgoLookups();
}

void TargetDatabase::finish() {
    if (!d->table)
        throw Error(ErrorKind::Database, ErrorText("NothingOpenForWriting"));
    try {
        // Runs before the commit, so whatever the table still has to write becomes part of the
        // transaction. An Error goes through fail(), which cleans up and throws it again with the
        // same kind and text.
        d->table->finish();
    } catch (const Error& e) {
        d->fail(e.kind(), e.text());
    }
    d->table.reset(); // a Jet file is complete and on disk now
    if (!d->connectionName.isEmpty()) {
        QString commitError;
        {
            QSqlDatabase db = d->database();
            if (db.commit())
                d->inTransaction = false;
            else
                commitError = sqlErrorText(db.lastError());
        } // the handle is released before a failure closes the connection
        if (!commitError.isEmpty())
            d->fail(ErrorKind::Database, ErrorText("NotSaved", {d->targetName(), commitError}));
        // The file has to be closed before it is moved over the target.
        d->closeConnection();
    }
    // The check made at the start may be hours old; another program can have opened the earlier
    // bible since.
    if (ErrorText busy = databaseInUse(d->finalPath); !busy.isEmpty())
        d->fail(ErrorKind::Database, busy);
    if (const QString why = replaceFile(d->tempPath, d->finalPath); !why.isEmpty())
        d->fail(ErrorKind::File, ErrorText("NotReplaced", {d->targetName(), why}));
    // The temporary name no longer belongs to this run. Cleared, it keeps a later abandon(), such
    // as the destructor's, from deleting a file there.
    d->tempPath.clear();
    d->releaseLock();
}

void TargetDatabase::abandon() noexcept {
    // Follows the same order as fail() but does not throw, which lets the destructor and the catch
    // block use it. After finish() or an earlier abandon() it finds nothing to do.
    d->closeConnection();
    d->removeTemporary();
    d->tempPath.clear();
    d->releaseLock();
}

qint64 TargetDatabase::rowsWritten() const {
    return d->rows;
}

QString TargetDatabase::path() const {
    return d->finalPath;
}

} // namespace korv
