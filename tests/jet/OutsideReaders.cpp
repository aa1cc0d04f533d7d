/*
 * Runs outside programs on a Jet database file and turns what they print into rows to compare with
 * the rows written. Every program goes through one blocking call that hands back output, error
 * text and exit code. The parsers set a problem text on failure and leave it alone on success, so
 * callers pass it in empty. The round trip chains it all: write, export and compare, count, then
 * read with node and compare again, stopping at the first trouble. Rows can also be built from raw
 * bytes.
 */
#include "OutsideReaders.h"

#include "base/Errors.h"
#include "jet/JetBibleFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace korv::jettest {

// Blocks until the program ends or timeoutMs has passed. Each early return leaves exitCode at its
// default of -1 and out empty, so callers need only test exitCode for 0 and can quote err.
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
    // Nothing is sent to the program; closing its input gives one that reads standard input an end
    // of file instead of a wait until the timeout.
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

// ok is only ever set to false, so one flag gathers the result of several calls; the caller sets
// it to true first. The byte 0x01 is a null and leaves ok alone, while an empty field is no number
// and clears it.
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
    // The last row ends in 0x1E too, and split would make an extra row of one empty field from it.
    // Splitting an empty output also gives one empty piece, hence the early return for a table
    // without rows.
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

// Each row is an array of book, chapter, verse and text, with JSON null for a null. The empty
// object of a failed mdbReader call gives no rows, just as an empty table does, so only problem
// tells the two apart.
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

// Only the first 60 UTF-16 units of a text are shown, to keep messages short: a text of 75 units
// has "… (75 units)" after its closing quote.
QString describe(const BibleRow& row) {
    auto n = [](const std::optional<int>& x) { return x ? QString::number(*x) : u"null"_s; };
    QString text = row.text ? u"\""_s + row.text->left(60) + u"\""_s : u"null"_s;
    if (row.text && row.text->size() > 60)
        text += u"… (%1 units)"_s.arg(row.text->size());
    return u"%1 %2 %3 %4"_s.arg(n(row.book), n(row.chapter), n(row.verse), text);
}

namespace {

bool outsideBmp(const BibleRow& r) {
    for (const QChar c : r.text.value_or(QString()))
        if (c.isSurrogate())
            return true;
    return false;
}

bool sameForMdbtools(const BibleRow& got, const BibleRow& expected) {
    if (got.book != expected.book || got.chapter != expected.chapter || got.verse != expected.verse)
        return false;
    const QString wanted = expected.text.value_or(QString());
    const QString read = got.text.value_or(QString());
    if (wanted.isEmpty())
        return read.isEmpty();
    // A cut-off text passes only when it is long: 200000 ASCII characters read of 1048576 written
    // need only be the beginning of them, while a short text that lost its end fails the
    // comparison below.
    if (read.toUtf8().size() >= 100000 && wanted.size() > read.size())
        return wanted.startsWith(read);
    return read == wanted;
}

} // namespace

QString differences(const Rows& got, const Rows& expected, const char* reader, bool mdbtools) {
    if (got.size() != expected.size())
        return u"%1 read %2 rows, %3 written"_s.arg(QLatin1String(reader))
            .arg(got.size())
            .arg(expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The whole row is passed over, its numbers too; only a comparison with mdbtools false
        // looks at it.
        if (mdbtools && outsideBmp(expected[i]))
            continue;
        if (mdbtools ? !sameForMdbtools(got[i], expected[i]) : !(got[i] == expected[i]))
            return u"%1, row %2: read %3, written %4"_s.arg(QLatin1String(reader))
                .arg(i)
                .arg(describe(got[i]), describe(expected[i]));
    }
    return {};
}

// Every row must hold a text, since it is dereferenced here; the numbers may be null. The appender
// lives inside the try block, so it is destroyed before a reader opens the file.
QString roundTrip(const QString& path, const Rows& rows, bool onlyMdbtools) {
    try {
        korv::jet::writeBlankBibleDatabase(path);
        korv::jet::BibleTableAppender appender(path);
        for (const BibleRow& r : rows)
            appender.append(r.book, r.chapter, r.verse, QStringView(*r.text));
        appender.finish();
    } catch (const korv::Error& e) {
        return u"the writer refused: "_s + e.message();
    }
    QString problem;
    const Rows exported = mdbExportRows(path, &problem);
    if (!problem.isEmpty())
        return problem;
    problem = differences(exported, rows, "mdb-export", true);
    if (!problem.isEmpty())
        return problem;
    if (mdbCount(path) != qint64(rows.size()))
        return u"mdb-count does not count %1 rows"_s.arg(rows.size());
    if (onlyMdbtools)
        return {};
    const QJsonObject read = mdbReader(path, false, &problem);
    if (!problem.isEmpty())
        return problem;
    if (read.value(u"rowCount"_s).toInteger() != qint64(rows.size()))
        return u"mdb-reader's row count is not %1"_s.arg(rows.size());
    return differences(rowsOf(read), rows, "mdb-reader", false);
}

Rows rowsFromBytes(const std::uint8_t* data, std::size_t size) {
    Rows rows;
    std::size_t at = 0;
    // Past the end of the data this gives 0, so a row cut short is still completed.
    auto byte = [&]() -> unsigned { return at < size ? data[at++] : 0; };
    while (at < size && rows.size() < 3000) {
        const unsigned flags = byte();
        BibleRow r;
        auto number = [&](unsigned bit) -> std::optional<int> {
            if (flags & bit)
                return std::nullopt;
            std::uint32_t v = 0;
            // The lowest byte comes first: 2C 01 00 00 gives 300, and four bytes of FF give -1.
            for (int k = 0; k < 4; ++k)
                v |= std::uint32_t(byte()) << (8 * k);
            return std::int32_t(v);
        };
        r.book = number(0x01);
        r.chapter = number(0x02);
        r.verse = number(0x04);
        std::size_t length = byte();
        length |= std::size_t(byte()) << 8;
        // A length beyond the data is cut to what is left, which keeps the read in bounds.
        length = std::min(length, size - at);
        QByteArray bytes(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;
        // Bytes below 0x80 stand only for themselves in UTF-8, so replacing these before decoding
        // breaks no longer character.
        for (char& c : bytes)
            if (c == 0 || c == 0x01 || c == 0x1e || c == 0x1f)
                c = 'x';
        QString text = QString::fromUtf8(bytes);
        if (flags & 0x08) { // repeated, for texts long enough to need long-value pages
            // The factor is read after the text's bytes. A 10-unit text followed by the byte 2
            // becomes 3 * 40 = 120 copies, 1200 units; from 64 units on there are at most 64
            // copies.
            const unsigned times = 1 + byte() % 64;
            text = text.repeated(times * (text.size() < 64 ? 40 : 1));
        }
        // The one text the writer changes (see jet/TextEncoding.h): written as it reads back.
        if (text.startsWith(QChar(char16_t(0xfeff))))
            for (const QChar c : text)
                if ((c.unicode() & 0xff) == 0) {
                    text[0] = QChar(char16_t(0x2060));
                    break;
                }
        r.text = text;
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace korv::jettest
