#pragma once
// The texts of book, chapter and verse numbers as the verse sources hand them to the run: the
// usual ones (0 to 999) made once and then shared, so that a verse costs no allocation for them.

#include <QList>
#include <QString>

namespace korv {

// Whether a is b itself, shared: the same storage, start and length.
inline bool sharesText(const QString& a, const QString& b) {
    return a.isSharedWith(b) && a.constData() == b.constData() && a.size() == b.size();
}

class NumberTexts {
public:
    QString operator()(int number) {
        return usual(number) ? made(number) : QString::number(number);
    }
    // Sets to the text of number. A text that shares the one made already is left as it is:
    // the next verse of a chapter gives its book and chapter texts without touching them.
    void assign(QString& to, int number) {
        if (!usual(number)) {
            to = QString::number(number);
            return;
        }
        const QString& text = made(number);
        if (!sharesText(to, text))
            to = text;
    }

private:
    static bool usual(int number) { return number >= 0 && number < 1000; }
    // The text of a usual number, made at its first use.
    const QString& made(int number) {
        if (qsizetype(number) >= texts_.size())
            texts_.resize(number + 1);
        QString& text = texts_[number];
        if (text.isEmpty())
            text = QString::number(number);
        return text;
    }

    QList<QString> texts_;
};

} // namespace korv
