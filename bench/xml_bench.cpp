// Loads every XML bible of the corpus (or the files given on the command line), binds it,
// reads the page-2 fields and walks all its verses. Prints per file: load time, walk time,
// peak resident memory of the process so far (VmHWM) and the verse count. Asserts nothing.

#include "sources/Errors.h"
#include "sources/XMlBibleDef.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

qint64 peakRssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmHWM:")) {
            const QByteArray value = line.mid(6).trimmed();
            return value.left(value.indexOf(' ')).toLongLong();
        }
    }
    return -1;
}

void benchFile(const QString& path) {
    const qint64 size = QFileInfo(path).size();
    QElapsedTimer timer;
    timer.start();
    auto bible = BindXMLBIBLE(LoadXmlBibleDocument(path));
    const auto& info = bible->INFORMATION();
    qint64 fieldChars = info.title().size() + info.language().size() + info.rights().size() +
                        info.identifier().size();
    const auto& books = bible->BIBLEBOOK();
    for (int b = 0; b < books.count(); ++b)
        fieldChars += books.item(b).bname().size();
    const qint64 loadNs = timer.nsecsElapsed();

    timer.restart();
    qint64 verses = 0;
    qint64 textChars = 0;
    qint64 numberSum = 0;
    for (int b = 0; b < books.count(); ++b) {
        const auto& book = books.item(b);
        for (int c = 0; c < book.count(); ++c) {
            const auto& chapter = book.CHAPTER(c);
            for (int v = 0; v < chapter.count(); ++v) {
                const auto& verse = chapter.VERS(v);
                try {
                    numberSum += verse.vnumber();
                } catch (const korv::Error&) {
                    // a verse number that is not a whole number: counted, not summed
                }
                textChars += verse.text().size();
                ++verses;
            }
        }
    }
    const qint64 walkNs = timer.nsecsElapsed();
    const qint64 peak = peakRssKiB();
    std::printf("%-70s %8.1f MB  load %7.1f ms  walk %6.1f ms  peak RSS %7.1f MB (%.2fx file)  "
                "%6lld verses  %lld chars\n",
                QFileInfo(path).fileName().toUtf8().constData(), double(size) / 1e6,
                double(loadNs) / 1e6, double(walkNs) / 1e6, double(peak) / 1024.0,
                size > 0 ? double(peak) * 1024.0 / double(size) : 0.0,
                static_cast<long long>(verses), static_cast<long long>(textChars + fieldChars));
    (void)numberSum;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        // The corpus sits beside the project: <project>/../shared/corpus/zefania.
        const QDir corpus(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() +
                          QStringLiteral("/../../shared/corpus/zefania"));
        const QStringList names =
            corpus.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Size | QDir::Reversed);
        for (const QString& name : names)
            files << corpus.filePath(name);
    }
    if (files.isEmpty()) {
        std::printf("no XML bibles found; pass file paths as arguments\n");
        return 0;
    }
    std::printf("peak RSS is the whole process so far; run with one file for its own peak\n");
    for (const QString& path : files) {
        try {
            benchFile(path);
        } catch (const korv::Error& e) {
            std::printf("%s: %s\n", QFileInfo(path).fileName().toUtf8().constData(), e.what());
        }
    }
    return 0;
}
