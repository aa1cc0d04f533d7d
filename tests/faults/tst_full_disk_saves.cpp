// The files the program saves in place (the settings file, UserBooknames.txt, any text file
// it rewrites) on a disk that fills up while they are written: the save is refused with a
// message naming the file, and the file keeps every byte it had. The full disk is a
// file-size limit on this process, with the signal it raises ignored.
#include "ImportWorld.h"

#include "base/Errors.h"
#include "host/PrivateProfile.h"
#include "sources/BookNameFiles.h"
#include "sources/TextFile.h"

#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace korv;
using namespace korv::faults;

namespace {

#ifdef Q_OS_UNIX
// Lowers the file-size limit of this process for its lifetime.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit goes down: by default that signal ends the process,
    // while ignored it lets the write fail with an error that the save can report.
    explicit FileSizeLimit(qint64 bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        // Just the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise it again in the destructor.
        lowered.rlim_cur = rlim_t(bytes);
        ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        // The limit is restored before the signal handling, so no write can meet the low limit
        // while the signal is active again.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isActive() const { return ok_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool ok_ = false;
};
#endif

// A name takes 68 to 70 bytes here, so 200 names come to more than 13,000 bytes, well past the
// largest limit tried.
[[maybe_unused]] QStringList manyNames(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral(
                     "Boek nummer %1 met een lange naam, langer dan een regel op het scherm")
                     .arg(i + 1);
    return names;
}

} // namespace

class FullDiskSaves : public QObject {
    Q_OBJECT
private slots:
    void saveKeepsOldFile_data();
    void saveKeepsOldFile();
};

void FullDiskSaves::saveKeepsOldFile_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<qint64>("limit");
    for (const char* what : {"settings file", "UserBooknames.txt", "text file"}) {
        // A limit of 0 refuses the first byte, 16 stops within the first line or so, and 4096 lets
        // a good part through before the write fails.
        for (const qint64 limit : {qint64(0), qint64(16), qint64(4096)}) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2 bytes").arg(QLatin1StringView(what)).arg(limit)))
                << QString::fromLatin1(what) << limit;
        }
    }
}

void FullDiskSaves::saveKeepsOldFile() {
#ifndef Q_OS_UNIX
    QSKIP("a file-size limit needs a Unix system");
#else
    QFETCH(QString, what);
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.path() + QStringLiteral("/data/");
    QVERIFY(QDir().mkpath(data + QStringLiteral("HolyBibles")));

    QString path;
    QByteArray old;
    std::function<void()> save;
    if (what == u"settings file") {
        path = dir.filePath(QStringLiteral("bible-convertor.INI"));
        old = "[Settings]\r\nTaal=DE\r\nKorvanelleDataFolder=/srv/korvanelle/\r\n";
        // The 5,000 letters make the new settings text longer than 4,096 bytes, so the save cannot
        // fit under the largest limit either.
        const QString longFolder = QStringLiteral("/srv/") + QString(5000, u'k') + u'/';
        // Captured by value: longFolder is gone by the time save() is called below.
        save = [path, longFolder] {
            PrivateProfile(path).writeString(QStringLiteral("Settings"),
                                             QStringLiteral("KorvanelleDataFolder"), longFolder);
        };
    } else if (what == u"UserBooknames.txt") {
        path = userBookNamesPath(data);
        old = "01O\tGenesis\r\n02O\tExodus\r\n";
        save = [data] { SaveUserBookNames(manyNames(200), data); };
    } else {
        path = dir.filePath(QStringLiteral("book_names.txt"));
        old = "01O\tGenesis\r\n";
        save = [path] { writeTextFileLines(path, manyNames(400)); };
    }
    QVERIFY(writeBytes(path, old));
    const Snapshot before = snapshotOf(QFileInfo(path).path());

    QString message;
    {
        // The inner block keeps the limit to the save itself; the checks and the test's own log
        // run after it is lifted.
        FileSizeLimit full(limit);
        QVERIFY(full.isActive());
        try {
            save();
        } catch (const Error& e) {
            message = e.message();
        }
    }
    // An empty message means that save() returned without an Error.
    QVERIFY2(!message.isEmpty(), "the save on a full disk was reported as done");
    QVERIFY2(message.contains(QFileInfo(path).fileName()), qPrintable(message));
    QCOMPARE(readBytes(path), old);
    // Comparing the whole folder also catches a half-written temporary file left beside the old
    // one.
    QCOMPARE(describeChange(before, snapshotOf(QFileInfo(path).path())), QString());
#endif
}

QTEST_GUILESS_MAIN(FullDiskSaves)
#include "tst_full_disk_saves.moc"
