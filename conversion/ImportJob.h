#pragma once
// The import of one bible, step by step, as the window and bible-import both walk it: the
// check of the source folder, the book lists, the bible files, what a bible file proposes
// when it is looked at and when it is confirmed, and the run with the fields the user
// confirmed. The front ends only show, ask and pass on; every rule of the steps is here.

#include "base/DataLayout.h"
#include "base/ErrorTexts.h"
#include "conversion/BibleCheck.h"
#include "conversion/ConvertBible.h"
#include "conversion/SourceFormat.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class BoundXmlBible;

namespace korv {

class MarkupBible;
struct UnboundFileFacts;
struct BookNameList;

// The two book lists: the books the source offers (its book_names.txt, or an XML bible's own
// books) and the user's names for them, book b at index b - 1 of both.
struct BookLists {
    QStringList available;
    QStringList user;
    // What reading the book-name files noted: lines without a code or given twice, names
    // taken from the standard list. Shown with the lists (page 2, bible-import).
    std::vector<ErrorText> notes = {};
};

// A bible file as the import has read it: what the run converts and what the file proposes
// for the fields. A proposal left empty (nullopt) leaves that field as the user has it.
struct LoadedBible {
    SourceFormat format = SourceFormat::Unbound;
    QString folder;   // the source folder the file was listed in
    QString fileName; // the entry as listed
    QString path;     // folder and entry
    QString bibleKey; // the name of the target database
    // The file's size and time when it was confirmed; a run that reads the file itself
    // refuses a file that has changed since.
    std::optional<SourceStamp> stamp;
    // The file's size and time when it was looked at, for a source whose verses are read
    // from the file again: a file changed since is read again when it is confirmed.
    std::optional<SourceStamp> lookedAt;

    // The loaded source: an XML bible (read when the file is looked at), what an Unbound
    // verse file's header and decoding are (read when the file is confirmed; the run reads
    // its verses from the file); a bible-database file is read by the run itself.
    std::shared_ptr<BoundXmlBible> xml;
    std::shared_ptr<const UnboundFileFacts> unbound;
    std::shared_ptr<const MarkupBible> markup; // an OSIS, USFX or USFM bible, read when looked at

    std::optional<QString> name;          // the bible's name, shown with the file
    std::optional<QString> shownLanguage; // the bible's language, shown beside the name
    std::optional<QString> abbreviation;
    std::optional<QString> language;
    std::optional<QString> copyright;
    std::optional<QStringList> availableBooks; // the books as the file names them
    // The language the file states (an Unbound file's "#language" code, an XML bible's
    // INFORMATION/language), for the built-in book-name lists; nullopt when it states none.
    std::optional<QString> bookNamesLanguage;
};

// The fields the user confirms before the run.
struct ImportFields {
    QString abbreviation;
    QString language;
    QString copyright = defaultCopyright();
    bool noSpaces = false; // the translation normally has no spaces between words
    QString bibleName;     // a bible-database bible's title (its name, which may be edited)
    BookLists books;

    // The copyright text the fields start with.
    static QString defaultCopyright() { return QStringLiteral("Public Domain"); }
    // Takes over every proposal the bible file makes.
    void takeProposals(const LoadedBible& bible);
    // A run needs an abbreviation; one of blanks only is none.
    bool abbreviationMissing() const { return abbreviation.trimmed().isEmpty(); }
};

// What stands when an import ends before its bible is written: a run that failed or was
// stopped, or a failure in the steps after they had saved something. An earlier bible of that
// name is as it was (a run replaces it only when it succeeds); the book-name files the steps
// saved before the run stay saved. Both front ends say this after the reason, in the words of
// whatStands().
struct StoppedImport {
    QString target;            // HolyBibles/<bible key>.mdb, native; empty when not known yet
    bool earlierBible = false; // an earlier bible is there under that name
    QStringList savedBefore;   // the book-name files saved before the run, UserBooknames.txt
                               // first; native paths

    // "No bible was written to "...kjv.mdb"." or "No bible was written: the earlier bible "..."
    // is as it was.", then the book-name files saved before the run, if any.
    ErrorText whatStands() const;
};

// Why a source folder does not hold its format's bible: what page 1 and bible-import say,
// each in its words, when the folder is refused.
struct FolderLack {
    enum class Kind {
        NoFolder,     // none was given
        NoSuchFolder, // it is not there, or not a folder
        NoFile,       // it lacks the file the format needs
    };
    Kind kind = Kind::NoFile;
    QString folder;
    // NoFile: the text that says it ("FolderNeedsBookNames", "FolderNeedsFiles") and the file
    // or the pattern ("*_utf8.txt") the format needs.
    const char* text = nullptr;
    QString file;
    // A folder inside (its bare name) that holds the format's bible: a download unpacked with
    // a folder of its own. Empty when there is none.
    QString subFolder;
};

// What the run takes from outside the import: the template database, what the settings file
// says, and the title the previous run left (the log's name when this file gives none).
struct RunSettings {
    QString templatePath;
    QString hostWebAddress;
    DatabaseSettings database;
    QString previousBibleTitle;
};

class ImportJob {
public:
    // dataFolder ends in a separator.
    ImportJob(SourceFormat format, QString sourceFolder, QString dataFolder);

