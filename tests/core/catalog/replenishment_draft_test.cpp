/*
 * Checks the purchase proposed for one product: a line for a single unit and, when a supplier can
 * be named, a draft bill holding that line. prepare gets the past bills and the supplier list as
 * rows and picks the supplier from the bills by date. The first test goes through it with a
 * template, the second with a variant, where the search has one more step before it falls back to
 * the template.
 */
#include "core/catalog/replenishment_draft.h"

#include <gtest/gtest.h>

namespace {

Json bill(long long partner, const char* date, std::vector<long long> products)
{
    Json lines = Json::array();
    for (long long p : products) lines.push_back(Json{{"product_id", p}, {"quantity", 2}});
    return Json{{"partner_id", partner}, {"order_date", date}, {"lines", lines}};
}

TEST(ReplenishmentDraft, TheSupplierIsTheOneBoughtFromLast)
{
    ProductTemplate tea;
    tea.id = 7;
    tea.name = QStringLiteral("Tea");
    tea.standardPrice = 1.25;
    tea.uomPoId = 3;
    const std::vector<Json> suppliers{Json{{"id", 1}, {"name", "X Trading"}}, Json{{"id", 2}, {"name", "Y Foods"}}};
    struct Case {
        const char* what;
        std::vector<Json> bills;
        const char* supplier;  // none: no draft bill
    };
    // The date decides, not the place in the list. In the third case product 7 was bought from Y
    // in February; X's bill for it is older and X's March bill is for product 6, so Y wins.
    // Partner 9 is the last one product 7 was bought from but isn't among the suppliers, so there
    // is no draft bill.
    const Case cases[] = {
        {"no bills at all", {}, nullptr},
        {"bills never mention it: the newest bill's supplier",
         {bill(2, "2025-01-01T10:00:00.000", {5}), bill(1, "2025-03-01T10:00:00.000", {6})},
         "X Trading"},
        {"bought last from Y while a newer bill of X exists",
         {bill(2, "2025-02-01T10:00:00.000", {7}), bill(1, "2025-03-01T10:00:00.000", {6}),
          bill(1, "2025-01-01T10:00:00.000", {7})},
         "Y Foods"},
        {"a partner that is no supplier", {bill(9, "2025-03-01T10:00:00.000", {7})}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplenishmentDraft d = ReplenishmentDraft::prepare(tea, c.bills, suppliers, QStringLiteral("BILL/004"),
                                                                 QStringLiteral("2025-04-01T09:00:00.000"));
        // The line is made in every case, even without a bill. Its price is the product's
        // standardPrice, so one unit at 1.25 with no tax totals 1.25.
        EXPECT_EQ(d.line, (Json{{"product_id", 7},
                                {"product_name", "Tea"},
                                {"quantity", 1.0},
                                {"product_uom", 3},
                                {"price_unit", 1.25},
                                {"price_subtotal", 1.25},
                                {"price_tax", 0.0},
                                {"price_total", 1.25}}));
        // Has to be an assertion that stops the test, because the checks below dereference the
        // bill.
        ASSERT_EQ(d.bill.has_value(), c.supplier != nullptr);
        if (!d.bill) continue;
        EXPECT_EQ((*d.bill)["partner_name"], c.supplier);
        EXPECT_EQ((*d.bill)["name"], "BILL/004");
        EXPECT_EQ((*d.bill)["state"], "draft");
        EXPECT_EQ((*d.bill)["payment_state"], "not_paid");
        EXPECT_EQ((*d.bill)["amount_total"], 1.25);
        EXPECT_EQ((*d.bill)["lines"], Json::array({d.line}));
    }
}

}  // namespace

TEST(ReplenishmentDraft, AVariantIsBoughtFromItsLastSupplierElseItsTemplates)
{
    ProductVariant small;
    small.id = 21;
    small.productTmplId = 7;
    small.name = QStringLiteral("Tea S");
    small.standardPrice = 0.5;
    small.uomPoId = 4;
    // Three suppliers, so that each step of the search has a different answer: Y for the variant,
    // Z for the template, X for the newest bill of all.
    const std::vector<Json> suppliers{Json{{"id", 1}, {"name", "X Trading"}}, Json{{"id", 2}, {"name", "Y Foods"}},
                                      Json{{"id", 3}, {"name", "Z Imports"}}};
    struct Case {
        const char* what;
        std::vector<Json> bills;
        const char* supplier;
    };
    // The variant counts as bought when its id 21 is a line's product_id or its variant_id. Either
    // beats newer bills: in the second case the April line is for template 7 too, but for variant
    // 22, so February's Y wins. Only without such a line does a purchase of template 7 count, and
    // after that the newest bill.
    const Case cases[] = {
        {"a: the variant itself was bought",
         {bill(3, "2025-03-01T10:00:00.000", {7}), bill(2, "2025-02-01T10:00:00.000", {21}),
          bill(1, "2025-04-01T10:00:00.000", {5})},
         "Y Foods"},
        {"a: the variant bought on its template's line",
         {bill(3, "2025-03-01T10:00:00.000", {7}),
          Json{{"partner_id", 2},
               {"order_date", "2025-02-01T10:00:00.000"},
               {"lines", Json::array({Json{{"product_id", 7}, {"variant_id", 21}}})}},
          Json{{"partner_id", 1},
               {"order_date", "2025-04-01T10:00:00.000"},
               {"lines", Json::array({Json{{"product_id", 7}, {"variant_id", 22}}})}}},
         "Y Foods"},
        {"b: never the variant, but its template",
         {bill(3, "2025-03-01T10:00:00.000", {7}), bill(1, "2025-04-01T10:00:00.000", {5})},
         "Z Imports"},
        {"c: only other products",
         {bill(2, "2025-01-01T10:00:00.000", {5}), bill(1, "2025-02-01T10:00:00.000", {6})},
         "X Trading"},
        {"no bills", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplenishmentDraft d = ReplenishmentDraft::prepare(small, c.bills, suppliers, QStringLiteral("BILL/002"),
                                                                 QStringLiteral("2025-05-01T09:00:00.000"));
        // product_id is the template's 7, not the variant's 21, which goes into variant_id. The
        // name, price and unit are the variant's own.
        EXPECT_EQ(d.line, (Json{{"product_id", 7},
                                {"product_name", "Tea S"},
                                {"quantity", 1.0},
                                {"product_uom", 4},
                                {"price_unit", 0.5},
                                {"price_subtotal", 0.5},
                                {"price_tax", 0.0},
                                {"price_total", 0.5},
                                {"variant_id", 21},
                                {"variant_name", "Tea S"}}));
        ASSERT_EQ(d.bill.has_value(), c.supplier != nullptr);
        if (d.bill) {
            EXPECT_EQ((*d.bill)["partner_name"], c.supplier);
        }
    }
}
