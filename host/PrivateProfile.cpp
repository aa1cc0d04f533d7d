#include "host/PrivateProfile.h"

#include "base/AnsiCodePage.h"
#include "base/AtomicFile.h"
#include "base/FileChecks.h"

#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

// ---- decoding ---------------------------------------------------------------------------

QString decodeProfileBytes(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return decoder.decode(bytes.sliced(3));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const auto encoding =
            bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return decoder.decode(bytes.sliced(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeAnsi(bytes);
}

// ---- lines ------------------------------------------------------------------------------

// A line ends at CR LF, LF or a CR on its own; a final line end starts no empty line.
QStringList splitProfileLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

// The blanks Windows trims around names and values (Ctrl-Z counts as one). A stray
// byte-order mark counts as one too: a file that begins with two of them would otherwise
// read its first section header differently before and after a rewrite.
bool isProfileBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == u'\r' || u == u'\n' ||
           u == 0x1A || u == 0xFEFF;
}

QStringView trimBlanks(QStringView s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isProfileBlank(s.at(from)))
        ++from;
    while (to > from && isProfileBlank(s.at(to - 1)))
        --to;
    return s.sliced(from, to - from);
}

// One line of the file as the profile operations see it.
struct ProfileLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QStringView name;  // section or key name, trimmed
    QStringView value; // key value, trimmed (empty when the line has no "=")
};

ProfileLine classify(QStringView line) {
    const QStringView s = trimBlanks(line);
    if (s.isEmpty())
        return {};
    if (s.front() == u'[') {
        const qsizetype close = s.lastIndexOf(u']');
        if (close > 0)
            return {ProfileLine::Kind::Section, trimBlanks(s.sliced(1, close - 1)), {}};
    }
    const qsizetype eq = s.indexOf(u'=');
    const QStringView name = trimBlanks(eq < 0 ? s : s.first(eq));
    if (name.isEmpty())
        return {};
    return {ProfileLine::Kind::Key, name, eq < 0 ? QStringView() : trimBlanks(s.sliced(eq + 1))};
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines [first, end) of the first section of that name; nullopt when it is absent.
struct SectionRange {
    qsizetype header = -1;
    qsizetype first = 0;
    qsizetype end = 0;
};

std::optional<SectionRange> findSection(const QStringList& lines, QStringView section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ProfileLine header = classify(lines.at(i));
        if (header.kind != ProfileLine::Kind::Section || !sameName(header.name, section))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && classify(lines.at(end)).kind != ProfileLine::Kind::Section)
            ++end;
        return SectionRange{i, i + 1, end};
    }
    return std::nullopt;
}

