#pragma once
// The About window: the program's name, version and maker. Made once at start, hidden, and
// shown modally from the main menu.

#include "texts/LanguageTexts.h"

#include <QDialog>
#include <QPixmap>

#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class AboutBox;
}
QT_END_NAMESPACE

class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);
    ~AboutBox() override;

    Ui::AboutBox* form() const { return ui.get(); } // the controls, for tests
    // The caption and texts in the window's language (the program's name stays as it is).
    void speak(korv::UiLanguageCode language);
    // Every showing puts the window on the centre of the screen, wherever its owner stands.
    void setVisible(bool visible) override;

protected:
    // Enter presses the OK button; Escape does nothing (there is no cancel button).
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::AboutBox> ui;
};

namespace korv {
// The program's picture (an open book with a cross), drawn at the given size.
QPixmap programPicture(int width, int height);
} // namespace korv
