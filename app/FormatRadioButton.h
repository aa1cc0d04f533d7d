#pragma once
// The format radio buttons of page 1: a radio button whose caption is a web address and
// which tells when the mouse enters and leaves it.

#include <QRadioButton>

class FormatRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit FormatRadioButton(QWidget* parent = nullptr);

    // The look of the caption: bold purple at rest, bold underlined blue while hovered.
    void setHoverLook(bool hovered);

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