qsizetype findKey(const QStringList& lines, const SectionRange& range, QStringView key) {
    for (qsizetype i = range.first; i < range.end; ++i) {
        const ProfileLine line = classify(lines.at(i));
        if (line.kind == ProfileLine::Kind::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

// A stored value as a read gives it: without a pair of enclosing quotes, cut at 2047.
QString valueAsRead(QStringView stored) {
    if (stored.size() > 1 && (stored.front() == u'"' || stored.front() == u'\'') &&
        stored.back() == stored.front())
        stored = stored.sliced(1, stored.size() - 2);
    if (stored.size() > PrivateProfile::MaxValueLength) {
        stored = stored.first(PrivateProfile::MaxValueLength);
        if (stored.back().isHighSurrogate())
            stored.chop(1);
    }
    return stored.toString();
}

// ---- files ------------------------------------------------------------------------------

enum class LoadState { Missing, Loaded, Unusable };

struct LoadedProfile {
    LoadState state = LoadState::Missing;
    QStringList lines;
    QByteArray bytes; // as read, to leave an unchanged file alone
};

LoadedProfile loadProfile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {LoadState::Missing, {}, {}};
    if (!info.isFile() || info.size() > PrivateProfile::MaxFileSize)
        return {LoadState::Unusable, {}, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {LoadState::Unusable, {}, {}};
    // Read no more than the limit, whatever the size said a moment ago.
    const QByteArray bytes = file.read(qMin(file.size(), PrivateProfile::MaxFileSize) + 1);
    if (bytes.size() > PrivateProfile::MaxFileSize || file.error() != QFileDevice::NoError)
        return {LoadState::Unusable, {}, {}};
    return {LoadState::Loaded, splitProfileLines(decodeProfileBytes(bytes)), bytes};
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void throwUnableToWrite(const QString& path, const ErrorText& reason = {}) {
    if (reason.isEmpty())
        throw Error(ErrorKind::File, ErrorText("UnableToWrite", {nativePath(path)}));
    throw Error(ErrorKind::File, ErrorText("UnableToWriteWhy", {nativePath(path), reason}));
}

bool holdsLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

QString PrivateProfile::readString(const QString& section, const QString& key,
                                   const QString& fallback) const {
    return readStrings(section, {key}, {fallback}).value(0);
}

QStringList PrivateProfile::readStrings(const QString& section, const QStringList& keys,
                                        const QStringList& fallbacks) const {
    QStringList values;
    values.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        values.append(fallbacks.value(i));

    const LoadedProfile profile = loadProfile(path_);
    if (profile.state != LoadState::Loaded)
        return values;
    const std::optional<SectionRange> range = findSection(profile.lines, section);
    if (!range)
        return values;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype at = findKey(profile.lines, *range, keys.at(i));
        if (at >= 0)
            values[i] = valueAsRead(classify(profile.lines.at(at)).value);
    }
    return values;
}

void PrivateProfile::writeString(const QString& section, const QString& key,
                                 const QString& value) const {
    if (holdsLineBreak(section) || holdsLineBreak(key) || section.contains(u']') ||
        key.contains(u'=') || trimBlanks(key).isEmpty())
        throwUnableToWrite(
            path_, ErrorText("SettingsNameUnusable",
                             {holdsLineBreak(section) || section.contains(u']') ? section : key}));
    if (holdsLineBreak(value))
        throwUnableToWrite(path_, ErrorText("SettingsValueLineBreak", {key}));
    if (value.contains(QChar(0)) || section.contains(QChar(0)) || key.contains(QChar(0)))
        throwUnableToWrite(path_, ErrorText("SettingsValueZero", {key}));

    LoadedProfile profile = loadProfile(path_);
    if (profile.state == LoadState::Unusable)
        throwUnableToWrite(path_);
    if (profile.state == LoadState::Loaded) {
        // A file marked read-only is left alone, as Windows does, whoever runs the program.
        const QFileDevice::Permissions perms = QFileInfo(path_).permissions();
        const bool markedReadOnly = !(
            perms & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        if (markedReadOnly || !(perms & QFileDevice::WriteUser))
            throwUnableToWrite(path_);
    }

    QStringList& lines = profile.lines;
    if (const std::optional<SectionRange> range = findSection(lines, section)) {
        const qsizetype at = findKey(lines, *range, key);
        if (at >= 0) {
            // Keep the key as the file spells it.
            lines[at] = classify(lines.at(at)).name.toString() + u'=' + value;
        } else {
            qsizetype insertAt = range->end;
            while (insertAt > range->first && trimBlanks(lines.at(insertAt - 1)).isEmpty())
                --insertAt;
            lines.insert(insertAt, key + u'=' + value);
        }
    } else {
        if (!lines.isEmpty() && !trimBlanks(lines.constLast()).isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(key + u'=' + value);
    }

    QString text;
    for (const QString& line : std::as_const(lines)) {
        text += line;
        text += "\r\n"_L1;
    }

    // A link (or a folder, a pipe) stays alone, and is named as the reason.
    if (const ErrorText why = unwritableEntryReason(path_); !why.isEmpty())
        throwUnableToWrite(path_, why);
    const QByteArray bytes = text.toUtf8();
    if (profile.state == LoadState::Loaded && bytes == profile.bytes)
        return; // the value was already there: the file is not rewritten (nor flushed)
    if (!replaceFileAtomically(path_, bytes).isEmpty())
        throwUnableToWrite(path_);
}

} // namespace korv