    SourceFormat format() const { return format_; }
    const QString& sourceFolder() const { return sourceFolder_; }
    DataLayout layout() const { return DataLayout(dataFolder_); }

    // ---- the source folder --------------------------------------------------------------
    // True when the folder holds what the format needs (see FormatDescriptor::folderHolds).
    bool folderHoldsFormat() const;
    // Why the folder does not (when folderHoldsFormat() is false).
    FolderLack folderLack() const;
    // The bible files of the format in the folder, bare names in directory order.
    QStringList bibleFiles() const;
    // The listed bible file of this name (the letters compared as the file system does);
    // nullopt when the folder lists none.
    std::optional<QString> findBibleFile(const QString& name) const;
    QString pathOf(const QString& entry) const;
    // The name of the target database for a listed entry: the format's bible key, its letters
    // composed (NFC) as file systems show them.
    QString bibleKey(const QString& entry) const;

    // ---- the book lists (they belong to a folder, whatever the format) -------------------
    // Refills both lists from book_names.txt of sourceFolder (written from the standard list
    // when missing) and UserBooknames.txt (made from the available books when missing). On
    // an error the lists keep what was filled before it. Returns the files it wrote (native
    // paths), none when both were there.
    static QStringList loadBookLists(const QString& sourceFolder, const DataLayout& layout,
                                     BookLists& lists);
    // The same lists, writing nothing (for a check that must leave every file as it is).
    static void readBookLists(const QString& sourceFolder, const DataLayout& layout,
                              BookLists& lists);
    // Keeps the user's names for the next import (see SaveUserBookNames). Returns the file
    // written, UserBooknames.txt (native path).
    static QString saveBookNames(const DataLayout& layout, const BookLists& lists);
    // The user's names made from the available books ("Copy List"): an entry of the standard
    // form loses its number and testament, any other stays as it is; where an available entry
    // is empty (a book the bible lacks or does not name) the user's name stays.
    static QStringList copiedBookNames(const QStringList& available, const QStringList& user);
    // The names of a built-in book-name list ("nl", "deu", "German" ...: see bookNameListFor);
    // nullopt when no list fits.
    static std::optional<QStringList> builtInBookNames(const QString& language);
    // The built-in list to propose for the bible: the list of the language it states, while
    // the user's names are still the English ones the program starts with. Proposed only:
    // the names change when the user takes the list. nullptr when there is none to propose.
    static const BookNameList* proposedBookNameList(const LoadedBible& bible,
                                                    const BookLists& lists);

    // ---- the bible file -----------------------------------------------------------------
    // What a listed file shows when it is selected: an XML bible is read whole and proposes
    // its title, language, rights, identifier and books; a bible-database file is named by
    // its entry, with no language; an Unbound verse file shows nothing before it is confirmed.
    // Throws Error naming the file when it cannot be read.
    LoadedBible look(const QString& entry) const;
    // The file confirmed for the run. Its bible key must be usable as a file name (else
    // Error(File)); its size and time are recorded; an Unbound verse file is loaded and
    // proposes the code of its language line, when it has one, as abbreviation and language;
    // an XML bible is read again (with all its proposals) unless shown holds this very file,
    // whose bible is then converted as it was shown.
    LoadedBible confirm(const QString& entry, const LoadedBible* shown = nullptr) const;

    // ---- the check before the run ---------------------------------------------------------
    // Reads the confirmed bible as the run will and checks what it holds (see checkBible);
    // writes nothing.
    BibleCheckResult check(const LoadedBible& bible, const ImportFields& fields) const;

    // ---- the run ------------------------------------------------------------------------
    // The bible the run would replace: HolyBibles/<bible key>.mdb when it is there (native
    // path), nullopt when the run makes a new one. A front end asks before it replaces it;
    // the run's result says that it did.
    std::optional<QString> earlierBible(const LoadedBible& bible) const;
    // The refusals a run could make before it has read a verse, made before anything of the
    // import is written: the bible key as a file name, the template (there, a file, readable)
    // and the target folder. Writes nothing. (The abbreviation, which each front end asks for
    // in its own words, is checked by the front end with abbreviationMissing first.)
    void checkBeforeWriting(const LoadedBible& bible, const RunSettings& settings) const;
    // The book-name files of a run, written once checkBeforeWriting passed: book_names.txt of
    // the source folder when it has none (the standard list) and UserBooknames.txt with the
    // user's names. Returns the files written (native paths), UserBooknames.txt last.
    QStringList writeBookNameFiles(const BookLists& lists) const;
    ConversionInput input(const LoadedBible& bible, const ImportFields& fields,
                          const RunSettings& settings) const;
    ConversionResult run(const LoadedBible& bible, const ImportFields& fields,
                         const RunSettings& settings, ProgressSink& progress) const;

    // What stands now that the import of the bible bibleKey ended before its bible was written
    // (bibleKey empty: not known yet); saved: the files the steps had written before.
    StoppedImport stopped(const QString& bibleKey, const QStringList& saved) const;

private:
    // The entry as listed: its folder, path and bible key, nothing read yet.
    LoadedBible listed(const QString& entry) const;

    SourceFormat format_;
    QString sourceFolder_;
    QString dataFolder_;
};

} // namespace korv
