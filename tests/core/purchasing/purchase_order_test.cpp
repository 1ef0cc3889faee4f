/*
 * Fixes how a purchase order is read from and written to its stored row. fromMap is lenient with
 * some fields, putting a default in place of a missing or odd value, and strict with others,
 * throwing so that a caller can leave the row out. toMap writes a fixed set of keys in a fixed
 * order. The last test runs both ways, so a line that is written, read and written again must come
 * out the same.
 */
#include "core/purchasing/purchase_order.h"
#include "core/common/time.h"

#include <gtest/gtest.h>

namespace {

// Leaves out price_tax, the amount a line may lack, and takes the product id as Json so that a
// test can pass text in its place.
Json billLine(Json productId)
{
    return Json{{"product_id", std::move(productId)},
                {"product_name", "Tea"},
                {"quantity", 2},
                {"price_unit", 10},
                {"price_subtotal", 20},
                {"price_total", 23}};
}

struct BillReadCase {
    const char* what;
    Json row;
    // False means that fromMap must throw for this row, not return a bill with defaults.
    bool reads;
};

TEST(PurchaseOrderRecord, ReadsAsStoredOrRefusesTheRow)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 30));
    // A row without order_date is dated with the current time, so the clock has to stand still for
    // the comparison with now.
    Clock::setFixed(now);
    Json withoutTotal = billLine(1);
    withoutTotal.erase("price_total");
    const BillReadCase cases[] = {
        {"an empty row", Json::object(), true},
        {"an integer amount", Json{{"amount_total", 100}}, true},
        {"a partner id as text", Json{{"partner_id", "12"}}, true},
        {"a line without price_tax", Json{{"lines", Json::array({billLine(1)})}}, true},
        {"an amount as text", Json{{"amount_total", "100"}}, false},
        {"a real id", Json{{"id", 1.5}}, false},
        {"an order date that is no date", Json{{"order_date", "soon"}}, false},
        {"lines that are not a list", Json{{"lines", "none"}}, false},
        {"a line without price_total", Json{{"lines", Json::array({withoutTotal})}}, false},
        {"a line whose product_id is text", Json{{"lines", Json::array({billLine("1")})}}, false},
    };
    for (const BillReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows that must be refused end here. Of those that read, the empty one shows the defaults
        // in full.
        if (!c.reads) {
            EXPECT_THROW(PurchaseOrder::fromMap(c.row), std::exception);
            continue;
        }
        const PurchaseOrder bill = PurchaseOrder::fromMap(c.row);
        if (c.row.empty()) {
            EXPECT_EQ(bill.name, "Unknown Order");
            EXPECT_EQ(bill.partnerName, "Unknown Partner");
            EXPECT_EQ(bill.state, "draft");
            EXPECT_EQ(bill.paymentState, "not_paid");
            EXPECT_EQ(bill.orderDate, now);
        }
    }
    // The text "12" is not converted: the partner becomes 0, whereas a line's product_id given as
    // text refuses the whole row.
    EXPECT_EQ(PurchaseOrder::fromMap(Json{{"partner_id", "12"}}).partnerId, 0);
    EXPECT_EQ(PurchaseOrder::fromMap(Json{{"amount_total", 100}}).amountTotal, 100.0);
    EXPECT_EQ(PurchaseOrder::fromMap(Json{{"name", 42}}).name, "42");
    // An unreadable expected date is dropped, unlike an unreadable order date, which throws.
    EXPECT_FALSE(PurchaseOrder::fromMap(Json{{"expected_date", "later"}}).expectedDate.has_value());
    EXPECT_EQ(PurchaseOrder::fromMap(Json{{"lines", Json::array({billLine(1)})}}).lines.at(0).priceTax, 0.0);
    Clock::reset();
}

TEST(PurchaseOrderRecord, WritesItsTwentyKeysAndTheLinesTwelveInOrder)
{
    PurchaseOrder bill;
    bill.externalId = QStringLiteral("erp-7");
    bill.orderDate = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    PurchaseOrderLine line;
    line.productId = 3;
    line.productName = QStringLiteral("Tea");
    bill.lines.push_back(line);
    const Json row = bill.toMap();
    std::vector<std::string> keys;
    // The comparison covers order as well as names, so it depends on Json keeping keys in the
    // order they were inserted. A new key, or one that moves, has to be changed here too.
    for (const auto& [key, value] : row.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id",
                                              "external_id",
                                              "name",
                                              "partner_id",
                                              "partner_name",
                                              "order_date",
                                              "expected_date",
                                              "state",
                                              "amount_total",
                                              "amount_tax",
                                              "amount_paid",
                                              "payment_state",
                                              "notes",
                                              "sent_date",
                                              "confirmed_date",
                                              "bill_received_date",
                                              "email_sent_to",
                                              "lines",
                                              "created_at",
                                              "updated_at"}));
    std::vector<std::string> lineKeys;
    for (const auto& [key, value] : row["lines"][0].items()) lineKeys.push_back(key);
    EXPECT_EQ(lineKeys, (std::vector<std::string>{"id", "product_id", "product_name", "variant_id", "variant_name",
                                                  "product_uom", "uom_name", "quantity", "price_unit", "price_subtotal",
                                                  "price_tax", "price_total"}));
    // Dates are written with milliseconds and without a zone.
    EXPECT_EQ(row["order_date"], "2026-03-02T09:30:00.000");
    EXPECT_TRUE(row["expected_date"].is_null());
    // The amount was never set, yet it must be written as a real number, 0.0 and not 0, so the
    // type in the file does not depend on the value.
    EXPECT_TRUE(row["amount_total"].is_number_float());
    // Missing time stamps are written as the time of writing.
    EXPECT_TRUE(row["created_at"].is_string());
    // A copy with another state keeps what it does not change.
    PurchaseOrder received = PurchaseOrder::fromMap(row);
    received.state = QString::fromLatin1(PurchaseOrder::kReceived);
    EXPECT_EQ(received.externalId, QStringLiteral("erp-7"));
    // The line was stored with no id, variant or unit, so this also shows that empty values
    // survive being read and written again.
    EXPECT_EQ(received.lines.at(0).toMap(), row["lines"][0]);
}

}  // namespace
