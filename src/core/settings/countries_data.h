#pragma once

#include "core/settings/country_currency.h"

#include <QList>
#include <optional>

// The built-in list of countries and their currencies, in the order the country
// selector shows them. No instances.
class CountriesData {
public:
    CountriesData() = delete;

    static const QList<CountryCurrency>& countries();
    // The first entry (Egypt).
    static const CountryCurrency& defaultCountry();
    // The first entry whose country code equals code exactly (case-sensitive).
    static std::optional<CountryCurrency> findByCountryCode(const QString& code);
};
