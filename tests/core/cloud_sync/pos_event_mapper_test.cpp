/*
 * Checks how recorded operations turn into the events sent to the cloud, and how they are kept in
 * the outbox on the way. The fixture fills the local tables, order() makes an order from defaults
 * plus changes, and built() puts an event's type, shift reference and payload on one line to be
 * compared as text. Many tests call the mapper directly and depend on the seeded rows, while
 * others record through the operations seam and then read the outbox table.
 */
#include "core/cloud_sync/pos_event_mapper.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/common/json_fields.h"
#include "core/data/branch_context.h"
#include "core/data/store_unit.h"
#include "support/branch_scale.h"
#include "support/money_sums.h"
#include "sync_fixture.h"

#include <thread>

namespace {

using namespace std::chrono_literals;

class PosEventMapperTest : public SyncFixture {
protected:
    // The base set-up comes first because store() is used straight after it. Product 7 has a unit,
    // taxes and an external id and product 8 has none, so lines show both the filled and the
    // fallback form. The cash method is named Petty so that a Cash tender has to match it by type.
    void SetUp() override
    {
        SyncFixture::SetUp();
        store().writeTable("products", {Json{{"id", 7},
                                             {"name", "Tea"},
                                             {"external_id", "odoo:product.template:7"},
                                             {"uom_id", 3},
                                             {"tax_odoo_ids", Json::array({1, 2})},
                                             {"qty_available", 12.5}},
                                        Json{{"id", 8}, {"name", "Water"}}});
        store().writeTable("product_variants", {Json{{"id", 70}, {"product_tmpl_id", 7}, {"name", "Tea large"}}});
        store().writeTable("payment_methods", {Json{{"id", 1}, {"name", "Petty"}, {"type", "cash"}},
                                               Json{{"id", 2}, {"name", "Card"}, {"type", "card"}},
                                               Json{{"id", 3}, {"name", "On account"}, {"type", "customer_account"}}});
        store().writeTable("partners", {Json{{"id", 12}, {"name", "  Rana  "}, {"phone", ""}}});
    }

    // Changes replace whole top-level keys and are not merged: passing lines drops the default
    // empty array. The product names are filled in after that, so lines passed in get one too,
    // unless they bring their own.
    static Json order(const Json& changes)
    {
        Json o{{"id", 5},
               {"name", "Order 0005"},
               {"session_id", 4},
               {"date_order", "2026-03-01T10:00:00.000"},
               {"partner_id", nullptr},
               {"amount_total", 60.0},
               {"amount_tax", 0.0},
               {"state", "paid"},
               {"lines", Json::array()},
               {"payments", Json::array()},
               {"note", nullptr},
               {"terminal_id", "terminal-1"}};
        for (const auto& [key, value] : changes.items()) o[key] = value;
        for (Json& line : o["lines"]) {
            if (!line.contains("product_name")) line["product_name"] = "Goods";
        }
        return o;
    }

    PosEventMapper& mapper() { return graph().eventMapper; }
    // Comparing the dumped text also fixes the order of the keys and the form of the numbers, so
    // 2.0 and 2 differ. An event without a shift shows a dash in its place.
    std::string built(const QString& type, const Json& input)
    {
        const PosEventMapper::Built b = mapper().build(CloudOperation{type, QString(), input});
        return b.type.toStdString() + " " + b.shiftRef.value_or(QStringLiteral("-")).toStdString() + " " +
               b.payload.dump();
    }
};

}  // namespace

