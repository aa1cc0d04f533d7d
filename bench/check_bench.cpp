// check-bench FORMAT FILE [RUNS]: the time the check of a loaded bible takes, as page 2's
// Next adds it: the bible is read first (as a conversion reads it), then only the check is
// timed. Prints the median of RUNS checks (default 5) in milliseconds, and the findings.

#include "conversion/BibleCheck.h"
#include "conversion/VerseSource.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: check-bench unbound|xml|bibledb FILE [RUNS]\n", stderr);
        return 2;
    }
    const QString format = args[1];
    const QString path = QFileInfo(args[2]).absoluteFilePath();
    const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 5;

    std::shared_ptr<const korv::UnboundFileFacts> unbound;
    std::shared_ptr<BoundXmlBible> xml;
    if (format == QStringLiteral("unbound"))
        unbound = std::make_shared<korv::UnboundFileFacts>(korv::readUnboundFileFacts(path));
    else if (format == QStringLiteral("xml"))
        xml = BindXmlBible(LoadXmlBibleDocument(path));
    const auto source = [&]() -> std::unique_ptr<korv::VerseSource> {
        if (format == QStringLiteral("unbound"))
            return korv::unboundFileVerseSource(unbound, path, std::nullopt);
        if (xml)
            return korv::xmlVerseSource(*xml);
        return korv::bibleDbVerseSource(path, QFileInfo(path).fileName());
    };

    // the walk over the verses alone, as the run makes it, for comparison
    const auto median = [](std::vector<qint64> times) {
        std::nth_element(times.begin(), times.begin() + qsizetype(times.size() / 2), times.end());
        return double(times[times.size() / 2]) / 1e6;
    };
    std::vector<qint64> checks, walks;
    size_t findings = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        {
            const auto verses = source();
            timer.start();
            verses->begin();
            korv::VerseRecord verse;
            while (verses->next(verse) != korv::VerseSource::Read::End) {
            }
            walks.push_back(timer.nsecsElapsed());
        }
        const auto verses = source();
        timer.start();
        const korv::BibleCheckResult result = korv::checkBible(*verses, {});
        checks.push_back(timer.nsecsElapsed());
        findings = result.findings.size();
    }
    std::printf("%.1f ms, %zu findings (reading the verses alone: %.1f ms)\n", median(checks),
                findings, median(walks));
    return 0;
}
