// Loads every XML bible of the corpus (or the files given on the command line), binds it,
// reads the page-2 fields and walks all its verses. Prints per file: load time, walk time,
// peak resident memory of the process so far (VmHWM) and the verse count. Asserts nothing.

#include "base/Errors.h"
#include "sources/XmlBibleBinding.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace {

// A figure of /proc/self/status in KiB, such as VmHWM (peak) or VmRSS (now); -1 elsewhere.
qint64 statusKiB(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(key + ':')) {
            const QByteArray value = line.mid(key.size() + 1).trimmed();
            return value.left(value.indexOf(' ')).toLongLong();
        }
    }
    return -1;
}

void benchFile(const QString& path) {
    const qint64 size = QFileInfo(path).size();
    const qint64 before = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    auto bible = BindXmlBible(LoadXmlBibleDocument(path));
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
    const qint64 peak = statusKiB("VmHWM");
    std::printf("%-70s %8.1f MB  load %7.1f ms  walk %6.1f ms  peak RSS %7.1f MB (%.2fx file)  "
                "%6lld verses  %lld chars  (RSS before load %.1f MB)\n",
                QFileInfo(path).fileName().toUtf8().constData(), double(size) / 1e6,
                double(loadNs) / 1e6, double(walkNs) / 1e6, double(peak) / 1024.0,
                size > 0 ? double(peak) * 1024.0 / double(size) : 0.0,
                static_cast<long long>(verses), static_cast<long long>(textChars + fieldChars),
                double(before) / 1024.0);
    (void)numberSum;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty()) {
        for (const QString& path : files) {
            try {
                benchFile(path);
            } catch (const korv::Error& e) {
                std::printf("%s: %s\n", QFileInfo(path).fileName().toUtf8().constData(), e.what());
            }
        }
        return 0;
    }
    // The corpus sits beside the project: <project>/../shared/corpus/zefania.
    const QDir corpus(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() +
                      QStringLiteral("/../../shared/corpus/zefania"));
    const QStringList names =
        corpus.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Size | QDir::Reversed);
    if (names.isEmpty()) {
        std::printf("no XML bibles found in %s; pass file paths as arguments\n",
                    corpus.absolutePath().toUtf8().constData());
        return 0;
    }
    // One process per file, so that each peak RSS is that file's own.
    for (const QString& name : names) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {corpus.filePath(name)});
        child.waitForFinished(-1);
    }
    return 0;
}
