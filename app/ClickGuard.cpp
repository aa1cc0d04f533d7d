#include "app/ClickGuard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>

namespace {

quint64 doubleClickInterval() {
    return quint64(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
}

} // namespace

ClickGuard::ClickGuard(QObject* parent) : QObject(parent) {}

void ClickGuard::guard(QAbstractButton* button) {
    if (button == nullptr || isGuarded(button))
        return;
    buttons_.push_back(button);
    button->installEventFilter(this);
}

bool ClickGuard::isGuarded(QObject* object) const {
    return std::find(buttons_.begin(), buttons_.end(), object) != buttons_.end();
}

void ClickGuard::pageChanged() {
    if (!clickRunning_)
        return; // a tab or a key changed it: nothing of the mouse to drop
    pageChangedByClick_ = true;
    // While the click's work goes on (a run lets the window handle input), the second click
    // of a double click is dropped all the same.
    readyStamp_ = std::max(readyStamp_, clickStamp_ + doubleClickInterval());
}

bool ClickGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!isGuarded(watched))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->timestamp() < readyStamp_) {
            droppedPress_ = watched;
            return true;
        }
        // The second press of a double click has already been reported as a press.
        return event->type() == QEvent::MouseButtonDblClick;
    }
    case QEvent::MouseButtonRelease: {
        if (droppedPress_ == watched) {
            droppedPress_ = nullptr;
            return true;
        }
        if (clickRunning_)
            return false; // a click inside another's work (Close during a run)
        const quint64 stamp = static_cast<QMouseEvent*>(event)->timestamp();
        clickRunning_ = true;
        clickStamp_ = stamp;
        pageChangedByClick_ = false;
        QElapsedTimer work;
        work.start();
        // Handled here, so that the guard knows when the click's work has ended.
        QCoreApplication::sendEvent(watched, event);
        clickRunning_ = false;
        if (pageChangedByClick_)
            readyStamp_ = std::max(
                readyStamp_, stamp + std::max(quint64(work.elapsed()), doubleClickInterval()));
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return static_cast<QKeyEvent*>(event)->isAutoRepeat();
    default:
        return false;
    }
}
