#pragma once
// Keeps a click on the page where it was made. Every page's Next and page 4's Close stand on
// the same spot, so the second click of a double click, or a click made while a page was still
// at work, would otherwise land on the button of the page that came next.
//
// The guard watches the buttons given to it. When a click on one of them changes the page,
// presses on any of them are dropped until the window is ready again: a double-click interval
// after that click, or, when the click's work took longer, until that work ended (both in the
// time of the input events). A press that is dropped takes its release with it. Keys held down
// do not repeat a guarded button either.

#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractButton;

class ClickGuard : public QObject {
public:
    explicit ClickGuard(QObject* parent = nullptr);

    void guard(QAbstractButton* button);
    // The page shown has changed; connect the page control's currentChanged here.
    void pageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isGuarded(QObject* object) const;

    std::vector<QAbstractButton*> buttons_;
    bool clickRunning_ = false; // a guarded button's release is being handled
    quint64 clickStamp_ = 0;    // the time of that release
    bool pageChangedByClick_ = false;
    quint64 readyStamp_ = 0;         // presses made before this time are dropped
    QPointer<QObject> droppedPress_; // the button whose press was dropped
};
