// bible-import: converts one bible into the Korvanelle bible library as the wizard does,
// without a window, taking every default the wizard proposes.

#include "cli/BibleImport.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Version.h"
#include "cli/ImportSteps.h"
#include "cli/TerminalProgress.h"
#include "conversion/TemplateDatabase.h"
#include "sources/BookNameLists.h"
#include "sources/TextFile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// runBibleImport returns these as its exit status. The numbers are also spelled out at the end of
// the help text in description, so a change here needs the same change there. Cancelled is told
// from Failed by the kind of the korv::Error caught, and FindingsReported comes from --check
// alone.
enum ExitCode { Success = 0, Failed = 1, UsageError = 2, Cancelled = 3, FindingsReported = 4 };

// Adds the line break itself, so callers pass text without one at the end.
void printTo(std::FILE* stream, const QString& text) {
    const QString line = text + u'\n';
#ifdef Q_OS_WIN
    // A console shows UTF-16 as it is (bytes would be read in its OEM code page); redirected,
    // the output is in the ANSI code page, as Windows programs write it.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console, which makes it the test for redirection: a file
    // or pipe fails here and falls through to the byte output below.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0) {
        // WriteConsoleW goes round the buffer of the C stream. Text still waiting there would
        // otherwise appear after this line.
        std::fflush(stream);
        DWORD written = 0;
        // The length counts UTF-16 units, not characters, which is what QString::size() gives.
        WriteConsoleW(handle, line.utf16(), DWORD(line.size()), &written, nullptr);
        return;
    }
#endif
    std::fputs(line.toLocal8Bit().constData(), stream);
    // Flushing after each line keeps messages on stdout and stderr in the order they were written
    // when both go to the same place.
    std::fflush(stream);
}

// Every message names the program first.
void say(std::FILE* stream, const QString& text) {
    printTo(stream, u"bible-import: "_s + text);
}

// Serves both the error messages and the first lines of --help, so a new way of calling is added
// here once. The u prefix and the _s suffix apply to all the joined pieces.
const QString usage = u"Usage: bible-import --format FORMAT --source FOLDER --file FILE [options]\n"
                      "       bible-import --format usfm --source FOLDER [options]\n"
                      "       bible-import --make-template FILE [--database jet|sqlite]"_s;

// Gives back the exit status after printing, so that a caller can leave with "return
// usageError(...)" in one step.
int usageError(const QString& text) {
    say(stderr, text);
    printTo(stderr, usage + u"\nTry bible-import --help."_s);
    return UsageError;
}

// The --format values: "unbound, xml or bibledb".
QString formatOptionList() {
    QStringList names;
    for (const korv::SourceFormat& format : korv::SourceFormat::all())
        names << format->optionName();
    // takeLast() needs a list that is not empty, so there has to be at least one format. The names
    // a, b and c give "a, b or c"; a single name is given alone, without "or".
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(u", "_s) + u" or "_s + last;
}

