#include "base/AtomicFile.h"

#include "base/FileChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace korv {

namespace {

// Why a file cannot be created in its folder, when the folder is the reason.
ErrorText folderProblem(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return ErrorText("ReasonNoFolder", {QDir::toNativeSeparators(folder.absoluteFilePath())});
    if (!folder.isDir())
        return ErrorText("ReasonNotAFolder", {QDir::toNativeSeparators(folder.absoluteFilePath())});
    if (info.isDir())
        return ErrorText("ReasonFolderInTheWay");
    return {};
}

} // namespace

ErrorText replaceFileAtomically(const QString& path, QByteArrayView bytes) {
    if (ErrorText problem = folderProblem(path); !problem.isEmpty())
        return problem;
    // QSaveFile would write to what a link names: the name itself must be a file or nothing.
    if (ErrorText why = unwritableEntryReason(path); !why.isEmpty())
        return why;
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile whose last flush fails (a full disk) still commits,
    // replacing the file with a truncated one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailureReason(file);
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const ErrorText reason = writeFailureReason(file); // before anything else sets errno
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return writeFailureReason(file);
    return {};
}

} // namespace korv
