/*
 * Runs the purchase order service against a real store with a fixed clock and a signed-in buyer.
 * Bills enter three ways: through the form's saveBill, through createOrder and updateOrder, and as
 * raw rows appended in a store unit, as for delivery fees. The tests check that these share one
 * number series, that rows which cannot be read are neither changed nor listed, and that a refused
 * write leaves the table empty. Supplier reconciliation and the choice of bills for a
 * replenishment read the same table.
 */
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/store_unit.h"
#include "core/purchasing/purchasing_services.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

namespace {

// The amounts are worked out without rounding, so the tests pass figures that come out even, such
// as 2 × 10 at 15%: 20, 3 and 23.
PurchaseOrderLine storeLine(const char* name, double quantity, double price, double rate)
{
    PurchaseOrderLine l;
    l.productId = 3;
    l.productName = QString::fromUtf8(name);
    l.quantity = quantity;
    l.priceUnit = price;
    l.priceSubtotal = quantity * price;
    l.priceTax = l.priceSubtotal * rate / 100.0;
    l.priceTotal = l.priceSubtotal + l.priceTax;
    return l;
}

// The name "typed" stands for a number entered by the user. It differs from any suggestion, so
// saveBill keeps it unless a test sets the name to the suggested number.
PurchaseOrder draftOf(long long partnerId, std::vector<PurchaseOrderLine> lines)
{
    PurchaseOrder bill;
    bill.name = QStringLiteral("typed");
    bill.partnerId = partnerId;
    bill.partnerName = QStringLiteral("Nile Supplies");
    bill.orderDate = Clock::now();
    bill.lines = std::move(lines);
    return bill;
}

class PurchaseOrderStoreTest : public ::testing::Test {
protected:
    // The graph must be declared first: the two references below bind to its members, and members
    // are initialised in order of declaration.
    TestGraph<PurchasingServices> graph;
    SimpleDatabaseService& store = graph.store;
    PurchaseOrderService& bills = graph.purchaseOrders;
    const QDateTime now{QDate(2026, 3, 2), QTime(9, 30)};

    void SetUp() override
    {
        // The clock is fixed before anything is stored, so time stamps and the line ids derived
        // from the time can be compared. TearDown resets it because the setting is shared and
        // would leak into later tests.
        Clock::setFixed(now);
        store.initialize();
        User buyer;
        buyer.id = 2;
        buyer.username = QStringLiteral("buyer");
        buyer.accessRights.set(QString::fromLatin1(PurchaseOrderService::kCreateRight), true);
        graph.signedInUser.set(buyer);
    }
    void TearDown() override { Clock::reset(); }

