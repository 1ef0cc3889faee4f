/*
 * Doubles ampersands in a copy: "A & B" becomes "A && B".
 */
#include "ui/widgets/literal_text.h"

QString LiteralText::of(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}
