/*
 * Makes a callback that logs failed prints, passing over cancelled ones; it owns a copy of the
 * prefix because it runs later.
 */
#include "core/printing/print_dialogs.h"

#include "core/common/log.h"

PrintDialogs::Done PrintDialogs::logFailure(const QString& prefix)
{
    return [prefix](const Result& result) {
        if (result.outcome == Outcome::Failed) Log::fail(prefix + result.error);
    };
}
