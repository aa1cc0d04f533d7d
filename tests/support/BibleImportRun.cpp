/*
 * Runs the importer as a child process, waits for it within a time limit and hands back its exit
 * state and both output streams. A failed start, a timeout and a crash come back as values in the
 * result, not as exceptions. describe() turns that result into one text.
 */
#include "tests/support/BibleImportRun.h"

namespace korvtest {

QString builtBibleImport() {
    return QStringLiteral(KORV_BINARY_DIR "/bible-import" KORV_EXE_SUFFIX);
}

QString consoleText(const QByteArray& bytes) {
    QString text = QString::fromLocal8Bit(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The last arg takes out and err together, so a %1 inside the program's output is not filled in by
// mistake.
QString ImportRun::describe() const {
    return QStringLiteral("exit %1 (%2)\nstdout: %3\nstderr: %4")
        .arg(exitCode)
        .arg(exitStatus == QProcess::NormalExit ? QStringLiteral("normal")
                                                : QStringLiteral("crashed"))
        .arg(out, err);
}

ImportRun runBibleImport(const QStringList& arguments, const ImportRunOptions& options) {
    QProcess process;
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    process.setProgram(options.program);
    process.setArguments(arguments);
#ifdef Q_OS_UNIX
    if (options.childModifier)
        process.setChildProcessModifier(options.childModifier);
#endif
    ImportRun run;
    process.start();
    run.started = process.waitForStarted();
    if (!run.started) {
        run.err = QStringLiteral("bible-import did not start");
        return run;
    }
    run.finished = process.waitForFinished(options.timeoutMs);
    if (!run.finished) {
        process.kill();
        // Waits for the killed child to end before its state and output are read.
        process.waitForFinished();
    }
    run.exitStatus = process.exitStatus();
    // The timeout is tested first: a killed child also counts as crashed and would otherwise give
    // -2 instead of -1.
    run.exitCode = !run.finished                                  ? -1
                   : process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                  : -2;
    run.out = consoleText(process.readAllStandardOutput());
    run.err = run.finished ? consoleText(process.readAllStandardError())
                           : QStringLiteral("bible-import did not finish");
    return run;
}

} // namespace korvtest
