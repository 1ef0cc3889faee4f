/*
 * Checks the texts and figures of a receipt: quantities, discounts, amounts, the tax split, item
 * maps, the choice of Arabic, and text of mixed direction. Tests feed fixed values to static
 * functions and compare exact output, often from a table of cases. One outside influence matters:
 * taxFigures is not told the number of decimals, so the last test sets it through BranchScale
 * before calling.
 */
#include "core/printing/receipt_numbers.h"
#include "core/common/format_error.h"
#include "core/printing/receipt_item.h"
#include "core/printing/receipt_rows.h"
#include "core/printing/sale_receipt_layout.h"
#include "support/branch_scale.h"

#include <gtest/gtest.h>

TEST(ReceiptNumbersTest, NumbersAreWrittenAsTheReceiptWritesThem)
{
    // Trailing zeros are dropped, and the point with them: 1.250 gives "1.25" and 3 gives "3".
    EXPECT_EQ(ReceiptNumbers::quantity(3), "3");
    EXPECT_EQ(ReceiptNumbers::quantity(0.5), "0.5");
    EXPECT_EQ(ReceiptNumbers::quantity(1.250), "1.25");
    EXPECT_EQ(ReceiptNumbers::quantity(0.125), "0.125");
    EXPECT_EQ(ReceiptNumbers::quantity(10), "10");
    EXPECT_EQ(ReceiptNumbers::quantity(-2), "-2");

    // A discount of zero or less is a dash whatever its type. Otherwise "percent" drops needless
    // decimals and adds the sign, while "amount" and "fixed" keep one decimal: 5 gives "5.0".
    EXPECT_EQ(ReceiptNumbers::discount(0, "percent"), "-");
    EXPECT_EQ(ReceiptNumbers::discount(-1, "amount"), "-");
    EXPECT_EQ(ReceiptNumbers::discount(10, "percent"), "10%");
    EXPECT_EQ(ReceiptNumbers::discount(12.5, "percent"), "12.5%");
    EXPECT_EQ(ReceiptNumbers::discount(5, "amount"), "5.0");
    EXPECT_EQ(ReceiptNumbers::discount(5, "fixed"), "5.0");

    EXPECT_EQ(ReceiptNumbers::oneDecimal(10), "10.0");
    EXPECT_EQ(ReceiptNumbers::oneDecimal(15.5), "15.5");

    EXPECT_EQ(ReceiptNumbers::money("SAR", 115), "SAR 115.00");
    EXPECT_EQ(ReceiptNumbers::money("SAR", -5), "SAR -5.00");
    // An empty currency leaves no leading blank. 2.675 is held in binary slightly below its
    // written value, so rounding the raw number would give 2.67.
    EXPECT_EQ(ReceiptNumbers::money("", 2.675), "2.68");
    // A negative amount that rounds to zero loses its minus sign.
    EXPECT_EQ(ReceiptNumbers::money("SAR", -0.001), "SAR 0.00");
    // In the currency's decimals.
    EXPECT_EQ(ReceiptNumbers::amount(5.5, 3), "5.500");
    EXPECT_EQ(ReceiptNumbers::amount(5.5, 0), "6");
    // Halves go away from zero: -2.25 gives -2.3, where rounding to the even digit would give
    // -2.2.
    EXPECT_EQ(ReceiptNumbers::amount(-2.25, 1), "-2.3");
    EXPECT_EQ(ReceiptNumbers::money("KD", -0.0004, 3), "KD 0.000");
}

