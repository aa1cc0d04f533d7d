#pragma once
// Helpers shared by the XML bible tests: fixtures are copied into a temporary folder before
// they are read, and small documents can be written there from a test's own table.

#include "base/Errors.h"
#include "sources/XmlBibleBinding.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace xmltest {

inline QString fixture(const QString& name) {
    return QStringLiteral(KORV_FIXTURES_DIR "/xml/") + name;
}

// Copies a fixture into dir and returns the copy's path.
inline QString copyFixture(const QTemporaryDir& dir, const QString& name) {
    const QString target = dir.filePath(name);
    QFile::remove(target);
    if (!QFile::copy(fixture(name), target))
        qFatal("cannot copy fixture %s", qPrintable(name));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A document of one book, one chapter and the given VERS element(s).
inline QByteArray bibleWithVerses(const QByteArray& verses) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE><BIBLEBOOK bnumber=\"1\" "
           "bname=\"Genesis\"><CHAPTER cnumber=\"1\">" +
           verses + "</CHAPTER></BIBLEBOOK></XMLBIBLE>\n";
}

inline std::shared_ptr<BoundXmlBible> load(const QString& path) {
    return BindXmlBible(LoadXmlBibleDocument(path));
}

// Runs call and returns the korv::Error it throws; fails the test when it throws nothing.
inline bool throwsError(const std::function<void()>& call, korv::ErrorKind kind,
                        QString* message = nullptr) {
    try {
        call();
    } catch (const korv::Error& e) {
        if (message)
            *message = e.message();
        if (e.kind() != kind) {
            qWarning("wrong error kind %d: %s", int(e.kind()), e.what());
            return false;
        }
        return true;
    }
    qWarning("no error was thrown");
    return false;
}

} // namespace xmltest
