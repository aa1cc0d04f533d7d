/*
 * Builds the About dialog from its Designer form, fits it to a fixed size and draws the book
 * picture shown in it. The constructor leaves the form's own texts in place with the version
 * appended; speak() then overwrites them in a chosen language. Showing and key presses pass
 * through two overrides that do their own part before QDialog's.
 */
#include "app/About.h"
#include "base/Version.h"

#include "texts/OwnTexts.h"
#include "ui_About.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

AboutBox::AboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::AboutBox>()) {
    ui->setupUi(this);
    QFont font(u"MS Sans Serif"_s);
    font.setPointSize(8);
    // A stand-in font runs wider: a point smaller keeps the texts inside their fixed boxes.
    if (QFontInfo(font).family() != font.family())
        font.setPointSize(7);
    setFont(font);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(298, 261);
    ui->ProgramIcon->setPixmap(korv::programPicture(130, 114));
    // the layout's caption, with the version the build gives
    ui->Version->setText(ui->Version->text() + u' ' + korv::programVersion());
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui::AboutBox to delete it, and the header
// only forward-declares that type.
AboutBox::~AboutBox() = default;

void AboutBox::speak(korv::UiLanguageCode language) {
    setWindowTitle(korv::ownText(language, "AboutBox"));
    // Replaces the whole label, so repeated calls never add the version twice; the text needs a %1
    // for it.
    ui->Version->setText(korv::ownText(language, "AboutVersion").arg(korv::programVersion()));
    ui->Copyright->setText(korv::ownText(language, "AboutCopyright"));
    ui->Comments->setText(korv::ownText(language, "AboutComments"));
}

void AboutBox::setVisible(bool visible) {
    // Only a hidden window is centred: showing it again while visible leaves it where the user
    // dragged it.
    if (visible && !isVisible()) {
        const QWidget* owner = parentWidget();
        if (const QScreen* screen = owner != nullptr ? owner->screen() : this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject the dialog on Escape; accepting the event here also keeps it from
    // travelling on to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace korv {

QPixmap programPicture(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below lie on a 64 by 56 grid, and pen widths scale too: at 130 by 114 the
    // factor is about 2.03, so a 2.0 pen draws about 4 pixels wide.
    painter.scale(width / 64.0, height / 56.0);

    // Two pages of an open book.
    const QColor cover(128, 0, 128);
    const QColor paper(255, 251, 240);
    painter.setPen(QPen(cover, 2.0));
    painter.setBrush(paper);
    QPainterPath left;
    left.moveTo(32, 14);
    left.cubicTo(24, 8, 12, 8, 4, 12);
    left.lineTo(4, 48);
    left.cubicTo(12, 44, 24, 44, 32, 50);
    left.closeSubpath();
    QPainterPath right;
    // Mirrors the left page about the spine at x = 32: each x becomes 64 - x, so 24 turns into 40.
    right.moveTo(32, 14);
    right.cubicTo(40, 8, 52, 8, 60, 12);
    right.lineTo(60, 48);
    right.cubicTo(52, 44, 40, 44, 32, 50);
    right.closeSubpath();
    painter.drawPath(left);
    painter.drawPath(right);

    // Lines of text on the left page, a cross on the right one.
    painter.setPen(QPen(cover.lighter(160), 1.2));
    for (int line = 0; line < 5; ++line) {
        // Gives y = 20, 25.5, 31, 36.5 and 42.
        const double y = 20 + line * 5.5;
        painter.drawLine(QPointF(9, y), QPointF(27, y + 1));
    }
    painter.setPen(QPen(cover, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(46, 18), QPointF(46, 40));
    painter.drawLine(QPointF(39, 25), QPointF(53, 25));
    return picture;
}

} // namespace korv
