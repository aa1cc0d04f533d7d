/*
 * Takes one import from the chosen source folder to the written bible. An entry becomes a
 * LoadedBible through look or confirm, takeProposals copies its suggestions into the editable
 * fields, and input joins bible, fields and settings into the one structure that both check and
 * run use. The book-name functions report the paths of files they wrote, and stopped turns such a
 * list into a statement of what remains after a failed import. Bible, fields and settings are
 * passed in with each call.
 */
#include "conversion/ImportJob.h"
#include "conversion/VerseSource.h"

#include "base/Errors.h"
#include "conversion/DatabaseFiles.h"
#include "conversion/TargetDatabase.h"
#include "sources/BookNameFiles.h"
#include "sources/BookNameLists.h"
#include "sources/BookNames.h"
#include "sources/SourceFolder.h"

#include <QDir>
#include <QFileInfo>

namespace korv {

namespace {

// Names compared as the user's file system shows them: composed alike (NFC), and on Windows
// without regard to case.
bool sameFileName(const QString& a, const QString& b) {
    const QString first = a.normalized(QString::NormalizationForm_C);
    const QString second = b.normalized(QString::NormalizationForm_C);
#ifdef Q_OS_WIN
    return first.compare(second, Qt::CaseInsensitive) == 0;
#else
    return first == second;
#endif
}

template <typename T> void take(const std::optional<T>& proposal, T& field) {
    // An absent proposal keeps what the field holds, whereas one that is present but empty clears
    // it.
    if (proposal)
        field = *proposal;
}

} // namespace

void ImportFields::takeProposals(const LoadedBible& bible) {
    take(bible.name, bibleName);
    take(bible.abbreviation, abbreviation);
    take(bible.language, language);
    take(bible.copyright, copyright);
    take(bible.availableBooks, books.available);
}

ImportJob::ImportJob(SourceFormat format, QString sourceFolder, QString dataFolder)
    : format_(format), sourceFolder_(std::move(sourceFolder)), dataFolder_(std::move(dataFolder)) {}

bool ImportJob::folderHoldsFormat() const {
    return format_->folderHolds(sourceFolder_);
}

FolderLack ImportJob::folderLack() const {
    FolderLack lack;
    lack.folder = sourceFolder_;
    // These two cases return before the format is asked, so text, file and subFolder keep their
    // defaults for them.
    if (sourceFolder_.isEmpty()) {
        lack.kind = FolderLack::Kind::NoFolder;
        return lack;
    }
    if (!QFileInfo(sourceFolder_).isDir()) {
        lack.kind = FolderLack::Kind::NoSuchFolder;
        return lack;
    }
    const FormatDescriptor::Lack file = format_->folderLacks(sourceFolder_);
    lack.text = file.text;
    lack.file = file.file;
    // A download unpacked with a folder of its own: the bible is one level down.
    lack.subFolder = firstSubFolder(
        sourceFolder_, [this](const QString& sub) { return format_->folderHolds(sub); });
    return lack;
}

QStringList ImportJob::bibleFiles() const {
    return format_->bibleFiles(sourceFolder_);
}

// Returns the folder's own spelling of the name, not the one asked for, so later exact comparisons
// and paths match the listing.
std::optional<QString> ImportJob::findBibleFile(const QString& name) const {
    for (const QString& file : bibleFiles()) {
        if (sameFileName(file, name))
            return file;
    }
    return std::nullopt;
}

QString ImportJob::pathOf(const QString& entry) const {
    return QDir(sourceFolder_).filePath(entry);
}

QStringList ImportJob::loadBookLists(const QString& sourceFolder, const DataLayout& layout,
                                     BookLists& lists) {
    // Whether the files exist has to be noted before the load, which may create them. A file that
    // was absent here and is present afterwards is reported as written.
    const bool bookNamesThere = !findBookNameFiles(sourceFolder).isEmpty();
    const QString userNames = layout.userBookNames();
    const bool userNamesThere = QFileInfo::exists(userNames);
    QStringList scratch;
    lists.notes.clear();
    LoadBookNameLists(sourceFolder, layout.dataFolder(), scratch, lists.available, lists.user,
                      &lists.notes);
    QStringList written;
    if (!bookNamesThere && !findBookNameFiles(sourceFolder).isEmpty())
        written << QDir::toNativeSeparators(
            QDir(sourceFolder).filePath(QStringLiteral("book_names.txt")));
    if (!userNamesThere && QFileInfo::exists(userNames))
        written << QDir::toNativeSeparators(userNames);
    return written;
}

void ImportJob::readBookLists(const QString& sourceFolder, const DataLayout& layout,
                              BookLists& lists) {
    lists.notes.clear();
    ReadBookNameLists(sourceFolder, layout.dataFolder(), lists.available, lists.user, &lists.notes);
}

QString ImportJob::saveBookNames(const DataLayout& layout, const BookLists& lists) {
    SaveUserBookNames(lists.user, layout.dataFolder());
    return QDir::toNativeSeparators(layout.userBookNames());
}

std::optional<QStringList> ImportJob::builtInBookNames(const QString& language) {
    if (const BookNameList* list = bookNameListFor(language))
        return list->names();
    return std::nullopt;
}

const BookNameList* ImportJob::proposedBookNameList(const LoadedBible& bible,
                                                    const BookLists& lists) {
    if (!bible.bookNamesLanguage)
        return nullptr;
    // The qualifier is needed: the member of the same name hides the free function, and an
    // unqualified call would look only at the member.
    return korv::proposedBookNameList(*bible.bookNamesLanguage, lists.user);
}

QStringList ImportJob::copiedBookNames(const QStringList& available, const QStringList& user) {
    return korv::copiedBookNames(available, user);
}

LoadedBible ImportJob::listed(const QString& entry) const {
    LoadedBible bible;
    bible.format = format_;
    bible.folder = sourceFolder_;
    bible.fileName = entry;
    // a folder that is the bible is listed under its name and read where it is
    bible.path = format_->folderIsTheBible() ? sourceFolder_ : pathOf(entry);
    bible.bibleKey = bibleKey(entry);
    return bible;
}

QString ImportJob::bibleKey(const QString& entry) const {
    // Composing the key makes "a" plus a combining diaeresis and the single letter "ä" one key,
    // and so one target file.
    return format_->bibleKey(entry).normalized(QString::NormalizationForm_C);
}

LoadedBible ImportJob::look(const QString& entry) const {
    LoadedBible bible = listed(entry);
    format_->look(bible);
    return bible;
}

// Builds the bible afresh from the entry and has the format read it, after the refusals that need
// no reading. What was shown earlier is only handed on as help for that reading.
LoadedBible ImportJob::confirm(const QString& entry, const LoadedBible* shown) const {
    LoadedBible bible = listed(entry);
    // A name that cannot become the database's file name is refused now, while the file can
    // still be renamed and chosen again, not at the end of the run.
    TargetDatabase::checkBibleKeyUsable(bible.bibleKey);
    // Nor may two files of the folder become one bible.
    for (const QString& other : bibleFiles()) {
        // The keys are compared, not the file names, since two different entries can lead to the
        // same key. On Windows, keys that differ only in case clash as well.
        if (other != entry && sameFileName(bibleKey(other), bible.bibleKey))
            throw Error(ErrorKind::File,
                        ErrorText("BibleKeyTwice", {entry, other, bible.bibleKey}));
    }
    // The stamp is taken before the file is read. If the file changes during the reading, the
    // stamp is the older one and the run can notice the difference.
    const SourceStamp stamp = SourceStamp::of(bible.path);
    // An earlier reading is offered for reuse only when both format and path agree; otherwise the
    // format gets null and starts from nothing.
    const bool sameFile = shown && shown->format == format_ && shown->path == bible.path;
    format_->confirm(bible, sameFile ? shown : nullptr);
    bible.stamp = stamp;
    return bible;
}

ConversionInput ImportJob::input(const LoadedBible& bible, const ImportFields& fields,
                                 const RunSettings& settings) const {
    ConversionInput input;
    input.format = bible.format;
    input.sourceFolder = bible.folder;
    input.fileName = bible.fileName;
    input.chosenSource = bible.stamp;
    input.bibleKey = bible.bibleKey;
    input.abbreviation = fields.abbreviation;
    input.language = fields.language;
    input.copyright = fields.copyright;
    input.noSpaces = fields.noSpaces;
    input.userBookNames = fields.books.user;
    input.availableBooks = fields.books.available;
    // The loaded bibles are shared pointers: the run works on the same objects, and the input
    // keeps them alive.
    input.unboundFile = bible.unbound;
    input.xmlBible = bible.xml;
    input.markupBible = bible.markup;
    input.bibleDbTitle = fields.bibleName;
    input.dataFolder = dataFolder_;
    input.templatePath = settings.templatePath;
    input.hostWebAddress = settings.hostWebAddress;
    input.previousBibleTitle = settings.previousBibleTitle;
    input.database = settings.database;
    return input;
}

BibleCheckResult ImportJob::check(const LoadedBible& bible, const ImportFields& fields) const {
    // The settings are left at their defaults, so the result of a check cannot depend on the
    // template, the web address or the database settings.
    const std::unique_ptr<VerseSource> source = verseSourceFor(input(bible, fields, {}));
    return checkBible(*source, {fields.noSpaces, fields.books.user});
}

ErrorText StoppedImport::whatStands() const {
    // An empty target means that no bible had been named yet. Otherwise the text depends on
    // whether a bible of that name is there.
    const ErrorText bible = target.isEmpty() ? ErrorText("StoppedNothingWritten")
                            : earlierBible   ? ErrorText("StoppedEarlierBibleKept", {target})
                                             : ErrorText("StoppedNoBibleWritten", {target});
    if (savedBefore.isEmpty())
        return bible;
    // One file, or the last after the others ("a", "b" and "c").
    QStringList others = savedBefore;
    // For a, b and c, last is c and the others are joined as a", "b, which supplies only the inner
    // quotation marks.
    const QString last = others.takeLast();
    const ErrorText names = others.isEmpty()
                                ? ErrorText("StoppedNamesSavedBefore", {last})
                                : ErrorText("StoppedNamesSavedBeforeTwo",
                                            {others.join(QStringLiteral("\", \"")), last});
    return ErrorText("Sentences", {bible, names});
}

StoppedImport ImportJob::stopped(const QString& bibleKey, const QStringList& saved) const {
    StoppedImport stopped;
    if (!bibleKey.isEmpty()) {
        const QString target = layout().target(bibleKey);
        stopped.target = QDir::toNativeSeparators(target);
        // Looked up at the time of the call. As a failed run leaves the earlier bible untouched, a
        // file found here is that earlier one.
        stopped.earlierBible = QFileInfo(target).isFile();
    }
    const QString userNames = QDir::toNativeSeparators(layout().userBookNames());
    // The user's own list is put first, and the loop then adds the rest in order without repeats.
    // The paths are compared as text, so saved must hold them with native separators, as
    // saveBookNames returns them.
    if (saved.contains(userNames))
        stopped.savedBefore << userNames;
    for (const QString& file : saved) {
        if (!stopped.savedBefore.contains(file))
            stopped.savedBefore << file;
    }
    return stopped;
}

std::optional<QString> ImportJob::earlierBible(const LoadedBible& bible) const {
    if (bible.bibleKey.isEmpty())
        return std::nullopt;
    const QString target = layout().target(bible.bibleKey);
    if (!QFileInfo(target).isFile())
        return std::nullopt;
    return QDir::toNativeSeparators(target);
}

void ImportJob::checkBeforeWriting(const LoadedBible& bible, const RunSettings& settings) const {
    // The key is tested here although confirm has done so, because a bible that comes from look
    // has not been through that test.
    TargetDatabase::checkBibleKeyUsable(bible.bibleKey);
    TargetDatabase::checkTemplateUsable(settings.templatePath, settings.database);
    TargetDatabase::checkTargetWritable(dataFolder_, bible.bibleKey);
}

QStringList ImportJob::writeBookNameFiles(const BookLists& lists) const {
    QStringList written;
    // Standard names are written only into a folder without any book-name file, so names the
    // source already has are not replaced. The user's list is saved in either case and stands last
    // in the result.
    if (findBookNameFiles(sourceFolder_).isEmpty()) {
        WriteStandardBookNames(sourceFolder_);
        written << QDir::toNativeSeparators(
            QDir(sourceFolder_).filePath(QStringLiteral("book_names.txt")));
    }
    written << saveBookNames(layout(), lists);
    return written;
}

ConversionResult ImportJob::run(const LoadedBible& bible, const ImportFields& fields,
                                const RunSettings& settings, ProgressSink& progress) const {
    // Must be asked before the conversion: after a successful run the target always exists, and
    // every bible would seem to have replaced one.
    const bool replacing = earlierBible(bible).has_value();
    ConversionResult result = ConvertBible(input(bible, fields, settings), progress);
    result.replacedEarlier = replacing;
    return result;
}

} // namespace korv
