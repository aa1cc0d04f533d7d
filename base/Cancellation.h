#pragma once
// Whether the user has asked to stop (Ctrl-C, the window's Close). Long work below the front
// ends asks here: a file read at least every 64 KiB, a document parsed at least every 64 KiB
// of its bytes. The front end says how to tell; without one nothing is ever stopped.

#include <QString>

namespace korv {

using CancelProbe = bool (*)();

// The probe in use (nullptr: none). Returns the one it replaces.
CancelProbe setCancelProbe(CancelProbe probe);

// True when the probe says the user asked to stop.
bool cancelRequested();

// Throws Error(Cancelled) when the user asked to stop: "The conversion was stopped while
// <doing>." naming what was going on. What stands after the stop (the earlier bible, files
// saved before) is for the front end to say: only it knows what its steps had saved.
void throwIfCancelled(const QString& doing);

} // namespace korv
