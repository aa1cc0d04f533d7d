/*
 * Gives widgets their shared colours and frames, ties them to text keys, and draws labels that
 * also break lines at a lone carriage return. The colour helpers change a copy of the widget's
 * palette and set it back, so the other colours stay. LineBreakLabel measures and paints the same
 * converted text, which keeps the reserved room in step with what is drawn.
 */
#include "app/PageLook.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace look {

namespace {

const char* const textKeyProperty = "textKey";

// Paints a list's frame in the selection colour while it has the focus, cream otherwise.
class FocusFrame : public QObject {
public:
    // The list is both the watched object and the parent, so the filter is deleted with it.
    explicit FocusFrame(QAbstractItemView* list) : QObject(list) {
        list->installEventFilter(this);
        show(list, false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            show(static_cast<QAbstractItemView*>(watched), event->type() == QEvent::FocusIn);
        // False lets the list handle the focus change itself as well.
        return false;
    }

private:
    static void show(QAbstractItemView* list, bool focused) {
        QPalette palette = list->palette();
        // Cream on a cream field hides the frame but keeps its width, so the contents do not shift
        // when the focus comes or goes.
        palette.setColor(QPalette::WindowText,
                         focused ? list->palette().color(QPalette::Highlight) : fieldCream);
        list->setPalette(palette);
    }
};

} // namespace

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Labels draw with WindowText and entry fields with Text; setting both makes this work for
    // either.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void purpleLabels(QWidget* root) {
    // Reaches labels at any depth, but just those that exist now, so it belongs after the page is
    // built.
    for (QLabel* label : root->findChildren<QLabel*>())
        setTextColour(label, labelPurple);
}

void creamAndBorderless(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, fieldCream);
    widget->setPalette(palette);
    // A line edit is not a QFrame and has its own switch for the border.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setFrame(false);
    else if (auto* frame = qobject_cast<QFrame*>(widget))
        frame->setFrameShape(QFrame::NoFrame);
}

void showFocusFrame(QAbstractItemView* list) {
    // Has to come first: it removes the frame that the lines below set up.
    creamAndBorderless(list);
    // A plain box is drawn in the list's text colour of the window (a shaded one would be
    // grey whatever that colour is).
    list->setFrameShape(QFrame::Box);
    list->setFrameShadow(QFrame::Plain);
    list->setLineWidth(2);
    new FocusFrame(list);
}

void showsText(QWidget* widget, const char* textKey) {
    widget->setProperty(textKeyProperty, QByteArray(textKey));
}

QByteArray textKeyOf(const QWidget* widget) {
    return widget->property(textKeyProperty).toByteArray();
}

QLabel* boldLabel(const char* objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace look

QString LineBreakLabel::shownText() const {
    QString shown = text();
    // CR LF pairs go first: "a\r\nb" becomes "a\nb", whereas replacing lone returns first would
    // leave an empty line between a and b.
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    return shown;
}

QSize LineBreakLabel::sizeHint() const {
    // No wrapping here: the preferred width is that of the longest line the text itself breaks.
    const QRect r =
        fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), int(alignment()), shownText());
    const QMargins m = contentsMargins();
    return {r.width() + m.left() + m.right(), r.height() + m.top() + m.bottom()};
}

QSize LineBreakLabel::minimumSizeHint() const {
    // The height is taken at a width of 200, not 50, where wrapped text would need more lines and
    // make the page taller.
    return {50, heightForWidth(200)};
}

int LineBreakLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // Margins wider than the label would give a negative width: 10 with margins of 8 and 8 is -6,
    // taken as 1.
    const int inner = std::max(1, width - m.left() - m.right());
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    return fontMetrics().boundingRect(QRect(0, 0, inner, 100000), flags, shownText()).height() +
           m.top() + m.bottom();
}

void LineBreakLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int flags = int(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    // Drawn here rather than by QLabel, which would use the unconverted text. Passing the palette
    // and foreground role keeps colours set by setTextColour() in effect.
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shownText(),
                          foregroundRole());
}
