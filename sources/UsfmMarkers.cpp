/*
 * Sorts marker names into kinds in two stages. The names that need an exact match or a level of
 * their own are compared one by one; the rest are looked up by base name in a table built on first
 * use and shared by later calls. What neither stage finds counts as a character style, so its text
 * is kept.
 */
#include "sources/UsfmMarkers.h"

#include <QHash>
#include <QString>

#include <initializer_list>

namespace korv {

namespace {

// The markers known by their base name (the name without its level), built once.
const QHash<QString, UsfmMarker>& markersByBase() {
    static const QHash<QString, UsfmMarker> table = [] {
        QHash<QString, UsfmMarker> t;
        const auto add = [&t](UsfmMarker kind, std::initializer_list<const char*> names) {
            for (const char* name : names)
                t.insert(QString::fromLatin1(name), kind);
        };
        add(UsfmMarker::Paragraph,
            {"p",  "m",  "po", "pr", "cls", "pmo", "pm",  "pmc", "pmr", "pi",
             "mi", "nb", "pc", "ph", "li",  "lim", "lh",  "lf",  "q",   "qr",
             "qc", "qm", "b",  "pb", "tr",  "tc",  "tcr", "th",  "thr", "pe"});
        add(UsfmMarker::LeftOutParagraph,
            {"usfm", "sts", "rem", "toca", "mte", "ms",  "mr",  "s",      "sr",      "r",
             "d",    "sp",  "sd",  "qa",   "qd",  "cl",  "cp",  "periph", "restore", "imt",
             "imte", "is",  "ip",  "ipi",  "im",  "imi", "ipq", "imq",    "ipr",     "iq",
             "ib",   "ili", "iot", "io",   "iex", "ie",  "lit", "esb",    "esbe",    "cd"});
        add(UsfmMarker::Note, {"f", "fe", "x", "ef", "ex"});
        add(UsfmMarker::LeftOutCharacter, {"va", "vp", "ca", "fig", "rq", "cat", "ior", "iqt"});
        return t;
    }();
    return table;
}

} // namespace

UsfmMarkerInfo classifyUsfmMarker(QStringView name) {
    // "q2" splits into base "q" and level "2"; a name without a number at its end has an empty
    // level.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isDigit())
        --end;
    const QStringView base = name.first(end);
    const QStringView level = name.sliced(end);
    // These four are compared with the whole name, so "c1" or "v2" is no chapter or verse: their
    // bases are not in the table either, and they end as character styles.
    if (name == u"id")
        return {UsfmMarker::Id};
    if (name == u"ide")
        return {UsfmMarker::Ide};
    if (name == u"c")
        return {UsfmMarker::Chapter};
    if (name == u"v")
        return {UsfmMarker::Verse};
    // The level picks the name source: "toc2" gives Toc2 and "toc1" Toc1, while "toc3" or a bare
    // "toc" is left out without naming the book. "toca1" has the base "toca" and goes to the
    // table.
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
    // the view's characters looked up in place, without a copy
    const auto found = markersByBase().constFind(QString::fromRawData(base.data(), base.size()));
    if (found != markersByBase().constEnd())
        return {*found};
    return {UsfmMarker::Character};
}

} // namespace korv
