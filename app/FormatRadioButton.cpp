/*
 * Draws a radio button that fits its caption to the available width on each paint and reports the
 * mouse through signals. The enter and leave handlers only emit; font and colours change when a
 * caller uses setHoverLook(), which the constructor calls once for the resting look.
 */
#include "app/FormatRadioButton.h"

#include <QColor>
#include <QEnterEvent>
#include <QFont>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>

using namespace Qt::StringLiterals;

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

    // Styles differ in which role they draw a caption with, so all three get the colour.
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

QString FormatRadioButton::shownCaption() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The width the style leaves for the caption beside the round indicator.
    const int room = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this).width();
    // The caption doubles its ampersands (a single one would make a shortcut): the width is that
    // of the text as shown, and a doubled pair is never cut in two.
    QString shown = text();
    shown.replace(u"&&"_s, u"&"_s);
    if (fontMetrics().horizontalAdvance(shown) <= room)
        return text();
    shown = fontMetrics().elidedText(shown, Qt::ElideRight, room);
    return shown.replace(u'&', u"&&"_s);
}

void FormatRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only this local option gets the shortened caption, so painting never alters the button's
    // text.
    option.text = shownCaption();
    painter.drawControl(QStyle::CE_RadioButton, option);
}
