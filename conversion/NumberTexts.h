#pragma once
// The texts of book, chapter and verse numbers as the verse sources hand them to the run: the
// usual ones (0 to 999) made once and then shared, so that a verse costs no allocation for them.

#include <QList>
#include <QString>

namespace korv {

class NumberTexts {
public:
    QString operator()(int number) {
        if (number < 0 || number >= 1000)
            return QString::number(number);
        if (qsizetype(number) >= texts_.size())
            texts_.resize(number + 1);
        QString& text = texts_[number];
        if (text.isEmpty())
            text = QString::number(number);
        return text;
    }

private:
    QList<QString> texts_;
};

} // namespace korv
