// A failed allocation while an XML bible is read, at every allocation the load makes: most of
// them happen inside the parser's callbacks (the model's arrays, the text pool, the verse
// being gathered), where an exception must not pass through libxml2. Each one ends the load
// with a message naming the file, the bible loaded (and converted) before stays as it was,
// and the next load works.

#include "XmlTestSupport.h"

#include "conversion/ImportJob.h"
#include "conversion/TemplateDatabase.h"

#include <QDir>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};
std::atomic<long> failAt{0}; // the allocation (counted from 1) that fails; 0: none

} // namespace

// This test program's own operator new, so that any allocation can be made to fail.
void* operator new(std::size_t size) {
    const long n = ++allocations;
    if (failAt.load() != 0 && n == failAt.load())
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
// The forms that return null instead of throwing (std::stable_sort's buffer asks for one) must
// come from the same heap as the deletes below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace xmltest;
using korv::ErrorKind;

class XmlAllocationTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // A bible of a few books, chapters and verses, some with markup and a note, so that the
    // arrays and the text pool grow while it is read.
    static QByteArray document(int books, const QByteArray& word) {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE>\n"
                         "<INFORMATION><title>Test</title><identifier>T</identifier>"
                         "</INFORMATION>\n";
        for (int b = 1; b <= books; ++b) {
            xml += "<BIBLEBOOK bnumber=\"" + QByteArray::number(b) + "\" bname=\"Book " +
                   QByteArray::number(b) + "\">\n";
            for (int c = 1; c <= 3; ++c) {
                xml += "<CHAPTER cnumber=\"" + QByteArray::number(c) + "\">\n";
                for (int v = 1; v <= 12; ++v)
                    xml += "<VERS vnumber=\"" + QByteArray::number(v) + "\">" + word + " " +
                           QByteArray::number(b * 1000 + c * 100 + v) +
                           (v % 4 == 0 ? " <STYLE>marked</STYLE> <NOTE>a note</NOTE> end" : "") +
                           "</VERS>\n";
                xml += "</CHAPTER>\n";
            }
            xml += "</BIBLEBOOK>\n";
        }
        return xml + "</XMLBIBLE>\n";
    }

    static QStringList verseTexts(const BoundXmlBible& bible) {
        QStringList texts;
        const BoundXmlBooks& books = bible.BIBLEBOOK();
        for (int b = 0; b < books.count(); ++b)
            for (int c = 0; c < books.item(b).count(); ++c)
                for (int v = 0; v < books.item(b).CHAPTER(c).count(); ++v)
                    texts << books.item(b).CHAPTER(c).VERS(v).text();
        return texts;
    }

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void everyFailedAllocationNamesTheFile() {
        const QString earlierPath =
            writeFile(dir_, QStringLiteral("earlier.xml"), document(2, "Earlier"));
        const auto earlier = load(earlierPath);
        const QStringList earlierTexts = verseTexts(*earlier);
        QCOMPARE(earlierTexts.size(), 72);

        const QString path = writeFile(dir_, QStringLiteral("later.xml"), document(6, "Later"));
        const long before = allocations.load();
        const QStringList laterTexts = verseTexts(*load(path));
        const long perLoad = allocations.load() - before;
        QCOMPARE(laterTexts.size(), 216);
        QVERIFY2(perLoad > 20, qPrintable(QString::number(perLoad)));

        for (long n = 1; n <= perLoad; ++n) {
            std::shared_ptr<korv::XmlBibleModel> document;
            QString message;
            bool bare = false;
            failAt = allocations.load() + n;
            try {
                document = LoadXmlBibleDocument(path);
            } catch (const korv::Error& e) {
                message = e.message();
            } catch (const std::bad_alloc&) {
                bare = true;
            }
            failAt = 0;
            const QString where = QStringLiteral("allocation %1 of %2: ").arg(n).arg(perLoad);
            QVERIFY2(!bare, qPrintable(where + QStringLiteral("a bare std::bad_alloc")));
            if (document) // the failure came after the last allocation of this load
                QCOMPARE(verseTexts(*BindXmlBible(document)), laterTexts);
            else
                QVERIFY2(message == QStringLiteral("later.xml: there is not enough memory to "
                                                   "read this XML bible"),
                         qPrintable(where + message));
            QCOMPARE(verseTexts(*earlier), earlierTexts);
        }
        // the parser is in order afterwards
        QCOMPARE(verseTexts(*load(path)), laterTexts);
    }

    // Through the import as bible-import and the window take it: the bible file is read when
    // it is looked at, and a failure there leaves the bible converted before as it was.
    void theEarlierBibleStaysWhenAnImportRunsOutOfMemory() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString source = root.filePath(QStringLiteral("source"));
        const QString data = root.filePath(QStringLiteral("data")) + u'/';
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(data + QStringLiteral("HolyBibles")));
        korv::RunSettings settings;
        settings.templatePath = root.filePath(QStringLiteral("structure.mdb"));
        korv::makeTemplateDatabase(settings.templatePath);
        const QString file = source + QStringLiteral("/bible.xml");
        QVERIFY(QFile::copy(writeFile(dir_, QStringLiteral("bible.xml"), document(2, "Earlier")),
                            file));

        const korv::ImportJob job(korv::SourceFormat::Xml, source, data);
        const korv::LoadedBible earlier = job.confirm(QStringLiteral("bible.xml"));
        korv::ImportFields fields;
        fields.takeProposals(earlier);
        korv::ProgressSink sink;
        const korv::ConversionResult result = job.run(earlier, fields, settings, sink);
        QCOMPARE(result.versesWritten, 72);
        const auto bytesOf = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        };
        const QByteArray target = bytesOf(result.targetPath);
        QVERIFY(target.size() > 0);

        QVERIFY(QFile::remove(file));
        QVERIFY(
            QFile::copy(writeFile(dir_, QStringLiteral("later.xml"), document(6, "Later")), file));
        const long before = allocations.load();
        (void)job.look(QStringLiteral("bible.xml"));
        const long perLook = allocations.load() - before;
        int namedTheFile = 0;
        for (long n = 1; n <= perLook; ++n) {
            failAt = allocations.load() + n;
            try {
                (void)job.look(QStringLiteral("bible.xml"));
            } catch (const korv::Error& e) {
                if (e.message() ==
                    QStringLiteral("bible.xml: there is not enough memory to read this XML bible"))
                    ++namedTheFile;
            } catch (const std::bad_alloc&) {
                // outside the reader: bible-import and the window report it as they do any
            }
            failAt = 0;
            QVERIFY2(bytesOf(result.targetPath) == target,
                     qPrintable(QStringLiteral("allocation %1 of %2").arg(n).arg(perLook)));
            QCOMPARE(verseTexts(*earlier.xml).size(), 72);
        }
        QVERIFY2(namedTheFile > 0, qPrintable(QString::number(perLook)));
    }
};

QTEST_GUILESS_MAIN(XmlAllocationTest)
#include "XmlAllocationTest.moc"
