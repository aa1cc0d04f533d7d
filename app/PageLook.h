#pragma once
// The look the pages share: purple labels, cream borderless fields, lists that show the
// keyboard focus by a frame, and labels that break lines at a carriage return alone.

#include <QByteArray>
#include <QColor>
#include <QLabel>

class QListWidget;
class QAbstractItemView;
class QWidget;

namespace look {

inline const QColor labelPurple(128, 0, 128);
inline const QColor hoverBlue(0, 0, 255);
inline const QColor fieldCream(255, 251, 240);

void setTextColour(QWidget* widget, const QColor& colour);
// Every label under root purple.
void purpleLabels(QWidget* root);
// A cream field without border (a line edit, a list, a text box).
void creamAndBorderless(QWidget* widget);
// A borderless list that shows a frame of the selection colour while it has the focus.
void showFocusFrame(QAbstractItemView* list);
// A bold label with the page's look.
QLabel* boldLabel(const char* objectName, QWidget* parent);
// The key of the language-routine text the widget shows ("FolderNext"; a page's is its tab's
// text): the routine finds the widget by it (texts/LanguageTexts).
void showsText(QWidget* widget, const char* textKey);
QByteArray textKeyOf(const QWidget* widget); // empty for a widget that shows none

} // namespace look

// A list or text box that asks only for a few lines: it takes what room the page has left
// (a stretch factor gives it that) and never makes the page taller than the window.
template <typename Box> class CompactBox : public Box {
public:
    explicit CompactBox(int lines, QWidget* parent = nullptr) : Box(parent), lines_(lines) {}
    QSize sizeHint() const override {
        return {Box::sizeHint().width(), this->fontMetrics().lineSpacing() * lines_ + 10};
    }
    QSize minimumSizeHint() const override {
        return {Box::minimumSizeHint().width(), this->fontMetrics().lineSpacing() * lines_ + 10};
    }

private:
    int lines_;
};

// A label whose text breaks its lines at CR LF, LF or a carriage return alone (the
// instruction texts use the last, which a plain label would draw as a blank). Its text stays
// as it was set.
class LineBreakLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText() const;
};
