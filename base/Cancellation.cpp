/*
 * Keeps one process-wide probe that the front end installs and long work polls, here or through
 * throwIfCancelled().
 */
#include "base/Cancellation.h"

#include "base/Errors.h"

#include <atomic>

namespace korv {

namespace {
std::atomic<CancelProbe> probe{nullptr};
} // namespace

CancelProbe setCancelProbe(CancelProbe next) {
    return probe.exchange(next);
}

bool cancelRequested() {
    // Loaded once, so the pointer tested is the pointer called.
    const CancelProbe current = probe.load();
    return current != nullptr && current();
}

void throwIfCancelled(const QString& doing) {
    if (cancelRequested())
        throw Error(ErrorKind::Cancelled,
                    QStringLiteral("The conversion was stopped while %1.").arg(doing));
}

} // namespace korv
