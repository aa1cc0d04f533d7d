/*
 * Feeds raw bytes to the file readers and checks what comes back against rules that hold for any
 * input. A harness writes the bytes into the scratch folder shared by the process, runs a reader
 * on that file and walks the result. Errors of type Error are caught, mostly by attempt, and pass
 * when their message is usable; a broken rule goes to fail, which aborts. Files stay in the
 * scratch folder from one input to the next, so a harness must rewrite or remove what its reader
 * will see before it starts the reader.
 */
#include "fuzz/FuzzHarnesses.h"

#include "base/Errors.h"
#include "host/PrivateProfile.h"
#include "sources/BibleDbReader.h"
#include "sources/BookNameFiles.h"
#include "sources/MarkupBible.h"
#include "sources/OsisReader.h"
#include "sources/UnboundReader.h"
#include "sources/UsfmReader.h"
#include "sources/UsfxReader.h"
#include "sources/XmlBibleBinding.h"
#include "sources/XmlBibleModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace korv::fuzz {
namespace {

// Aborts instead of throwing, so that no attempt further up the call chain can take a broken rule
// for a reported error. The flush comes first because abort does not promise to write out buffered
// output.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// One scratch folder per process, with a source folder and a data folder inside.
class Scratch {
public:
    // Made on first use and destroyed at normal exit, when QTemporaryDir deletes the folder. An
    // abort skips that, so the file that broke a rule stays on disk.
    static Scratch& instance() {
        static Scratch scratch;
        return scratch;
    }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString sourceFolder() const { return dir_.filePath(QStringLiteral("source")); }
    QString dataFolder() const { return dir_.filePath(QStringLiteral("data")) + QLatin1Char('/'); }

    // Truncate keeps the tail of a longer earlier input out of this one. The file is closed when
    // the function returns, so the bytes are written out before a reader opens it.
    void write(const QString& relative, const std::uint8_t* data, std::size_t size) const {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("cannot write the scratch file ") + file.fileName());
        // Empty input leaves an empty file and data is not touched, as it may be null then.
        if (size > 0 &&
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fail(QStringLiteral("short write to ") + file.fileName());
    }
    void write(const QString& relative, const QByteArray& bytes) const {
        write(relative, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
              std::size_t(bytes.size()));
    }
    // The result is ignored: a file that was not there is already in the wanted state.
    void remove(const QString& relative) const { QFile::remove(path(relative)); }

private:
    // Files that are saved safely are synced to disk; a memory file system keeps that cheap.
    static QString scratchTemplate() {
        const QString memory = QStringLiteral("/dev/shm");
        const QFileInfo info(memory);
        // Without a writable memory file system the system's temporary folder serves.
        // QTemporaryDir replaces the XXXXXX by a unique ending, so processes running side by side
        // do not share files.
        if (info.isDir() && info.isWritable())
            return memory + QStringLiteral("/korv-fuzz-XXXXXX");
        return QDir::tempPath() + QStringLiteral("/korv-fuzz-XXXXXX");
    }

    // Makes the folders the book name harnesses write into, since write does not create missing
    // parents. The usfm folder is made by its own harness.
    Scratch() : dir_(scratchTemplate()) {
        if (!dir_.isValid())
            fail(QStringLiteral("no scratch folder"));
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("source"));
        root.mkpath(QStringLiteral("data/HolyBibles"));
    }
    QTemporaryDir dir_;
};

// An error the program reports is an expected outcome, provided it says what and where.
// "Interface not supported" is the fixed text for a document that is no XML bible.
void checkReported(const Error& error, const QString& fileName) {
    // Comes before the exception for InterfaceNotSupported, so even that kind must carry a
    // message; it is excused only from naming the file.
    if (error.message().trimmed().isEmpty())
        fail(QStringLiteral("an error without a message"));
    if (error.kind() == ErrorKind::InterfaceNotSupported)
        return;
    // An empty fileName switches this check off, as the book name harnesses do.
    if (!fileName.isEmpty() && !error.message().contains(fileName))
        fail(QStringLiteral("an error that does not name the file: ") + error.message());
}

