/*
 * Builds country entries and derives each flag from the two-letter code, so the two cannot
 * disagree in an entry made by make().
 */
#include "core/settings/country_currency.h"

CountryCurrency CountryCurrency::make(const QString& countryCode, const QString& countryName,
                                      const QString& currencyCode, const QString& currencyName,
                                      const QString& currencySymbol)
{
    return {countryCode, countryName, currencyCode, currencyName, currencySymbol, flagFor(countryCode)};
}

QString CountryCurrency::flagFor(const QString& countryCode)
{
    constexpr char32_t kRegionalIndicatorA = 0x1F1E6;
    QString flag;
    for (const QChar c : countryCode) {
        // "EG" gives U+1F1EA and U+1F1EC, 4 and 6 past A. Letters outside A to Z are not caught.
        const char32_t symbol = kRegionalIndicatorA + char32_t(c.unicode() - u'A');
        flag += QString::fromUcs4(&symbol, 1);
    }
    return flag;
}
