// placeholder until the page-1 work lands: behaviour to come
#include "app/FormatRadioButton.h"

FormatRadioButton::FormatRadioButton(QWidget* parent) : QRadioButton(parent) {}
void FormatRadioButton::setHoverLook(bool) {}
void FormatRadioButton::enterEvent(QEnterEvent* event) {
    QRadioButton::enterEvent(event);
    emit mouseEntered();
}
void FormatRadioButton::leaveEvent(QEvent* event) {
    QRadioButton::leaveEvent(event);
    emit mouseLeft();
}
