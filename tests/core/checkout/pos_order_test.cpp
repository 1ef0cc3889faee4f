/*
 * Pins down how orders, their lines and their payments are read from and written to stored JSON
 * maps, and how an order adds up its lines. The reading tests start from the smallest map that can
 * be read, change one value and check either the resulting field or a FormatError. The writing
 * test fixes the keys and their order and reads the result back. The clock is fixed, because a
 * missing creation or update time is filled with the current one.
 */
#include "core/checkout/pos_order.h"
#include "core/common/format_error.h"
#include "core/common/time.h"
#include "support/money_sums.h"

#include <gtest/gtest.h>

namespace {

// Differs from the 09:00 in orderJson, so a time filled in from the clock cannot be mistaken for
// the order's own date.
const QDateTime kOrderNow = QDateTime(QDate(2026, 12, 14), QTime(10, 30));

// Reading a map without time stamps asks the clock, so the expected defaults are exact only while
// it is fixed. The reset keeps the fixed time away from later tests.
struct PosOrderTest : ::testing::Test {
    void SetUp() override { Clock::setFixed(kOrderNow); }
    void TearDown() override { Clock::reset(); }
};

// These three keys are the required ones: taking out any of them makes the read fail, as the test
// of wrong values shows. Everything else has a default.
Json orderJson()
{
    return Json{{"name", "3f2a-20261214-0001"}, {"session_id", 4}, {"date_order", "2026-12-14T09:00:00.000"}};
}

// A line needs only its product id and name. Dropping either fails the read.
Json lineJson() { return Json{{"product_id", 7}, {"product_name", "Tea"}}; }

// The keys come out in the order the map holds them. The lists compared with it are not
// alphabetical, so the Json type has to keep the order of insertion.
std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (const auto& item : map.items()) keys.push_back(item.key());
    return keys;
}

// A key of a stored map, and the value it reads as.
struct ReadCase {
    // Describes the case in failure messages only; the read itself depends on key and stored.
    const char* what;
    const char* key;
    Json stored;  // discarded: the key is absent
    // Gets the order after the read, so a case can look at any field and not only at the one with
    // the same name as the key.
    std::function<void(const PosOrder&)> check;
};

// Missing and null mean the same for the optional keys tried here, but the two flags follow
// different rules. for_delivery is set only by a number equal to 1, so 1.0 counts while true, the
// text "1" and 2 do not. synced is a real boolean.
TEST_F(PosOrderTest, OrderReadRules)
{
    // Null is a value worth testing itself, so a missing key needs another marker. A discarded
    // value can stand for it, as it is never stored in a map here.
    const Json absent(Json::value_t::discarded);
    const std::vector<ReadCase> cases{
        {"for_delivery 1", "for_delivery", 1, [](const PosOrder& o) { EXPECT_TRUE(o.forDelivery); }},
        {"for_delivery 1.0", "for_delivery", 1.0, [](const PosOrder& o) { EXPECT_TRUE(o.forDelivery); }},
        {"for_delivery true", "for_delivery", true, [](const PosOrder& o) { EXPECT_FALSE(o.forDelivery); }},
        {"for_delivery \"1\"", "for_delivery", "1", [](const PosOrder& o) { EXPECT_FALSE(o.forDelivery); }},
        {"for_delivery 2", "for_delivery", 2, [](const PosOrder& o) { EXPECT_FALSE(o.forDelivery); }},
        {"no state", "state", absent, [](const PosOrder& o) { EXPECT_EQ(o.state, "draft"); }},
        {"null state", "state", nullptr, [](const PosOrder& o) { EXPECT_EQ(o.state, "draft"); }},
        {"no lines", "lines", absent, [](const PosOrder& o) { EXPECT_TRUE(o.lines.empty()); }},
        {"null payments", "payments", nullptr, [](const PosOrder& o) { EXPECT_TRUE(o.payments.empty()); }},
        {"no created_at", "created_at", absent, [](const PosOrder& o) { EXPECT_EQ(o.createdAt, kOrderNow); }},
        {"null updated_at", "updated_at", nullptr, [](const PosOrder& o) { EXPECT_EQ(o.updatedAt, kOrderNow); }},
        {"integer amount", "amount_total", 12, [](const PosOrder& o) { EXPECT_DOUBLE_EQ(o.amountTotal, 12.0); }},
        {"null amount", "amount_tax", nullptr, [](const PosOrder& o) { EXPECT_DOUBLE_EQ(o.amountTax, 0.0); }},
        {"no synced", "synced", absent, [](const PosOrder& o) { EXPECT_FALSE(o.synced); }},
        {"synced true", "synced", true, [](const PosOrder& o) { EXPECT_TRUE(o.synced); }},
        {"date with a zone", "date_order", "2026-12-14T09:00:00Z",
         [](const PosOrder& o) { EXPECT_EQ(o.dateOrder, QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC)); }},
        {"unknown keys are ignored", "zatca_qr", "QR", [](const PosOrder& o) { EXPECT_EQ(o.toJson().size(), 27u); }},
    };
    for (const auto& c : cases) {
        Json stored = orderJson();
        // A missing key is really left out of the map. Storing the marker instead would test
        // something else.
        if (!c.stored.is_discarded()) stored[c.key] = c.stored;
        SCOPED_TRACE(c.what);
        // A fresh map is built for every case, so a value from one case cannot affect the next.
        c.check(PosOrder::fromJson(stored));
    }
}

