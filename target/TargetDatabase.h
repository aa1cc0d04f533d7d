#pragma once
// The bible database a run fills: a copy of the template structure.mdb, table
// bible(BOOK, CHAPTER, VERSE, BIBLETEXT), in the HolyBibles folder of the data folder.

#include <QString>
#include <QStringList>

#include <memory>

namespace korv {

// How a row's text reaches BIBLETEXT.
enum class RowTextMode {
    ViaClipboard, // the text unchanged
    AsLines,      // every line followed by CR LF
    Direct,       // the text unchanged, in the append itself
};

// Which Qt SQL driver opens the target, and how the connection is named.
struct DatabaseSettings {
    QString driver = QStringLiteral("QSQLITE");
    // For ODBC: a connection-string pattern in which %1 stands for the target's path,
    // for example "DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1". Empty for SQLite.
    QString connectionPattern;
};

class TargetDatabase {
public:
    explicit TargetDatabase(DatabaseSettings settings = {});
    ~TargetDatabase(); // an unfinished run is abandoned
    TargetDatabase(const TargetDatabase&) = delete;
    TargetDatabase& operator=(const TargetDatabase&) = delete;

    // dataFolder + "HolyBibles" + separator + bibleKey + ".mdb"
    static QString targetPath(const QString& dataFolder, const QString& bibleKey);

    // Copies the template to a fresh temporary file in HolyBibles, connects to it and
    // opens one transaction. Throws Error(File) naming the template or the folder when the
    // copy fails, Error(Database) when the copy is not a usable bible database.
    void CreateTargetDatabase(const QString& dataFolder, const QString& templatePath,
                              const QString& bibleKey);

    // Appends one row. BOOK, CHAPTER and VERSE are decimal 32-bit integers or empty (null);
    // anything else throws Error(Conversion).
    void AppendBibleRow(const QString& book, const QString& chapter, const QString& verse,
                        const QString& text, RowTextMode mode);
    void AppendBibleRow(const QString& book, const QString& chapter, const QString& verse,
                        const QStringList& lines); // AsLines

    // True when table bible already holds a row with these three values.
    bool VerseExists(const QString& book, const QString& chapter, const QString& verse);

    // Commits and moves the finished database over BibleKey.mdb. Throws on failure; the
    // earlier BibleKey.mdb then stays as it was.
    void finish();
    // Rolls back, closes and removes the temporary file (never the earlier BibleKey.mdb).
    void abandon() noexcept;

    qint64 rowsWritten() const;
    QString path() const; // the final target path

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korv
