/*
 * Tells which kind of bible source a file is by decoding its first bytes and testing them, without
 * reading the whole document. recogniseFile passes the text from headText to kindOf, which looks
 * for an XML root element first and turns to line patterns only when there is none. The caller's
 * nameFits can rule out the XMLBIBLE, Unbound and database kinds; the others are settled by
 * content alone. filesToRecognise gives bare names, so a caller has to join each to its folder
 * before handing it to recogniseFile.
 */
#include "sources/SourceRecognition.h"

#include "base/FileNames.h"
#include "sources/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

constexpr qint64 kHeadBytes = 8192; // enough for a root element after a long comment
constexpr int kMaxFilesLooked = 500;

// The start of a file as text: UTF-16 when it has that byte-order mark, else UTF-8 (the
// marks skipped) or windows-1252, whichever decodes it; a sequence cut by the end of the
// head counts as UTF-8.
QString headText(const QString& path) {
    QFile file;
    // A non-empty result is the reason the file could not be opened; the empty text returned then
    // matches no kind.
    if (!openForReading(file, path).isEmpty())
        return {};
    const QByteArray head = file.read(kHeadBytes);
    // The two bytes of the mark are cut off before decoding, so that the text starts with its
    // first real character, as the test for '<' in rootElementName needs.
    if (head.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(head.sliced(2));
    if (head.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(head.sliced(2));
    return QString::fromUtf8(withoutUtf8ByteOrderMarks(head));
}

// The local name of the document's first element, after the declaration, comments,
// processing instructions and a document type; empty when the text is no XML.
QString rootElementName(const QString& text) {
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text[at].isSpace())
            ++at;
    };
    for (;;) {
        skipBlanks();
        if (at >= text.size() || text[at] != u'<')
            return {};
        const QStringView rest = QStringView(text).sliced(at);
        qsizetype end = -1;
        if (rest.startsWith(u"<?"))
            end = text.indexOf(u"?>"_s, at) + 2;
        else if (rest.startsWith(u"<!--"))
            end = text.indexOf(u"-->"_s, at) + 3;
        else if (rest.startsWith(u"<!"))
            end = text.indexOf(u'>', at) + 1;
        else
            break;
        // A missing terminator makes indexOf give -1, so end is at most 2. Either that is not past
        // at and the search stops here, or at lands inside the unclosed markup on a character
        // other than '<' and the next round gives up: "<!-- cut" at 0 gives end 2, a '-'.
        if (end <= at)
            return {};
        at = end;
    }
    ++at;
    const qsizetype start = at;
    while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_' ||
                                text[at] == u':' || text[at] == u'-' || text[at] == u'.'))
        ++at;
    const QString name = text.mid(start, at - start);
    // A namespace prefix is dropped: "x:osis" has its colon at 1 and gives "osis".
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// Matches at the start of any line in the head, so the first line need not fit; "40N\t1\t1\t"
// does. The expression is built on the first call and shared by later ones.
const QRegularExpression& unboundLine() {
    static const QRegularExpression re(u"^(#name\\t|#language\\t|\\d\\d[A-Z]\\t\\d+\\t\\d+\\t)"_s,
                                       QRegularExpression::MultilineOption |
                                           QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The first field may be empty but cannot run over a line end. Three numbers must follow it:
// "x\t1\t2\t3\t" fits, while "40N\t1\t1\t" has only two.
const QRegularExpression& bibleDbLine() {
    static const QRegularExpression re(u"^[^\\t\\n]*\\t\\d+\\t\\d+\\t\\d+\\t"_s,
                                       QRegularExpression::MultilineOption);
    return re;
}

std::optional<SourceKind> kindOf(const QString& name, const QString& head,
                                 const KindNameFits& nameFits) {
    const QString root = rootElementName(head);
    // Compared with case, unlike the roots below. When the name does not fit, the answer is
    // nullopt at once and no other kind is tried.
    if (root == u"XMLBIBLE"_s)
        return nameFits(SourceKind::XmlBible, name) ? std::optional(SourceKind::XmlBible)
                                                    : std::nullopt;
    if (root.compare(u"osis"_s, Qt::CaseInsensitive) == 0)
        return SourceKind::OsisDocument;
    if (root.compare(u"usfx"_s, Qt::CaseInsensitive) == 0)
        return SourceKind::UsfxDocument;
    if (root.contains(u"dictionary"_s, Qt::CaseInsensitive))
        return SourceKind::ZefaniaDictionary;
    // Any other root element ends the search, so a line inside an XML file cannot make it pass for
    // one of the text kinds below.
    if (!root.isEmpty())
        return std::nullopt;
    if (head.trimmed().startsWith(u"\\id "_s) || head.trimmed().startsWith(u"\\id\t"_s))
        return SourceKind::UsfmFile;
    if (nameFits(SourceKind::UnboundBible, name) && unboundLine().match(head).hasMatch())
        return SourceKind::UnboundBible;
    if (nameFits(SourceKind::BibleDatabase, name) && bibleDbLine().match(head).hasMatch())
        return SourceKind::BibleDatabase;
    return std::nullopt;
}

} // namespace

const char* sourceKindName(SourceKind kind) {
    switch (kind) {
    case SourceKind::UnboundBible:
        return "KindUnboundBible";
    case SourceKind::XmlBible:
        return "KindXmlBible";
    case SourceKind::BibleDatabase:
        return "KindBibleDatabase";
    case SourceKind::OsisDocument:
        return "KindOsisDocument";
    case SourceKind::UsfxDocument:
        return "KindUsfxDocument";
    case SourceKind::UsfmFile:
        return "KindUsfmFile";
    case SourceKind::ZefaniaDictionary:
        return "KindZefaniaDictionary";
    }
    // Reached only by a value that is none of the enumerators; a new kind needs its own case
    // above.
    return "";
}

std::optional<RecognisedSource> recogniseFile(const QString& path, const KindNameFits& nameFits) {
    if (!entryFacts(path).isFile)
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    const std::optional<SourceKind> kind = kindOf(name, headText(path), nameFits);
    if (!kind)
        return std::nullopt;
    return RecognisedSource{*kind, name};
}

QStringList filesToRecognise(const QString& folder) {
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList names;
    for (const FolderEntry& entry : readFolderEntries(folder))
        if (entry.name != u"."_s && entry.name != u".."_s &&
            entryFacts(dir.filePath(entry.name)).isFile)
            names.append(entry.name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Cut after sorting, so the files kept are the first by name and not those the directory
    // happened to yield first.
    if (names.size() > kMaxFilesLooked)
        names.resize(kMaxFilesLooked);
    return names;
}

} // namespace korv
