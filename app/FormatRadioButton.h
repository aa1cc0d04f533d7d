#pragma once
// The format radio buttons of page 1: a radio button whose caption is a web address and
// which tells when the mouse enters and leaves it. An address longer than the button is wide
// ends in an ellipsis rather than being cut at the window's edge; text() stays the whole
// address.

#include <QRadioButton>

class FormatRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit FormatRadioButton(QWidget* parent = nullptr);

    // The look of the caption: bold purple at rest, bold underlined blue while hovered.
    void setHoverLook(bool hovered);

    // The caption as the button paints it at its present width and font.
    QString shownCaption() const;

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