// Runs step and accepts an Error whose message passes checkReported. Any other exception is not
// caught here and ends the process. An Error abandons the rest of its step only, so nested
// attempts let a walk go on after one bad element.
template <typename Step> void attempt(const QString& fileName, Step step) {
    try {
        step();
    } catch (const Error& error) {
        checkReported(error, fileName);
    }
}

// What every markup bible must hold, whatever its bytes: books by number within the
// standard list and its tail, verses in books that exist, no more verses than bytes.
void checkMarkupBible(const MarkupBible& bible, std::size_t size) {
    // The one on top leaves room for a single verse from empty input.
    if (bible.verses().size() > size + 1)
        fail(QStringLiteral("more verses than bytes"));
    const int bookCount = int(bible.books().size());
    for (const MarkupBible::Book& book : bible.books()) {
        // With three books the numbers 1 to 89 pass: the 86 of the standard list and one more for
        // each book that may stand after it.
        if (book.number < 1 || book.number > 86 + bookCount)
            fail(QStringLiteral("a book number outside the standard list and its tail"));
    }
    for (const MarkupBible::Verse& verse : bible.verses()) {
        // verse.book is a position in books(), counted from 0, and not a book number: with two
        // books only 0 and 1 pass.
        if (verse.book < 0 || verse.book >= bookCount)
            fail(QStringLiteral("a verse in a book that does not exist"));
        // Chapter 0 and verse 0 are allowed. A single verse has lastVerse equal to verse, so 3 to
        // 3 and 3 to 5 pass while 5 to 3 fails.
        if (verse.chapter < 0 || verse.verse < 0 || verse.lastVerse < verse.verse)
            fail(QStringLiteral("a negative number or a range that ends before it begins"));
        // folded: no blank, tab, CR or LF at either end (other controls stay for the run,
        // which stores each run of them as a blank and counts them)
        const auto folds = [](QChar c) {
            return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
        };
        // The test for empty must come first, because front() and back() need at least one
        // character.
        if (!verse.text.isEmpty() && (folds(verse.text.front()) || folds(verse.text.back())))
            fail(QStringLiteral("a verse text that is not folded"));
    }
    const QStringList names = bible.bookNamesByNumber();
    if (names.size() > 86 + bookCount)
        fail(QStringLiteral("more book names than book numbers"));
}

// A small well-formed names file, put in place of whichever of the two names files is not being
// fuzzed.
const QByteArray kTwoStandardBooks = QByteArrayLiteral("01O\tGenesis\r\n02O\tExodus\r\n");

} // namespace

void unboundVerseFile(const std::uint8_t* data, std::size_t size) {
    const QString name = QStringLiteral("fuzz_utf8.txt");
    Scratch& scratch = Scratch::instance();
    scratch.write(name, data, size);
    const QString path = scratch.path(name);

    // Stands in an attempt of its own, so that a refused title does not keep the line store from
    // being tried.
    attempt(name, [&] { (void)readUnboundTitle(path); });
    attempt(name, [&] {
        const UnboundLineStore store = UnboundLineStore::load(path);
        // Three bytes that are all line feeds can give at most four lines, counting the empty one
        // after the last.
        if (store.lineCount() > qsizetype(size) + 1)
            fail(QStringLiteral("more lines than bytes"));
        (void)store.languageCode();
        for (qsizetype i = 0; i < store.lineCount(); ++i) {
            const QString line = store.line(i);
            if (!isUnboundDataLine(line))
                continue;
            // One refused line must not hide the lines after it. The reader is given the 1-based
            // line number and the file name because the error it throws has to name the file.
            attempt(name, [&] { (void)readUnboundDataLine(line, i + 1, store.fileName()); });
        }
    });
}

