/*
 * Finds the template that a run copies and writes new ones, either Jet or SQLite. The SQLite
 * template is built under a second name and moved into place only when complete, and its
 * statements are shared with the runs that create their table themselves.
 */
#include "conversion/TemplateDatabase.h"

#include "base/DataLayout.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "conversion/DatabaseFiles.h"
#include "jet/JetBibleFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace korv {

QStringList sqliteTemplateStatements() {
    // The order counts, since the index needs the table.
    return {u"CREATE TABLE bible (BOOK INTEGER, CHAPTER INTEGER, VERSE INTEGER, BIBLETEXT TEXT)"_s,
            u"CREATE INDEX bible_book_chapter_verse ON bible (BOOK, CHAPTER, VERSE)"_s};
}

QString findTemplateDatabase(const QString& programFolder, const QString& currentFolder) {
    const QString beside = QFileInfo(DataLayout::templateIn(programFolder)).absoluteFilePath();
    const QString current = QFileInfo(DataLayout::templateIn(currentFolder)).absoluteFilePath();
    // The program's folder is tried first, so its template wins when both folders hold one.
    for (const QString& candidate : {beside, current}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity letters = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity letters = Qt::CaseSensitive;
#endif
    // When both folders are the same, the message names the place once.
    if (QDir::cleanPath(beside).compare(QDir::cleanPath(current), letters) == 0)
        throw Error(ErrorKind::File, ErrorText("TemplateMissing", {native(beside)}));
    throw Error(ErrorKind::File, ErrorText("TemplateNotFound", {native(beside), native(current)}));
}

void makeTemplateDatabase(const QString& path) {
    jet::writeBlankBibleDatabase(path);
}

void makeSqliteTemplateDatabase(const QString& path) {
    const QString fresh = path + u".new"_s;
    // A leftover file would already hold the table, and CREATE TABLE would fail on it.
    removeDatabaseFiles(fresh);
    const QString connection = u"korv-template"_s;
    QString failure;
    {
        // Handle and query end with this block, as removeDatabase below requires. Failures are
        // therefore kept as text and thrown afterwards.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(fresh);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString& statement : sqliteTemplateStatements()) {
                if (!q.exec(statement)) {
                    failure = q.lastError().text();
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty()) {
        removeDatabaseFiles(fresh);
        throw Error(ErrorKind::Database, u"Cannot make the template database \"%1\": %2"_s.arg(
                                             QDir::toNativeSeparators(path), failure));
    }
    // Until this succeeds, the earlier template at path has not been touched.
    if (const QString why = replaceFile(fresh, path); !why.isEmpty()) {
        removeDatabaseFiles(fresh);
        throw Error(ErrorKind::File, u"Cannot write the template database \"%1\": %2"_s.arg(
                                         QDir::toNativeSeparators(path), why));
    }
}

} // namespace korv
