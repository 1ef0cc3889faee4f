/*
 * Gives the delivery tests a working service graph over a fresh store, with helpers to sign a user
 * in and to store orders. SetUp fixes the clock, fills the tables and signs the cashier in, and a
 * test then calls the services through the references taken from the graph. Orders go through
 * stored(), which prices them from their lines, saves them by the order service and hands back
 * what was read again. The signed-in user and the clock are shared state, so TearDown puts both
 * back.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/checkout/line_tax.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/delivery/delivery_services.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/users/signed_in_user.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

// A till on a temporary folder with what the delivery board meets: the
// default chart and journals, a wrap product, the payment methods Cash,
// Card and an inactive Cheque, the customer Mona (5), the contractors Sami
// (9, is_contractor 1), a second Sami (10, is_contractor true) and the
// inactive Omar (11), two service men of the cloud, and a signed-in cashier
// holding the rights in `rights`. `enrolled` plays the till's enrolment.
// The clock is fixed at kNow.
template <typename... Parts>
class DeliveryFixtureOf : public ::testing::Test {
public:
    static inline const QDateTime kNow{QDate(2026, 3, 2), QTime(12, 0)};
    static constexpr long long kWrap = 1;

    // Declared before graph, whose options read it through a lambda holding this. The lambda looks
    // at the member at each call, so a test may flip it midway and the next read follows.
    bool enrolled = false;
    TestGraph<DeliveryServices, Parts...> graph{testServiceOptions([this] { return enrolled; })};
    // These references point into graph, so they must stay declared below it: members are
    // initialised in the order of declaration.
    SimpleDatabaseService& store = graph.store;
    PosOrderService& orders = graph.posOrders;
    DeliveryBoard& board = graph.deliveryBoard;
    DeliveryOrderActions& actions = graph.deliveryActions;
    DeliveryMenSource& deliveryMen = graph.deliveryMen;

    void SetUp() override
    {
        // The clock comes first, so whatever the later steps stamp through Clock carries kNow. The
        // store is initialised before the tables are written.
        Clock::setFixed(kNow);
        store.initialize();
        graph.accounting.initDefaultData();
        graph.uoms.initialize();
        store.writeTable("products", {Json{{"id", kWrap}, {"name", "Falafel wrap"}, {"type", "consu"}}});
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}},
                                             Json{{"id", 3}, {"name", "Cheque"}, {"type", "bank"}, {"is_active", 0}}});
        // The contractor flag is stored here both as 1 and as true, and two contractors share the
        // name Sami, so a lookup by name alone cannot tell 9 from 10.
        store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona"}, {"is_customer", 1}},
                                      Json{{"id", 9},
                                           {"name", "Sami"},
                                           {"is_supplier", 1},
                                           {"is_contractor", 1},
                                           {"is_active", 1},
                                           {"identity_number", "29801"},
                                           {"motorcycle_number", "ABC 123"},
                                           {"phone", "0100"}},
                                      Json{{"id", 10}, {"name", "Sami"}, {"is_contractor", true}, {"is_active", true}},
                                      Json{{"id", 11}, {"name", "Omar"}, {"is_contractor", 1}, {"is_active", 0}}});
        store.writeTable("service_men", {Json{{"id", 301}, {"odoo_id", 301}, {"name", "Karim"}, {"phone", "0111"}},
                                         Json{{"id", 302}, {"odoo_id", 302}, {"name", ""}, {"phone", nullptr}}});
        signIn({QStringLiteral("pos.access"), QStringLiteral("pos.operations.delete_order")});
    }
    void TearDown() override
    {
        // The clock is fixed through a static call and outlives the fixture; without the reset the
        // fixed time would carry over into the next test.
        graph.signedInUser.clear();
        Clock::reset();
    }

    // Replaces whoever was signed in, rights included: a later call with a shorter list takes
    // rights away, and an empty list leaves a user with none.
    void signIn(const QStringList& rights)
    {
        User user;
        user.id = 7;
        user.username = QStringLiteral("layla");
        user.name = QStringLiteral("Layla");
        user.accessRights = RightsMap::allOf(rights, true);
        graph.signedInUser.set(user);
    }

    // A tax-excluded line of the wrap at 15 percent.
    static PosOrderLine line(double qty, double price, double discount = 0,
                             const QString& discountType = QStringLiteral("percent"))
    {
        PosOrderLine l;
        l.productId = kWrap;
        l.productName = QStringLiteral("Falafel wrap");
        l.qty = qty;
        l.priceUnit = price;
        l.taxRate = 15;
        l.discount = discount;
        l.discountType = discountType;
        // The line's amounts come from the tax code and not from sums typed here. For line(2, 10)
        // that is 20 without tax and 23 with the 15 percent.
        const auto amounts = LineTax::forLine(false, price, qty, 15, discount, discountType);
        l.priceSubtotal = amounts.excl;
        l.priceSubtotalIncl = amounts.incl;
        return l;
    }

    // What a test may vary in a stored order. Designated initialisers must name the fields in this
    // order, so a new field's place matters to the callers.
    struct Made {
        QString state = QStringLiteral("for_delivery");
        bool forDelivery = true;
        long long sessionId = 1;
        QDateTime date = kNow;
        std::optional<long long> deliveryManId = std::nullopt;
        QString deliveryManName = QString();
        double fee = 0;
        std::vector<PosOrderLine> lines = {line(2, 10)};
    };

    // A stored order as the till leaves it (or as its state says).
    PosOrder stored(const Made& made)
    {
        PosOrder o;
        // Numbers by the count of stored orders, padded to four digits: the first is ORD-0001, the
        // second ORD-0002.
        o.name = QStringLiteral("ORD-%1").arg(store.countRecords(PosOrderService::kTable) + 1, 4, 10, QLatin1Char('0'));
        o.sessionId = made.sessionId;
        o.dateOrder = made.date;
        o.state = made.state;
        o.forDelivery = made.forDelivery;
        o.partnerId = 5;
        o.partnerName = QStringLiteral("Mona");
        o.deliveryAddress = QStringLiteral("12 Nile Street");
        o.deliveryFee = made.fee;
        o.deliveryManId = made.deliveryManId;
        if (!made.deliveryManName.isEmpty()) o.deliveryManName = made.deliveryManName;
        o.lines = made.lines;
        // The totals are summed from the lines alone and the fee stays in its own field. The
        // default line with a fee of 15 gives amountTotal 23, while 38 is due on delivery.
        const auto totals = PosOrderService::calculateOrderTotals(o.lines);
        o.amountTotal = totals.total;
        o.amountTax = totals.tax;
        o.id = orders.createOrder(o);
        // Read back from the store, so tests compare against what was saved and not against the
        // object built here.
        return *orders.getOrderById(*o.id);
    }

    static std::vector<long long> idsOf(const std::vector<PosOrder>& list)
    {
        std::vector<long long> ids;
        // An order without an id shows as 0 in the list, so a comparison fails visibly instead of
        // reading an empty optional.
        for (const auto& o : list) ids.push_back(o.id.value_or(0));
        return ids;
    }
};