// A missing or null quantity becomes 1, but a stored 0 stays 0, so the default must not be applied
// to every value that counts as false. tax_included needs the boolean true, and 1 leaves it off,
// the opposite of for_delivery on the order.
TEST_F(PosOrderTest, LineReadRules)
{
    const Json absent(Json::value_t::discarded);
    const std::vector<std::tuple<const char*, const char*, Json, std::function<void(const PosOrderLine&)>>> cases{
        {"no qty", "qty", absent, [](const PosOrderLine& l) { EXPECT_DOUBLE_EQ(l.qty, 1.0); }},
        {"null qty", "qty", nullptr, [](const PosOrderLine& l) { EXPECT_DOUBLE_EQ(l.qty, 1.0); }},
        {"qty 0", "qty", 0, [](const PosOrderLine& l) { EXPECT_DOUBLE_EQ(l.qty, 0.0); }},
        {"no discount_type", "discount_type", absent,
         [](const PosOrderLine& l) { EXPECT_EQ(l.discountType, "percent"); }},
        {"tax_included true", "tax_included", true, [](const PosOrderLine& l) { EXPECT_TRUE(l.taxIncluded); }},
        {"tax_included 1", "tax_included", 1, [](const PosOrderLine& l) { EXPECT_FALSE(l.taxIncluded); }},
        {"tax_included \"true\"", "tax_included", "true", [](const PosOrderLine& l) { EXPECT_FALSE(l.taxIncluded); }},
        {"no min_price", "min_price", absent, [](const PosOrderLine& l) { EXPECT_FALSE(l.minPrice.has_value()); }},
        {"integer min_price", "min_price", 3, [](const PosOrderLine& l) { EXPECT_EQ(l.minPrice, 3.0); }},
        {"refund link", "refunded_order_line_id", 12,
         [](const PosOrderLine& l) { EXPECT_EQ(l.refundedOrderLineId, 12); }},
        {"no created_at", "created_at", absent, [](const PosOrderLine& l) { EXPECT_EQ(l.createdAt, kOrderNow); }},
    };
    for (const auto& [what, key, value, check] : cases) {
        Json stored = lineJson();
        if (!value.is_discarded()) stored[key] = value;
        SCOPED_TRACE(what);
        // The line is read as part of an order and not by itself, so the case also covers the way
        // the order passes its lines on.
        Json order = orderJson();
        order["lines"] = Json::array({stored});
        // With at(0) a line that got lost in reading throws, where an index would read past the
        // end of the list.
        check(PosOrder::fromJson(order).lines.at(0));
    }
}