TEST(ReceiptNumbersTest, TaxFigures)
{
    // An empty tax means that none was recorded and the rate decides; a tax of 0 is a real figure
    // and is kept.
    struct Case {
        const char* what;
        double subtotal;
        std::optional<double> tax;
        double total;
        double rate;
        bool included;
        double untaxed, taxShown, totalShown, percent;
        bool shown;
    };
    // With the rate included, 115 / 1.15 = 100 leaves 15 of tax. With it excluded, 100 x 0.15 =
    // 15, and the total stays the 100 passed in. A subtotal of 0 cannot yield a percentage, so the
    // rate of 15 is given. In the last case 10 / 1.15 rounds to 8.70, leaving 1.30.
    const Case cases[] = {
        {"no tax given, rate 15 included", 115, std::nullopt, 115, 15, true, 100, 15, 115, 15, true},
        {"no tax given, rate 15 excluded", 100, std::nullopt, 100, 15, false, 100, 15, 100, 15, true},
        {"no tax given, rate 0", 50, std::nullopt, 50, 0, true, 50, 0, 50, 0, false},
        {"the sale's tax", 100, 15, 115, 15, true, 100, 15, 115, 15, true},
        {"tax 5 on a subtotal of 0", 0, 5, 5, 15, true, 0, 5, 5, 15, true},
        // A tax-free sale keeps its 0 whatever the rate.
        {"a tax-free sale", 115, 0, 115, 15, true, 115, 0, 115, 0, true},
        {"a tax-free sale without a rate", 40, 0, 40, 0, true, 40, 0, 40, 0, false},
        {"a split to the cent", 10, std::nullopt, 10, 15, true, 8.7, 1.3, 10, 1.3 / 8.7 * 100, true},
    };
    for (const auto& c : cases) {
        const auto f = SaleReceiptLayout::taxFigures(c.subtotal, c.tax, c.total, c.rate, c.included);
        EXPECT_DOUBLE_EQ(f.untaxed, c.untaxed) << c.what;
        EXPECT_DOUBLE_EQ(f.tax, c.taxShown) << c.what;
        EXPECT_DOUBLE_EQ(f.total, c.totalShown) << c.what;
        // The percentage comes from the rounded figures: 1.3 / 8.7 is about 14.94 percent, not 15,
        // so it is compared with a tolerance.
        EXPECT_NEAR(f.percent, c.percent, 1e-9) << c.what;
        EXPECT_EQ(f.shown, c.shown) << c.what;
    }
    // The label shows a whole percentage, so that 14.6 reads as 15% in the Arabic case below.
    EXPECT_EQ(SaleReceiptLayout::label("vat", false, 15), "VAT (15%):");
    // The percentage reads left to right inside the Arabic label.
    EXPECT_EQ(SaleReceiptLayout::label("vat", true, 14.6), QStringLiteral("الضريبة (\u206615%\u2069):"));
}

TEST(ReceiptNumbersTest, ItemMapsTakeTheirDefaultsAndRefuseNonNumbers)
{
    // The missing price becomes 0 and the missing discount type "percent"; the map's categ_id does
    // not disturb the reading.
    const auto item = ReceiptItem::fromMap(Json{{"name", "Tea"}, {"quantity", 2}, {"categ_id", 4}});
    EXPECT_EQ(item.name, "Tea");
    EXPECT_EQ(item.quantity, 2);
    EXPECT_EQ(item.price, 0);
    EXPECT_EQ(item.discountType, "percent");
    // Even the name may be missing here, which gives an empty text. A value of the wrong type is
    // still refused: the text "10" is not turned into a number.
    EXPECT_EQ(ReceiptItem::fromMap(Json::object()).name, "");
    EXPECT_THROW(ReceiptItem::fromMap(Json{{"price", "10"}}), FormatError);
    EXPECT_THROW(ReceiptItem::fromMap(Json::array()), FormatError);
}

TEST(ReceiptNumbersTest, ArabicModeComesFromTheLanguageOrTheSetting)
{
    struct Case {
        const char* language;
        bool rtl;
        bool arabic;
    };
    // The language must be exactly "ar": neither "AR" nor "ar-SA" is enough. The setting alone
    // switches Arabic on, even for "en".
    const Case cases[] = {{"ar", false, true},     {"en", true, true},   {"AR", false, false},
                          {"ar-SA", false, false}, {"en", false, false}, {"ar-SA", true, true}};
    for (const auto& c : cases) {
        SaleReceipt receipt;
        receipt.language = QString::fromLatin1(c.language);
        SaleReceiptLayout::Settings settings;
        settings.receiptRtl = c.rtl;
        EXPECT_EQ(SaleReceiptLayout::isArabic(receipt, settings), c.arabic) << c.language << " " << c.rtl;
    }
}

