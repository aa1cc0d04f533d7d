#pragma once
// What page 2's Next hands to page 3, and page 3's Next to page 4: the bible confirmed for the
// run, with the book lists it was confirmed with. The run converts exactly this.

#include "conversion/ImportJob.h"

#include <QStringList>

struct ConfirmedBible {
    korv::ImportJob job;
    korv::LoadedBible bible;
    // What page 3's fields start from: the confirmed bible's proposals, or (for an XML bible
    // shown before) those it showed.
    korv::LoadedBible proposals;
    korv::BookLists books;
    QString bibleName;          // a bible-database bible's title as page 2 shows it
    QStringList savedBeforeRun; // the book-name files page 2 and the run's start wrote
};