void osisBibleFile(const std::uint8_t* data, std::size_t size) {
    const QString name = QStringLiteral("fuzz.osis.xml");
    Scratch& scratch = Scratch::instance();
    scratch.write(name, data, size);
    // The result is dereferenced without a test: the reader has to return a bible or throw, never
    // a null pointer.
    attempt(name, [&] { checkMarkupBible(*readOsisBible(scratch.path(name)), size); });
}

void usfxBibleFile(const std::uint8_t* data, std::size_t size) {
    const QString name = QStringLiteral("fuzz.usfx.xml");
    Scratch& scratch = Scratch::instance();
    scratch.write(name, data, size);
    attempt(name, [&] { checkMarkupBible(*readUsfxBible(scratch.path(name)), size); });
}

void usfmBookFile(const std::uint8_t* data, std::size_t size) {
    const QString name = QStringLiteral("usfm/fuzz.usfm");
    Scratch& scratch = Scratch::instance();
    // mkpath also succeeds when the folder exists already, so it can run for each input.
    QDir().mkpath(scratch.path(QStringLiteral("usfm")));
    scratch.write(name, data, size);
    // An error is asked for the bare file name, not for the path relative to the scratch folder
    // that name holds.
    attempt(QStringLiteral("fuzz.usfm"),
            [&] { checkMarkupBible(*readUsfmFolder(scratch.path(QStringLiteral("usfm"))), size); });
}

void bibleDbFile(const std::uint8_t* data, std::size_t size) {
    const QString name = QStringLiteral("b_fuzz.txt");
    Scratch& scratch = Scratch::instance();
    scratch.write(name, data, size);

    attempt(name, [&] {
        BibleDbReader reader(scratch.path(name));
        VerseRecord record;
        std::size_t records = 0;
        while (reader.next(record)) {
            // Also stops a reader that never reaches its end: for 10 bytes, 11 records pass and
            // the 12th aborts.
            if (++records > size + 1)
                fail(QStringLiteral("more records than bytes"));
            const double fraction = reader.fractionRead();
            // Written as a negated range so that NaN fails too; a test for below 0 or above 1
            // would let it through.
            if (!(fraction >= 0.0 && fraction <= 1.0))
                fail(QStringLiteral("progress outside 0..1"));
        }
    });
}

// A bible too large to hold is counted first and its verses read from the file again: they
// must be the verses a held reading gives, in the same chapters, with the same numbers.
void sameVersesReadAgain(const QString& path, const XmlBibleModel& held) {
    // A limit of 0 forces the counting load even for a tiny file. An Error thrown here is outside
    // the try below and goes to the caller's attempt.
    const auto counted = LoadXmlBibleDocument(path, 0);
    if (counted->versesHeld || !counted->verses.empty() || counted->verseTotal != held.verseTotal ||
        counted->chapters.size() != held.chapters.size())
        fail(QStringLiteral("the counted bible differs from the held one"));
    XmlVerseStream stream(path, counted);
    XmlVerseStream::Verse read;
    std::size_t k = 0;
    try {
        while (stream.next(read)) {
            // Must precede the access to held.verses[k], which a surplus verse would take past the
            // end.
            if (k >= held.verses.size())
                fail(QStringLiteral("a verse more when read again"));
            const XmlBibleModel::Verse& verse = held.verses[k];
            const int chapter = held.chapterOfVerse(int(k));
            // Only these two states have their value compared; in any other state it is enough
            // that the states agree.
            const bool numbered = verse.vnumber.state == XmlInteger::State::Ok ||
                                  verse.vnumber.state == XmlInteger::State::Implied;
            // inChapter counts from 0 within the chapter: verse 12 of the bible, in a chapter
            // whose firstVerse is 10, must come back with inChapter 2.
            if (read.chapter != chapter ||
                read.inChapter != int(k) - held.chapters[size_t(chapter)].firstVerse ||
                read.verse.vnumber.state != verse.vnumber.state ||
                (numbered && read.verse.vnumber.value != verse.vnumber.value) ||
                read.verse.lastVerse != verse.lastVerse || read.verse.line != verse.line ||
                read.text != held.texts.view(verse.text))
                fail(QStringLiteral("verse %1 read again differs from the held one").arg(k));
            ++k;
        }
    } catch (const Error& error) {
        // An Error is not an accepted outcome here, since the same unchanged file has just been
        // loaded twice.
        fail(QStringLiteral("reading the unchanged file again failed: ") + error.message());
    }
    // The loop sees surplus and differing verses; this catches a stream that ends early.
    if (k != held.verses.size())
        fail(QStringLiteral("verses missing when read again"));
}

