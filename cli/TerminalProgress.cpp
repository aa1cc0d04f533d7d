/*
 * Draws a one-line progress bar on stderr and turns Ctrl-C, or SIGTERM where it exists, into a
 * request to stop. The signal handler only sets a process-wide flag; the cancel probe,
 * verseWritten and keepGoing report it when the working code next asks. Handlers and probe last
 * from construction to destruction, so two overlapping objects would disturb each other.
 */
#include "cli/TerminalProgress.h"

#include "base/Cancellation.h"

#include <csignal>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// A signal handler may portably write little besides this type, so all output is left to ordinary
// code.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onInterrupt(int) {
    stopRequested = 1;
}

constexpr int barWidth = 30;
constexpr int lineWidth = 79;

} // namespace

TerminalProgress::TerminalProgress() : shown_(stderrIsTerminal()) {
    // reading and parsing ask as well, not only the rows of the run
    previousProbe_ = setCancelProbe(&TerminalProgress::interrupted);
    stopRequested = 0; // a Ctrl-C belongs to the run it came in
    std::signal(SIGINT, onInterrupt);
#ifdef SIGTERM
    std::signal(SIGTERM, onInterrupt);
#endif
    sinceDrawn_.start();
}

TerminalProgress::~TerminalProgress() {
    clear();
    setCancelProbe(previousProbe_);
    std::signal(SIGINT, SIG_DFL);
#ifdef SIGTERM
    std::signal(SIGTERM, SIG_DFL);
#endif
}

bool TerminalProgress::stderrIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

bool TerminalProgress::interrupted() {
    return stopRequested != 0;
}

bool TerminalProgress::verseWritten(const WrittenVerse& verse) {
    ++rows_;
    // The first verse, also after clear(), is drawn at once; later ones wait 100 ms.
    if (shown_ && (!drawn_ || sinceDrawn_.elapsed() >= 100)) {
        sinceDrawn_.restart();
        drawn_ = true;
        // Rounded, while the percentage is cut: 0.995 fills all 30 cells beside 99%.
        const int filled = int(fraction_ * barWidth + 0.5);
        QString line = u"\r["_s + QString(filled, u'#') + QString(barWidth - filled, u'.') +
                       u"] %1%  "_s.arg(int(fraction_ * 100), 3) + verse.bookName() + u' ' +
                       verse.chapter4() + u':' + verse.verse4();
        // The carriage return counts as a character but takes no column, hence the one extra;
        // padding wipes a longer earlier line.
        line = line.left(lineWidth + 1).leftJustified(lineWidth + 1);
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    return !interrupted();
}

bool TerminalProgress::keepGoing() {
    return !interrupted();
}

void TerminalProgress::clear() {
    if (!drawn_)
        return;
    drawn_ = false;
    std::fputs(("\r" + QByteArray(lineWidth, ' ') + "\r").constData(), stderr);
    std::fflush(stderr);
}

} // namespace korv