// A value of the wrong type is an error and not a reason to use the default: an amount of null
// reads as 0, but the text "12" fails. A fault in one line or payment fails the whole order, so no
// order is read with a part missing.
TEST_F(PosOrderTest, MissingOrWrongValuesFailTheRead)
{
    const Json absent(Json::value_t::discarded);
    struct Bad {
        const char* what;
        // Takes the map by reference, so a case can drop a key, change a value or, as the last one
        // does, replace the whole map with a list.
        std::function<void(Json&)> spoil;
    };
    const std::vector<Bad> cases{
        {"no name", [](Json& o) { o.erase("name"); }},
        {"a number as name", [](Json& o) { o["name"] = 5; }},
        {"no session_id", [](Json& o) { o.erase("session_id"); }},
        {"session_id as text", [](Json& o) { o["session_id"] = "4"; }},
        {"no date_order", [](Json& o) { o.erase("date_order"); }},
        {"unparsable date_order", [](Json& o) { o["date_order"] = "yesterday"; }},
        {"unparsable created_at", [](Json& o) { o["created_at"] = "soon"; }},
        {"text amount", [](Json& o) { o["amount_total"] = "12"; }},
        {"a map as note", [](Json& o) { o["note"] = Json::object(); }},
        {"lines not a list", [](Json& o) { o["lines"] = Json::object(); }},
        {"a line that is not a map", [](Json& o) { o["lines"] = Json::array({1}); }},
        {"a line without product_id",
         [](Json& o) {
             o["lines"] = Json::array({Json{{"product_name", "Tea"}}});
         }},
        {"a line without product_name",
         [](Json& o) {
             o["lines"] = Json::array({Json{{"product_id", 7}}});
         }},
        {"a line with a text qty",
         [](Json& o) {
             o["lines"] = Json::array({Json{{"product_id", 7}, {"product_name", "T"}, {"qty", "2"}}});
         }},
        {"a tender without method",
         [](Json& o) {
             o["payments"] = Json::array({Json{{"amount", 5}}});
         }},
        {"synced as 1", [](Json& o) { o["synced"] = 1; }},
        {"not a map", [](Json& o) { o = Json::array(); }},
    };
    for (const auto& c : cases) {
        Json stored = orderJson();
        // Each case spoils its own copy of a readable map, so the error can come only from that
        // one change.
        c.spoil(stored);
        // The type matters: the parse errors of dates and the type errors of the JSON library must
        // reach the caller as FormatError too.
        EXPECT_THROW(PosOrder::fromJson(stored), FormatError) << c.what;
    }
}