void xmlBibleFile(const std::uint8_t* data, std::size_t size) {
    const QString name = QStringLiteral("fuzz.xml");
    Scratch& scratch = Scratch::instance();
    scratch.write(name, data, size);

    attempt(name, [&] {
        // When loading or binding is refused the whole step ends here, as there is no bible to
        // walk.
        const auto bible = BindXmlBible(LoadXmlBibleDocument(scratch.path(name)));
        // What page 2 shows.
        attempt(name, [&] {
            const BoundXmlInformation& info = bible->INFORMATION();
            attempt(name, [&] { (void)info.title(); });
            attempt(name, [&] { (void)info.language(); });
            attempt(name, [&] { (void)info.rights(); });
            attempt(name, [&] { (void)info.identifier(); });
        });
        attempt(name, [&] { (void)bible->biblename(); });
        // The walk of a run, one position at a time so that one bad verse hides nothing else.
        const BoundXmlBooks& books = bible->BIBLEBOOK();
        const int bookCount = books.count();
        // A book takes at least one byte of the document, so a count above size is impossible. The
        // chapter and verse counts below rest on the same bound.
        if (bookCount < 0 || std::size_t(bookCount) > size)
            fail(QStringLiteral("a book count the document cannot hold"));
        for (int b = 0; b < bookCount; ++b) {
            attempt(name, [&] {
                const BoundXmlBook& book = books.item(b);
                // The name and the raw number may each be refused without ending the walk of this
                // book; its chapters are still visited.
                attempt(name, [&] { (void)book.bname(); });
                attempt(name, [&] { (void)book.bnumber(); });
                // the number it is stored under: a standard one, or one after the list per
                // distinct bnumber
                if (book.bookNumber() < 1 || book.bookNumber() > 86 + bookCount)
                    fail(QStringLiteral("a book number outside the standard list and its tail"));
                const int chapterCount = book.count();
                if (chapterCount < 0 || std::size_t(chapterCount) > size)
                    fail(QStringLiteral("a chapter count the document cannot hold"));
                for (int c = 0; c < chapterCount; ++c) {
                    attempt(name, [&] {
                        const BoundXmlChapter& chapter = book.CHAPTER(c);
                        // cnumber="0" (an introduction) stays chapter 0; a negative one
                        // is refused
                        if (chapter.chapterNumber() < 0)
                            fail(QStringLiteral("a negative chapter number"));
                        const int verseCount = chapter.count();
                        if (verseCount < 0 || std::size_t(verseCount) > size)
                            fail(QStringLiteral("a verse count the document cannot hold"));
                        for (int v = 0; v < verseCount; ++v) {
                            attempt(name, [&] {
                                const BoundXmlVerse& verse = chapter.VERS(v);
                                attempt(name, [&] { (void)verse.vnumber(); });
                                attempt(name, [&] { (void)verse.text(); });
                            });
                        }
                    });
                }
            });
        }
        // Positions just outside the collections are refused, never read.
        attempt(name, [&] { (void)books.item(bookCount); });
        // Needs its own attempt, because the Error for the position above would otherwise skip
        // this one.
        attempt(name, [&] { (void)books.item(-1); });
        sameVersesReadAgain(scratch.path(name), *bible->document());
    });
}

