#pragma once
// bible-import run as a user runs it, in a process of its own, with what it wrote.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvtest {

// bible-import as the build made it.
QString builtBibleImport();

// What a console program wrote to a pipe: in the local 8-bit encoding (UTF-8 here, the ANSI
// code page on Windows), with lines ending in LF (Windows's text mode writes CR LF).
QString consoleText(const QByteArray& bytes);

struct ImportRun {
    bool started = false;
    bool finished = false; // false: it was stopped after the time allowed
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1; // -2 when it crashed, -1 when it did not finish
    QString out, err;  // consoleText of what it wrote
    QString describe() const;
};

struct ImportRunOptions {
    QString program = builtBibleImport();
    QString workingFolder; // empty: the test's own
    int timeoutMs = 120000;
    std::function<void()> childModifier; // runs in the child before exec (Unix)
};

ImportRun runBibleImport(const QStringList& arguments, const ImportRunOptions& options = {});

} // namespace korvtest
