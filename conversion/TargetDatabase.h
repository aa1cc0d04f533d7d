#pragma once
// The bible database a run fills: a copy of the template structure.mdb, table
// bible(BOOK, CHAPTER, VERSE, BIBLETEXT), in the HolyBibles folder of the data folder.
// By default a Jet 4 file written by our own code (the host's format); the settings may
// choose an SQLite file or an ODBC driver instead.
//
// A run never changes HolyBibles half-way: the template is copied to a temporary file
// ("~$" + bible key + ".mdb") beside the target, the whole run is one transaction on that
// copy (for Jet: nothing is complete in it before finish()), and only finish() moves it,
// flushed to disk, over <bible key>.mdb. A failed or cancelled run, or a
// process that dies, leaves the earlier <bible key>.mdb as it was; the next run removes the
// temporary files that a dead run left behind.

#include "base/DatabaseSettings.h"
#include "conversion/BibleTable.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string_view>

namespace korv {

// How a row's text reaches BIBLETEXT.
enum class RowTextMode {
    ViaClipboard, // the text unchanged (the system clipboard is never used)
    AsLines,      // every line followed by CR LF
    Direct,       // the text unchanged, in the append itself
};

// BOOK, CHAPTER and VERSE of one row as the integer columns store them.
struct VerseKey {
    ColumnValue book, chapter, verse;
};

class TargetDatabase {
public:
    explicit TargetDatabase(DatabaseSettings settings = {});
    ~TargetDatabase(); // an unfinished run is abandoned
    TargetDatabase(const TargetDatabase&) = delete;
    TargetDatabase& operator=(const TargetDatabase&) = delete;

    // dataFolder + "HolyBibles" + separator + bibleKey + ".mdb"
    static QString targetPath(const QString& dataFolder, const QString& bibleKey);
    // The temporary file a run fills before it replaces the target.
    static QString temporaryPath(const QString& dataFolder, const QString& bibleKey);

    // Throws Error(File) when bibleKey cannot be the name of a database file here and on
    // Windows: empty, a character out of \ / : * ? " < > | or a control character, a
    // trailing dot or blank, a device name such as CON or LPT1, or a leading "~$".
    static void checkBibleKeyUsable(const QString& bibleKey);
    // Throws Error(File) when a run could not write its target: the bible key is unusable
    // (see checkBibleKeyUsable), HolyBibles is missing or read-only, or the target, its
    // lock or its temporary file is a link, a folder, a pipe or a device. Writes nothing.
    static void checkTargetWritable(const QString& dataFolder, const QString& bibleKey);
    // Throws the refusals a run would make of the template with these settings (missing, not a
    // file, unreadable, of the wrong kind for the store, a table bible that differs or holds
    // rows). Writes nothing.
    static void checkTemplateUsable(const QString& templatePath, const DatabaseSettings& settings);

    // The connection string for an ODBC driver: pattern with every "%1" replaced by the
    // path in native form. A path holding ";", "{" or "}" could change what the string
    // says, so it is refused with Error(Database).
    static QString odbcConnectionString(const QString& pattern, const QString& path);

    // A BOOK, CHAPTER or VERSE text as the integer column stores it: a null for an empty
    // text, else a decimal 32-bit integer (blanks around it and a sign allowed). Anything
    // else throws Error(Conversion) naming the value and the column.
    static QVariant columnInteger(const QString& text, const char* column);
    // The same as a number: nullopt for a null.
    static ColumnValue columnNumber(QStringView text, const char* column);
    // The three columns of a row, read in the order BOOK, CHAPTER, VERSE; the first that
    // refuses its text throws as columnNumber does.
    static VerseKey verseKey(QStringView book, QStringView chapter, QStringView verse);

    // Closes the connection of an earlier run, removes stale temporary files, copies the
    // template to a fresh temporary file in HolyBibles, connects to it and opens one
    // transaction. Throws Error(File) naming the template or the folder when the copy
    // fails, Error(Database) when the copy is not a usable bible database or the earlier
    // target is held open by another program.
    void CreateTargetDatabase(const QString& dataFolder, const QString& templatePath,
                              const QString& bibleKey);

    // Appends one row. BOOK, CHAPTER and VERSE are decimal 32-bit integers or empty (null);
    // anything else throws Error(Conversion).
    void AppendBibleRow(const QString& book, const QString& chapter, const QString& verse,
                        const QString& text, RowTextMode mode);
    void AppendBibleRow(const QString& book, const QString& chapter, const QString& verse,
                        const QStringList& lines); // AsLines
    // The same for a row whose columns are read already (verseKey).
    void AppendBibleRow(const VerseKey& key, const QString& text, RowTextMode mode);
    // The same for a text given as valid UTF-8, stored as its decoded text would be.
    void AppendBibleRowUtf8(const VerseKey& key, std::string_view text, RowTextMode mode);

    // True when table bible already holds a row with these three values (a null never
    // equals anything). Answered from memory: the keys of the rows the template held and of
    // every row appended since.
    bool VerseExists(const QString& book, const QString& chapter, const QString& verse);
    bool VerseExists(const VerseKey& key);
    // The run asks VerseExists no more: the keys kept for it are given up (they would take
    // 8 bytes and more a row). A later VerseExists is a fault of the caller.
    void forgoVerseLookups();

    // Commits and moves the finished database over <bible key>.mdb. Throws on failure; the
    // earlier <bible key>.mdb then stays as it was and the temporary file is gone.
    void finish();
    // Rolls back, closes and removes the temporary file (never the earlier <bible key>.mdb).
    void abandon() noexcept;

    qint64 rowsWritten() const;
    QString path() const; // the final target path

private:
    void createLocked(const QString& holyBibles, const QString& dataFolder,
                      const QString& bibleKey);
    void createJet();
    // checkTemplateUsable; true when the SQLite store is to make table bible itself (the
    // template is a Jet one).
    static bool checkTemplate(const QString& templatePath, const DatabaseSettings& settings);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korv
