/*
 * Matches files to the program's formats by giving nameFits to the two-argument recogniseFile, and
 * searches a folder for a bible of some format other than the chosen one.
 */
#include "conversion/FormatRecognition.h"

#include <QDir>
#include <QRegularExpression>

namespace korv {

namespace {

bool nameFits(SourceKind kind, const QString& name) {
    const std::optional<SourceFormat> format = SourceFormat::ofKind(kind);
    // A kind without a format has no file pattern to fail, so its name passes and recogniseFolder
    // can still report it.
    if (!format)
        return true;
    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression((*format)->filePattern()),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

} // namespace

std::optional<RecognisedSource> recogniseFile(const QString& path) {
    return recogniseFile(path, &nameFits);
}

std::optional<RecognisedSource> recogniseFolder(const QString& folder, SourceFormat chosen) {
    const QDir dir(folder);
    std::optional<RecognisedSource> unreadable;
    for (const QString& name : filesToRecognise(folder)) {
        const std::optional<RecognisedSource> found = recogniseFile(dir.filePath(name));
        if (!found)
            continue;
        const std::optional<SourceFormat> format = SourceFormat::ofKind(found->kind);
        if (format == chosen)
            continue;
        // A readable format ends the search at once, while the first unreadable kind is only
        // remembered, since a later file may be readable.
        if (format)
            return found;
        if (!unreadable)
            unreadable = found;
    }
    return unreadable;
}

const char* formatTextOf(const RecognisedSource& found) {
    const std::optional<SourceFormat> format = SourceFormat::ofKind(found.kind);
    return format ? (*format)->nameText() : nullptr;
}

} // namespace korv
