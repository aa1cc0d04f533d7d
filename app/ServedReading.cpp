/*
 * Keeps the window's event loop turning during a blocking read by standing in as the readers'
 * cancel probe. Live objects form a stack through current and outer_: the outermost holds the
 * installed probe, the event filter and the serving_ flag, while nested ones only push and pop
 * themselves. They must therefore be destroyed in reverse order of creation, as local variables
 * are.
 */
#include "app/ServedReading.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

ServedReading* current = nullptr;

// The user's input, which must not reach the window while it reads.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

ServedReading::ServedReading(const bool& stopRequested, std::function<void()> ended)
    : stopRequested_(stopRequested), ended_(std::move(ended)), outer_(current) {
    current = this;
    if (outer_ != nullptr)
        return; // the outer reading serves the events
    previous_ = korv::setCancelProbe(&ServedReading::probe);
    QCoreApplication::instance()->installEventFilter(this);
}

ServedReading::~ServedReading() {
    current = outer_;
    if (outer_ != nullptr)
        return;
    // Filter and probe are gone before ended_ runs, so a callback that closes the window finds
    // inProgress() false and its events unfiltered.
    QCoreApplication::instance()->removeEventFilter(this);
    korv::setCancelProbe(previous_);
    if (ended_)
        ended_();
}

bool ServedReading::inProgress() {
    return current != nullptr;
}

bool ServedReading::probe() {
    ServedReading* reading = current;
    while (reading != nullptr && reading->outer_ != nullptr)
        reading = reading->outer_;
    if (reading == nullptr)
        return false;
    // The earlier probe is asked before events are served, but stopRequested_ is read afterwards,
    // so a close request handled within this very call already makes the answer "stop".
    const bool stopAsked = reading->previous_ != nullptr && reading->previous_();
    if (!reading->serving_) { // a reader asking from inside an event handler is not served again
        reading->serving_ = true;
        QCoreApplication::processEvents();
        reading->serving_ = false;
    }
    return stopAsked || reading->stopRequested_;
}

bool ServedReading::eventFilter(QObject* watched, QEvent* event) {
    // Returning true drops the event whichever object it was bound for, since the filter sits on
    // the application.
    if (isUserInput(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}
