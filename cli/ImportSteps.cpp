#include "cli/ImportSteps.h"
#include "base/DataLayout.h"
#include "base/Paths.h"

#include "host/DataFolderDiscovery.h"
#include "host/Settings.h"
#include "sources/BookNameFiles.h"
#include "sources/BookNames.h"
#include "base/Errors.h"
#include "sources/SourceFolder.h"
#include "sources/TextFile.h"
#include "sources/UnboundReader.h"
#include "sources/XMlBibleDef.h"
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

bool sameFileName(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

QString chooseFile(const ImportOptions& options, const QString& source) {
    const QStringList files = listBibleFiles(options.format, source);
    for (const QString& file : files) {
        if (sameFileName(file, options.fileName))
            return file;
    }
    const QString message = english(
        options.format == SourceFormat::Unbound ? "MsgNeedBibleToConvert" : "MsgSelectBible");
    const QString listed = files.isEmpty() ? u"there are none"_s : files.join(u", "_s);
    throw Error(ErrorKind::File, message + u"\n(\"%1\" is not one of the bible files in \"%2\": "
                                           "%3.)"_s.arg(options.fileName, source, listed));
}

QStringList bookNamesFor(const ImportOptions& options, const QStringList& left,
                         const QStringList& right) {
    if (options.bookNames == u"saved"_s)
        return right;
    if (options.bookNames == u"source"_s) {
        QStringList copied;
        copied.reserve(left.size());
        for (const QString& entry : left)
            copied << copiedBookName(entry);
        return copied;
    }
    return readTextFileLines(options.bookNames);
}

} // namespace

QString wizardSettingsFile() {
    return settingsFilePath(QCoreApplication::applicationDirPath() + u"/bible-convertor"_s);
}

ConversionResult runImport(const ImportOptions& options, ProgressSink& progress) {
    const QString settingsFile = wizardSettingsFile();
    const QString dataFolder = dataFolderFor(options, settingsFile);

    // Page 1
    const QString source = folderText(options.sourceFolder);
    if (!folderHoldsFormat(options.format, source))
        throw Error(
            ErrorKind::File,
            english("MsgFollowInstructions") +
                u"\n(The folder \"%1\" does not hold what this format needs: %2.)"_s.arg(
                    source, options.format == SourceFormat::Unbound
                                ? u"a file book_names.txt"_s
                                : u"a file named \"%1\""_s.arg(bibleFilePattern(options.format))));
    QStringList scratch, left, right;
    LoadBookNameLists(source, dataFolder, scratch, left, right);

    // Page 2
    const QString file = chooseFile(options, source);
    const QString path = joinPath(source, file);
    ConversionInput input;
    input.format = options.format;
    input.sourceFolder = source;
    input.fileName = file;
    input.chosenSource = SourceStamp::of(path);
    input.copyright = u"Public Domain"_s;
    UnboundLineStore lines;
    if (options.format == SourceFormat::Xml) {
        input.xmlBible = BindXMLBIBLE(LoadXmlBibleDocument(path));
        const TXMLINFORMATIONType& info = input.xmlBible->INFORMATION();
        input.bibleDbTitle = info.title();
        input.copyright = info.rights();
        input.language = info.language();
        input.abbreviation = info.identifier();
        left.clear();
        const TXMLBIBLEBOOKTypeList& books = input.xmlBible->BIBLEBOOK();
        for (int b = 0; b < books.count(); ++b)
            left << books.item(b).bname();
    } else if (options.format == SourceFormat::BibleDatabase) {
        input.bibleDbTitle = file;
    }
    right = bookNamesFor(options, left, right);
    SaveUserBookNames(right, dataFolder);
    if (options.format == SourceFormat::Unbound) {
        lines = UnboundLineStore::load(path);
        if (const std::optional<QString> code = lines.languageCode()) {
            input.abbreviation = *code;
            input.language = *code;
        }
        input.unboundLines = &lines;
    }
    input.bibleKey = bibleKeyFor(options.format, file);

    // Page 3
    if (options.abbreviation)
        input.abbreviation = *options.abbreviation;
    if (options.language)
        input.language = *options.language;
    if (options.copyright)
        input.copyright = *options.copyright;
    input.noSpaces = options.noSpaces;
    if (input.abbreviation.isEmpty())
        throw Error(ErrorKind::File,
                    english("MsgNeedAbbreviation") + u"\n(Give one with --abbreviation.)"_s);

    input.userBookNames = right;
    input.availableBooks = left;
    input.dataFolder = dataFolder;
    input.templatePath = options.templatePath.isEmpty()
                             ? DataLayout::templateIn(QDir::currentPath())
                             : QFileInfo(options.templatePath).absoluteFilePath();
    input.hostWebAddress = hostWebAddress(settingsFile);
    input.database = databaseSettings(settingsFile);
    return ConvertBible(input, progress);
}

} // namespace korv
