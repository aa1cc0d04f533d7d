#include "sources/BookNameFiles.h"

#include "base/DataLayout.h"
#include "base/Errors.h"
#include "base/Limits.h"
#include "base/PlainText.h"
#include "sources/BookNames.h"
#include "sources/TextFile.h"

#include <QDir>

#include <QFileInfo>
#include <algorithm>

namespace korv {

namespace {

const QString kBookNamesFile = QStringLiteral("book_names.txt");

// The entry to read: the exact name when the folder has it, else the one found (a folder on a
// case-sensitive file system may spell it "Book_Names.txt").
QString bookNamesEntry(const QStringList& found) {
    if (found.isEmpty() || found.contains(kBookNamesFile))
        return kBookNamesFile;
    return found.first();
}

// The book number of a line's code: its first two characters as digits, 1 or more; 0 for a
// line without a usable code.
int codeNumber(const QString& line) {
    if (line.size() < 2 || !line[0].isDigit() || !line[1].isDigit() || line[0].unicode() > 127 ||
        line[1].unicode() > 127)
        return 0;
    return (line[0].unicode() - u'0') * 10 + (line[1].unicode() - u'0');
}

// The standard names for the books 1 to 86 that the left list holds and the user's names
// lack; the count of names taken.
int fillFromStandard(const QStringList& left, QStringList& right, std::vector<bool>& filled) {
    const QStringList& standard = standardBookEntries();
    const qsizetype books = std::min(left.size(), standard.size());
    if (right.size() < books)
        right.resize(books);
    if (qsizetype(filled.size()) < books)
        filled.resize(size_t(books), false);
    int taken = 0;
    for (qsizetype i = 0; i < books; ++i) {
        if (filled[size_t(i)])
            continue;
        right[i] = nameOfEntry(standard[i]);
        ++taken;
    }
    return taken;
}

// The user's names from the lines of UserBooknames.txt, placed by their codes, the missing
// ones of the standard books taken from the standard list.
QStringList userNamesOf(const QStringList& lines, const QStringList& left, const QString& path,
                        std::vector<ErrorText>* notes) {
    std::vector<bool> filled;
    const QStringList placed = placedByCode(lines, false, bareFileName(path), filled, notes);
    QStringList right;
    right.reserve(placed.size());
    for (const QString& line : placed)
        right.append(nameOfEntry(line));
    if (const int taken = fillFromStandard(left, right, filled); taken > 0 && notes)
        notes->push_back(ErrorText(taken == 1 ? "UserNameFromStandard" : "UserNamesFromStandard",
                                   {taken, QDir::toNativeSeparators(path)}));
    return right;
}

// The left list from the text of book_names.txt, placed by its codes.
QStringList availableOf(const QString& text, const QString& fileName,
                        std::vector<ErrorText>* notes) {
    TextLineReader reader(text);
    QStringList lines;
    QString line;
    while (reader.next(line))
        lines.append(line);
    std::vector<bool> filled;
    return placedByCode(lines, true, fileName, filled, notes);
}

} // namespace

QStringList placedByCode(const QStringList& lines, bool skipEmpty, const QString& fileName,
                         std::vector<bool>& filled, std::vector<ErrorText>* notes) {
    QStringList placed;
    filled.clear();
    std::vector<qsizetype> lineOf; // the 1-based line that filled each entry
    qsizetype place = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (skipEmpty && line.isEmpty())
            continue;
        const int number = codeNumber(line);
        const qsizetype at = number > 0 ? number - 1 : place;
        ++place;
        if (number == 0 && !line.isEmpty() && notes)
            notes->push_back(ErrorText("BookNamesLineNoCode", {fileName, n + 1, line, at + 1}));
        if (at < qsizetype(filled.size()) && filled[size_t(at)]) {
            if (notes)
                notes->push_back(ErrorText("BookNamesSecondLine",
                                           {fileName, n + 1, at + 1, lineOf[size_t(at)]}));
            continue;
        }
        if (at >= placed.size()) {
            placed.resize(at + 1);
            filled.resize(size_t(at) + 1, false);
            lineOf.resize(size_t(at) + 1, 0);
        }
        placed[at] = line;
        filled[size_t(at)] = true;
        lineOf[size_t(at)] = n + 1;
    }
    return placed;
}

