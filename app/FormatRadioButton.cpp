#include "app/FormatRadioButton.h"

#include <QColor>
#include <QEnterEvent>
#include <QFont>
#include <QPalette>

namespace {
const QColor restColour(128, 0, 128);
const QColor hoverColour(0, 0, 255);
} // namespace

FormatRadioButton::FormatRadioButton(QWidget* parent) : QRadioButton(parent) {
    setHoverLook(false);
}

void FormatRadioButton::setHoverLook(bool hovered) {
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setUnderline(hovered);
    setFont(captionFont);

    QPalette colours = palette();
    const QColor& colour = hovered ? hoverColour : restColour;
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::ButtonText, colour);
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}

void FormatRadioButton::enterEvent(QEnterEvent* event) {
    QRadioButton::enterEvent(event);
    emit mouseEntered();
}

void FormatRadioButton::leaveEvent(QEvent* event) {
    QRadioButton::leaveEvent(event);
    emit mouseLeft();
}
