/*
 * Formats the amount first, then sets the finished text left to right for where.
 */
#include "ui/manufacturing/recipe_money.h"

#include "core/settings/currency_format.h"
#include "ui/widgets/bidi_text.h"

QString recipeMoney(const CurrencyFormat& format, double amount, const QWidget* where)
{
    return BidiText::leftToRightIn(where, format.format(amount));
}