TEST_F(PosOrderTest, ToJsonWritesEveryKeyInOrderAndReadsBackTheSame)
{
    // Beginning with the smallest order leaves many fields unset, such as the note and the
    // customer's address, so the test also shows that unset fields are written as null and not
    // left out.
    PosOrder order = PosOrder::fromJson(orderJson());
    order.id = 9;
    order.partnerId = 3;
    order.partnerName = "Ali";
    order.amountTotal = 34.5;
    order.state = "paid";
    order.forDelivery = true;
    order.deliveryFee = 10;
    order.synced = true;
    order.branchId = "b";
    // The line has values in fields that are empty by default, so the comparison at the end would
    // notice if one of them were lost on the way.
    PosOrderLine line = PosOrderLine::fromJson(lineJson());
    line.id = 4;
    line.minPrice = 2.5;
    line.taxIncluded = true;
    line.refundedOrderLineId = 1;
    order.lines = {line};
    // The payment names only its method and amount; its other keys still have to appear in the
    // written map.
    PosPaymentLine cash;
    cash.paymentMethod = "Cash";
    cash.amount = 34.5;
    order.payments = {cash};

    const Json json = order.toJson();
    // The order of keys is compared along with their names, so a new field has to be added here in
    // the place where toJson writes it.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id",
                                                      "external_id",
                                                      "name",
                                                      "session_id",
                                                      "date_order",
                                                      "partner_id",
                                                      "partner_name",
                                                      "amount_total",
                                                      "amount_tax",
                                                      "amount_paid",
                                                      "amount_return",
                                                      "state",
                                                      "lines",
                                                      "payments",
                                                      "note",
                                                      "barcode",
                                                      "for_delivery",
                                                      "delivery_man_id",
                                                      "delivery_man_name",
                                                      "delivery_address",
                                                      "delivery_fee",
                                                      "odoo_id",
                                                      "synced",
                                                      "branch_id",
                                                      "terminal_id",
                                                      "created_at",
                                                      "updated_at"}));
    EXPECT_EQ(keysOf(json["lines"][0]), (std::vector<std::string>{"id",
                                                                  "order_id",
                                                                  "product_id",
                                                                  "product_name",
                                                                  "qty",
                                                                  "price_unit",
                                                                  "price_subtotal",
                                                                  "price_subtotal_incl",
                                                                  "discount",
                                                                  "discount_type",
                                                                  "tax_rate",
                                                                  "tax_included",
                                                                  "note",
                                                                  "categ_id",
                                                                  "variant_info",
                                                                  "min_price",
                                                                  "uom_id",
                                                                  "uom_name",
                                                                  "refunded_order_line_id",
                                                                  "created_at"}));
    EXPECT_EQ(keysOf(json["payments"][0]), (std::vector<std::string>{"id", "order_id", "payment_method", "amount",
                                                                     "payment_reference", "created_at"}));
    // The flags are written in the form their reading rule accepts: for_delivery as the number 1,
    // since true would read back as false, and synced as a boolean, since 1 would fail the read.
    EXPECT_EQ(json["for_delivery"], 1);
    EXPECT_EQ(json["synced"], true);
    EXPECT_EQ(json["lines"][0]["tax_included"], true);
    // Local times are written with milliseconds and without a zone, which is the same text the
    // order was read from.
    EXPECT_EQ(json["date_order"], "2026-12-14T09:00:00.000");
    EXPECT_TRUE(json["note"].is_null());

    // Comparing the written maps covers every key at once, including the nested lines and
    // payments. The second read finds both time stamps in the map and does not need the clock.
    EXPECT_EQ(PosOrder::fromJson(json).toJson(), json);
}

TEST_F(PosOrderTest, SubtotalAndTotalWithDelivery)
{
    PosOrder order = PosOrder::fromJson(orderJson());
    order.deliveryFee = 7.5;
    // Without lines the subtotal is 0, so the fee alone remains.
    EXPECT_DOUBLE_EQ(order.totalWithDelivery(), 7.5);
    PosOrderLine a = PosOrderLine::fromJson(lineJson());
    a.priceSubtotalIncl = 10.004;
    PosOrderLine b = a;
    b.priceSubtotalIncl = 0.003;
    order.lines = {a, b};
    // The sum of 10.004 and 0.003 stays 10.007. Rounding to two decimals would give 10.01, so
    // these two methods return raw sums and leave rounding to the caller. With the fee of 7.5 the
    // total is 17.507.
    EXPECT_DOUBLE_EQ(order.subtotal(), 10.007);
    EXPECT_DOUBLE_EQ(order.totalWithDelivery(), 17.507);
}

// Unlike subtotal, subtotalAt returns an amount held to a given number of decimals. The cases come
// from a shared table of sums, each with its amounts, its decimals and the result expected.
TEST_F(PosOrderTest, TheSubtotalAsAnAmountOfTheScale)
{
    PosOrder order = PosOrder::fromJson(orderJson());
    for (const MoneySum& c : moneySums()) {
        // One order serves all cases, so the lines of the case before have to go first, or they
        // would be added in.
        order.lines.clear();
        for (const double amount : c.amounts) {
            PosOrderLine line = PosOrderLine::fromJson(lineJson());
            line.priceSubtotalIncl = amount;
            order.lines.push_back(line);
        }
        // The comparison is exact and allows no tolerance: an amount at a scale has to convert to
        // the very double expected, with nothing left over from adding up the lines.
        EXPECT_EQ(order.subtotalAt(MoneyScale{c.decimals}).toReal(), c.sum) << c.sum << " at " << c.decimals;
    }
}

}  // namespace
