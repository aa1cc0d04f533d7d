/*
 * Builds the fixed list of 86 book entries, each a four-character prefix (two-digit number,
 * testament letter, tab) followed by a name, and takes names back out of such entries. The list is
 * built once from the name table and then shared, and the text form is made by walking it. Copying
 * runs the other way: an entry is first tested for the prefix, and only if it has one are four
 * characters cut off. Builder, test and cut must therefore agree on that prefix length.
 */
#include "sources/BookNames.h"

namespace korv {

namespace {

// The English names of the standard list, book 1 to 86. Entry 71 has no closing parenthesis:
// that is how the list has always been and how existing libraries store it.
constexpr const char16_t* kStandardNames[86] = {
    u"Genesis",
    u"Exodus",
    u"Leviticus",
    u"Numbers",
    u"Deuteronomy",
    u"Joshua",
    u"Judges",
    u"Ruth",
    u"1 Samuel",
    u"2 Samuel",
    u"1 Kings",
    u"2 Kings",
    u"1 Chronicles",
    u"2 Chronicles",
    u"Ezra",
    u"Nehemiah",
    u"Esther",
    u"Job",
    u"Psalms",
    u"Proverbs",
    u"Ecclesiastes",
    u"Song of Solomon",
    u"Isaiah",
    u"Jeremiah",
    u"Lamentations",
    u"Ezekiel",
    u"Daniel",
    u"Hosea",
    u"Joel",
    u"Amos",
    u"Obadiah",
    u"Jonah",
    u"Micah",
    u"Nahum",
    u"Habakkuk",
    u"Zephaniah",
    u"Haggai",
    u"Zechariah",
    u"Malachi",
    u"Matthew",
    u"Mark",
    u"Luke",
    u"John",
    u"Acts of the Apostles",
    u"Romans",
    u"1 Corinthians",
    u"2 Corinthians",
    u"Galatians",
    u"Ephesians",
    u"Philippians",
    u"Colossians",
    u"1 Thessalonians",
    u"2 Thessalonians",
    u"1 Timothy",
    u"2 Timothy",
    u"Titus",
    u"Philemon",
    u"Hebrews",
    u"James",
    u"1 Peter",
    u"2 Peter",
    u"1 John",
    u"2 John",
    u"3 John",
    u"Jude",
    u"Revelation",
    u"Tobit",
    u"Judith",
    u"Esther, Greek",
    u"Wisdom of Solomon",
    u"Ecclesiasticus (Sira",
    u"Baruch",
    u"Epistle of Jeremiah",
    u"Prayer of Azariah",
    u"Susanna",
    u"Bel and the Dragon",
    u"1 Maccabees",
    u"2 Maccabees",
    u"3 Maccabees",
    u"4 Maccabees",
    u"1 Esdras",
    u"2 Esdras",
    u"Prayer of Manasseh",
    u"Psalm 151",
    u"Psalm of Solomon",
    u"Odes",
};

// The limits are the last book of each group: 39 is Malachi, 66 is Revelation, so 40 gives N and
// 67 gives A. They hold only while the name table keeps its order.
QChar testamentLetter(int number) {
    if (number <= 39)
        return u'O';
    if (number <= 66)
        return u'N';
    return u'A';
}

QStringList buildStandardEntries() {
    QStringList entries;
    entries.reserve(86);
    for (int i = 0; i < 86; ++i) {
        const int number = i + 1;
        // Padding to two digits keeps every prefix four characters long, as nameOfEntry needs: i =
        // 0 gives "01", "O", a tab and "Genesis".
        entries.append(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) +
                       testamentLetter(number) + u'\t' + QString::fromUtf16(kStandardNames[i]));
    }
    return entries;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

const QStringList& standardBookEntries() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList entries = buildStandardEntries();
    return entries;
}

QString standardBookNamesText() {
    QString text;
    for (const QString& entry : standardBookEntries()) {
        text += entry;
        text += QLatin1StringView("\r\n");
    }
    text += QLatin1StringView("\r\n");
    return text;
}

QString nameOfEntry(const QString& entry) {
    return entry.mid(4);
}

bool isStandardFormEntry(const QString& entry) {
    // Must come before the indexing below, which reads positions 0 to 3.
    if (entry.size() < 4)
        return false;
    const QChar letter = entry[2];
    return isAsciiDigit(entry[0]) && isAsciiDigit(entry[1]) &&
           (letter == u'O' || letter == u'N' || letter == u'A') && entry[3] == u'\t';
}

QString copiedBookName(const QString& entry) {
    return isStandardFormEntry(entry) ? nameOfEntry(entry) : entry;
}

QStringList copiedBookNames(const QStringList& left, const QStringList& right) {
    QStringList names = right;
    // Growing first makes every index of the left list valid in names. Left "01O⇥Genesis", "",
    // "Foo" (⇥ a tab) with right "A", "B" gives "Genesis", "B", "Foo".
    if (names.size() < left.size())
        names.resize(left.size());
    for (qsizetype i = 0; i < left.size(); ++i)
        if (!left[i].isEmpty())
            names[i] = copiedBookName(left[i]);
    return names;
}

} // namespace korv
