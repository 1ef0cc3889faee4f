/*
 * Checks how picked attribute values become product variants and how their EAN-13 barcodes are
 * made. A selection is expanded into combinations, each combination takes the form's fields to
 * become a variant, and a BarcodeGenerator passed in by the caller supplies the barcodes. The
 * generator remembers what it has handed out, so the tests build it from fixed numbers and the
 * expected digits follow from those. A later refresh takes new field values but leaves the
 * barcodes alone.
 */
#include "core/catalog/barcode_generator.h"
#include "core/catalog/variant_generator.h"
#include "core/common/pos_error.h"

#include <gtest/gtest.h>

namespace {

using Selection = VariantGenerator::Selection;

// The numeric fields are text, as a form would hold them, and generating turns them into numbers.
// The "abc" is there on purpose: it is not a number and has to end up as 0.
VariantGenerator::Inputs shirt()
{
    VariantGenerator::Inputs in;
    in.name = QStringLiteral("Shirt");
    in.internalReference = QStringLiteral("SH");
    in.listPrice = QStringLiteral("12.5");
    in.standardPrice = QStringLiteral("7");
    in.minQty = QStringLiteral("2");
    in.maxQty = QStringLiteral("abc");
    in.templateId = 9;
    return in;
}

QStringList namesOf(const std::vector<ProductVariant>& variants)
{
    QStringList names;
    for (const ProductVariant& v : variants) names << v.name;
    return names;
}

}  // namespace

// What each pick generates: the combinations in order (first attribute
// slowest), the names, the codes and how many variants there are.
TEST(VariantGeneration, CombinationsNamesAndCodes)
{
    struct Case {
        const char* what;
        Selection selection;
        QString reference;
        QStringList names;
        QStringList codes;  // "" for none
    };
    // A code is the reference, a dash, the upper-cased first letter of each value and the
    // variant's position counted from 1. With colours Red, Blue and sizes S, M the second
    // combination is Red M, hence SH-RM2. The position counts on even where a value is empty,
    // which gives SH-2. An empty reference gives no code at all.
    const std::vector<Case> cases = {
        {"nothing picked", {}, QStringLiteral("SH"), {}, {}},
        {"one attribute", {{"Size", {"S", "M"}}}, QStringLiteral("SH"), {"Shirt - S", "Shirt - M"}, {"SH-S1", "SH-M2"}},
        {"colour before size",
         {{"Color", {"Red", "Blue"}}, {"Size", {"L"}}},
         QStringLiteral("SH"),
         {"Shirt - Red L", "Shirt - Blue L"},
         {"SH-RL1", "SH-BL2"}},
        {"first attribute slowest",
         {{"Color", {"Red", "Blue"}}, {"Size", {"S", "M"}}},
         QStringLiteral("SH"),
         {"Shirt - Red S", "Shirt - Red M", "Shirt - Blue S", "Shirt - Blue M"},
         {"SH-RS1", "SH-RM2", "SH-BS3", "SH-BM4"}},
        {"no internal reference", {{"Size", {"S"}}}, QString(), {"Shirt - S"}, {""}},
        {"small letters are upper-cased, an empty value adds no letter",
         {{"Fit", {"slim", ""}}},
         QStringLiteral("SH"),
         {"Shirt - slim", "Shirt - "},
         {"SH-S1", "SH-2"}},
        {"Arabic values", {{"اللون", {"أحمر"}}}, QStringLiteral("SH"), {"Shirt - أحمر"}, {"SH-أ1"}},
    };
    for (const Case& c : cases) {
        VariantGenerator::Inputs in = shirt();
        in.internalReference = c.reference;
        BarcodeGenerator barcodes(1734264000123LL);
        const std::vector<ProductVariant> variants = VariantGenerator::generate(c.selection, in, barcodes);
        EXPECT_EQ(namesOf(variants), c.names) << c.what;
        // Stops the test when the sizes differ, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(variants.size(), static_cast<std::size_t>(c.codes.size())) << c.what;
        for (std::size_t i = 0; i < variants.size(); ++i) {
            EXPECT_EQ(variants[i].defaultCode.value_or(QString()), c.codes[static_cast<int>(i)]) << c.what;
            // The comparison above treats an absent code and an empty one alike, so this line
            // tells them apart: without a reference the optional must hold nothing.
            EXPECT_EQ(variants[i].defaultCode.has_value(), !c.reference.isEmpty()) << c.what;
        }
    }
}

