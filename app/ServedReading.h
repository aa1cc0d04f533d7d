#pragma once
// A bible read on the spot on the window's thread (the file selected on page 2, page 2's
// "Next") would keep the window from taking its close request until the reading has ended.
// While a ServedReading exists, every question of the readers whether to stop (at least every
// 64 KiB read and every piece parsed) first serves the window's pending events with the user's
// input dropped: clicks, keys, the wheel and shortcuts of that time are lost, as a click made
// while a page is at work should be, and only the close request gets through. The answer is
// then "stop" once the window has been asked to close.
//
// Scopes may nest (page 1's "Next" lists the files, which selects the first one); the
// outermost one does the work. A probe set before (a test's) is still asked.

#include "base/Cancellation.h"

#include <QObject>

#include <functional>

class ServedReading : public QObject {
public:
    // stopRequested: true once the window has been asked to close. ended: called when the
    // outermost reading has ended, however it ended.
    ServedReading(const bool& stopRequested, std::function<void()> ended);
    ~ServedReading() override;
    ServedReading(const ServedReading&) = delete;
    ServedReading& operator=(const ServedReading&) = delete;

    // True while a reading is served.
    static bool inProgress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool probe();

    const bool& stopRequested_;
    std::function<void()> ended_;
    ServedReading* outer_;
    korv::CancelProbe previous_ = nullptr;
    bool serving_ = false;
};