TEST_F(PosEventMapperTest, EachKindBuildsItsPayload)
{
    CashierSession& cashier = graph().cashierSession;
    // There is no product 70, so the id is found as a variant and the line goes out under template
    // 7 with that product's unit and taxes. The discount is an amount and is sent as a percentage
    // of the line: 5.0 off 2.0 x 25.0 = 50.0 gives 10.0.
    const Json variantLine{{"id", 51},        {"product_id", 70},          {"qty", 2.0},       {"price_unit", 25.0},
                           {"discount", 5.0}, {"discount_type", "amount"}, {"uom_id", nullptr}};
    // A line worth nothing has no percentage to work out: 3.0 off 1.0 x 0.0 would divide by zero,
    // so the discount goes out as 0.0. The line's own unit, 9, is kept.
    const Json freeLine{{"id", 52},        {"product_id", 8},           {"qty", 1.0}, {"price_unit", 0.0},
                        {"discount", 3.0}, {"discount_type", "amount"}, {"uom_id", 9}};
    // Without a discount_type the 12.5 is taken as a percentage and passes through unchanged.
    // Product 99 is in no table, yet the line still goes out, with unit 0 and no taxes.
    const Json percentLine{{"id", 53}, {"product_id", 99}, {"qty", 1.0}, {"price_unit", 10.0}, {"discount", 12.5}};
    // Cash finds method 1 by its type, and "on ACCOUNT" finds method 3 by its name whatever the
    // case, which brings pay_later with it. Voucher matches neither a name nor a type and goes out
    // under the card method, 2.
    const Json tenders = Json::array({Json{{"payment_method", "Cash"}, {"amount", 30.0}},
                                      Json{{"payment_method", "on ACCOUNT"}, {"amount", 20.0}},
                                      Json{{"payment_method", "Voucher"}, {"amount", 10.0}}});
    const Json sale = order(Json{{"lines", Json::array({variantLine, freeLine, percentLine})},
                                 {"payments", tenders},
                                 {"partner_id", 12},
                                 {"for_delivery", 1},
                                 {"delivery_man_id", 31},
                                 {"delivery_fee", 5.0}});

    struct Case {
        const char* name;
        QString type;
        Json input;
        std::string expected;
    };
    // A paid operation that returns goods comes out as pos.order.refunded, and with its sale not
    // stored it carries no origin. An empty void reason becomes "cancelled", and an empty note on
    // a cash movement is dropped. A customer payment sends the sum of its allocations, 20.0 + 5.5
    // = 25.5, and not the 99.0 given; without a reference its memo is made from the payment_id.
    const std::vector<Case> cases = {
        {"a sale", QStringLiteral("pos.order.paid"), Json{{"order", sale}},
         R"(pos.order.paid session-4 {"order_ref":"Order 0005","lines":[)"
         R"({"product_odoo_id":7,"product_variant_odoo_id":70,"product_external_id":"odoo:product.template:7","qty":2.0,"uom_odoo_id":3,"price_unit":25.0,"discount":10.0,"tax_odoo_ids":[1,2]},)"
         R"({"product_odoo_id":8,"qty":1.0,"uom_odoo_id":9,"price_unit":0.0,"discount":0.0,"tax_odoo_ids":[]},)"
         R"({"product_odoo_id":99,"qty":1.0,"uom_odoo_id":0,"price_unit":10.0,"discount":12.5,"tax_odoo_ids":[]}],)"
         R"("payments":[{"method_odoo_id":1,"amount":30.0},{"method_odoo_id":3,"amount":20.0,"pay_later":true},{"method_odoo_id":2,"amount":10.0}],)"
         R"("amount_total":60.0,"amount_tax":0.0,"customer_local_ref":"c-12","name":"Rana","note":null,"service_man_partner_id":31,"delivery_fee":5.0})"},
        {"a refund whose sale is gone", QStringLiteral("pos.order.paid"),
         Json{{"order", order(Json{{"lines", Json::array({Json{{"id", 60},
                                                               {"product_id", 8},
                                                               {"qty", -1.0},
                                                               {"price_unit", 4.0},
                                                               {"refunded_order_line_id", 41},
                                                               {"note", "Refund from Order 0001"}}})},
                                   {"note", "broken"}})}},
         R"(pos.order.refunded session-4 {"order_ref":"Order 0005","lines":[{"product_odoo_id":8,"qty":-1.0,"uom_odoo_id":0,"price_unit":4.0,"discount":0.0,"tax_odoo_ids":[]}],"payments":[],"amount_total":60.0,"amount_tax":0.0,"note":"broken"})"},
        {"a void without a reason", QStringLiteral("pos.order.voided"), Json{{"order", order({})}, {"reason", ""}},
         R"(pos.order.voided session-4 {"order_ref":"Order 0005","reason":"cancelled","approver":"unknown"})"},
        {"a shift opened without a cloud cashier", QStringLiteral("pos.shift.opened"),
         Json{{"shift", Json{{"id", 4}, {"user_name", "admin"}, {"cash_register_balance_start", 150.5}}}},
         R"(pos.shift.opened session-4 {"cashier":"admin","opening_cash":150.5})"},
        {"a cash movement with an empty note", QStringLiteral("pos.cash.move"),
         Json{{"client_op_id", "11111111-2222-4333-8444-555555555555"},
              {"kind", "expense"},
              {"memo", "EXP/00001"},
              {"session_id", 4},
              {"amount", 30.0},
              {"category_code", "FUEL"},
              {"note", ""},
              {"occurred_at", "2026-03-01T11:00:00.000Z"}},
         R"(pos.cash.move session-4 {"kind":"expense","amount":30.0,"category_code":"FUEL","memo":"EXP/00001","occurred_at":"2026-03-01T11:00:00.000Z"})"},
        {"a collection", QStringLiteral("pos.cash.move"),
         Json{{"kind", "collection"},
              {"memo", "RCV/00002"},
              {"session_id", 4},
              {"amount", 50.0},
              {"customer_local_ref", "c-12"},
              {"allocations", Json::array({Json{{"invoice_odoo_id", 900}, {"amount", 50.0}}})},
              {"occurred_at", "2026-03-01T11:00:00.000Z"}},
         R"(pos.cash.move session-4 {"kind":"collection","amount":50.0,"customer_local_ref":"c-12","allocations":[{"invoice_odoo_id":900,"amount":50.0}],"memo":"RCV/00002","occurred_at":"2026-03-01T11:00:00.000Z"})"},
        {"a customer payment without a reference", QStringLiteral("customer.payment"),
         Json{{"payment_id", 9},
              {"customer_local_ref", "c-12"},
              {"amount", 99.0},
              {"allocations", Json::array({Json{{"invoice_odoo_id", 900}, {"amount", 20.0}},
                                           Json{{"invoice_odoo_id", 901}, {"amount", 5.5}}})}},
         R"(customer.payment - {"customer_local_ref":"c-12","amount":25.5,"allocations":[{"invoice_odoo_id":900,"amount":20.0},{"invoice_odoo_id":901,"amount":5.5}],"memo":"payment-9"})"},
        {"a customer", QStringLiteral("customer.upsert"),
         Json{{"local_ref", "c-12"}, {"name", "Rana"}, {"phone", nullptr}, {"tax_id", nullptr}},
         R"(customer.upsert - {"local_ref":"c-12","name":"Rana","phone":null,"tax_id":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(built(c.type, c.input), c.expected);
    }

    // The cloud cashier is set after the table has run, since the shift case there expects the
    // local name admin. Now the email takes its place and the employee id is added.
    cashier.email = QStringLiteral("cashier@shop.test");
    cashier.employeeId = QStringLiteral("e-9");
    EXPECT_EQ(
        built(QStringLiteral("pos.shift.opened"),
              Json{{"shift", Json{{"id", 4}, {"user_name", "admin"}, {"cash_register_balance_start", 0}}}}),
        R"(pos.shift.opened session-4 {"cashier":"cashier@shop.test","opening_cash":0.0,"cashier_employee_id":"e-9"})");
    cashier.signOut();
}

TEST_F(PosEventMapperTest, AVariantsLineSendsItsTemplateAndItsVariantInTheFormItAlwaysHad)
{
    // A small tea whose id is the water's.
    store().writeTable("product_variants", {Json{{"id", 70}, {"product_tmpl_id", 7}, {"name", "Tea large"}},
                                            Json{{"id", 8}, {"product_tmpl_id", 7}, {"name", "Tea small"}}});
    const auto payloadOf = [&](const Json& line) {
        Json l = line;
        l["qty"] = 1.0;
        l["price_unit"] = 4.0;
        return mapper()
            .build(CloudOperation{QStringLiteral("pos.order.paid"), QString(),
                                  Json{{"order", order(Json{{"lines", Json::array({l})}})}}})
            .payload["lines"][0]
            .dump();
    };
    const std::string small =
        R"({"product_odoo_id":7,"product_variant_odoo_id":8,"product_external_id":"odoo:product.template:7",)"
        R"("qty":1.0,"uom_odoo_id":3,"price_unit":4.0,"discount":0.0,"tax_odoo_ids":[1,2]})";
    // Id 8 is both a product, Water, and the small tea's variant. The variant_id settles it: the
    // line goes out under template 7 with Tea's unit, taxes and external id.
    EXPECT_EQ(payloadOf(Json{{"product_id", 7}, {"variant_id", 8}}), small);
    // A line stored before lines named their variants reads as it always did.
    const std::string large =
        R"({"product_odoo_id":7,"product_variant_odoo_id":70,"product_external_id":"odoo:product.template:7",)"
        R"("qty":1.0,"uom_odoo_id":3,"price_unit":4.0,"discount":0.0,"tax_odoo_ids":[1,2]})";
    EXPECT_EQ(payloadOf(Json{{"product_id", 70}}), large);
    EXPECT_EQ(payloadOf(Json{{"product_id", 7}, {"variant_id", 70}}), large);
}

TEST_F(PosEventMapperTest, AShiftsTotalsAddUpPerMethodOverItsPaidOrders)
{
    // Orders 1 and 2 count, being paid and done in session 4. Order 3 is a draft and order 4
    // belongs to session 5, so their 99.0 and 7.0 stay out. "Card" and "card" are one method,
    // giving 10.0 + 5.0 = 15.0, and the Cash tender without an amount is still listed, at 0.0.
    store().writeTable(
        "pos_orders",
        {order(Json{{"id", 1}, {"payments", Json::array({Json{{"payment_method", "Card"}, {"amount", 10.0}}})}}),
         order(Json{{"id", 2},
                    {"state", "done"},
                    {"payments", Json::array({Json{{"payment_method", "card"}, {"amount", 5.0}},
                                              Json{{"payment_method", "Cash"}}})}}),
         order(Json{{"id", 3},
                    {"state", "draft"},
                    {"payments", Json::array({Json{{"payment_method", "Card"}, {"amount", 99.0}}})}}),
         order(Json{{"id", 4},
                    {"session_id", 5},
                    {"payments", Json::array({Json{{"payment_method", "Card"}, {"amount", 7.0}}})}})});
    EXPECT_EQ(
        built(QStringLiteral("pos.shift.closed"),
              Json{{"shift", Json{{"id", 4}}}, {"orders_count", 2}, {"counted_cash", 42.0}}),
        R"(pos.shift.closed session-4 {"counted_cash":42.0,"totals_by_method":[{"method_odoo_id":2,"amount":15.0},{"method_odoo_id":1,"amount":0.0}],"orders_count":2})");
}

TEST_F(PosEventMapperTest, SumsAreSentInUnitsOfTheCurrency)
{
    for (const MoneySum& c : moneySums()) {
        SCOPED_TRACE(testing::Message() << c.sum << " at " << c.decimals);
        // This needs a name: it has to live until the end of the round so that both builds below
        // run under it, and a temporary would be destroyed at once.
        const BranchScale scale(c.decimals);
        Json tenders = Json::array();
        Json allocations = Json::array();
        for (const double part : c.amounts) {
            tenders.push_back(Json{{"payment_method", "Card"}, {"amount", part}});
            allocations.push_back(Json{{"invoice_odoo_id", 900}, {"amount", part}});
        }
        store().writeTable("pos_orders", {order(Json{{"id", 1}, {"payments", tenders}})});
        const Json closed = mapper()
                                .build(CloudOperation{QStringLiteral("pos.shift.closed"), QString(),
                                                      Json{{"shift", Json{{"id", 4}}}, {"orders_count", 1}}})
                                .payload;
        // The doubles are compared exactly, with no tolerance. Adding parts in binary can miss the
        // sum, as 0.1 + 0.2 gives 0.30000000000000004 and not 0.3, so a plain running total could
        // fail here.
        EXPECT_EQ(closed.at("totals_by_method").at(0).at("amount").get<double>(), c.sum);
        const Json paid = mapper()
                              .build(CloudOperation{QStringLiteral("customer.payment"), QString(),
                                                    Json{{"payment_id", 9}, {"allocations", allocations}}})
                              .payload;
        EXPECT_EQ(paid.at("amount").get<double>(), c.sum);
    }
}

TEST_F(PosEventMapperTest, ARefundNamesItsSaleAndTheSalesOperation)
{
    const Json soldLine{{"id", 41}, {"product_id", 8}, {"qty", 2.0}, {"price_unit", 4.0}};
    const Json sold = order(Json{{"id", 1}, {"name", "Order 0001"}, {"lines", Json::array({soldLine})}});
    // The refund's refunded_order_line_id, 41, leads to this stored order, and the order's
    // terminal and id give the key of the sale's outbox row. Both the order and the recorded sale
    // must therefore exist before the refund is built.
    store().writeTable("pos_orders", {sold});
    const QString saleKey =
        CloudOperations::orderKey(QStringLiteral("pos.order.paid"), QStringLiteral("terminal-1"), 1);
    graph().cloudOperations.record(CloudOperation{QStringLiteral("pos.order.paid"), saleKey, Json{{"order", sold}}});
    const QString saleOp = JsonText::toText(JsonFields::valueOf(
        store().findRecords(PosCloudOutboxService::kTable, "operation_key", saleKey).at(0), "client_op_id"));

    const Json refund = order(Json{{"lines", Json::array({Json{{"id", 60},
                                                               {"product_id", 8},
                                                               {"qty", -1.0},
                                                               {"price_unit", 4.0},
                                                               {"refunded_order_line_id", 41},
                                                               {"note", "Refund from Order 0001"}}})}});
    const Json payload =
        mapper()
            .build(CloudOperation{QStringLiteral("pos.order.refunded"), QString(), Json{{"order", refund}}})
            .payload;
    // The reference comes from the stored sale and not from the line's note: the earlier case with
    // the same note but no stored sale sends no origin.
    EXPECT_EQ(payload["origin_order_ref"], "Order 0001");
    EXPECT_EQ(payload["origin_client_op_id"], saleOp.toStdString());
}

TEST_F(PosEventMapperTest, TheSeamsRecordOnceUnderAKeyAndKeepAMovementsOwnId)
{
    CloudOperations& operations = graph().cloudOperations;
    const Json customer{{"local_ref", "c-12"}, {"name", "Rana"}, {"phone", nullptr}, {"tax_id", nullptr}};
    // Recording again under the same key adds no row and uses up no number, so the movement below
    // gets seq 2 and the three calls leave two rows.
    operations.record(CloudOperation{QStringLiteral("customer.upsert"), QStringLiteral("customer:one"), customer});
    operations.record(CloudOperation{QStringLiteral("customer.upsert"), QStringLiteral("customer:one"), customer});
    const QString movementId = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
    // The movement is recorded as part of a store unit, opened with the tables it works on. Its id
    // serves as both the key and the client_op_id, so the outbox row can be found later by the id
    // the movement already had.
    store().inUnit(CloudOperations::unitTables(), [&](StoreUnit& unit) {
        operations.record(
            unit, CloudOperation{
                      QStringLiteral("pos.cash.move"), movementId,
                      Json{{"client_op_id", movementId}, {"kind", "cash_in"}, {"session_id", 4}, {"amount", 5.0}}});
    });
    operations.startDelivery();
    ASSERT_TRUE(graph().cloudSeams.waitForDeliveries(10000));
    EXPECT_EQ(store().countRecords(PosCloudOutboxService::kTable), 2u);
    const Json movement = outbox().getByClientOpId(movementId).value();
    EXPECT_EQ(JsonFields::integerOr(movement, "seq", 0), 2);
    EXPECT_EQ(JsonText::toText(JsonFields::valueOf(movement, "terminal_ref")), store().branch().terminalId());
    // Both went out on the worker, without the caller waiting.
    EXPECT_EQ(cloud.erp().size(), 2u);
}

TEST_F(PosEventMapperTest, OneKeyRecordedTwiceAtOnceGivesOneRow)
{
    CloudOperations& operations = graph().cloudOperations;
    const Json customer{{"local_ref", "c-12"}, {"name", "Rana"}, {"phone", nullptr}, {"tax_id", nullptr}};
    for (int round = 0; round < 20; ++round) {
        const QString key = QStringLiteral("customer:") + QString::number(round);
        // Both threads record the same new key at about the same moment, so a check for an
        // existing row made apart from the insert could let two through. The join comes before the
        // count so that neither call is still running.
        std::thread other([&] { operations.record(CloudOperation{QStringLiteral("customer.upsert"), key, customer}); });
        operations.record(CloudOperation{QStringLiteral("customer.upsert"), key, customer});
        other.join();
        EXPECT_EQ(store().countRecords(PosCloudOutboxService::kTable, "operation_key", key), 1u);
    }
    ASSERT_TRUE(graph().cloudSeams.waitForDeliveries(10000));
    EXPECT_EQ(store().countRecords(PosCloudOutboxService::kTable), 20u);
    // Forty calls leave 20 rows and a counter of 20: the call that finds the key taken must not
    // use up a number, or seq would have gaps.
    EXPECT_EQ(store().migrationState(QString::fromLatin1(PosCloudOutboxService::kSeqCounterKey)), QStringLiteral("20"));
}

TEST_F(PosEventMapperTest, AnEmptyCatalogueSendsNoSnapshotAndAFullOneSendsEachProduct)
{
    store().writeTable("products", {});
    EXPECT_FALSE(mapper().emitStockSnapshotFromLocalCatalog());
    // The product without a qty_available is sent with 0.0, and the one without an id is left out,
    // as there is nothing to name it by.
    store().writeTable("products", {Json{{"id", 7}, {"qty_available", 2.5}}, Json{{"id", 8}}, Json{{"name", "x"}}});
    const std::optional<QString> id = mapper().emitStockSnapshotFromLocalCatalog();
    ASSERT_TRUE(id);
    EXPECT_EQ(JsonText::toText(JsonFields::valueOf(row(*id), "payload")),
              QStringLiteral(R"({"items":[{"product_odoo_id":7,"qty":2.5},{"product_odoo_id":8,"qty":0.0}]})"));
}

TEST_F(PosEventMapperTest, ANewServiceManGetsAReferenceOfItsOwn)
{
    const QString id = mapper().serviceManUpserted(QStringLiteral("Sami"), QStringLiteral("+966500000000"));
    // The call returns the id of the outbox row and not the new local_ref, which has to be read
    // from the payload; that is stored as text and is parsed again here.
    const Json payload = Json::parse(JsonText::toText(JsonFields::valueOf(row(id), "payload")).toStdString());
    EXPECT_TRUE(payload["local_ref"].get<std::string>().starts_with("sm-"));
    EXPECT_EQ(payload["local_ref"].get<std::string>().size(), 3u + 36u);
    EXPECT_EQ(payload["phone_normalized"], "+966500000000");
}

TEST_F(PosEventMapperTest, ATenderNamesTheCloudsMethodBeforeOneTheTillMadeUnderTheSameName)
{
    // The till's own "Cash", moved out of the pulled ids, stands before the cloud's.
    store().writeTable("payment_methods", {Json{{"id", 4}, {"name", "Cash"}, {"type", "cash"}},
                                           Json{{"id", 1}, {"odoo_id", 1}, {"name", "Cash"}, {"type", "cash"}}});
    // Both rows have the name and type of the tender, so taking the first match would send 4. The
    // row with an odoo_id wins although it stands second.
    const Json sale = order(Json{{"payments", Json::array({Json{{"payment_method", "Cash"}, {"amount", 60.0}}})}});
    EXPECT_NE(built(QStringLiteral("pos.order.paid"), Json{{"order", sale}})
                  .find(R"("payments":[{"method_odoo_id":1,"amount":60.0}])"),
              std::string::npos);
}
