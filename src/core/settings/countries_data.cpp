/*
 * Keeps one table of countries, each with its currency and flag, and answers lookups in it. The
 * table is built on the first call of countries() and stays unchanged until the program ends;
 * defaultCountry() and findByCountryCode() both go through that call, so neither depends on
 * start-up order. The order of the entries carries meaning: the first one is the default.
 */
#include "core/settings/countries_data.h"

// Gives a reference to the one shared list, so callers may keep references to its entries without
// copying them.
const QList<CountryCurrency>& CountriesData::countries()
{
    static const QList<CountryCurrency> list = {
        CountryCurrency::make("EG", "Egypt", "EGP", "Egyptian Pound", QString::fromUtf8("EGP")),
        CountryCurrency::make("SA", "Saudi Arabia", "SAR", "Saudi Riyal", QString::fromUtf8("\u0631.\u0633")),
        CountryCurrency::make("AE", "United Arab Emirates", "AED", "UAE Dirham", QString::fromUtf8("\u062F.\u0625")),
        CountryCurrency::make("KW", "Kuwait", "KWD", "Kuwaiti Dinar", QString::fromUtf8("\u062F.\u0643")),
        CountryCurrency::make("QA", "Qatar", "QAR", "Qatari Riyal", QString::fromUtf8("\u0631.\u0642")),
        CountryCurrency::make("BH", "Bahrain", "BHD", "Bahraini Dinar", QString::fromUtf8("\u062F.\u0628")),
        CountryCurrency::make("OM", "Oman", "OMR", "Omani Rial", QString::fromUtf8("\u0631.\u0639.")),
        CountryCurrency::make("JO", "Jordan", "JOD", "Jordanian Dinar", QString::fromUtf8("\u062F.\u0627")),
        CountryCurrency::make("LB", "Lebanon", "LBP", "Lebanese Pound", QString::fromUtf8("\u0644.\u0644")),
        CountryCurrency::make("IQ", "Iraq", "IQD", "Iraqi Dinar", QString::fromUtf8("\u062F.\u0639")),
        CountryCurrency::make("SY", "Syria", "SYP", "Syrian Pound", QString::fromUtf8("\u0644.\u0633")),
        CountryCurrency::make("MA", "Morocco", "MAD", "Moroccan Dirham", QString::fromUtf8("\u062F.\u0645.")),
        CountryCurrency::make("TN", "Tunisia", "TND", "Tunisian Dinar", QString::fromUtf8("\u062F.\u062A")),
        CountryCurrency::make("DZ", "Algeria", "DZD", "Algerian Dinar", QString::fromUtf8("\u062F.\u062C")),
        CountryCurrency::make("LY", "Libya", "LYD", "Libyan Dinar", QString::fromUtf8("\u0644.\u062F")),
        CountryCurrency::make("US", "United States", "USD", "US Dollar", QString::fromUtf8("$")),
        CountryCurrency::make("GB", "United Kingdom", "GBP", "British Pound", QString::fromUtf8("£")),
        CountryCurrency::make("EU", "European Union", "EUR", "Euro", QString::fromUtf8("€")),
        CountryCurrency::make("JP", "Japan", "JPY", "Japanese Yen", QString::fromUtf8("¥")),
        CountryCurrency::make("CN", "China", "CNY", "Chinese Yuan", QString::fromUtf8("¥")),
        CountryCurrency::make("IN", "India", "INR", "Indian Rupee", QString::fromUtf8("₹")),
        CountryCurrency::make("CA", "Canada", "CAD", "Canadian Dollar", QString::fromUtf8("C$")),
        CountryCurrency::make("AU", "Australia", "AUD", "Australian Dollar", QString::fromUtf8("A$")),
        CountryCurrency::make("CH", "Switzerland", "CHF", "Swiss Franc", QString::fromUtf8("CHF")),
        CountryCurrency::make("SE", "Sweden", "SEK", "Swedish Krona", QString::fromUtf8("kr")),
        CountryCurrency::make("NO", "Norway", "NOK", "Norwegian Krone", QString::fromUtf8("kr")),
        CountryCurrency::make("DK", "Denmark", "DKK", "Danish Krone", QString::fromUtf8("kr")),
        CountryCurrency::make("TR", "Turkey", "TRY", "Turkish Lira", QString::fromUtf8("₺")),
        CountryCurrency::make("RU", "Russia", "RUB", "Russian Ruble", QString::fromUtf8("₽")),
        CountryCurrency::make("BR", "Brazil", "BRL", "Brazilian Real", QString::fromUtf8("R$")),
        CountryCurrency::make("MX", "Mexico", "MXN", "Mexican Peso", QString::fromUtf8("$")),
        CountryCurrency::make("ZA", "South Africa", "ZAR", "South African Rand", QString::fromUtf8("R")),
        CountryCurrency::make("KR", "South Korea", "KRW", "South Korean Won", QString::fromUtf8("₩")),
        CountryCurrency::make("SG", "Singapore", "SGD", "Singapore Dollar", QString::fromUtf8("S$")),
        CountryCurrency::make("MY", "Malaysia", "MYR", "Malaysian Ringgit", QString::fromUtf8("RM")),
        CountryCurrency::make("TH", "Thailand", "THB", "Thai Baht", QString::fromUtf8("฿")),
        CountryCurrency::make("ID", "Indonesia", "IDR", "Indonesian Rupiah", QString::fromUtf8("Rp")),
        CountryCurrency::make("PH", "Philippines", "PHP", "Philippine Peso", QString::fromUtf8("₱")),
        CountryCurrency::make("VN", "Vietnam", "VND", "Vietnamese Dong", QString::fromUtf8("₫")),
    };
    return list;
}

// front() needs a list that is not empty, which the fixed entries ensure. Putting another entry
// first changes the default country.
const CountryCurrency& CountriesData::defaultCountry() { return countries().front(); }

// Walks the list from the front, which is enough for some forty entries. The result is a copy, so
// changing it leaves the list as it is.
std::optional<CountryCurrency> CountriesData::findByCountryCode(const QString& code)
{
    for (const auto& country : countries()) {
        // No case folding or trimming: "EG" finds Egypt, while "eg" and "EG " find nothing. A
        // caller holding a code from outside has to bring it to upper case first.
        if (country.countryCode == code) return country;
    }
    // An unknown or empty code ends here, not at the default country; the caller chooses its own
    // fallback.
    return std::nullopt;
}
