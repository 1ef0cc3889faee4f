/*
 * Checks how a 13-character scale barcode is split into prefix, product code, weight and a last
 * digit, and how the product and quantity are found from it. The table test runs parse with one
 * group of settings and one code per row against the same small catalogue; a separate test covers
 * the switch that turns reading off.
 */
#include "core/catalog/scale_barcode_parser.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Tea's own barcode is also a well-formed scale code for Cheese, and parse answers Cheese: it goes
// by scale_code, not by barcode. Olives carries its flag as the number 1 and has leading zeros in
// its code, which a number could not keep.
std::vector<Json> catalogue()
{
    return {
        Json{{"id", 1}, {"name", "Tea"}, {"barcode", "2012345012347"}},
        Json{{"id", 2}, {"name", "Cheese"}, {"is_scale_product", true}, {"scale_code", "12345"}},
        Json{{"id", 3}, {"name", "Olives"}, {"is_scale_product", 1}, {"scale_code", "00042"}},
        Json{{"id", 4}, {"name", "Not weighed"}, {"is_scale_product", false}, {"scale_code", "55555"}},
        Json{{"id", 5}, {"name", "Dates"}, {"is_scale_product", true}, {"scale_code", "123456"}},
    };
}

struct ScaleCase {
    const char* name;
    QStringList prefixes;
    int codeDigits;
    int weightDigits;
    int divisor;
    const char* code;
    std::optional<long long> productId;  // none: not a scale barcode
    double quantity;
    bool zeroWeight;
};

class ScaleBarcodes : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleBarcodes, ReadsTheCode)
{
    const auto& c = GetParam();
    ScaleBarcodeParser::Settings settings;
    settings.enabled = true;
    settings.prefixes = c.prefixes;
    settings.productCodeDigits = c.codeDigits;
    settings.weightDigits = c.weightDigits;
    settings.weightDivisor = c.divisor;
    // Kept in a variable because the match gives a position in this list, not the product itself.
    const auto products = catalogue();
    const auto match = ScaleBarcodeParser(settings).parse(QString::fromLatin1(c.code), products);
    ASSERT_EQ(match.has_value(), c.productId.has_value());
    if (!match) return;
    EXPECT_EQ(products[match->productIndex]["id"].get<long long>(), *c.productId);
    EXPECT_DOUBLE_EQ(match->quantity, c.quantity);
    EXPECT_EQ(match->zeroWeight, c.zeroWeight);
}

const QStringList kDefault{"20", "21"};

// 2012345012347 reads as 20, 12345, 01234 and 7: Cheese, 1234 / 1000 = 1.234. The last digit isn't
// checked. The product code starts at the third character even with the one-character prefix "2".
// Six and six digits don't fit, as 2 + 6 + 6 is already 14 characters. A weight of zero still
// gives a match, marked zeroWeight, while a divisor of zero gives none.
INSTANTIATE_TEST_SUITE_P(
    Table, ScaleBarcodes,
    ::testing::Values(
        ScaleCase{"default_fields", kDefault, 5, 5, 1000, "2012345012347", 2, 1.234, false},
        ScaleCase{"last_digit_not_checked", kDefault, 5, 5, 1000, "2012345012340", 2, 1.234, false},
        ScaleCase{"second_prefix", kDefault, 5, 5, 1000, "2112345005009", 2, 0.5, false},
        ScaleCase{"leading_zeros_count", kDefault, 5, 5, 1000, "2000042100001", 3, 10.0, false},
        ScaleCase{"code_as_integer_text_differs", kDefault, 5, 5, 1000, "2000420100001", std::nullopt, 0, false},
        ScaleCase{"divisor_100", kDefault, 5, 5, 100, "2012345012347", 2, 12.34, false},
        ScaleCase{"divisor_1", kDefault, 5, 5, 1, "2012345000027", 2, 2.0, false},
        ScaleCase{"zero_weight_refused", kDefault, 5, 5, 1000, "2012345000007", 2, 0.0, true},
        ScaleCase{"no_prefix", kDefault, 5, 5, 1000, "2212345012347", std::nullopt, 0, false},
        ScaleCase{"twelve_characters", kDefault, 5, 5, 1000, "201234501234", std::nullopt, 0, false},
        ScaleCase{"fourteen_characters", kDefault, 5, 5, 1000, "20123450123477", std::nullopt, 0, false},
        ScaleCase{"not_a_scale_product", kDefault, 5, 5, 1000, "2055555012347", std::nullopt, 0, false},
        ScaleCase{"weight_not_digits", kDefault, 5, 5, 1000, "201234501a347", std::nullopt, 0, false},
        ScaleCase{"one_character_prefix_code_from_third", {"2"}, 5, 5, 1000, "2012345012347", 2, 1.234, false},
        ScaleCase{"six_and_four_digits", kDefault, 6, 4, 1000, "2012345612347", 5, 1.234, false},
        ScaleCase{"six_and_six_do_not_fit", kDefault, 6, 6, 1000, "2012345612345", std::nullopt, 0, false},
        ScaleCase{"divisor_zero_refused", kDefault, 5, 5, 0, "2012345012347", std::nullopt, 0, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ScaleBarcodeParser, SwitchedOffReadsNothing)
{
    ScaleBarcodeParser::Settings settings;  // enabled false by default
    // The table reads this same code as Cheese when its settings are switched on.
    EXPECT_FALSE(ScaleBarcodeParser(settings).parse(QStringLiteral("2012345012347"), catalogue()));
}

}  // namespace