// Fixed to English so that the digits are grouped alike on every system: 31102 becomes "31,102",
// matching the English messages around it.
QString number(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// What was written and what the log holds.
QString resultLine(const korv::ConversionResult& result) {
    // The arguments go in one after the other, and each arg() searches the text made so far for
    // the lowest place mark. The path therefore comes last: put in earlier, a folder name holding
    // "%1" would be taken for a mark. With 31102 verses and 66 names this gives "31,102 verses and
    // 66 book names written to ...".
    const QString written =
        u"%1 %2 and %3 book %4 written to %5"_s.arg(number(result.versesWritten))
            .arg(result.versesWritten == 1 ? u"verse"_s : u"verses"_s)
            .arg(number(result.bookNamesWritten))
            .arg(result.bookNamesWritten == 1 ? u"name"_s : u"names"_s)
            .arg(QDir::toNativeSeparators(result.targetPath)) +
        (result.replacedEarlier
             ? u" (replaced the earlier %1)"_s.arg(QFileInfo(result.targetPath).fileName())
             : QString());
    const QString log = QDir::toNativeSeparators(result.logPath);
    const QString controls =
        result.controlCharactersBlanked == 0
            ? QString()
            : u"; %1 control %2 in verse texts stored as blanks"_s.arg(
                  number(result.controlCharactersBlanked),
                  result.controlCharactersBlanked == 1 ? u"character"_s : u"characters"_s);
    // The parts already built are joined with + and stay outside arg(), which works on the literal
    // alone, so percent signs in the target path do no harm.
    if (result.duplicatesLogged == 0)
        return written + controls + u"; no verse was left out (log: %1)."_s.arg(log);
    // Here the arguments are given in one call, which replaces the marks in a single pass, so the
    // log path is not searched for marks. A count of 1 gives "1 verse was left out", a count of 3
    // "3 verses were left out".
    return written + controls +
           u"; %1 %2 left out as given twice, listed in the log %3."_s.arg(
               number(result.duplicatesLogged),
               result.duplicatesLogged == 1 ? u"verse was"_s : u"verses were"_s, log);
}

// The raw string starts with a line break, which runBibleImport trims, and holds a letter outside
// ASCII, so it is read there with fromUtf8. A closing parenthesis directly followed by a double
// quote would end the text early. Options, defaults and exit statuses are described by hand and
// have to follow the code.
const char* const description = R"(
Converts one bible into the bible library of Korvanelle: the file FILE in FOLDER
(for usfm: FOLDER itself) becomes HolyBibles/<name>.mdb in the Korvanelle data
folder, with a conversion log
"BibleConversion <title>.log" beside the source file. It takes the same steps as
the Bible Convertor wizard, accepting every value the wizard proposes:

  1. FOLDER must hold what the format needs (unbound: book_names.txt and a file
     *utf8.txt; xml: a file *.xml; bibledb: a file b_*.txt; osis: a file *.xml with
     the root element osis; usfx: a file *.xml with the root element usfx; usfm:
     book files *.usfm, *.sfm or *.ptx, one book each: the folder is the bible, and
     --file is not needed).
  2. The book lists are loaded (book_names.txt of FOLDER, written from the standard
     list when missing; HolyBibles/UserBooknames.txt, made when missing), FILE must
     be one of the bible files of FOLDER (unbound: *utf8.txt), and the proposals are
     taken from it: an XML bible gives title, language, copyright, abbreviation and
     the book names; an OSIS file gives the same from its header's work and its
     books' titles; a USFX file gives its language and the book names; a USFM
     folder gives a title (its front matter's \mt, its \id lines or the folder's
     name), the title's initials as abbreviation and the book names; an Unbound
     file gives abbreviation and language from its "#language" line; a bibledb
     file gives its file name as the title. The book names are saved to
     UserBooknames.txt.
  3. The options below override the proposals. The copyright defaults to "Public
     Domain" (for XML and OSIS: the bible's rights). An abbreviation is required.
  4. The bible is converted. Its database is written only when the run succeeds: a
     failed or interrupted run (Ctrl-C) leaves any earlier bible of that name as it
     was, and says so; the book names saved in step 2 stay saved.

The data folder defaults to the one the wizard finds (the Korvanelle registry
entry, the folder in bible-convertor.INI beside this program, the usual
installation folders). The web address of row 0/0/4 comes from bible-convertor.INI
as well, and so does the database driver unless --database is given.

--database: "jet" (the default) writes a Jet 4 database (Access 2000 format), the
file Korvanelle opens, by this program's own code, no database driver needed;
"sqlite" writes an SQLite database instead (for other programs; Korvanelle cannot
open it). The template for jet is a Jet database (structure.mdb as the build and
the installation hold it); the sqlite store takes an SQLite template, or makes
the same table itself when the template is the Jet one. --make-template FILE
writes the blank Jet template, with --database sqlite an SQLite one.

FOLDER may be a zip file: it is unpacked into a new folder beside it named after
it (kjv.zip gives kjv, else kjv (2), kjv (3) ...; a folder already holding exactly
its content is used again), and that folder, or the zip's one top folder, is the
source. Zips with absolute paths, "..", links, encrypted entries, more than 1 GiB
or entries packed more than 200 times smaller are refused. --file names the bible
file in that folder.

--check reads the bible as a conversion would and prints a report instead: the
books with their chapters and verses, then one finding a line, as
<book> <chapter>:<verse> (line N): <what> -- verses given twice, missing chapters or
verses, empty verses, leftover markup (rich-text codes, tags, Strong's numbers),
broken characters, control characters, a text without spaces while --no-spaces
is not given, merged verses; at most 1,000 of one kind, then a line saying how
many more there are. It writes nothing anywhere (a zip is unpacked into a
temporary folder that is removed); --report FILE writes the report to FILE (UTF-8)
instead of stdout, and nothing else.

--book-names: "saved" (the default) uses the names in UserBooknames.txt as they
are; "source" uses the names of the source's book list, as the wizard's "Copy
List" button does; any other value is a text file with one name per line (write
./saved for a file named saved).

--book-names-list LANGUAGE takes the names of a built-in list instead, the books
named as bibles of that language print them (for example --book-names-list nl);
the lists are named under Options. LANGUAGE may also be written as bible files
write languages: deu, ger, German, Deutsch, nld, dut, Dutch, fra, Français ...

A progress bar is shown on stderr when it is a terminal. On success one line on
stdout counts the verses and book names written, names the target and says
whether verses were left out (verses given twice, listed in the log).
Exit status: 0 success (with --check: no findings), 1 the conversion failed (the
reason on stderr), 2 wrong command line, 3 interrupted, 4 --check reported
findings.)";

