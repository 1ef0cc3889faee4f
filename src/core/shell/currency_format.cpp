/*
 * Hands out the one shared CurrencyFormat, built on first call.
 */
#include "core/shell/currency_format.h"

CurrencyFormat& CurrencyFormat::instance()
{
    static CurrencyFormat shared;
    return shared;
}