    // Appends a fee bill straight to the table, bypassing saveBill. The row has no id or name,
    // since appendBill supplies both, and the id is returned. It is already "received" with
    // nothing paid, which makes its 15.0 open for settlement.
    long long feeBill()
    {
        return store.inUnit(PurchaseOrderService::unitTables(), [](StoreUnit& unit) {
            return PurchaseOrderService::appendBill(
                unit, Json{{"partner_id", 4},
                           {"partner_name", "Sami"},
                           {"order_date", Time::nowLocalIso()},
                           {"state", "received"},
                           {"amount_total", 15.0},
                           {"lines", Json::array({Json{{"product_id", 0},
                                                       {"product_name", "Delivery Service"},
                                                       {"quantity", 1.0},
                                                       {"price_unit", 15.0},
                                                       {"price_subtotal", 15.0},
                                                       {"price_tax", 0.0},
                                                       {"price_total", 15.0}}})}});
        });
    }
};

TEST_F(PurchaseOrderStoreTest, NumbersFollowTheLargestIdAndAnUntouchedSuggestionIsTakenAfresh)
{
    EXPECT_EQ(bills.generateOrderNumber(), "BILL/001");
    // Two forms open at once both suggest BILL/001.
    const QString suggested = bills.generateOrderNumber();
    PurchaseOrder first = draftOf(7, {storeLine("Tea", 1, 2, 0)});
    first.name = suggested;
    // Both bills carry the same name, equal to the suggestion passed with them. That equality
    // marks the name as untouched, so the second save takes BILL/002 instead of repeating
    // BILL/001.
    PurchaseOrder second = first;
    EXPECT_EQ(bills.saveBill(first, suggested), 1);
    EXPECT_EQ(bills.saveBill(second, suggested), 2);
    EXPECT_EQ(bills.getOrderById(1)->name, "BILL/001");
    EXPECT_EQ(bills.getOrderById(2)->name, "BILL/002");
    // A number the user typed is kept.
    EXPECT_EQ(bills.saveBill(draftOf(7, {storeLine("Tea", 1, 2, 0)}), suggested), 3);
    EXPECT_EQ(bills.getOrderById(3)->name, "typed");
    // A fee bill of the delivery completion and a form bill share one series.
    EXPECT_EQ(feeBill(), 4);
    EXPECT_EQ(store.findRecord(PurchaseOrderService::kTable, 4)->at("name"), "BILL/004");
    const QString next = bills.generateOrderNumber();
    EXPECT_EQ(next, "BILL/005");
    PurchaseOrder fifth = draftOf(7, {storeLine("Tea", 1, 2, 0)});
    fifth.name = next;
    EXPECT_EQ(bills.saveBill(fifth, next), 5);
    EXPECT_EQ(bills.getOrderById(5)->name, "BILL/005");
    EXPECT_EQ(bills.getOrderById(4)->name, "BILL/004");
}

TEST_F(PurchaseOrderStoreTest, CreateAndUpdateWriteOneRowAndLeaveUnreadableRowsAlone)
{
    LogCapture log;
    // An amount stored as text is what makes this row unreadable as a bill. Its id 2 still counts
    // for numbering, so the bill created below becomes 3.
    const Json unreadable{{"id", 2}, {"name", "BILL/002"}, {"partner_id", 7}, {"amount_total", "lots"}};
    store.appendRecords(PurchaseOrderService::kTable,
                        {Json{{"id", 1}, {"name", "BILL/001"}, {"partner_id", 7}, {"odoo_id", 900}}, unreadable});

    PurchaseOrderLine kept = storeLine("Kept", 1, 1, 0);
    kept.id = 55;
    const long long id = bills.createOrder(draftOf(7, {storeLine("Tea", 2, 10, 15), kept, storeLine("Mint", 1, 5, 0)}));
    EXPECT_EQ(id, 3);
    const auto created = bills.getOrderById(id);
    ASSERT_TRUE(created);
    // New line ids start from the clock's milliseconds times 1000, with 1000 added per position.
    // Position 1 is counted even though that line keeps its id 55, so the third line lies 2000
    // above the first.
    const long long base = Clock::nowMs() * 1000;
    ASSERT_GE(*created->lines[0].id, base);
    EXPECT_EQ(created->lines[1].id, 55);
    EXPECT_EQ(*created->lines[2].id, *created->lines[0].id + 2000);
    EXPECT_EQ(created->createdAt, now);

    // Updating bill 1 with a bill that carries id 9 stores it as bill 1, keeping keys of other writers.
    PurchaseOrder edited = draftOf(7, {storeLine("Tea", 3, 10, 0)});
    edited.id = 9;
    // The id passed to updateOrder wins over the one inside the bill. The new fields are merged
    // into the stored row, which is why odoo_id survives.
    EXPECT_TRUE(bills.updateOrder(1, edited));
    const Json row = store.findRecord(PurchaseOrderService::kTable, 1).value();
    EXPECT_EQ(row["id"], 1);
    EXPECT_EQ(row["odoo_id"], 900);
    EXPECT_EQ(row["lines"][0]["quantity"], 3.0);
    // Updating an id that does not exist reports false and must not create the row.
    EXPECT_FALSE(bills.updateOrder(40, edited));
    EXPECT_FALSE(store.findRecord(PurchaseOrderService::kTable, 40));

    // The unreadable row is still there as it was, and left out of every list.
    EXPECT_EQ(store.findRecord(PurchaseOrderService::kTable, 2).value(), unreadable);
    EXPECT_FALSE(bills.getOrderById(2));
    std::vector<long long> ofPartner;
    for (const auto& b : bills.getOrdersByPartner(7)) ofPartner.push_back(*b.id);
    EXPECT_EQ(ofPartner, (std::vector<long long>{1, 3}));
    // The index in the log is the row's place in the table counted from zero, so index 1 is the
    // bill with id 2.
    EXPECT_TRUE(log.contains("Error parsing purchase order at index 1"));
    EXPECT_TRUE(log.contains("Problematic data: "));
}

TEST_F(PurchaseOrderStoreTest, SavingNeedsTheRightAndAnEditedBillThatIsStillThere)
{
    User clerk;
    clerk.id = 3;
    clerk.username = QStringLiteral("clerk");
    graph.signedInUser.set(clerk);
    // The clerk has no rights yet. The save must fail before it writes, which the count of 0
    // confirms.
    EXPECT_THROW(bills.saveBill(draftOf(7, {storeLine("Tea", 1, 2, 0)}), {}), PosError);
    EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), 0u);

    clerk.accessRights.set(QString::fromLatin1(PurchaseOrderService::kCreateRight), true);
    graph.signedInUser.set(clerk);
    // With the right granted, the refusal now has another cause: the bill carries id 12, so it is
    // an edit, and no such bill is stored. It must not be saved as a new one instead.
    PurchaseOrder gone = draftOf(7, {storeLine("Tea", 1, 2, 0)});
    gone.id = 12;
    EXPECT_THROW(bills.saveBill(gone, {}), PosError);
    EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), 0u);
}

