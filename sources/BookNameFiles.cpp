#include "sources/BookNameFiles.h"

#include "base/DataLayout.h"
#include "base/PlainText.h"
#include "sources/BookNames.h"
#include "sources/TextFile.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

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
                       QStringList& left, QStringList& right) {
    right.clear();
    left.clear();

    const QStringList found = findBookNameFiles(sourceFolder);
    const QString bookNamesPath = joinPath(sourceFolder, bookNamesEntry(found));
    scratch.append(found);
    if (found.isEmpty()) {
        writeTextFile(bookNamesPath, standardBookNamesText());
        scratch.append(QDir::separator() + kBookNamesFile);
    }

    {
        TextLineReader reader(decodeTextBytes(readFileBytes(bookNamesPath)));
        QString line;
        while (reader.next(line))
            if (!line.isEmpty())
                left.append(line);
    }

    const QString userPath = userBookNamesPath(dataFolder);
    const QFileInfo userFile(userPath);
    if (userFile.exists() && !userFile.isDir()) {
        const QStringList lines = readTextFileLines(userPath);
        right.reserve(lines.size());
        for (const QString& line : lines)
            right.append(nameOfEntry(line));
        return;
    }

    // First import into this data folder: the names start as those of the left list. The file
    // is written first, so a failure leaves the right list empty.
    writeTextFileLines(userPath, left);
    right.reserve(left.size());
    for (const QString& entry : std::as_const(left))
        right.append(nameOfEntry(entry));
}

void ReadBookNameLists(const QString& sourceFolder, const QString& dataFolder, QStringList& left,
                       QStringList& right) {
    right.clear();
    left.clear();
    const QStringList found = findBookNameFiles(sourceFolder);
    TextLineReader reader(found.isEmpty() ? standardBookNamesText()
                                          : decodeTextBytes(readFileBytes(
                                                joinPath(sourceFolder, bookNamesEntry(found)))));
    QString line;
    while (reader.next(line))
        if (!line.isEmpty())
            left.append(line);

    const QString userPath = userBookNamesPath(dataFolder);
    const QFileInfo userFile(userPath);
    const QStringList names =
        userFile.exists() && !userFile.isDir() ? readTextFileLines(userPath) : left;
    right.reserve(names.size());
    for (const QString& entry : names)
        right.append(nameOfEntry(entry));
}

void SaveUserBookNames(const QStringList& right, const QString& dataFolder) {
    const QString path = userBookNamesPath(dataFolder);
    const QFileInfo file(path);
    QByteArray current;
    QStringList lines;
    if (file.exists() && !file.isDir()) {
        current = readFileBytes(path);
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
