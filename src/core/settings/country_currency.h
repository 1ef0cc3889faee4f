#pragma once

#include <QString>

// One country of the built-in list with its currency. An immutable value.
struct CountryCurrency {
    QString countryCode;     // two letters, upper case
    QString countryName;     // in English
    QString currencyCode;    // three letters, upper case
    QString currencyName;    // in English
    QString currencySymbol;  // shown beside amounts
    QString flag;            // the two regional-indicator symbols of countryCode

    // Builds an entry whose flag follows from its country code.
    static CountryCurrency make(const QString& countryCode, const QString& countryName, const QString& currencyCode,
                                const QString& currencyName, const QString& currencySymbol);

    // The flag emoji of a two-letter code: letter A is U+1F1E6, each further
    // letter one code point more.
    static QString flagFor(const QString& countryCode);

    bool operator==(const CountryCurrency&) const = default;
};
