/*
 * Checks how an invoice is read from a JSON row and written back. Reading forgives some gaps and
 * rejects other values: a missing field takes a default, while a value of the wrong kind mostly
 * throws a FormatError. Writing must give the keys in a fixed order, with nulls kept and amounts
 * as reals. The clock is fixed because a missing invoice date is filled with the current time.
 */
#include "core/common/format_error.h"
#include "core/common/time.h"
#include "core/sales/customer_invoice.h"

#include <gtest/gtest.h>

namespace {

// Whole numbers are used on purpose for quantity and totals, so the round trip shows that they
// come back as reals.
const Json kLine{{"product_id", 1},   {"product_name", "Wrap"}, {"quantity", 2},
                 {"price_unit", 7.5}, {"price_subtotal", 15},   {"price_total", 15}};

struct InvoiceRecordTest : ::testing::Test {
    const QDateTime now{QDate(2026, 3, 2), QTime(12, 0)};
    void SetUp() override { Clock::setFixed(now); }
    // The fixed time is shared by the whole process, so it is given back after each test.
    void TearDown() override { Clock::reset(); }
};

}  // namespace

TEST_F(InvoiceRecordTest, MissingFieldsTakeTheirDefaults)
{
    // Two wrong values are tolerated here: a partner id written as text becomes 0, and a due date
    // that cannot be read becomes none.
    const auto i = CustomerInvoice::fromMap(Json{{"partner_id", "5"}, {"due_date", "soon"}});
    EXPECT_EQ(i.name, "Draft Invoice");
    EXPECT_EQ(i.partnerName, "Unknown Customer");
    EXPECT_EQ(i.state, "draft");
    EXPECT_EQ(i.paymentState, "not_paid");
    EXPECT_EQ(i.partnerId, 0);  // text is not an integer
    EXPECT_EQ(i.invoiceDate, now);
    EXPECT_FALSE(i.dueDate.has_value());
    EXPECT_TRUE(i.lines.empty());
}

TEST_F(InvoiceRecordTest, WrongKindsFailTheRead)
{
    // Stricter than the partner id and due date above: a text amount, a fractional id or an
    // unreadable invoice date must not be replaced by a default.
    const Json bad[] = {
        Json{{"amount_total", "100"}},
        Json{{"id", 1.5}},
        Json{{"notes", 3}},
        Json{{"invoice_date", "yesterday"}},
        Json{{"source_sale_order_id", "7"}},
        Json{{"lines", {Json{{"product_id", 1}}}}},  // required line keys missing
        Json{{"lines", {[] {
                  Json l = kLine;
                  l["quantity"] = "2";
                  return l;
              }()}}},
    };
    for (const Json& row : bad) EXPECT_THROW(CustomerInvoice::fromMap(row), FormatError) << row.dump();
}

TEST_F(InvoiceRecordTest, ARecordReadsBackAsWritten)
{
    Json row{{"id", 3},
             {"external_id", nullptr},
             {"name", "INV/2026/003"},
             {"partner_id", 5},
             {"partner_name", "Mona"},
             {"invoice_date", "2026-03-01T09:00:00.000"},
             {"due_date", "2026-03-31T00:00:00.000"},
             {"state", "confirmed"},
             {"amount_total", 17.25},
             {"amount_tax", 2.25},
             {"amount_paid", 0},
             {"payment_state", "not_paid"},
             {"notes", "door code 12"},
             {"email_sent_to", nullptr},
             {"source_sale_order_id", 9},
             {"source_sale_order_name", "SO/009"},
             {"lines", {kLine}},
             {"created_at", "2026-03-01T09:00:00.000"},
             {"updated_at", "2026-03-01T09:30:00.000"}};
    const Json written = CustomerInvoice::fromMap(row).toMap();
    row["amount_paid"] = 0.0;  // amounts are written as reals
    Json top = written;
    top.erase("lines");
    // Lines are compared on their own, since writing adds keys that kLine does not have, such as
    // the variant and the unit.
    row.erase("lines");
    // The dumped text is compared, so a different key order or 0 in place of 0.0 also fails.
    EXPECT_EQ(top.dump(), row.dump());  // every key, in order, nulls kept
    const Json expectedLine{{"id", nullptr},         {"product_id", 1},         {"product_name", "Wrap"},
                            {"variant_id", nullptr}, {"variant_name", nullptr}, {"quantity", 2.0},
                            {"price_unit", 7.5},     {"price_subtotal", 15.0},  {"price_tax", 0.0},
                            {"price_total", 15.0},   {"uom_id", nullptr},       {"uom_name", nullptr}};
    EXPECT_EQ(written["lines"][0].dump(), expectedLine.dump());
}
