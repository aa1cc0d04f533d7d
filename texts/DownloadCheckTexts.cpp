#include "texts/DownloadCheckTexts.h"

#include "texts/OwnTexts.h"

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

// The template with %1 ... %9 replaced in one pass, so an argument holding "%2" stays as it is.
QString filled(const QString& text, const QStringList& arguments) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const auto n = qsizetype(text[i + 1].unicode() - u'1');
            if (n < arguments.size()) {
                out += arguments[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

QString downloadCheckText(UiLanguageCode language, const char* name) {
    return ownText(language, name);
}

QString foundSourceSentence(UiLanguageCode language, bool folder, const char* kind,
                            const QString& fileName, const char* format) {
    const QString what = downloadCheckText(language, kind);
    const bool readable = format && *format;
    if (folder) {
        const QString text =
            downloadCheckText(language, readable ? "FoundInFolder" : "FoundInFolderUnread");
        return readable ? text.arg(what, fileName, downloadCheckText(language, format))
                        : text.arg(what, fileName);
    }
    const QString text = downloadCheckText(language, readable ? "FoundFile" : "FoundFileUnread");
    return readable ? text.arg(what, downloadCheckText(language, format)) : text.arg(what);
}

QString checkFindingLine(UiLanguageCode language, const QString& book, int chapter, int verse,
                         qsizetype line, const char* rule, const QStringList& arguments) {
    QString where = book;
    if (chapter > 0) {
        where += u' ' + QString::number(chapter);
        if (verse > 0)
            where += u':' + QString::number(verse);
    }
    if (line > 0)
        where += u" ("_s + downloadCheckText(language, "CheckLine").arg(line) + u')';
    const QByteArray row = "Check" + QByteArray(rule);
    const QString what = filled(downloadCheckText(language, row.constData()), arguments);
    return where.isEmpty() ? what : where + u": "_s + what;
}

} // namespace korv
