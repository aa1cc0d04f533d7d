#include "sources/UsfmMarkers.h"

#include <QLatin1StringView>

#include <initializer_list>

namespace korv {

namespace {

bool oneOf(QStringView base, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (base == QLatin1StringView(name))
            return true;
    }
    return false;
}

} // namespace

UsfmMarkerInfo classifyUsfmMarker(QStringView name) {
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isDigit())
        --end;
    const QStringView base = name.first(end);
    const QStringView level = name.sliced(end);
    if (name == u"id")
        return {UsfmMarker::Id};
    if (name == u"ide")
        return {UsfmMarker::Ide};
    if (name == u"c")
        return {UsfmMarker::Chapter};
    if (name == u"v")
        return {UsfmMarker::Verse};
    if (base == u"toc")
        return {UsfmMarker::LeftOutParagraph, level == u"2"   ? UsfmNameSource::Toc2
                                              : level == u"1" ? UsfmNameSource::Toc1
                                                              : UsfmNameSource::None};
    if (base == u"h")
        return {UsfmMarker::LeftOutParagraph,
                level.isEmpty() || level == u"1" ? UsfmNameSource::Header : UsfmNameSource::None};
    if (base == u"mt")
        return {UsfmMarker::LeftOutParagraph, level.isEmpty() || level == u"1"
                                                  ? UsfmNameSource::MainTitle
                                                  : UsfmNameSource::None};
    if (oneOf(base, {"p",  "m",  "po", "pr", "cls", "pmo", "pm",  "pmc", "pmr", "pi",
                     "mi", "nb", "pc", "ph", "li",  "lim", "lh",  "lf",  "q",   "qr",
                     "qc", "qm", "b",  "pb", "tr",  "tc",  "tcr", "th",  "thr", "pe"}))
        return {UsfmMarker::Paragraph};
    if (oneOf(base, {"usfm", "sts", "rem", "toca", "mte", "ms",  "mr",  "s",      "sr",      "r",
                     "d",    "sp",  "sd",  "qa",   "qd",  "cl",  "cp",  "periph", "restore", "imt",
                     "imte", "is",  "ip",  "ipi",  "im",  "imi", "ipq", "imq",    "ipr",     "iq",
                     "ib",   "ili", "iot", "io",   "iex", "ie",  "lit", "esb",    "esbe",    "cd"}))
        return {UsfmMarker::LeftOutParagraph};
    if (oneOf(base, {"f", "fe", "x", "ef", "ex"}))
        return {UsfmMarker::Note};
    if (oneOf(base, {"va", "vp", "ca", "fig", "rq", "cat", "ior", "iqt"}))
        return {UsfmMarker::LeftOutCharacter};
    return {UsfmMarker::Character};
}

} // namespace korv
