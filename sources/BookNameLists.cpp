/*
 * Loads the compiled-in book-name lists once, finds the one that fits a language as people or
 * files write it, and decides whether to propose it. Language texts are compared in the form
 * folded gives: first with the codes of the loaded lists, then with the forms in kLanguages, and
 * at last again with a region or script cut off. The pointers handed out lead into the one static
 * list, which is not changed after loading, so callers may keep them but do not own them.
 */
#include "sources/BookNameLists.h"
#include "base/Errors.h"
#include "sources/BookNames.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// What the page calls each language, and the ways bible files name it: the two-letter
// code, the three-letter codes (bibliographic and terminological), the English name and the
// language's own. Compared after folding case and accents. A list whose code is not here
// is offered under its code and matched by its code only.
struct LanguageForms {
    const char16_t* code;
    const char16_t* name;
    // An initializer_list does not own its elements. They last here because kLanguages is
    // initialized with braces at namespace scope; a LanguageForms made in a function and returned
    // would point to dead ones.
    std::initializer_list<const char16_t*> forms;
};

// The order of the rows is the order in which the lists are offered (tableOrder). The forms may
// carry accents, as listOfForm folds them before comparing.
const LanguageForms kLanguages[] = {
    {u"en", u"English", {u"eng", u"english"}},
    {u"nl", u"Nederlands", {u"nld", u"dut", u"dutch", u"nederlands"}},
    {u"de", u"Deutsch", {u"deu", u"ger", u"german", u"deutsch"}},
    {u"fr", u"Français", {u"fra", u"fre", u"french", u"français"}},
    {u"es", u"Español", {u"spa", u"spanish", u"español", u"castellano"}},
    {u"pt", u"Português", {u"por", u"portuguese", u"português"}},
    {u"it", u"Italiano", {u"ita", u"italian", u"italiano"}},
};

// The prefix ":/" leads into Qt's resources inside the program, not to a folder on disk.
const QString kFolder = u":/booknames"_s;

// Lower case without accents: "Français" and "FRANCAIS" both give "francais".
QString folded(const QString& text) {
    // Blanks and dots inside the text stay, unlike in bookNameKey; only those blanks at the ends
    // go.
    const QString decomposed =
        text.trimmed().toCaseFolded().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out;
}

const LanguageForms* languageOfCode(const QString& code) {
    for (const LanguageForms& language : kLanguages) {
        // Compares exactly, case included, so a list file needs its code in lower case to get its
        // name and place from the table.
        if (code == QStringView(language.code))
            return &language;
    }
    return nullptr;
}

int tableOrder(const QString& code) {
    const auto* language = languageOfCode(code);
    // The pointer lies inside kLanguages, so the difference is the row: 0 for "en", 1 for "nl".
    // Codes not in the table share the number after the last row and sort behind the others.
    return language ? int(language - std::begin(kLanguages)) : int(std::size(kLanguages));
}

QStringList readEntries(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::File,
                    ErrorText("BuiltInListUnreadable", {path, file.errorString()}));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList entries;
    for (QString line : text.split(u'\n')) {
        // The file is opened without text translation, so the CR of a CR LF is still there and
        // would end up in the name. The empty piece after the last line break is dropped below.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            entries.append(line);
    }
    return entries;
}

QList<BookNameList> loadLists() {
    QList<BookNameList> lists;
    const QStringList files =
        QDir(kFolder).entryList({u"*.txt"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        BookNameList list;
        list.code = file.chopped(4);
        const LanguageForms* language = languageOfCode(list.code);
        list.name = language ? QString::fromUtf16(language->name) : list.code;
        list.entries = readEntries(kFolder + u'/' + file);
        lists.append(std::move(list));
    }
    // Lists whose codes are not in the table compare as equal; the stable sort leaves them in the
    // order of their file names.
    std::stable_sort(lists.begin(), lists.end(), [](const BookNameList& a, const BookNameList& b) {
        return tableOrder(a.code) < tableOrder(b.code);
    });
    return lists;
}

// Expects code already folded; the list's own code is folded here.
const BookNameList* listOfCode(const QString& code) {
    for (const BookNameList& list : builtInBookNameLists()) {
        if (folded(list.code) == code)
            return &list;
    }
    return nullptr;
}

const BookNameList* listOfForm(const QString& form) {
    // Codes come first, so a list whose language has no row in kLanguages can still be found.
    if (const BookNameList* list = listOfCode(form))
        return list;
    for (const LanguageForms& language : kLanguages) {
        for (const char16_t* known : language.forms) {
            // "dut" is a form of the row "nl", so the list of code "nl" is returned, or nullptr
            // when no such list was loaded.
            if (folded(QString::fromUtf16(known)) == form)
                return listOfCode(QString::fromUtf16(language.code));
        }
    }
    return nullptr;
}

} // namespace

QStringList BookNameList::names() const {
    QStringList out;
    out.reserve(entries.size());
    for (const QString& entry : entries)
        out.append(nameOfEntry(entry));
    return out;
}

const QList<BookNameList>& builtInBookNameLists() {
    // If loading throws, nothing is kept and the next call tries again.
    static const QList<BookNameList> lists = loadLists();
    return lists;
}

const BookNameList* bookNameListFor(const QString& language) {
    const QString form = folded(language);
    if (form.isEmpty())
        return nullptr;
    // The whole tag is tried before it is cut, so a list with a code such as "zh-Hant" would win
    // over a plain "zh".
    if (const BookNameList* list = listOfForm(form))
        return list;
    // A tag with a region or script: "pt-BR", "nl_BE", "zh-Hant".
    const auto cut =
        std::find_if(form.cbegin(), form.cend(), [](QChar c) { return c == u'-' || c == u'_'; });
    // "pt-BR" has been folded to "pt-br"; the cut at index 2 leaves "pt". A tag that starts with
    // the separator has nothing in front of it and finds no list.
    if (cut != form.cbegin() && cut != form.cend())
        return listOfForm(form.left(cut - form.cbegin()));
    return nullptr;
}

bool holdsEnglishStandardNames(const QStringList& names) {
    const QStringList& standard = standardBookEntries();
    if (names.isEmpty() || names.size() > standard.size())
        return false;
    // Names are compared by position, i being the book number less one: 18 is book 19. A list
    // shorter than the standard one passes when each of its names fits, and a single other name,
    // an empty one included, ends the check.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name == nameOfEntry(standard[i]))
            continue;
        // The English book_names.txt of Unbound downloads says "Psalm" and "Acts"; the
        // built-in English list mends the standard list's 71 and 85.
        if ((i == 18 && name == u"Psalm"_s) || (i == 43 && name == u"Acts"_s) ||
            (i == 70 && name == u"Ecclesiasticus (Sirach)"_s) ||
            (i == 84 && name == u"Psalms of Solomon"_s))
            continue;
        return false;
    }
    return true;
}

const BookNameList* proposedBookNameList(const QString& language, const QStringList& names) {
    const BookNameList* list = bookNameListFor(language);
    // The test for a missing list must stay first, as the last one uses the pointer. That last
    // test keeps an English list from being proposed in place of English names, and the spellings
    // accepted for books 71 and 85 let the built-in list count as English there.
    if (!list || !holdsEnglishStandardNames(names) || holdsEnglishStandardNames(list->names()))
        return nullptr;
    return list;
}

} // namespace korv