#ifndef Q_OS_WIN
// The value of the option --name (or -name, --name=value) as the command line's bytes give
// it: Qt's list of arguments replaces bytes that are not text in the system's encoding, and a
// file name on Linux need not be such text. withValues names every option that takes a value
// (its value is never read as an option). The last one given counts, as for the parser.
std::optional<QByteArray> rawOptionValue(const QList<QByteArray>& arguments, const QByteArray& name,
                                         const QList<QByteArray>& withValues) {
    // Stays without a value when the option does not occur, which differs from an option given
    // with an empty value, such as "--file=".
    std::optional<QByteArray> value;
    // Starts at 1, as the first entry is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QByteArray option = arguments[i];
        // A bare "--" ends the options, as it does for the parser; what follows is not an option
        // even if it starts with a dash.
        if (option == "--")
            break;
        if (!option.startsWith('-'))
            continue;
        // One dash or two mean the same, in keeping with ParseAsLongOptions set on the parser.
        option.remove(0, option.startsWith("--") ? 2 : 1);
        // Only the first equals sign separates name and value: "--file=a=b.xml" gives the name
        // "file" and the value "a=b.xml".
        const qsizetype equals = option.indexOf('=');
        const QByteArray optionName = equals < 0 ? option : option.first(equals);
        if (!withValues.contains(optionName))
            continue;
        // A value in the next argument is stepped over by ++i, even when it begins with a dash: in
        // "--source --file" the second word is the folder's name, not an option.
        QByteArray given;
        if (equals >= 0)
            given = option.sliced(equals + 1);
        else if (i + 1 < arguments.size())
            given = arguments[++i];
        // The value is taken out before this test, so that options other than the one wanted also
        // use up their values. A later match overwrites an earlier one: "--file a --file b" gives
        // b.
        if (optionName == name)
            value = given;
    }
    return value;
}
#endif

} // namespace