void settingsFile(const std::uint8_t* data, std::size_t size) {
    const QString name = QStringLiteral("fuzz.INI");
    Scratch& scratch = Scratch::instance();
    scratch.write(name, data, size);
    const PrivateProfile profile(scratch.path(name));
    const QString section = QStringLiteral("Settings");
    const QString folderKey = QStringLiteral("KorvanelleDataFolder");
    const QString languageKey = QStringLiteral("Taal");

    QString language;
    try {
        // Any bytes at all must read as settings, so an Error in this block is a failure and not
        // an accepted outcome.
        language = profile.readString(section, languageKey, QStringLiteral("UK"));
        const QString folder = profile.readString(section, folderKey, QString());
        if (language.size() > 2047 || folder.size() > 2047)
            fail(QStringLiteral("a value longer than 2047 characters"));
    } catch (const Error& error) {
        fail(QStringLiteral("the settings reader threw: ") + error.message());
    }

    // Writing one key keeps what the other reads and gives back what was written.
    const QString written = QStringLiteral("/srv/korvanelle data/");
    try {
        profile.writeString(section, folderKey, written);
    } catch (const Error& error) {
        // A refused write is accepted if its message names the file. The checks below need a
        // finished write, so the harness stops here.
        checkReported(error, name);
        return;
    }
    // From here on no try surrounds the reads, so an Error from one of them ends the process.
    if (profile.readString(section, folderKey, QString()) != written)
        fail(QStringLiteral("the written value does not read back"));
    // A value with code units that no UTF-8 file can hold (a lone surrogate of a broken
    // UTF-16 file) cannot survive a rewrite; every other value must.
    const bool writable = QString::fromUtf8(language.toUtf8()) == language;
    // The default is the one used for the first read, so a missing key gives UK both times and
    // compares equal.
    if (writable && profile.readString(section, languageKey, QStringLiteral("UK")) != language)
        fail(QStringLiteral("writing one key changed another"));
}

void bookNamesFile(const std::uint8_t* data, std::size_t size) {
    Scratch& scratch = Scratch::instance();
    scratch.write(QStringLiteral("source/book_names.txt"), data, size);
    // Both ways in: with the user's names already saved, and without (they are then made).
    const QString userNames = QStringLiteral("data/HolyBibles/UserBooknames.txt");
    // The lowest bit of the first byte picks the way in: the character 1 (0x31) removes the saved
    // names, 0 (0x30) writes them. Empty input has no first byte to look at and takes the saved
    // names. The file is set up anew each time, as an earlier load may have made one.
    if (size > 0 && (data[0] & 1) != 0)
        scratch.remove(userNames);
    else
        scratch.write(userNames, kTwoStandardBooks);

    QStringList scratchList, left, right;
    attempt(QString(), [&] {
        LoadBookNameLists(scratch.sourceFolder(), scratch.dataFolder(), scratchList, left, right);
    });
}

void userBookNamesFile(const std::uint8_t* data, std::size_t size) {
    Scratch& scratch = Scratch::instance();
    // A known good source list, so that only the user's file varies. It is written again each time
    // because bookNamesFile uses the same path.
    scratch.write(QStringLiteral("source/book_names.txt"), kTwoStandardBooks);
    scratch.write(QStringLiteral("data/HolyBibles/UserBooknames.txt"), data, size);

    QStringList scratchList, left, right;
    // attempt swallows an Error, so this flag tells a finished load from a refused one, whose
    // lists may be incomplete.
    bool loaded = false;
    attempt(QString(), [&] {
        LoadBookNameLists(scratch.sourceFolder(), scratch.dataFolder(), scratchList, left, right);
        loaded = true;
    });
    if (!loaded)
        return;
    // What was read can be saved again and reads back the same.
    attempt(QString(), [&] {
        SaveUserBookNames(right, scratch.dataFolder());
        // The second load fills fresh lists, so the first result stays available for the
        // comparison.
        QStringList scratch2, left2, right2;
        LoadBookNameLists(scratch.sourceFolder(), scratch.dataFolder(), scratch2, left2, right2);
        if (left2 != left)
            fail(QStringLiteral("saving the user's names changed the available books"));
    });
}

} // namespace korv::fuzz
