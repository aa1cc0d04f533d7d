/*
 * Puts together the lines that report what a download holds and what the check of a bible found.
 * The fixed words come from ownText in the chosen language, under row names that are partly built
 * at run time, such as "Check" plus a rule or "Count" plus a noun. A new rule or noun therefore
 * needs rows of exactly that name. Sentences with several parts take their counts from countText,
 * which writes numbers the way the language does.
 */
#include "texts/DownloadCheckTexts.h"

#include "texts/OwnTexts.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace korv {

namespace {

// The template with %1 ... %9 replaced in one pass, so an argument holding "%2" stays as it is.
QString filled(const QString& text, const QStringList& arguments) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The test for i + 1 keeps a "%" at the very end from reading past the text; it is copied
        // as it stands. Only one digit is read, so "%10" means argument 1 followed by "0".
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const auto n = qsizetype(text[i + 1].unicode() - u'1');
            // A placeholder without an argument stays visible: with one argument, "%2" gives n =
            // 1, which is not below 1, and is copied unchanged.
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

// Numbers written as the language writes them (31,102; 31.102), as page 4 and the result line
// of bible-import write them.
QLocale numberLocale(UiLanguageCode language) {
    return QLocale(language == UiLanguageCode::NL   ? QLocale::Dutch
                   : language == UiLanguageCode::DE ? QLocale::German
                                                    : QLocale::English);
}

} // namespace

QString downloadCheckText(UiLanguageCode language, const char* name) {
    return ownText(language, name);
}

QString foundSourceSentence(UiLanguageCode language, bool folder, const char* kind,
                            const QString& fileName, const char* format) {
    const QString what = downloadCheckText(language, kind);
    // A null format and an empty one mean the same, and the null test must come first. Such a kind
    // gets the "Unread" sentence, which has no place for a format.
    const bool readable = format && *format;
    if (folder) {
        const QString text =
            downloadCheckText(language, readable ? "FoundInFolder" : "FoundInFolderUnread");
        // Passing all values to one arg() call replaces them in a single pass, so a file name that
        // contains "%3" is not filled in by the format.
        return readable ? text.arg(what, fileName, downloadCheckText(language, format))
                        : text.arg(what, fileName);
    }
    const QString text = downloadCheckText(language, readable ? "FoundFile" : "FoundFileUnread");
    return readable ? text.arg(what, downloadCheckText(language, format)) : text.arg(what);
}

QString checkFindingLine(UiLanguageCode language, const QString& book, int chapter, int verse,
                         qsizetype line, const char* rule, const QStringList& arguments) {
    QString where = book;
    // The verse is looked at only inside a valid chapter. "Genesis", 1, 3 gives "Genesis 1:3", and
    // chapter 0 gives just "Genesis", whatever the verse is.
    if (chapter > 0) {
        where += u' ' + QString::number(chapter);
        if (verse > 0)
            where += u':' + QString::number(verse);
    }
    if (line > 0)
        where += u" ("_s + downloadCheckText(language, "CheckLine").arg(line) + u')';
    QString what;
    // "More" does not name an ordinary finding: its first argument is the number of further
    // findings and its second the name of the rule they belong to. With any other number of
    // arguments it is treated as an ordinary rule.
    if (qstrcmp(rule, "More") == 0 && arguments.size() == 2) {
        // how many more of a rule's findings there are, with that rule's text (its samples
        // and numbers, which differ from finding to finding, left out)
        const QByteArray kind = "Check" + arguments[1].toLatin1();
        // Nine ellipses cover every placeholder that filled() knows, so none remains in the text
        // however many the rule's row has.
        const QString text =
            filled(downloadCheckText(language, kind.constData()), QStringList(9, u"\u2026"_s));
        what = filled(downloadCheckText(language, "CheckMore"),
                      {numberLocale(language).toString(arguments[0].toLongLong()), text});
    } else {
        const QByteArray row = "Check" + QByteArray(rule);
        what = filled(downloadCheckText(language, row.constData()), arguments);
    }
    return where.isEmpty() ? what : where + u": "_s + what;
}

QString countText(UiLanguageCode language, const char* noun, qint64 count) {
    const QByteArray one = "Count" + QByteArray(noun);
    // Only exactly 1 takes the singular row, which is used without filling in a number. 0 takes
    // the plural: "Book" with 0 reads the row "CountBooks".
    if (count == 1)
        return downloadCheckText(language, one.constData());
    return downloadCheckText(language, (one + 's').constData())
        .arg(numberLocale(language).toString(count));
}

QString checkSummaryText(UiLanguageCode language, qint64 books, qint64 chapters, qint64 verses) {
    return downloadCheckText(language, "CheckSummary")
        .arg(countText(language, "Book", books), countText(language, "Chapter", chapters),
             countText(language, "Verse", verses));
}

QString checkFoundText(UiLanguageCode language, qint64 findings) {
    return downloadCheckText(language, "CheckFound").arg(countText(language, "Finding", findings));
}

QString checkBookLine(UiLanguageCode language, int number, const QString& name, qint64 chapters,
                      qint64 verses) {
    // A name that is merely the number in digits, such as "3" for book 3, counts as no name, so
    // that the line does not begin with a bare number.
    const bool unnamed = name.isEmpty() || name == QString::number(number);
    return downloadCheckText(language, "CheckBookLine")
        .arg(unnamed ? downloadCheckText(language, "CheckBookUnnamed").arg(number) : name,
             countText(language, "Chapter", chapters), countText(language, "Verse", verses));
}

} // namespace korv
