// What the progress display costs a run: each KJV of the corpus converted once by the core
// alone (a progress sink that does nothing) and once through the window's four pages (the
// panel refreshed and the window's events served while the run goes on). Prints the times,
// how often the window got to handle its events, and that rate per second.
//
//     pages-run-bench            (offscreen; reads the shared corpus)
#include "PagesWorld.h"

#include "conversion/ConvertBible.h"
#include "sources/BookNames.h"
#include "sources/UnboundReader.h"
#include "sources/XmlBibleBinding.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString corpus = QStringLiteral(KORV_SHARED_DIR "/corpus");

class SilentProgress final : public korv::ProgressSink {
public:
    bool rowWritten(const QString&, const QString&, const QString&) override { return true; }
};

struct Case {
    const char* label;
    int format; // 1 Unbound, 2 XML, 3 bible database
    QString file;
    QString namesFile;
};

double coreAlone(const Case& c, PagesWorld& world, const QString& folder) {
    korv::ConversionInput input;
    input.format = korv::SourceFormat::all().at(c.format - 1);
    input.sourceFolder = folder;
    input.fileName = QFileInfo(c.file).fileName();
    input.bibleKey = u"core_alone"_s;
    input.abbreviation = u"KJV"_s;
    input.language = u"ENG"_s;
    input.copyright = u"Public Domain"_s;
    for (const QString& entry : korv::standardBookEntries()) {
        input.availableBooks << entry;
        input.userBookNames << korv::nameOfEntry(entry);
    }
    const QString path = QDir(folder).filePath(input.fileName);
    if (c.format == 1) {
        input.unboundFile =
            std::make_shared<korv::UnboundFileFacts>(korv::readUnboundFileFacts(path));
    } else if (c.format == 2) {
        input.xmlBible = BindXmlBible(LoadXmlBibleDocument(path));
    }
    input.bibleDbTitle = input.fileName;
    input.dataFolder = world.dataFolder();
    input.templatePath = world.path(u"start/structure.mdb"_s);
    SilentProgress progress;
    QElapsedTimer clock;
    clock.start();
    korv::ConvertBible(input, progress);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    constexpr int rounds = 3; // the best of three
    const Case cases[] = {
        {"Unbound", 1, u"unbound/kjv/kjv_utf8.txt"_s, u"unbound/kjv/book_names.txt"_s},
        {"XML", 2, u"zefania/SF_2009-01-23_ENG_KJV_(KING JAMES VERSION).xml"_s, QString()},
        {"bible database", 3, u"bibledb/b_kjv.txt"_s, QString()},
    };
    if (!QFileInfo::exists(corpus)) {
        std::printf("pages-run-bench: the corpus is not at %s\n", qPrintable(corpus));
        return 0;
    }
    std::printf("%-16s %12s %12s %10s %14s %16s\n", "format", "core ms", "window ms", "extra %",
                "event turns", "turns / second");
    for (const Case& c : cases) {
        PagesWorld world;
        const QString folder = world.sourceFolder(u"kjv"_s);
        QFile::copy(corpus + u'/' + c.file, QDir(folder).filePath(QFileInfo(c.file).fileName()));
        if (!c.namesFile.isEmpty())
            QFile::copy(corpus + u'/' + c.namesFile, QDir(folder).filePath(u"book_names.txt"_s));
        double core = 1e300;
        for (int round = 0; round < rounds; ++round)
            core = std::min(core, coreAlone(c, world, folder));

        world.start();
        world.passPageOne(c.format, folder);
        if (c.format == 1)
            world.clickEntry("ListBox4", 0);
        world.click("Button2");
        if (world.get<QLineEdit>("BoekAfko")->text().isEmpty())
            world.typeInto("BoekAfko", u"KJV"_s);

        // A timer due at every turn of the event loop counts how often the run let the
        // window handle its events.
        double windowed = 1e300;
        qint64 turns = 0;
        for (int round = 0; round < rounds; ++round) {
            world.clickTab(2);
            qint64 roundTurns = 0;
            QTimer counter;
            counter.setInterval(0);
            QObject::connect(&counter, &QTimer::timeout, [&] { ++roundTurns; });
            counter.start();
            QElapsedTimer clock;
            clock.start();
            world.click("Button4");
            const double elapsed = double(clock.nsecsElapsed()) / 1e6;
            counter.stop();
            if (elapsed < windowed) {
                windowed = elapsed;
                turns = roundTurns;
            }
        }
        if (!world.user.errors.isEmpty())
            std::printf("  error: %s\n", qPrintable(world.user.errors.join(u' ')));
        std::printf("%-16s %12.1f %12.1f %10.1f %14lld %16.1f\n", c.label, core, windowed,
                    100.0 * (windowed - core) / core, static_cast<long long>(turns),
                    double(turns) * 1000.0 / windowed);
    }
    return 0;
}