// Works through the command line in a fixed order: parse errors, help, version, stray arguments,
// the database name, --make-template, then the options of an import, and last the check or the
// conversion. Each stage returns its own exit status, so a later stage can rely on what the
// earlier ones have tested.
int korv::runBibleImport(int argc, char* argv[]) {
#ifndef Q_OS_WIN
    // Copied before the application object exists: QCoreApplication takes argc and argv by
    // reference and may remove arguments it recognises. Its arguments() gives decoded text, from
    // which the original bytes of a file name cannot always be regained.
    QList<QByteArray> rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QByteArray(argv[i]);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"bible-import"_s);
    // This is the version that --version prints below, through applicationVersion().
    QCoreApplication::setApplicationVersion(korv::programVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description).trimmed());
    // Without this mode "-file" would be read as the short options f, i, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Our own help and version options: the toolkit's --help-all would list its options.
    const QCommandLineOption helpOption({u"h"_s, u"help"_s}, u"Shows this help."_s);
    const QCommandLineOption versionOption(u"version"_s, u"Shows the version."_s);
    const QCommandLineOption format(
        u"format"_s, u"The source format: %1."_s.arg(formatOptionList()), u"FORMAT"_s);
    const QCommandLineOption source(u"source"_s, u"The folder that holds the source bible."_s,
                                    u"FOLDER"_s);
    const QCommandLineOption file(u"file"_s, u"The bible file in FOLDER, without folder."_s,
                                  u"FILE"_s);
    const QCommandLineOption dataFolder(
        u"data-folder"_s, u"The Korvanelle data folder (holds HolyBibles)."_s, u"FOLDER"_s);
    const QCommandLineOption templateFile(
        u"template"_s,
        u"The template database (default: structure.mdb beside bible-import, else in the current folder)."_s,
        u"FILE"_s);
    const QCommandLineOption abbreviation(u"abbreviation"_s, u"The bible's abbreviation."_s,
                                          u"TEXT"_s);
    const QCommandLineOption language(u"language"_s, u"The bible's language."_s, u"TEXT"_s);
    const QCommandLineOption copyright(u"copyright"_s, u"The copyright text."_s, u"TEXT"_s);
    const QCommandLineOption noSpaces(u"no-spaces"_s,
                                      u"The text has no spaces between its words."_s);
    // The last argument is a default: value() gives "saved" when the option is missing, while
    // isSet() stays false. The test against --book-names-list below depends on that difference.
    const QCommandLineOption bookNames(u"book-names"_s,
                                       u"Where the book names come from: saved, source or a "
                                       "file with one name per line."_s,
                                       u"saved|source|FILE"_s, u"saved"_s);
    // Made from the built-in lists themselves, so the help shows a newly added list without a
    // change here.
    QStringList listNames;
    for (const korv::BookNameList& list : korv::builtInBookNameLists())
        listNames << u"%1 (%2)"_s.arg(list.code, list.name);
    const QCommandLineOption bookNamesList(
        u"book-names-list"_s,
        u"The book names of a built-in list: "_s + listNames.join(u", "_s) + u"."_s, u"LANGUAGE"_s);
    const QCommandLineOption check(u"check"_s,
                                   u"Only check the bible and print a report; write nothing."_s);
    const QCommandLineOption report(
        u"report"_s, u"With --check: write the report to FILE (UTF-8)."_s, u"FILE"_s);
    const QCommandLineOption makeTemplate(
        u"make-template"_s, u"Only write an empty template database to FILE."_s, u"FILE"_s);
    // Has no default value in the parser, so that "not given" can be told from an explicit "jet".
    const QCommandLineOption database(
        u"database"_s,
        u"The bible database written: jet (the default, the file Korvanelle opens) or sqlite."_s,
        u"jet|sqlite"_s);
    // The parser knows only the options in this list; one that is declared above but not added
    // here is refused as unknown.
    parser.addOptions({format, source, file, dataFolder, templateFile, abbreviation, language,
                       copyright, noSpaces, bookNames, bookNamesList, check, report, makeTemplate,
                       database, helpOption, versionOption});

    // parse() only reports failure, whereas process() would print its own message and end the
    // program, bypassing the usage text and the exit status 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Asked before the required options are tested, so --help works alone. An unknown option
    // beside it is still an error, as parsing comes first.
    if (parser.isSet(helpOption)) {
        // The parser's own first line says only "[options]".
        QString help = parser.helpText();
        // Drops the parser's first line and keeps the rest from its line break on, which leaves an
        // empty line between the usage and the description.
        help = usage + u"\n"_s + help.mid(help.indexOf(u'\n'));
        printTo(stdout, help.trimmed());
        return Success;
    }
    if (parser.isSet(versionOption)) {
        printTo(stdout, u"bible-import "_s + QCoreApplication::applicationVersion());
        return Success;
    }
    // Every value belongs to an option, so a loose word is an error. This catches a name with a
    // blank but no quotes: --file My Bible.xml gives the file "My" and the unexpected argument
    // "Bible.xml".
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            u"unexpected argument \"%1\"."_s.arg(parser.positionalArguments().constFirst()));

    // Empty means that the user chose no database. That state is handed on in the import options,
    // where it is distinct from a choice of jet.
    std::optional<QString> databaseDriver;
    if (parser.isSet(database)) {
        // Upper and lower case are treated alike, so "SQLite" is accepted; the error message
        // quotes the word as it was typed.
        const QString name = parser.value(database).toLower();
        if (name == u"jet"_s)
            databaseDriver = korv::DatabaseSettings::jetDriver();
        else if (name == u"sqlite"_s)
            databaseDriver = korv::DatabaseSettings::sqliteDriver();
        else
            return usageError(
                u"unknown database \"%1\": use jet or sqlite."_s.arg(parser.value(database)));
    }

    try {
        // Comes before the tests for --format and --source, because a template is made without any
        // source bible. Import options given along with it are ignored.
        if (parser.isSet(makeTemplate)) {
            const QString path = parser.value(makeTemplate);
            // An empty optional is unequal to any value, so without --database the Jet template is
            // written.
            if (databaseDriver == korv::DatabaseSettings::sqliteDriver()) {
                korv::makeSqliteTemplateDatabase(path);
                say(stdout, u"wrote the SQLite template database %1."_s.arg(
                                QDir::toNativeSeparators(path)));
            } else {
                korv::makeTemplateDatabase(path);
                say(stdout, u"wrote the template database %1 (Jet 4, Access 2000 format)."_s.arg(
                                QDir::toNativeSeparators(path)));
            }
            return Success;
        }

        korv::ImportOptions options;
        // Refused rather than ignored, since a conversion makes no such report and the user would
        // wait for a file that never appears.
        if (parser.isSet(report) && !parser.isSet(check)) {
            return usageError(u"--report is given with --check only."_s);
        }
        // An option given with an empty value, as from an unset shell variable, counts as missing.
        // The format is tested first, so it is the one named when both are absent.
        for (const QCommandLineOption* needed : {&format, &source}) {
            if (!parser.isSet(*needed) || parser.value(*needed).isEmpty())
                return usageError(
                    u"the option --%1 is required."_s.arg(needed->names().constFirst()));
        }
        if (const auto chosen = korv::SourceFormat::fromOption(parser.value(format))) {
            options.format = *chosen;
        } else {
            return usageError(
                u"unknown format \"%1\": use %2."_s.arg(parser.value(format), formatOptionList()));
        }
        // a format whose folder is the bible needs no --file
        if (!options.format->folderIsTheBible() &&
            (!parser.isSet(file) || parser.value(file).isEmpty()))
            return usageError(u"the option --file is required."_s);
        options.sourceFolder = parser.value(source);
#ifdef Q_OS_WIN
        // Windows hands a program its command line as text, and its names are text.
        options.fileName = parser.value(file);
#else
        // The name as the folder lists it, whether given by its bytes or as it is shown.
        QList<QByteArray> withValues;
        for (const QCommandLineOption* option :
             {&format, &source, &file, &dataFolder, &templateFile, &abbreviation, &language,
              &copyright, &bookNames, &makeTemplate, &database})
            withValues << option->names().constFirst().toUtf8();
        // Without --file, as a format whose folder is the bible allows, there are no raw bytes and
        // the parser's value, an empty string, is used.
        const std::optional<QByteArray> rawFile = rawOptionValue(rawArguments, "file", withValues);
        options.fileName = rawFile ? korv::shownFileName(*rawFile) : parser.value(file);
#endif
        options.dataFolder = parser.value(dataFolder);
        options.templatePath = parser.value(templateFile);
        // These three are copied only when given, so that otherwise the field keeps its initial
        // state and the proposal can stand. An empty text given on purpose is copied as well.
        if (parser.isSet(abbreviation))
            options.abbreviation = parser.value(abbreviation);
        if (parser.isSet(language))
            options.language = parser.value(language);
        if (parser.isSet(copyright))
            options.copyright = parser.value(copyright);
        options.noSpaces = parser.isSet(noSpaces);
        options.databaseDriver = databaseDriver;
        options.bookNames = parser.value(bookNames);
        if (parser.isSet(bookNamesList)) {
            // Tests isSet() and not the value, which is "saved" even when the option is missing.
            // An explicit "--book-names saved" beside a built-in list is therefore refused too.
            if (parser.isSet(bookNames))
                return usageError(u"give either --book-names or --book-names-list, not both."_s);
            const korv::BookNameList* list = korv::bookNameListFor(parser.value(bookNamesList));
            if (!list) {
                QStringList codes;
                for (const korv::BookNameList& known : korv::builtInBookNameLists())
                    codes << known.code;
                return usageError(u"there is no book-name list for \"%1\": use one of %2."_s.arg(
                    parser.value(bookNamesList), codes.join(u", "_s)));
            }
            // Hands on the code of the list found, not the word typed, so other spellings of a
            // language lead to one and the same code.
            options.bookNamesList = list->code;
        }

        if (parser.isSet(check)) {
            // Declared outside the inner block, as the report is still needed after the object
            // that handles Ctrl-C is gone.
            korv::CheckReport found;
            {
                korv::TerminalProgress interruptible; // Ctrl-C stops the reading
                found = korv::checkImport(options);
            }
            // The text ends with its own line break, so it is written directly; printTo would add
            // a second one.
            const QString text = found.lines.join(u'\n') + u'\n';
            if (parser.isSet(report))
                korv::writeTextFile(parser.value(report), text);
            else
                std::fputs(text.toLocal8Bit().constData(), stdout);
            // A bible with findings is no failure of the run, so it has its own status, which lets
            // a script tell it from a check that could not be done.
            return found.findings > 0 ? FindingsReported : Success;
        }

        korv::ConversionResult result;
        {
            // Lives only as long as the conversion. It is destroyed before the result line is
            // printed and, when runImport throws, before the handler below prints the error, so
            // messages do not mix with a live progress display.
            korv::TerminalProgress progress;
            result = korv::runImport(options, progress);
        }
        say(stdout, resultLine(result));
        // What reading the source repaired or dropped, one line each.
        for (const QString& notice : std::as_const(result.notices))
            say(stdout, u"note: "_s + notice);
        // Notices and verses left out as given twice do not change the status: the conversion
        // still counts as a success.
        return Success;
    } catch (const korv::Error& e) {
        // This handler uses the kind of the error to give an interrupted run status 3, where every
        // other korv::Error gives 1.
        say(stderr, e.message());
        return e.kind() == korv::ErrorKind::Cancelled ? Cancelled : Failed;
    } catch (const std::bad_alloc&) {
        // Stands before the handler for std::exception, from which bad_alloc derives and which
        // would otherwise take it with a less helpful text. The names come from the parser, which
        // was made outside the try block and so still exists here.
        say(stderr, u"there is not enough memory to read \"%1\" in \"%2\"."_s.arg(
                        parser.value(file), parser.value(source)));
        return Failed;
    } catch (const std::exception& e) {
        // what() gives plain bytes, which are read here in the system's encoding.
        say(stderr, QString::fromLocal8Bit(e.what()));
        return Failed;
    }
}
