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

// The selected row of a single-selection list box, or -1.
inline int selectedRowOf(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}
