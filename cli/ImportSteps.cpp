#include "cli/ImportSteps.h"
#include "base/DataLayout.h"
#include "base/Paths.h"
#include "conversion/DatabaseFiles.h"

#include "base/Errors.h"
#include "conversion/FormatRecognition.h"
#include "conversion/ImportJob.h"
#include "conversion/TemplateDatabase.h"
#include "host/DataFolderDiscovery.h"
#include "host/Settings.h"
#include "host/SettingsLocation.h"
#include "sources/BookNameFiles.h"
#include "sources/TextFile.h"
#include "sources/ZipDownload.h"
#include "texts/DownloadCheckTexts.h"
#include "texts/LanguageTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

QString formatName(SourceFormat format) {
    return format->optionName();
}

// A folder as the wizard keeps it: absolute, no trailing separator.
QString folderText(const QString& folder) {
    return native(QDir::cleanPath(QDir(folder).absolutePath()));
}

QString dataFolderFor(const ImportOptions& options, const QString& settingsFile) {
    QString folder = options.dataFolder;
    if (folder.isEmpty()) {
        DiscoveryEnvironment env; // the native registry and fixed folders, no dialog
        folder = discoverDataFolder(readSettings(settingsFile).dataFolder, env);
        if (folder.isEmpty())
            throw Error(ErrorKind::File,
                        u"no Korvanelle data folder was found; name one with --data-folder."_s);
    }
    folder = folderText(folder);
    return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

// A conversion writes into HolyBibles of the data folder: without that folder the data folder
// named is not Korvanelle's, which is said before anything is read, unpacked or written.
void requireHolyBibles(const QString& dataFolder) {
    if (!QFileInfo(DataLayout(dataFolder).holyBibles()).isDir())
        throw Error(ErrorKind::File,
                    u"the data folder \"%1\" holds no folder HolyBibles: name Korvanelle's data "
                    u"folder (the one holding HolyBibles) with --data-folder."_s.arg(
                        native(QDir::cleanPath(dataFolder))));
}

// The sentence that says what was found instead, with the --format to use.
QString foundInstead(const std::optional<RecognisedSource>& found, bool folder) {
    if (!found)
        return {};
    const std::optional<SourceFormat> format = SourceFormat::ofKind(found->kind);
    QString text = foundSourceSentence(UiLanguageCode::UK, folder, sourceKindName(found->kind),
                                       found->fileName, formatTextOf(*found));
    if (format)
        text += u" Use --format %1."_s.arg((*format)->optionName());
    return u"\n"_s + text;
}

QString chooseFile(const ImportOptions& options, const ImportJob& job) {
    const QStringList files = job.bibleFiles();
    // a folder that is the bible lists itself
    if (options.fileName.isEmpty() && options.format->folderIsTheBible() && !files.isEmpty())
        return files.front();
    if (const std::optional<QString> file = job.findBibleFile(options.fileName))
        return *file;
    const QString listed =
        files.isEmpty()
            ? u"there are none"_s
            : u"the %1 files there: %2"_s.arg(formatName(options.format), files.join(u", "_s));
    throw Error(ErrorKind::File,
                u"the folder \"%1\" holds no %2 bible file named \"%3\" (%4)."_s.arg(
                    job.sourceFolder(), formatName(options.format), options.fileName, listed));
}

// What the folder lacks for the format.
QString folderRefusal(const ImportJob& job) {
    const FolderLack lack = job.folderLack();
    if (lack.kind != FolderLack::Kind::NoFile)
        return u"the folder \"%1\" does not exist."_s.arg(lack.folder);
    // a pattern is a file "named" so; a file of its own name is a file
    const QString needed =
        u"no file %1%2"_s.arg(lack.file.contains(u'*') ? u"named "_s : QString(), lack.file);
    QString refusal = u"the folder \"%1\" holds %2, which the %3 format needs."_s.arg(
        lack.folder, needed, formatName(job.format()));
    if (!lack.subFolder.isEmpty())
        refusal += u" The folder \"%1\" in it holds %2: give that folder with --source."_s.arg(
            lack.subFolder, downloadCheckText(UiLanguageCode::UK, job.format()->kindText()));
    return refusal;
}

// A template that is not there, said with where it was looked for and how to name another.
Error templateMissing(const ImportOptions& options, const QString& path) {
    if (!options.templatePath.isEmpty())
        return Error(ErrorKind::File,
                     u"the template database \"%1\" (--template) does not exist; make one "
                     "with --make-template FILE."_s.arg(native(path)));
    return Error(ErrorKind::File,
                 u"the template database \"%1\" does not exist any more. Name another with "
                 "--template FILE, or make one with --make-template FILE."_s.arg(native(path)));
}

// The template the run copies: the one named with --template, else structure.mdb beside
// bible-import, else in the current folder. Throws when it is not there, before the import
// writes anything.
QString templateFor(const ImportOptions& options) {
    if (!options.templatePath.isEmpty()) {
        const QString path = QFileInfo(options.templatePath).absoluteFilePath();
        if (!QFileInfo::exists(path)) // what else is wrong with it, the copy says
            throw templateMissing(options, path);
        return path;
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString currentFolder = QDir::currentPath();
    try {
        return findTemplateDatabase(programFolder, currentFolder);
    } catch (const Error&) {
        throw Error(ErrorKind::File,
                    u"the template database structure.mdb is neither beside bible-import "
                    "(\"%1\") nor in the current folder (\"%2\"). Name another with --template "
                    "FILE, or make one with --make-template FILE."_s.arg(
                        native(DataLayout::templateIn(programFolder)),
                        native(DataLayout::templateIn(currentFolder))));
    }
}

// The source folder: the folder given, or the folder a zip given as source was unpacked into
// (beside the zip; for a check, into the temporary folder, which is removed afterwards).
QString sourceFolderFor(const ImportOptions& options, const QTemporaryDir* unpackHere) {
    if (!isZipFile(options.sourceFolder))
        return folderText(options.sourceFolder);
    const UnpackedZip unpacked =
        unpackZip(options.sourceFolder, unpackHere ? unpackHere->path() : QString());
    // A download packed twice: said with what to give instead.
    if (!unpacked.onlyZip.isEmpty() && unpackHere)
        throw Error(ErrorKind::File,
                    u"the zip file \"%1\" holds nothing but another zip file, \"%2\", and no "
                    "bible: unpack it, then give \"%2\" with --source."_s.arg(
                        native(options.sourceFolder), QFileInfo(unpacked.onlyZip).fileName()));
    if (!unpacked.onlyZip.isEmpty())
        throw Error(
            ErrorKind::File,
            u"the zip file \"%1\" holds nothing but another zip file; it was unpacked "
            "into \"%2\", which holds no bible. Give the zip inside with --source \"%3\"."_s.arg(
                native(options.sourceFolder), unpacked.folder, unpacked.onlyZip));
    if (!unpackHere) {
        const QString what =
            downloadCheckText(UiLanguageCode::UK, unpacked.reused ? "ZipReused" : "ZipUnpacked")
                .arg(native(options.sourceFolder), unpacked.folder);
        // named by the program first, as every line bible-import writes
        std::fputs((u"bible-import: "_s + what + u'\n').toLocal8Bit().constData(), stderr);
    }
    return folderText(unpacked.sourceFolder);
}

// The source folder for a run; a zip stopped while it is unpacked leaves nothing of it.
QString unpackedSourceFolder(const ImportOptions& options) {
    try {
        return sourceFolderFor(options, nullptr);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::Cancelled)
            throw;
        throw Error(ErrorKind::Cancelled,
                    u"stopped while \"%1\" was unpacked; nothing of it was unpacked."_s.arg(
                        native(options.sourceFolder)));
    }
}

// Page 1's check, saying what the folder holds instead when it fails.
void checkFolder(const ImportJob& job, SourceFormat format) {
    if (job.folderHoldsFormat())
        return;
    throw Error(ErrorKind::File,
                folderRefusal(job) +
                    foundInstead(recogniseFolder(job.sourceFolder(), format), true));
}

// Page 2's look at the file, saying what the file is when it cannot be read as this format.
LoadedBible lookAt(const ImportJob& job, const QString& file) {
    try {
        return job.look(file);
    } catch (const Error& e) {
        const std::optional<RecognisedSource> found = recogniseFile(job.pathOf(file));
        if (!found || SourceFormat::ofKind(found->kind) == job.format())
            throw;
        throw Error(e.kind(), e.message() + foundInstead(found, false));
    }
}

QStringList bookNamesFor(const ImportOptions& options, const BookLists& lists) {
    if (options.bookNamesList) {
        if (const std::optional<QStringList> names =
                ImportJob::builtInBookNames(*options.bookNamesList))
            return *names;
        throw Error(ErrorKind::File,
                    u"There is no built-in book-name list \"%1\"."_s.arg(*options.bookNamesList));
    }
    if (options.bookNames == u"saved"_s)
        return lists.user;
    if (options.bookNames == u"source"_s)
        return ImportJob::copiedBookNames(lists.available, lists.user);
    return readBookNameFileLines(options.bookNames);
}

// The text as a sentence: a full stop added when its last character sorts after it (a letter,
// a digit), as the window's error box adds one.
QString sentence(const QString& text) {
    return !text.isEmpty() && text.back() > u'.' ? text + u'.' : text;
}

// What stands after an import that ended before its bible was written, as the window says it.
QString stoppedText(const StoppedImport& stopped) {
    return stopped.whatStands().english();
}

} // namespace

