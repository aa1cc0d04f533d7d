#pragma once
// The progress of a run on stderr: a bar redrawn a few times a second when stderr is a
// terminal, nothing otherwise. Ctrl-C asks the run to stop.

#include "conversion/ConvertBible.h"

#include <QElapsedTimer>

namespace korv {

class TerminalProgress : public ProgressSink {
public:
    TerminalProgress();
    ~TerminalProgress() override;

    bool verseWritten(const WrittenVerse& verse) override;
    bool keepGoing() override;
    void fractionDone(double fraction) override { fraction_ = fraction; }

    void clear(); // removes the bar from the terminal

    static bool stderrIsTerminal();
    static bool interrupted();

private:
    bool shown_ = false;
    bool drawn_ = false;
    double fraction_ = 0;
    qint64 rows_ = 0;
    QElapsedTimer sinceDrawn_;
    bool (*previousProbe_)() = nullptr;
};

} // namespace korv
