/*
 * Pins the built-in country table of CountriesData and the lookups over it. One test compares
 * codes, names and symbols with expected rows written out here; the others check the code points
 * of the Arabic symbols, the flags derived from the codes, and the exact lookup with Egypt as the
 * default. Adding, moving or removing a country means changing the expected rows in step.
 */
#include "core/settings/countries_data.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* countryCode;
    const char* countryName;
    const char* currencyCode;
    const char* currencyName;
    const char* currencySymbol;
};

}  // namespace

TEST(CountriesData, HoldsTheCountriesInOrder)
{
    const Row rows[] = {
        {"EG", "Egypt", "EGP", "Egyptian Pound", "EGP"},
        {"SA", "Saudi Arabia", "SAR", "Saudi Riyal", "ر.س"},
        {"AE", "United Arab Emirates", "AED", "UAE Dirham", "د.إ"},
        {"KW", "Kuwait", "KWD", "Kuwaiti Dinar", "د.ك"},
        {"QA", "Qatar", "QAR", "Qatari Riyal", "ر.ق"},
        {"BH", "Bahrain", "BHD", "Bahraini Dinar", "د.ب"},
        {"OM", "Oman", "OMR", "Omani Rial", "ر.ع."},
        {"JO", "Jordan", "JOD", "Jordanian Dinar", "د.ا"},
        {"LB", "Lebanon", "LBP", "Lebanese Pound", "ل.ل"},
        {"IQ", "Iraq", "IQD", "Iraqi Dinar", "د.ع"},
        {"SY", "Syria", "SYP", "Syrian Pound", "ل.س"},
        {"MA", "Morocco", "MAD", "Moroccan Dirham", "د.م."},
        {"TN", "Tunisia", "TND", "Tunisian Dinar", "د.ت"},
        {"DZ", "Algeria", "DZD", "Algerian Dinar", "د.ج"},
        {"LY", "Libya", "LYD", "Libyan Dinar", "ل.د"},
        {"US", "United States", "USD", "US Dollar", "$"},
        {"GB", "United Kingdom", "GBP", "British Pound", "£"},
        {"EU", "European Union", "EUR", "Euro", "€"},
        {"JP", "Japan", "JPY", "Japanese Yen", "¥"},
        {"CN", "China", "CNY", "Chinese Yuan", "¥"},
        {"IN", "India", "INR", "Indian Rupee", "₹"},
        {"CA", "Canada", "CAD", "Canadian Dollar", "C$"},
        {"AU", "Australia", "AUD", "Australian Dollar", "A$"},
        {"CH", "Switzerland", "CHF", "Swiss Franc", "CHF"},
        {"SE", "Sweden", "SEK", "Swedish Krona", "kr"},
        {"NO", "Norway", "NOK", "Norwegian Krone", "kr"},
        {"DK", "Denmark", "DKK", "Danish Krone", "kr"},
        {"TR", "Turkey", "TRY", "Turkish Lira", "₺"},
        {"RU", "Russia", "RUB", "Russian Ruble", "₽"},
        {"BR", "Brazil", "BRL", "Brazilian Real", "R$"},
        {"MX", "Mexico", "MXN", "Mexican Peso", "$"},
        {"ZA", "South Africa", "ZAR", "South African Rand", "R"},
        {"KR", "South Korea", "KRW", "South Korean Won", "₩"},
        {"SG", "Singapore", "SGD", "Singapore Dollar", "S$"},
        {"MY", "Malaysia", "MYR", "Malaysian Ringgit", "RM"},
        {"TH", "Thailand", "THB", "Thai Baht", "฿"},
        {"ID", "Indonesia", "IDR", "Indonesian Rupiah", "Rp"},
        {"PH", "Philippines", "PHP", "Philippine Peso", "₱"},
        {"VN", "Vietnam", "VND", "Vietnamese Dong", "₫"},
    };
    const auto& countries = CountriesData::countries();
    // Has to stop the test on a mismatch: the loop indexes rows by the position in countries, so a
    // longer list would read past the end of the array.
    ASSERT_EQ(countries.size(), qsizetype(std::size(rows)));
    // Compared by position, so a country that has moved fails even when all its data is right.
    for (qsizetype i = 0; i < countries.size(); ++i) {
        const Row& r = rows[i];
        const CountryCurrency& c = countries[i];
        SCOPED_TRACE(r.countryCode);
        EXPECT_EQ(c.countryCode, r.countryCode);
        EXPECT_EQ(c.countryName, r.countryName);
        EXPECT_EQ(c.currencyCode, r.currencyCode);
        EXPECT_EQ(c.currencyName, r.currencyName);
        EXPECT_EQ(c.currencySymbol, QString::fromUtf8(r.currencySymbol));
    }
}