QByteArray readBookNameFileBytes(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxBookNameFileBytes)
        throw Error(ErrorKind::File,
                    ErrorText("BookNamesTooLarge",
                              {native(path), (info.size() + kMaxBookNameFileBytes - 1) >> 20}));
    return readFileBytes(path, kMaxBookNameFileBytes);
}

QStringList readBookNameFileLines(const QString& path) {
    return splitTextLines(decodeTextBytes(readBookNameFileBytes(path)));
}

QStringList findBookNameFiles(const QString& sourceFolder) {
    const QDir folder(sourceFolder);
    if (!folder.exists())
        return {};
    return folder.entryList({kBookNamesFile},
                            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString userBookNamesPath(const QString& dataFolder) {
    return DataLayout(dataFolder).userBookNames();
}

void LoadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& scratch,
                       QStringList& left, QStringList& right, std::vector<ErrorText>* notes) {
    right.clear();
    left.clear();

    const QStringList found = findBookNameFiles(sourceFolder);
    const QString bookNamesPath = joinPath(sourceFolder, bookNamesEntry(found));
    scratch.append(found);
    if (found.isEmpty()) {
        writeTextFile(bookNamesPath, standardBookNamesText());
        scratch.append(QDir::separator() + kBookNamesFile);
    }
    left = availableOf(decodeTextBytes(readBookNameFileBytes(bookNamesPath)),
                       bareFileName(bookNamesPath), notes);

    const QString userPath = userBookNamesPath(dataFolder);
    const QFileInfo userFile(userPath);
    if (userFile.exists() && !userFile.isDir()) {
        right = userNamesOf(readBookNameFileLines(userPath), left, userPath, notes);
        return;
    }

    // First import into this data folder: the names start as those of the left list (the
    // standard ones where it has none). The file is written first, so a failure leaves the
    // right list empty.
    QStringList lines;
    const QStringList& standard = standardBookEntries();
    for (qsizetype i = 0; i < left.size(); ++i)
        lines << (left[i].isEmpty() && i < standard.size() ? standard[i] : left[i]);
    writeTextFileLines(userPath, lines);
    right.reserve(lines.size());
    for (const QString& entry : std::as_const(lines))
        right.append(nameOfEntry(entry));
}

void WriteStandardBookNames(const QString& sourceFolder) {
    writeTextFile(joinPath(sourceFolder, kBookNamesFile), standardBookNamesText());
}

void ReadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& left,
                       QStringList& right, std::vector<ErrorText>* notes) {
    right.clear();
    left.clear();
    const QStringList found = findBookNameFiles(sourceFolder);
    left = found.isEmpty() ? availableOf(standardBookNamesText(), kBookNamesFile, notes)
                           : availableOf(decodeTextBytes(readBookNameFileBytes(
                                             joinPath(sourceFolder, bookNamesEntry(found)))),
                                         bookNamesEntry(found), notes);

    const QString userPath = userBookNamesPath(dataFolder);
    const QFileInfo userFile(userPath);
    if (userFile.exists() && !userFile.isDir()) {
        right = userNamesOf(readBookNameFileLines(userPath), left, userPath, notes);
        return;
    }
    const QStringList& standard = standardBookEntries();
    right.reserve(left.size());
    for (qsizetype i = 0; i < left.size(); ++i)
        right.append(nameOfEntry(left[i].isEmpty() && i < standard.size() ? standard[i] : left[i]));
}

void SaveUserBookNames(const QStringList& right, const QString& dataFolder) {
    const QString path = userBookNamesPath(dataFolder);
    const QFileInfo file(path);
    QByteArray current;
    QStringList lines;
    if (file.exists() && !file.isDir()) {
        current = readBookNameFileBytes(path);
        lines = splitTextLines(decodeTextBytes(current));
    }
    const QStringList& standard = standardBookEntries();
    const qsizetype n = std::min(right.size(), standard.size());
    if (lines.size() < n)
        lines.resize(n);
    for (qsizetype i = 0; i < n; ++i)
        lines[i] = standard[i].left(4) + oneLine(right[i]); // one name, one line
    // Unchanged names leave the file as it is: no rewrite, no flush at every run.
    writeTextFileLinesIfChanged(path, lines, current);
}

} // namespace korv
