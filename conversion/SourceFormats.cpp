// The list of formats and what their descriptors share.
#include "conversion/SourceFormat.h"

#include "sources/SourceFolder.h"

#include <QFileInfo>

namespace korv {

// Keeps the one list of formats and searches it by option name or by source kind, the first match
// in list order winning. Each entry holds only a function's address, and the descriptor is reached
// when the entry is used through ->. The default folder methods all build on the format's
// filePattern().
qsizetype heldVerseTextLimit(const QString& path) {
    // many times the verse texts of the largest bibles in use
    constexpr qsizetype kHeld = qsizetype(16) << 20;
    const QFileInfo file(path);
    // A file of exactly 64 MiB still gets 16 MiB, one byte more gets 0; a folder or a missing path
    // gets 16 MiB.
    return file.isFile() && file.size() > 4 * kHeld ? 0 : kHeld;
}

// The constexpr constructor just stores the address, so no descriptor is built here.
const SourceFormat SourceFormat::Unbound{&unboundFormat};
const SourceFormat SourceFormat::Xml{&xmlFormat};
const SourceFormat SourceFormat::BibleDatabase{&bibleDbFormat};
const SourceFormat SourceFormat::Osis{&osisFormat};
const SourceFormat SourceFormat::Usfx{&usfxFormat};
const SourceFormat SourceFormat::Usfm{&usfmFormat};

const QList<SourceFormat>& SourceFormat::all() {
    static const QList<SourceFormat> formats{Unbound, Xml, BibleDatabase, Osis, Usfx, Usfm};
    return formats;
}

std::optional<SourceFormat> SourceFormat::fromOption(const QString& name) {
    for (const SourceFormat& format : all()) {
        if (format->optionName().compare(name, Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

std::optional<SourceFormat> SourceFormat::ofKind(SourceKind kind) {
    for (const SourceFormat& format : all()) {
        if (format->kind() == kind)
            return format;
    }
    return std::nullopt;
}

QStringList FormatDescriptor::bibleFiles(const QString& folder) const {
    return listFilesMatching(folder, filePattern());
}

bool FormatDescriptor::folderHolds(const QString& folder) const {
    return !bibleFiles(folder).isEmpty();
}

FormatDescriptor::Lack FormatDescriptor::folderLacks(const QString& folder) const {
    Q_UNUSED(folder);
    return {"FolderNeedsFiles", filePattern()};
}

QString FormatDescriptor::bibleKey(const QString& entry) const {
    const auto dot = entry.lastIndexOf(u'.');
    // "a.b.txt" gives "a.b", and ".txt" gives an empty key.
    return dot < 0 ? entry : entry.left(dot);
}

} // namespace korv