TEST(CountriesData, ArabicSymbolsAreStoredInReadingOrder)
{
    // Arabic letters around a dot may be displayed right to left, so a literal can look right with
    // its characters swapped. The escapes fix the stored order: SA is U+0631, dot, U+0633. LY ends
    // with U+062F, while the other dinars start with it; OM and MA carry a final dot as a fourth
    // character.
    const std::pair<const char*, std::u32string> symbols[] = {
        {"SA", U"\u0631.\u0633"}, {"AE", U"\u062F.\u0625"},  {"KW", U"\u062F.\u0643"},  {"QA", U"\u0631.\u0642"},
        {"BH", U"\u062F.\u0628"}, {"OM", U"\u0631.\u0639."}, {"JO", U"\u062F.\u0627"},  {"LB", U"\u0644.\u0644"},
        {"IQ", U"\u062F.\u0639"}, {"SY", U"\u0644.\u0633"},  {"MA", U"\u062F.\u0645."}, {"TN", U"\u062F.\u062A"},
        {"DZ", U"\u062F.\u062C"}, {"LY", U"\u0644.\u062F"},
    };
    for (const auto& [code, expected] : symbols) {
        SCOPED_TRACE(code);
        const auto country = CountriesData::findByCountryCode(code);
        ASSERT_TRUE(country);
        EXPECT_EQ(country->currencySymbol.toStdU32String(), expected);
    }
}

TEST(CountriesData, FlagsFollowFromTheCode)
{
    for (const auto& c : CountriesData::countries()) {
        SCOPED_TRACE(c.countryCode.toStdString());
        const std::u32string flag = c.flag.toStdU32String();
        // Counted in UTF-32, where a flag is two code points; the QString itself holds four UTF-16
        // units for it. The two reads below need this size.
        ASSERT_EQ(flag.size(), 2u);
        // A letter maps to its regional indicator symbol, with U+1F1E6 for A. In SA the S lies 18
        // after A and gives U+1F1F8, and the A gives U+1F1E6.
        EXPECT_EQ(flag[0], char32_t(0x1F1E6 + (c.countryCode[0].unicode() - 'A')));
        EXPECT_EQ(flag[1], char32_t(0x1F1E6 + (c.countryCode[1].unicode() - 'A')));
    }
    // One flag is compared with a literal, so the check does not rest on the formula alone.
    EXPECT_EQ(CountriesData::findByCountryCode("SA")->flag, QString::fromUtf8("🇸🇦"));
}

TEST(CountriesData, LookupIsExact)
{
    EXPECT_EQ(CountriesData::findByCountryCode("SA")->countryName, "Saudi Arabia");
    // Case is not folded and blanks are not trimmed, and a miss gives an empty optional, not the
    // default country.
    EXPECT_EQ(CountriesData::findByCountryCode("sa"), std::nullopt);
    EXPECT_EQ(CountriesData::findByCountryCode(" SA"), std::nullopt);
    EXPECT_EQ(CountriesData::findByCountryCode("XX"), std::nullopt);
    EXPECT_EQ(CountriesData::findByCountryCode(""), std::nullopt);
    const CountryCurrency& egypt = CountriesData::defaultCountry();
    EXPECT_EQ(egypt.countryCode, "EG");
    EXPECT_EQ(egypt.currencyCode, "EGP");
    EXPECT_EQ(egypt.currencySymbol, "EGP");
}
