#include "OutsideReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace korv::jettest {

ProgramResult run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KORV_JET_READERS"_s, QStringLiteral(KORV_JET_READERS_DIR));
    process.setProcessEnvironment(env);
    process.start();
    ProgramResult result;
    if (!process.waitForStarted(30000)) {
        result.err = (program + u" did not start: "_s + process.errorString()).toUtf8();
        return result;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = (program + u" did not finish in time"_s).toUtf8();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

namespace {

std::optional<int> number(const QByteArray& field, bool* ok) {
    if (field == "\x01")
        return std::nullopt;
    bool good = false;
    const int n = field.toInt(&good);
    if (!good)
        *ok = false;
    return n;
}

} // namespace

std::vector<BibleRow> mdbExportRows(const QString& file, QString* problem) {
    // Fields end in 0x1F, rows in 0x1E, a null is 0x01, nothing quoted: texts may hold
    // anything but those three characters.
    const ProgramResult r = run(u"mdb-export"_s, {u"-H"_s, u"-Q"_s, u"-d"_s, u"\x1f"_s, u"-R"_s,
                                                  u"\x1e"_s, u"-0"_s, u"\x01"_s, file, u"bible"_s});
    std::vector<BibleRow> rows;
    if (r.exitCode != 0) {
        *problem = u"mdb-export failed (%1): %2"_s.arg(r.exitCode).arg(QString::fromUtf8(r.err));
        return rows;
    }
    QByteArray all = r.out;
    if (all.endsWith('\x1e'))
        all.chop(1);
    if (all.isEmpty())
        return rows;
    for (const QByteArray& line : all.split('\x1e')) {
        const QList<QByteArray> fields = line.split('\x1f');
        if (fields.size() != 4) {
            *problem = u"mdb-export printed a row of %1 fields: %2"_s.arg(fields.size())
                           .arg(QString::fromUtf8(line.left(200)));
            return rows;
        }
        BibleRow row;
        bool ok = true;
        row.book = number(fields[0], &ok);
        row.chapter = number(fields[1], &ok);
        row.verse = number(fields[2], &ok);
        if (fields[3] != "\x01") // decoded keeping a leading U+FEFF
            row.text = QStringDecoder(QStringDecoder::Utf8,
                                      QStringDecoder::Flag::ConvertInitialBom)(fields[3]);
        if (!ok) {
            *problem = u"mdb-export printed a number that is none: "_s + QString::fromUtf8(line);
            return rows;
        }
        rows.push_back(row);
    }
    return rows;
}

qint64 mdbCount(const QString& file) {
    const ProgramResult r = run(u"mdb-count"_s, {file, u"bible"_s});
    bool ok = false;
    const qint64 n = r.out.trimmed().toLongLong(&ok);
    return r.exitCode == 0 && ok ? n : -1;
}

QJsonObject mdbReader(const QString& file, bool digest, QString* problem) {
    QStringList arguments = {QStringLiteral(KORV_SOURCE_DIR "/tests/jet/readers/read-bible.mjs"),
                             file};
    if (digest)
        arguments << u"--digest"_s;
    const ProgramResult r = run(u"node"_s, arguments);
    if (r.exitCode != 0) {
        *problem = u"mdb-reader failed (%1): %2"_s.arg(r.exitCode).arg(QString::fromUtf8(r.err));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    if (!doc.isObject()) {
        *problem = u"mdb-reader printed no JSON: "_s + error.errorString();
        return {};
    }
    return doc.object();
}

std::vector<BibleRow> rowsOf(const QJsonObject& read) {
    std::vector<BibleRow> rows;
    for (const QJsonValue& v : read.value(u"rows"_s).toArray()) {
        const QJsonArray a = v.toArray();
        BibleRow row;
        auto num = [](const QJsonValue& x) -> std::optional<int> {
            if (x.isNull())
                return std::nullopt;
            return x.toInt();
        };
        row.book = num(a.at(0));
        row.chapter = num(a.at(1));
        row.verse = num(a.at(2));
        if (!a.at(3).isNull())
            row.text = a.at(3).toString();
        rows.push_back(row);
    }
    return rows;
}

QString missingReaders() {
    return u"the outside readers are not installed (mdbtools, node and mdb-reader in %1): run "
           u"scripts/install-deps"_s.arg(QStringLiteral(KORV_JET_READERS_DIR));
}

bool readersInstalled() {
    return !QStandardPaths::findExecutable(u"mdb-export"_s).isEmpty() &&
           !QStandardPaths::findExecutable(u"node"_s).isEmpty() &&
           QFileInfo::exists(QStringLiteral(KORV_JET_READERS_DIR "/node_modules/mdb-reader"));
}

QString describe(const BibleRow& row) {
    auto n = [](const std::optional<int>& x) { return x ? QString::number(*x) : u"null"_s; };
    QString text = row.text ? u"\""_s + row.text->left(60) + u"\""_s : u"null"_s;
    if (row.text && row.text->size() > 60)
        text += u"… (%1 units)"_s.arg(row.text->size());
    return u"%1 %2 %3 %4"_s.arg(n(row.book), n(row.chapter), n(row.verse), text);
}

} // namespace korv::jettest