TEST_F(PurchaseOrderStoreTest, AFeeBillMustReadAsABill)
{
    // The amount is text, so the row would not read back as a bill. The exception leaves inUnit
    // with nothing stored, and the failed attempt uses up no number: the next fee bill gets id 1.
    EXPECT_THROW(store.inUnit(PurchaseOrderService::unitTables(),
                              [](StoreUnit& unit) {
                                  return PurchaseOrderService::appendBill(unit, Json{{"amount_total", "15"}});
                              }),
                 std::exception);
    EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), 0u);
    EXPECT_EQ(feeBill(), 1);
    EXPECT_EQ(bills.getOrderById(1)->lines.at(0).productName, "Delivery Service");
}

TEST_F(PurchaseOrderStoreTest, SupplierPaymentsSettleAgainstReceivedBills)
{
    const long long fee = feeBill();
    // The partner id and the "supplier" kind must both fit the fee bill. With no payment recorded,
    // the whole 15.0 is still open.
    const auto open = graph.reconciliations.getOpenInvoicesForPartner(4, QStringLiteral("supplier"));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].invoiceId, fee);
    EXPECT_EQ(open[0].amountResidual, 15.0);
}

}  // namespace

namespace {

TEST_F(PurchaseOrderStoreTest, AReplenishmentReadsTheBillsOfItsProductAndTheNewest)
{
    const auto billRow = [](long long id, const char* date, Json line) {
        return Json{{"id", id}, {"partner_id", 7}, {"order_date", date}, {"lines", Json::array({std::move(line)})}};
    };
    // Bills 3 and 4 share the newest date, although bill 5 comes last in the table. For product 3
    // that gives its own bill 1, then 3 and 4. For variant 21 of template 7, bills 2, 4 and 5
    // match, and of the newest date just 3 is added, because 4 is already there.
    store.appendRecords(PurchaseOrderService::kTable,
                        {billRow(1, "2026-01-01T10:00:00.000", Json{{"product_id", 3}}),
                         billRow(2, "2026-01-05T10:00:00.000", Json{{"product_id", 7}, {"variant_id", 21}}),
                         billRow(3, "2026-02-01T10:00:00.000", Json{{"product_id", 9}}),
                         billRow(4, "2026-02-01T10:00:00.000", Json{{"product_id", 21}}),
                         billRow(5, "2026-01-20T10:00:00.000", Json{{"product_id", 7}})});
    const auto idsOf = [](const std::vector<Json>& rows) {
        std::vector<long long> ids;
        for (const Json& row : rows) ids.push_back(row["id"].get<long long>());
        return ids;
    };
    // The product's bills, then every bill of the newest date, each once.
    EXPECT_EQ(idsOf(PurchaseOrderService::replenishmentBills(store, 3)), (std::vector<long long>{1, 3, 4}));
    // A variant's: its own lines, an older bill's line under its id, its template's.
    EXPECT_EQ(idsOf(PurchaseOrderService::replenishmentBills(store, 7, 21)), (std::vector<long long>{2, 4, 5, 3}));
}

}  // namespace
