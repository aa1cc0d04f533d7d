#pragma once

#include <QListWidget>
#include <QStringList>

// The texts of a list box's entries, in order.
inline QStringList entriesOf(const QListWidget* list) {
    QStringList entries;
    entries.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}