TEST(VariantGeneration, CountIsTheProductOfTheLists)
{
    const Selection selection = {{"A", {"1", "2"}}, {"B", {"x", "y", "z"}}, {"C", {"p", "q"}}};
    const std::vector<QStringList> all = VariantGenerator::combinations(selection);
    // 2 × 3 × 2 values make 12. The last attribute changes fastest, so the second combination
    // differs from the first only in its last value.
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all.front(), (QStringList{"1", "x", "p"}));
    EXPECT_EQ(all[1], (QStringList{"1", "x", "q"}));
    EXPECT_EQ(all.back(), (QStringList{"2", "z", "q"}));
    // No lists at all give one empty combination, the starting point for building up a product.
    // Generating from an empty selection still gives no variants, as the "nothing picked" case
    // above shows.
    EXPECT_EQ(VariantGenerator::combinationsFromList({}), std::vector<QStringList>{QStringList()});
}

TEST(VariantGeneration, EachVariantTakesTheFieldsAndItsOwnAttributes)
{
    BarcodeGenerator barcodes(1734264000123LL);
    const std::vector<ProductVariant> variants =
        VariantGenerator::generate({{"Color", {"Red", "Blue"}}, {"Size", {"L"}}}, shirt(), barcodes);
    ASSERT_EQ(variants.size(), 2u);
    const ProductVariant& blue = variants[1];
    // The map pairs each attribute's name with this variant's own value, not with the whole list
    // that was picked.
    EXPECT_EQ(blue.attributeValues, (ProductVariant::AttributeMap{{QStringLiteral("Color"), QStringLiteral("Blue")},
                                                                  {QStringLiteral("Size"), QStringLiteral("L")}}));
    EXPECT_EQ(blue.listPrice, 12.5);
    EXPECT_EQ(blue.standardPrice, 7.0);
    EXPECT_EQ(blue.minQty, 2.0);
    EXPECT_EQ(blue.maxQty, 0.0);  // not a number
    // The form fields above leave the lowest sale price unset, and it stays absent instead of
    // becoming 0.
    EXPECT_FALSE(blue.minSalePrice.has_value());
    EXPECT_EQ(blue.qtyAvailable, 0.0);
    EXPECT_TRUE(blue.active);
    EXPECT_EQ(blue.productTmplId, 9);
    EXPECT_FALSE(blue.id.has_value());
    EXPECT_FALSE(blue.image1920.has_value());
    // Every variant has an EAN-13 barcode of its own.
    ASSERT_TRUE(variants[0].barcode && blue.barcode);
    EXPECT_TRUE(BarcodeGenerator::isValidEan13(*variants[0].barcode));
    EXPECT_TRUE(BarcodeGenerator::isValidEan13(*blue.barcode));
    EXPECT_NE(*variants[0].barcode, *blue.barcode);
    // The barcode starts with the last ten digits of the generator's number, so 1734264000123
    // gives 4264000123. Two sequence digits and the check digit bring it to thirteen.
    EXPECT_TRUE(variants[0].barcode->startsWith(QStringLiteral("4264000123")));
}

