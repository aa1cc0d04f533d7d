// Reads every Unbound and bible database file of the corpus N times and prints the median
// time of one full read (line store or file, title, language, every verse split into its
// fields) and the peak memory of the process.
//
// text-readers-bench [corpus folder] [N]
// The corpus folder defaults to ../shared/corpus beside the project (found from the program's
// folder or the current folder); N defaults to 7.

#include "sources/BibleDbReader.h"
#include "sources/UnboundReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korv;

namespace {

// Peak resident memory in kB, or -1 where it cannot be read.
long peakRssKb() {
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report no size, so read them whole instead of testing atEnd().
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
#endif
    return -1;
}

QString findCorpus(const QStringList& args) {
    if (args.size() > 1)
        return args[1];
    const QStringList candidates = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../shared/corpus"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../shared/corpus"),
        QDir::currentPath() + QStringLiteral("/../shared/corpus"),
        QDir::currentPath() + QStringLiteral("/../../shared/corpus"),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/manifest.json")))
            return QDir::cleanPath(c);
    return {};
}

// One full read of an Unbound file; gives the number of verse lines.
qsizetype readUnbound(const QString& path) {
    const UnboundLineStore store = UnboundLineStore::load(path);
    const auto title = store.title();
    const auto language = store.languageCode();
    Q_UNUSED(title);
    Q_UNUSED(language);
    qsizetype verses = 0;
    for (qsizetype i = 0; i < store.lineCount(); ++i) {
        const QString line = store.line(i);
        if (!isUnboundDataLine(line))
            continue;
        const VerseRecord r = readUnboundDataLine(line, i + 1, store.fileName());
        verses += r.text.isNull() ? 0 : 1;
    }
    return verses;
}

qsizetype readBibleDb(const QString& path) {
    BibleDbReader reader(path);
    VerseRecord r;
    qsizetype verses = 0;
    while (reader.next(r))
        ++verses;
    return verses;
}

QStringList filesUnder(const QString& folder, const QString& pattern) {
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString corpus = findCorpus(args);
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "No corpus found; give its folder as the first argument.\n");
        return 1;
    }
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 7;

    std::printf("corpus %s, %d runs per file\n", qPrintable(corpus), runs);
    std::printf("%-58s %8s %8s %10s %9s %12s\n", "file", "MB", "verses", "median ms", "MB/s",
                "peak RSS MB");

    struct Job {
        QString path;
        bool unbound;
    };
    std::vector<Job> jobs;
    for (const QString& f :
         filesUnder(corpus + QStringLiteral("/unbound"), QStringLiteral("*_utf8.txt")))
        jobs.push_back({f, true});
    for (const QString& f :
         filesUnder(corpus + QStringLiteral("/bibledb"), QStringLiteral("b_*.txt")))
        jobs.push_back({f, false});

    for (const Job& job : jobs) {
        std::vector<double> ms;
        qsizetype verses = 0;
        try {
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer timer;
                timer.start();
                verses = job.unbound ? readUnbound(job.path) : readBibleDb(job.path);
                ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        } catch (const std::exception& e) {
            std::printf("%-58s error: %s\n", qPrintable(QDir(corpus).relativeFilePath(job.path)),
                        e.what());
            continue;
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const double mb = double(QFileInfo(job.path).size()) / (1024.0 * 1024.0);
        const long rss = peakRssKb();
        std::printf("%-58s %8.2f %8lld %10.1f %9.0f %12s\n",
                    qPrintable(QDir(corpus).relativeFilePath(job.path)), mb,
                    static_cast<long long>(verses), median, mb / (median / 1000.0),
                    rss < 0 ? "n/a" : qPrintable(QString::number(double(rss) / 1024.0, 'f', 1)));
    }
    return 0;
}
