#include "cli/ImportSteps.h"
#include "base/DataLayout.h"
#include "base/Paths.h"

#include "base/Errors.h"
#include "conversion/ImportJob.h"
#include "host/DataFolderDiscovery.h"
#include "host/Settings.h"
#include "sources/SourceFolder.h"
#include "sources/TextFile.h"
#include "texts/LanguageTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

QString english(const char* name) {
    return languageText(UiLanguageCode::UK, name);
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
                        english("MsgNoInstallation") +
                            u"\n(No Korvanelle data folder was found; name one with "
                            "--data-folder.)"_s);
    }
    folder = folderText(folder);
    return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

QString chooseFile(const ImportOptions& options, const ImportJob& job) {
    if (const std::optional<QString> file = job.findBibleFile(options.fileName))
        return *file;
    const QStringList files = job.bibleFiles();
    const QString message = english(
        options.format == SourceFormat::Unbound ? "MsgNeedBibleToConvert" : "MsgSelectBible");
    const QString listed = files.isEmpty() ? u"there are none"_s : files.join(u", "_s);
    throw Error(ErrorKind::File,
                message + u"\n(\"%1\" is not one of the bible files in \"%2\": "
                          "%3.)"_s.arg(options.fileName, job.sourceFolder(), listed));
}

QStringList bookNamesFor(const ImportOptions& options, const BookLists& lists) {
    if (options.bookNames == u"saved"_s)
        return lists.user;
    if (options.bookNames == u"source"_s)
        return ImportJob::copiedBookNames(lists.available);
    return readTextFileLines(options.bookNames);
}

} // namespace

QString wizardSettingsFile() {
    return settingsFilePath(QCoreApplication::applicationDirPath() + u"/bible-convertor"_s);
}

ConversionResult runImport(const ImportOptions& options, ProgressSink& progress) {
    const QString settingsFile = wizardSettingsFile();
    const ImportJob job(options.format, folderText(options.sourceFolder),
                        dataFolderFor(options, settingsFile));

    // Page 1
    if (!job.folderHoldsFormat())
        throw Error(ErrorKind::File,
                    english("MsgFollowInstructions") +
                        u"\n(The folder \"%1\" does not hold what this format needs: %2.)"_s.arg(
                            job.sourceFolder(),
                            options.format == SourceFormat::Unbound
                                ? u"a file book_names.txt"_s
                                : u"a file named \"%1\""_s.arg(bibleFilePattern(options.format))));
    ImportFields fields;
    ImportJob::loadBookLists(job.sourceFolder(), job.layout(), fields.books);

    // Page 2
    const QString file = chooseFile(options, job);
    const LoadedBible shown = job.look(file);
    fields.takeProposals(shown);
    fields.books.user = bookNamesFor(options, fields.books);
    ImportJob::saveBookNames(job.layout(), fields.books);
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
        throw Error(ErrorKind::File,
                    english("MsgNeedAbbreviation") + u"\n(Give one with --abbreviation.)"_s);

    RunSettings settings;
    settings.templatePath = options.templatePath.isEmpty()
                                ? DataLayout::templateIn(QDir::currentPath())
                                : QFileInfo(options.templatePath).absoluteFilePath();
    settings.hostWebAddress = hostWebAddress(settingsFile);
    settings.database = databaseSettings(settingsFile);
    return job.run(bible, fields, settings, progress);
}

} // namespace korv