TEST(VariantGeneration, RefreshTakesTheFieldsAsTheyStandNow)
{
    VariantGenerator::Inputs atPick = shirt();
    atPick.name.clear();  // the name was typed after picking
    BarcodeGenerator barcodes(1734264000123LL);
    std::vector<ProductVariant> variants = VariantGenerator::generate({{"Color", {"Red", "Blue"}}}, atPick, barcodes);
    ASSERT_EQ(variants[0].name, QStringLiteral(" - Red"));
    // Copied before the refresh, which changes the variants in place.
    const QString barcode = *variants[1].barcode;

    VariantGenerator::Inputs now = shirt();
    now.internalReference = QStringLiteral("TS");
    now.listPrice = QStringLiteral("20");
    // No selection is passed here, so the attribute values have to come from the variants
    // themselves. Blue is still the second one, hence TS-B2 with the new reference.
    VariantGenerator::refresh(variants, now);
    EXPECT_EQ(namesOf(variants), (QStringList{"Shirt - Red", "Shirt - Blue"}));
    EXPECT_EQ(variants[1].defaultCode, QStringLiteral("TS-B2"));
    EXPECT_EQ(variants[1].listPrice, 20.0);
    EXPECT_EQ(*variants[1].barcode, barcode);
}

// The digits are weighted 1 and 3 in turn from the left, and the check digit fills the sum up to a
// multiple of ten. For 400638133393 that is 20 + 3 × 23 = 89, so the digit is 1. A sum that is
// already a multiple gives 0, not 10. Eleven digits, or a letter among twelve, give -1.
TEST(Barcodes, CheckDigitOfKnownCodes)
{
    struct Case {
        const char* twelve;
        int check;
    };
    for (const Case& c : std::vector<Case>{{"400638133393", 1},
                                           {"590123412345", 7},
                                           {"000000000000", 0},
                                           {"12345678901", -1},
                                           {"12345678901a", -1}}) {
        EXPECT_EQ(BarcodeGenerator::checkDigit(QString::fromLatin1(c.twelve)), c.check) << c.twelve;
    }
    EXPECT_TRUE(BarcodeGenerator::isValidEan13(QStringLiteral("4006381333931")));
    EXPECT_FALSE(BarcodeGenerator::isValidEan13(QStringLiteral("4006381333932")));
    EXPECT_FALSE(BarcodeGenerator::isValidEan13(QStringLiteral("400638133393")));
}

TEST(Barcodes, PassOverTakenAndHandedOutOnes)
{
    BarcodeGenerator barcodes(9999999999999LL);  // the stem wraps after 9999999999
    const QString first = barcodes.next();
    EXPECT_EQ(first.left(12), QStringLiteral("999999999900"));
    EXPECT_TRUE(BarcodeGenerator::isValidEan13(first));
    // A taken barcode is passed over; so is one claimed from elsewhere.
    const QString taken = QStringLiteral("9999999999017");
    ASSERT_TRUE(BarcodeGenerator::isValidEan13(taken));
    EXPECT_TRUE(barcodes.claim(QStringLiteral("9999999999024")));
    // Sequence 01 is refused by the callback and 02 was claimed above, so the next free one is 03.
    const QString next = barcodes.next([&](const QString& b) { return b == taken; });
    EXPECT_EQ(next.left(12), QStringLiteral("999999999903"));
    // A barcode that was handed out counts as claimed, so claiming it again fails.
    EXPECT_FALSE(barcodes.claim(next));

    // After sequence 99 the stem moves on (and wraps).
    QString last;
    // Sequence 03 was the last one used, so 96 more calls run from 04 to 99.
    for (int i = 0; i < 96; ++i) last = barcodes.next();
    EXPECT_EQ(last.left(12), QStringLiteral("999999999999"));
    EXPECT_EQ(barcodes.next().left(12), QStringLiteral("000000000000"));
}

TEST(Barcodes, GivesUpWhenEverythingIsTaken)
{
    BarcodeGenerator barcodes(1LL);
    // The callback calls every candidate taken. The search has to end with an error, since
    // otherwise it would loop for ever.
    EXPECT_THROW(barcodes.next([](const QString&) { return true; }), PosError);
}