QString wizardSettingsFile() {
    // Where the wizard beside this program keeps its settings: beside both programs, or in
    // the user's settings folder when their folder may not be written to.
    const QString beside =
        settingsFilePath(QCoreApplication::applicationDirPath() + u"/bible-convertor"_s);
    const QString inUserFolder = QDir(userSettingsFolder()).filePath(QFileInfo(beside).fileName());
    return locateSettings(beside, inUserFolder).readFrom;
}

ConversionResult runImport(const ImportOptions& options, ProgressSink& progress) {
    const QString settingsFile = wizardSettingsFile();
    const QString dataFolder = dataFolderFor(options, settingsFile);
    requireHolyBibles(dataFolder);
    // What an unpacking killed before this start left beside the zip (or in the folder) goes.
    removeUnpackingLeftovers(isZipFile(options.sourceFolder)
                                 ? QFileInfo(options.sourceFolder).absolutePath()
                                 : folderText(options.sourceFolder));
    // What a run that crashed or was killed left in HolyBibles goes first.
    removeStaleTemporaries(DataLayout(dataFolder).holyBibles());
    // Before anything is unpacked or saved.
    const QString templatePath = templateFor(options);
    const ImportJob job(options.format, unpackedSourceFolder(options), dataFolder);

    QStringList saved; // the book-name files the steps wrote
    QString bibleKey;  // the target's name, once the file is known
    bool namesSaved = false;
    bool runStarted = false;
    // The reason, then what stands: once the user's names were saved for the run, a message
    // must not leave the user thinking that nothing changed.
    const auto stoppedError = [&](ErrorKind kind, const QString& reason) {
        return Error(kind, sentence(reason) + u'\n' + stoppedText(job.stopped(bibleKey, saved)));
    };
    try {
        // Every refusal comes before the first write: the steps read, the checks of the run
        // are made, and only then are the book-name files written and the run started.
        // Page 1
        checkFolder(job, options.format);
        ImportFields fields;
        ImportJob::readBookLists(job.sourceFolder(), job.layout(), fields.books);

        // Page 2
        const QString file = chooseFile(options, job);
        bibleKey = job.bibleKey(file);
        const LoadedBible shown = lookAt(job, file);
        fields.takeProposals(shown);
        fields.books.user = bookNamesFor(options, fields.books);
        const LoadedBible bible = job.confirm(file, &shown);
        fields.takeProposals(bible);

        // Page 3
        if (options.abbreviation)
            fields.abbreviation = *options.abbreviation;
        if (options.language)
            fields.language = *options.language;
        if (options.copyright)
            fields.copyright = *options.copyright;
        fields.noSpaces = options.noSpaces;
        if (fields.abbreviationMissing())
            throw Error(ErrorKind::File, u"the bible proposes no abbreviation; give one with "
                                         "--abbreviation."_s);

        RunSettings settings;
        settings.templatePath = templatePath;
        settings.hostWebAddress = hostWebAddress(settingsFile);
        settings.database = databaseSettings(settingsFile);
        if (options.databaseDriver)
            settings.database = DatabaseSettings{*options.databaseDriver, {}};
        if (!QFileInfo::exists(templatePath))
            throw templateMissing(options, templatePath);
        job.checkBeforeWriting(bible, settings);

        saved = job.writeBookNameFiles(fields.books);
        namesSaved = true;
        runStarted = true;
        ConversionResult result = job.run(bible, fields, settings, progress);
        // What reading the book-name files noted (names taken from the standard list, lines
        // without a code), before what the run tells about the bible file.
        QStringList bookListNotes;
        for (const ErrorText& note : fields.books.notes)
            bookListNotes << note.english();
        result.notices = bookListNotes + result.notices;
        return result;
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::Cancelled)
            throw Error(ErrorKind::Cancelled,
                        u"stopped. "_s + stoppedText(job.stopped(bibleKey, saved)));
        if (!namesSaved)
            throw; // a refusal of the folder or the file: the reason says it all
        if (runStarted && !QFileInfo::exists(templatePath))
            throw stoppedError(ErrorKind::File, templateMissing(options, templatePath).message());
        throw stoppedError(e.kind(), e.message());
    } catch (const std::bad_alloc&) {
        throw stoppedError(ErrorKind::File,
                           u"there is not enough memory to convert \"%1\" in \"%2\"."_s.arg(
                               options.fileName, native(job.sourceFolder())));
    }
}

