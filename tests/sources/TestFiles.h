#pragma once
// Small helpers shared by the tests of the text readers.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace korvtest {

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QString fixture(const char* name) {
    return QStringLiteral(KORV_FIXTURES_DIR "/sources/") + QString::fromUtf8(name);
}

// While alive, no file of the process can grow beyond `limit` bytes: writes past it fail
// as on a full disk. Root ignores permission bits, so this is how the tests make a save
// fail half-way. Only on Linux; elsewhere active() is false.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 limit) {
#ifdef Q_OS_LINUX
        if (getrlimit(RLIMIT_FSIZE, &old_) == 0) {
            rlimit lim = old_;
            lim.rlim_cur = rlim_t(limit);
            oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
            active_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
        }
#else
        Q_UNUSED(limit);
#endif
    }
    ~FileSizeLimit() {
#ifdef Q_OS_LINUX
        if (active_)
            setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
#endif
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const {
        return active_;
    }

private:
    bool active_ = false;
#ifdef Q_OS_LINUX
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
#endif
};

} // namespace korvtest