TEST(ReceiptTextTest, RunsOfTheOtherDirectionAreIsolatedWithTheirBrackets)
{
    // These Unicode marks are invisible, so they are built from their codes: 2066 opens a
    // left-to-right isolate, 2067 a right-to-left one, and 2069 closes either.
    const QString lri(QChar(0x2066));
    const QString rli(QChar(0x2067));
    const QString pdi(QChar(0x2069));
    // A pair of brackets around a foreign run goes inside the isolate with it, but the unclosed
    // one in "(Cheese" stays outside. In the Sara case the Latin text leads, so the Arabic run is
    // the one isolated. Text of a single direction, with or without digits, comes back unchanged.
    const struct {
        QString text;
        QString isolated;
    } cases[] = {
        {QStringLiteral("عميل تجريبي (Test Customer)"), QStringLiteral("عميل تجريبي ") + lri + "(Test Customer)" + pdi},
        {QStringLiteral("نقد (Cash)"), QStringLiteral("نقد ") + lri + "(Cash)" + pdi},
        {QStringLiteral("Sara (سارة) Ali"), QStringLiteral("Sara ") + rli + QStringLiteral("(سارة)") + pdi + " Ali"},
        {QStringLiteral("قهوة Latte كبير"), QStringLiteral("قهوة ") + lri + "Latte" + pdi + QStringLiteral(" كبير")},
        {QStringLiteral("برجر (Cheese"), QStringLiteral("برجر (") + lri + "Cheese" + pdi},
        {QStringLiteral("Cheese Burger"), QStringLiteral("Cheese Burger")},
        {QStringLiteral("قهوة عربية 2"), QStringLiteral("قهوة عربية 2")},
        {QStringLiteral("123-456"), QStringLiteral("123-456")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(ReceiptRows::isolateForeignRuns(c.text), c.isolated) << c.text.toStdString();
}

// Amounts and the tax worked out from the rate are rounded to the currency's
// unit as every amount is: halves away from zero, 1.0005 as it is written.
TEST(ReceiptNumbers, AmountsAndWorkedOutTaxRoundToTheCurrencysUnit)
{
    EXPECT_EQ(ReceiptNumbers::amount(1.0005, 3), "1.001");
    EXPECT_EQ(ReceiptNumbers::amount(-1.0005, 3), "-1.001");
    EXPECT_EQ(ReceiptNumbers::amount(2.675, 2), "2.68");
    EXPECT_EQ(ReceiptNumbers::amount(12.5, 0), "13");
    EXPECT_EQ(ReceiptNumbers::amount(0.0004, 3), "0.000");
    struct Case {
        int decimals;
        bool included;
        double subtotal, total;
        double untaxed, tax;
    };
    // The same sale at two and at three decimals. Included: 4.26 / 1.15 = 3.704 gives 3.70 and
    // leaves 0.56; 4.257 / 1.15 = 3.7017 gives 3.702 and leaves 0.555. Excluded: 3.70 x 0.15 =
    // 0.555 becomes 0.56 at two decimals, and 3.702 x 0.15 = 0.5553 becomes 0.555 at three.
    const Case cases[] = {
        {2, true, 4.26, 4.26, 3.70, 0.56},
        {3, true, 4.257, 4.257, 3.702, 0.555},
        {2, false, 3.70, 4.26, 3.70, 0.56},
        {3, false, 3.702, 4.257, 3.702, 0.555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, included " << c.included);
        // The object has to stay alive during the call below; a new one is made for each case.
        const BranchScale scale(c.decimals);
        const auto f = SaleReceiptLayout::taxFigures(c.subtotal, std::nullopt, c.total, 15, c.included);
        EXPECT_DOUBLE_EQ(f.untaxed, c.untaxed);
        EXPECT_DOUBLE_EQ(f.tax, c.tax);
    }
}
