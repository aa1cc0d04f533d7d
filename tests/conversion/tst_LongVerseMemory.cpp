// The memory a run and a check take for one very long verse: the most the heap holds at once,
// counted by this program's own malloc, beyond what the same bible with that verse short
// takes. Only counted allocations are compared, never time, so the figures do not depend on
// the machine.

#include "TargetTestSupport.h"

#include "conversion/BibleCheck.h"
#include "conversion/ConvertBible.h"
#include "conversion/VerseSource.h"
#include "sources/UnboundReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstddef>

// A sanitizer has an allocator of its own, which this program's malloc would bypass.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define KORV_SANITIZED 1
#endif
#endif

#if defined(__GLIBC__) && !defined(KORV_SANITIZED)
#define KORV_COUNTED_HEAP 1
#include <malloc.h>

// glibc's own allocator, which this program's malloc hands every request to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void counted(void* p) {
    if (!p)
        return;
    const long long now = heapInUse += static_cast<long long>(malloc_usable_size(p));
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void uncounted(void* p) {
    if (p)
        heapInUse -= static_cast<long long>(malloc_usable_size(p));
}

} // namespace

extern "C" {
void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    counted(p);
    return p;
}
void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    counted(p);
    return p;
}
void* realloc(void* old, std::size_t size) {
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, size);
    if (p || size == 0) {
        heapInUse -= before;
        counted(p);
    }
    return p;
}
void free(void* p) {
    uncounted(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    counted(p);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    return memalign(4096, size);
}
void* pvalloc(std::size_t size) {
    return memalign(4096, (size + 4095) & ~std::size_t(4095));
}
}
#endif

using namespace Qt::Literals::StringLiterals;
using namespace korv::test;
using korv::ConversionInput;
using korv::SourceFormat;

Q_DECLARE_METATYPE(korv::SourceFormat)

namespace {

constexpr qsizetype kLongVerseBytes = qsizetype(16) << 20;

// A bible of 300 short verses, verse 1:150 of kLongVerseBytes (ASCII) or as short as the others.
QByteArray bibleBytes(SourceFormat format, bool longVerse) {
    const QByteArray words = "In the beginning God created the heaven and the earth. ";
    QByteArray bytes;
    if (format == SourceFormat::Unbound)
        bytes = "#name\tLong verse\r\n#columns\torig_book_index\torig_chapter\torig_verse\t"
                "orig_subverse\torder_by\ttext\r\n";
    for (int v = 1; v <= 300; ++v) {
        const QByteArray text =
            v == 150 && longVerse ? words.repeated(kLongVerseBytes / words.size()) : words;
        const QByteArray number = QByteArray::number(v);
        bytes += format == SourceFormat::Unbound
                     ? "01O\t1\t" + number + "\t\t" + number + "\t" + text + "\r\n"
                     : "1\t1\t1\t" + number + "\t" + text + "\r\n";
    }
    return bytes;
}

struct Bible {
    QTemporaryDir dir;
    ConversionInput input;

    Bible(SourceFormat format, const QString& driver, bool longVerse) {
        const QString source = dir.path() + u"/source"_s;
        QDir().mkpath(source);
        const QString file = format == SourceFormat::Unbound ? u"long_utf8.txt"_s : u"b_long.txt"_s;
        QVERIFY(writeBytes(source + u'/' + file, bibleBytes(format, longVerse)));
        input.format = format;
        input.sourceFolder = source;
        input.fileName = file;
        input.abbreviation = u"ENG"_s;
        input.language = u"ENG"_s;
        input.userBookNames = {u"Genesis"_s};
        input.availableBooks = {u"01O\tGenesis"_s};
        input.dataFolder = makeDataFolder(dir.path());
        input.database = storeNamed(driver);
        input.templatePath = templateFor(driver, dir.path());
        input.hostWebAddress = u"https://korvanelle.example"_s;
        input.bibleKey = u"long"_s;
        if (format == SourceFormat::Unbound)
            input.unboundFile = std::make_shared<korv::UnboundFileFacts>(
                korv::readUnboundFileFacts(source + u'/' + file));
        else
            input.bibleDbTitle = file;
    }
};

class QuietSink : public korv::ProgressSink {};

// The most the heap held at once while the bible was converted (or checked), beyond what it
// held before.
long long heapPeakOf(SourceFormat format, const QString& driver, bool check, bool longVerse) {
#if KORV_COUNTED_HEAP
    Bible bible(format, driver, longVerse);
    const long long before = heapInUse.load();
    heapPeak.store(before);
    if (check) {
        const std::unique_ptr<korv::VerseSource> source = korv::verseSourceFor(bible.input);
        const korv::BibleCheckResult result = korv::checkBible(*source, {});
        Q_UNUSED(result);
    } else {
        QuietSink sink;
        const korv::ConversionResult result = korv::ConvertBible(bible.input, sink);
        if (result.versesWritten != 300)
            return -1;
    }
    return heapPeak.load() - before;
#else
    Q_UNUSED(format);
    Q_UNUSED(driver);
    Q_UNUSED(check);
    Q_UNUSED(longVerse);
    return 0;
#endif
}

} // namespace

class LongVerseMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void aLongVerseTakesAFewTimesItsLength_data() {
        QTest::addColumn<SourceFormat>("format");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("check");
        // How many times the verse's length the run may hold beyond the usual: its text in
        // UTF-16 (two bytes a character); into SQLite its UTF-8 besides.
        QTest::addColumn<int>("times");
        QTest::newRow("bible database into Jet")
            << SourceFormat::BibleDatabase << u"JET"_s << false << 2;
        QTest::newRow("bible database into SQLite")
            << SourceFormat::BibleDatabase << u"QSQLITE"_s << false << 3;
        QTest::newRow("bible database, the check")
            << SourceFormat::BibleDatabase << u"JET"_s << true << 2;
        QTest::newRow("Unbound into Jet") << SourceFormat::Unbound << u"JET"_s << false << 2;
        QTest::newRow("Unbound into SQLite") << SourceFormat::Unbound << u"QSQLITE"_s << false << 3;
        QTest::newRow("Unbound, the check") << SourceFormat::Unbound << u"JET"_s << true << 2;
    }

    void aLongVerseTakesAFewTimesItsLength() {
#if !KORV_COUNTED_HEAP
        QSKIP("the heap is counted only with glibc's allocator and without a sanitizer");
#endif
        QFETCH(SourceFormat, format);
        QFETCH(QString, driver);
        QFETCH(bool, check);
        QFETCH(int, times);
        const long long usual = heapPeakOf(format, driver, check, false);
        const long long withLongVerse = heapPeakOf(format, driver, check, true);
        QVERIFY(usual >= 0 && withLongVerse >= 0);
        const long long more = withLongVerse - usual;
        qInfo("a verse of %lld MiB: %.1f MiB more at the peak (%.1f MiB without it)",
              static_cast<long long>(kLongVerseBytes >> 20), double(more) / (1 << 20),
              double(usual) / (1 << 20));
        // a few MiB for the pieces the reader decodes and the pages on their way to the file
        constexpr long long slack = 4 << 20;
        QVERIFY2(more <= times * kLongVerseBytes + slack,
                 qPrintable(u"%1 MiB more than the same bible without it"_s.arg(
                     double(more) / (1 << 20), 0, 'f', 1)));
    }
};

QTEST_GUILESS_MAIN(LongVerseMemoryTest)
#include "tst_LongVerseMemory.moc"