namespace {

CheckReport checkImportSteps(const ImportOptions& options) {
    const QString settingsFile = wizardSettingsFile();
    const QString dataFolder = dataFolderFor(options, settingsFile);
    const QTemporaryDir unpackHere;
    if (isZipFile(options.sourceFolder) && !unpackHere.isValid())
        throw Error(ErrorKind::File, u"No temporary folder can be made to unpack \"%1\" in."_s.arg(
                                         native(options.sourceFolder)));
    const ImportJob job(options.format, sourceFolderFor(options, &unpackHere), dataFolder);

    // the steps of an import, reading only
    checkFolder(job, options.format);
    ImportFields fields;
    ImportJob::readBookLists(job.sourceFolder(), job.layout(), fields.books);
    const QString file = chooseFile(options, job);
    const LoadedBible shown = lookAt(job, file);
    fields.takeProposals(shown);
    fields.books.user = bookNamesFor(options, fields.books);
    const LoadedBible bible = job.confirm(file, &shown);
    fields.takeProposals(bible);
    fields.noSpaces = options.noSpaces;

    const BibleCheckResult result = job.check(bible, fields);
    CheckReport report;
    report.findings = qsizetype(result.findingCount());
    report.lines = checkReportLines(result, UiLanguageCode::UK);
    return report;
}

} // namespace

CheckReport checkImport(const ImportOptions& options) {
    try {
        return checkImportSteps(options);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::Cancelled)
            throw;
        // whatever step it came in, a check writes nothing
        throw Error(ErrorKind::Cancelled, u"the check was stopped; nothing was written."_s);
    }
}

QStringList checkReportLines(const BibleCheckResult& result, UiLanguageCode language) {
    const auto text = [&](const char* name) { return downloadCheckText(language, name); };
    QStringList lines;
    lines << checkSummaryText(language, qint64(result.books.size()), result.chapters,
                              result.verses);
    for (const CheckedBook& book : result.books)
        lines << checkBookLine(language, book.number, book.name, book.chapters, book.verses);
    lines << QString();
    if (result.findings.empty())
        lines << text("CheckClean");
    for (const CheckFinding& f : result.findings) {
        // The command line has an option where the window has a box.
        const char* rule = qstrcmp(f.rule, "NoSpaces") == 0 ? "NoSpacesOption" : f.rule;
        lines << checkFindingLine(language, f.book, f.chapter, f.verse, f.line, rule, f.arguments);
    }
    return lines;
}

} // namespace korv
