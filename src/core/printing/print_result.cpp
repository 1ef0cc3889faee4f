/*
 * Writes the error to the log and returns it as a failed result.
 */
#include "core/printing/print_result.h"

#include "core/common/log.h"

PrintResult PrintResult::loggedFailure(const QString& error)
{
    Log::fail(error);
    return failure(error);
}
