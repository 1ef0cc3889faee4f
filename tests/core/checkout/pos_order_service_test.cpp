/*
 * Runs PosOrderService against a real store in a temporary folder and checks what is left in the
 * orders table and in the outbox of the older database. Creating an order writes the outbox event
 * first and then stores the order in one unit, where ids and line ids are taken from marks kept in
 * the store. Later updates merge into the stored row, and the reads by session, state, date and
 * refund link work on these rows. The tests share a fixed clock, because names, barcodes and time
 * stamps depend on the current day.
 */
#include "core/checkout/pos_order_service.h"
#include "core/checkout/checkout_registration.h"
#include "core/checkout/checkout_services.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/database_service.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "support/debug_lines.h"
#include "support/log_capture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Names made on this day contain 20261214, and the expected time stamps are computed from this
// moment.
const QDateTime kServiceNow(QDate(2026, 12, 14), QTime(10, 30));

// The references are shortcuts into graph, which owns the objects. Since graph is declared first
// it is built first and destroyed last, so the service in orders never outlives the store and
// outbox it was given.
struct PosOrderServiceTest : ::testing::Test {
    TestGraph<CheckoutServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    DatabaseService& legacy = graph.legacyDatabase;
    OutboxService& outbox = graph.outbox;
    std::unique_ptr<PosOrderService> orders = std::make_unique<PosOrderService>(store, outbox, graph.orderCompletion);

    void SetUp() override
    {
        // The clock is fixed before the store opens, so nothing written from here on carries the
        // real time.
        Clock::setFixed(kServiceNow);
        store.initialize();
    }
    // The fixed time is shared by the whole process. Without the reset it would leak into tests
    // that run later.
    void TearDown() override { Clock::reset(); }

    // The service of a later run of the program over the same store.
    void restartService() { orders = std::make_unique<PosOrderService>(store, outbox, graph.orderCompletion); }

    // Sorting by rowid gives the events in the order they were inserted; created_at could not tell
    // them apart under a fixed clock.
    std::vector<Json> outboxRows() { return legacy.database().query("SELECT * FROM outbox_events ORDER BY rowid"); }
};

// The amounts follow from a unit price of 10 and 15 percent tax: a quantity of 2 gives 20 without
// and 23 with tax. A negative quantity makes the amounts negative too, which is how the refund
// lines below are built.
PosOrderLine line(const QString& product, double qty = 1, std::optional<long long> refunds = std::nullopt)
{
    PosOrderLine l;
    l.productId = 7;
    l.productName = product;
    l.qty = qty;
    l.priceUnit = 10;
    l.priceSubtotal = 10 * qty;
    l.priceSubtotalIncl = 11.5 * qty;
    l.taxRate = 15;
    l.refundedOrderLineId = refunds;
    return l;
}

// The order has no id, branch or terminal, so these come from the service. Its totals are not
// computed from the lines either; tests that complete an order through updateOrder set them
// themselves.
PosOrder order(const QString& name, std::vector<PosOrderLine> lines = {}, const QString& state = "draft",
               long long session = 1, QDateTime date = kServiceNow)
{
    PosOrder o;
    o.name = name;
    o.sessionId = session;
    o.dateOrder = date;
    o.state = state;
    o.lines = std::move(lines);
    return o;
}

std::vector<long long> lineIds(const PosOrder& o)
{
    std::vector<long long> ids;
    // A line without an id shows as -1, so a missing id fails the comparison instead of going
    // unnoticed.
    for (const auto& l : o.lines) ids.push_back(l.id.value_or(-1));
    return ids;
}

TEST_F(PosOrderServiceTest, CreateOrderGivesIdsLineIdsBarcodeStampsAndTimes)
{
    PosOrder first = order("3f2a-20261214-0001", {line("Tea"), line("Cake")});
    first.lines[0].id = 99;  // an id the line had is replaced
    // A creation time set by the caller does not survive: the stored order gets the current time,
    // as checked below.
    first.createdAt = kServiceNow.addDays(-3);
    EXPECT_EQ(orders->createOrder(first), 1);
    EXPECT_EQ(orders->createOrder(order("Counter", {line("Juice")})), 2);

    const PosOrder one = *orders->getOrderById(1);
    EXPECT_EQ(one.id, 1);
    EXPECT_EQ(lineIds(one), (std::vector<long long>{1, 2}));
    for (const auto& l : one.lines) EXPECT_EQ(l.orderId, 1);
    // The barcode is made of the digits of the name: 3f2a-20261214-0001 gives 3, 2, 20261214 and
    // 0001. A name without digits, such as Counter below, is used as it stands.
    EXPECT_EQ(one.barcode, "32202612140001");
    EXPECT_EQ(one.createdAt, kServiceNow);
    EXPECT_EQ(one.updatedAt, kServiceNow);
    EXPECT_EQ(one.branchId, store.branch().branchId());
    EXPECT_EQ(one.terminalId, store.branch().terminalId());

    const PosOrder two = *orders->getOrderById(2);
    // Line ids run on across orders: the first order took 1 and 2, so this line gets 3. Refund
    // links name a line by its id alone, which works only if no two orders share one.
    EXPECT_EQ(lineIds(two), (std::vector<long long>{3}));
    EXPECT_EQ(two.barcode, "Counter");
    EXPECT_FALSE(orders->getOrderById(3).has_value());

    PosOrder own = order("X-1");
    // Branch and terminal are filled in separately. A branch already set is kept, while the empty
    // terminal still gets the one of this store.
    own.branchId = "branch-of-the-peer";
    orders->createOrder(own);
    EXPECT_EQ(orders->getOrderById(3)->branchId, "branch-of-the-peer");
    EXPECT_EQ(orders->getOrderById(3)->terminalId, store.branch().terminalId());
}

TEST_F(PosOrderServiceTest, CreateOrderWritesTheOrderAsHandedInToTheOlderOutboxFirst)
{
    PosOrder handed = order("3f2a-20261214-0001", {line("Tea")});
    handed.lines[0].id = 99;
    orders->createOrder(handed);

    const auto rows = outboxRows();
    ASSERT_EQ(rows.size(), 1u);
    const Json& row = rows[0];
    EXPECT_EQ(row["event_type"], "pos.order.created");
    // The payload still has the line id 99 and no order id, which shows that the event is built
    // before the service hands out ids. Whoever reads the event must not take its line ids for the
    // stored ones.
    EXPECT_EQ(Json::parse(row["payload"].get<std::string>()), handed.toJson());
    EXPECT_EQ(row["status"], "pending");
    EXPECT_EQ(row["attempt_count"], 0);
    EXPECT_EQ(row["next_retry_at"], 0);
    // The outbox keeps its time as milliseconds since the epoch, unlike the order rows, which hold
    // ISO text.
    EXPECT_EQ(row["created_at"], kServiceNow.toMSecsSinceEpoch());
    EXPECT_TRUE(row["last_error"].is_null());
    const QUuid id(QString::fromStdString(row["id"].get<std::string>()));
    const QUuid key(QString::fromStdString(row["idempotency_key"].get<std::string>()));
    // Both are random UUIDs and must differ: one identifies the row, the other is the idempotency
    // key.
    EXPECT_EQ(id.version(), QUuid::Random);
    EXPECT_EQ(key.version(), QUuid::Random);
    EXPECT_NE(id, key);
}

TEST_F(PosOrderServiceTest, WhenTheOrderCannotBeStoredTheEventIsWrittenButNoOrderIsStored)
{
    // No line id is left: the unit fails after the event was written.
    const QString lastLine = QString::fromLatin1(PosOrderService::kLastLineIdKey);
    // With the mark at the largest id there is no next one, so the insert fails on the line, after
    // the event has already been written to the other database.
    store.setMigrationState(lastLine, QString::number(RecordIds::kLargestId));
    try {
        orders->createOrder(order("A", {line("Tea")}));
        FAIL() << "stored a line without an id";
    } catch (const PosError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("No id is left after"))) << e.what();
    }
    // The outbox lies in a different database from the orders, so undoing the unit does not take
    // the event back. An event can therefore exist without its order.
    EXPECT_EQ(outboxRows().size(), 1u);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 0u);
    // The mark has to be lowered by hand, because it would go on blocking new lines. The order id
    // needs no such step: its mark was undone with the unit.
    store.setMigrationState(lastLine, QStringLiteral("0"));
    // Nothing of the failed unit was kept: the next order still starts at 1.
    EXPECT_EQ(orders->createOrder(order("B", {line("Tea")})), 1);
    EXPECT_EQ(lineIds(*orders->getOrderById(1)), (std::vector<long long>{1}));
}

TEST_F(PosOrderServiceTest, WhenTheOutboxCannotBeWrittenNothingIsStored)
{
    // A file where the legacy database's folder should be.
    QFile blocker(home.path() + "/blocked");
    // A plain file now has the name the database needs for its folder, so the folder cannot be
    // created and the first write to the outbox fails.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DatabaseService broken(home.path() + "/blocked");
    OutboxService brokenOutbox(broken);
    PosOrderService service(store, brokenOutbox, graph.orderCompletion);
    LogCapture log;
    // The event comes first, so its failure ends createOrder before the store is touched. This is
    // the reverse of the test above, where the event stays and the order is missing.
    EXPECT_ANY_THROW(service.createOrder(order("A")));
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 0u);
}

TEST_F(PosOrderServiceTest, NamesAndIdsDoNotComeBackAfterADeletedDraft)
{
    const QString prefix = orders->terminalOrderPrefix();
    // Four characters of the terminal id and a hyphen.
    ASSERT_EQ(prefix.size(), 5);
    for (int i = 1; i <= 3; ++i) {
        const QString name = orders->generateDailyOrderNumber();
        EXPECT_EQ(name, prefix + QStringLiteral("20261214-000%1").arg(i));
        orders->createOrder(order(name, {line("Tea"), line("Cake")}));
    }
    // The parked draft in the middle goes: today's count falls to 2, but 0003 still exists.
    ASSERT_TRUE(orders->deleteOrder(2));
    // Count plus one would give 0003 again, a name that is still in use. The number therefore has
    // to follow the highest one given out today, not the number of rows.
    EXPECT_EQ(orders->generateDailyOrderNumber(), prefix + "20261214-0004");
    // The newest order goes: its name, its id and its line ids are not handed out again.
    ASSERT_TRUE(orders->deleteOrder(3));
    EXPECT_FALSE(orders->deleteOrder(3));
    // Now no row named 0003 is left, yet the answer stays 0004, so the highest number is
    // remembered outside the orders table. Asking twice without storing an order gives the same
    // name: a number is used up by creating the order, not by generating the name.
    EXPECT_EQ(orders->generateDailyOrderNumber(), prefix + "20261214-0004");
    // The next day starts again at 0001.
    Clock::setFixed(kServiceNow.addDays(1));
    EXPECT_EQ(orders->generateDailyOrderNumber(), prefix + "20261215-0001");
    Clock::setFixed(kServiceNow);
    EXPECT_EQ(orders->createOrder(order("next", {line("Tea")})), 4);
    // The three orders took two line ids each, 1 to 6, so the next is 7 although only the first
    // order still has its lines.
    EXPECT_EQ(lineIds(*orders->getOrderById(4)), (std::vector<long long>{7}));

    // A later run of the program keeps to the same marks.
    ASSERT_TRUE(orders->deleteOrder(4));
    // A new service object has nothing in memory, so the ids 5 and 8 below can only come from
    // marks read from the store.
    restartService();
    EXPECT_EQ(orders->createOrder(order("again", {line("Tea")})), 5);
    EXPECT_EQ(lineIds(*orders->getOrderById(5)), (std::vector<long long>{8}));
}

TEST_F(PosOrderServiceTest, TheDailyCountCountsEveryOrderOfTheDayAndGrowsPastFourDigits)
{
    PosOrder other = order("elsewhere", {}, "cancelled", 9);
    // The order gets a terminal, a shift and a state that differ from the usual ones, to show that
    // none of them keeps it out of the count.
    other.terminalId = "another-terminal";
    orders->createOrder(other);  // counts: any state, shift, terminal
    orders->createOrder(order("yesterday", {}, "paid", 1, kServiceNow.addDays(-1)));  // does not count
    // One order of today is stored, so the next number is 2. Its name has no number in it, so here
    // the count decides.
    EXPECT_TRUE(orders->generateDailyOrderNumber().endsWith("20261214-0002"));
    orders->createOrder(order("7a7a-20261214-9999"));
    // Only two orders of today exist, but one is numbered 9999, so the next is 10000. The number
    // is compared as a number and widens to five digits; cutting or wrapping it would repeat a
    // name.
    EXPECT_TRUE(orders->generateDailyOrderNumber().endsWith("20261214-10000"));
}

// The prefix is the first four characters of the terminal id once its hyphens are removed, plus a
// hyphen. So a-b-c-d gives abcd-, while 3f-2 leaves only three characters and gives no prefix at
// all rather than a short one.
TEST_F(PosOrderServiceTest, TerminalOrderPrefix)
{
    const struct {
        const char* terminal;
        const char* prefix;
    } cases[] = {
        {"3f2a9c1e-1d3b-4c55-9a1e-6f1c2a9e1d3b", "3f2a-"},
        {"3f-2", ""},
        {"a-b-c-d", "abcd-"},
    };
    for (const auto& c : cases) {
        store.setMigrationState("terminal_id", c.terminal);
        // The branch context holds the identity it has read, so the changed terminal id counts
        // only after a reload.
        store.reloadBranch();
        EXPECT_EQ(orders->terminalOrderPrefix(), c.prefix) << c.terminal;
    }
    // A store closed for a restore has no identity until it opens again.
    store.prepareForRestore();
    // The call has to answer with an empty prefix here and not throw, although the store is
    // closed.
    EXPECT_EQ(orders->terminalOrderPrefix(), "");
}

TEST_F(PosOrderServiceTest, LineIdsContinueAfterTheLargestStoredOneFromAnyWriter)
{
    // Rows another writer left: line ids up to 40, one of them not an integer.
    store.writeTable(PosOrderService::kTable,
                     {Json{{"id", 1},
                           {"name", "old"},
                           {"session_id", 1},
                           {"date_order", "2026-12-01T10:00:00"},
                           {"lines", Json::array({Json{{"id", 40}, {"product_id", 1}, {"product_name", "A"}},
                                                  Json{{"id", 90.5}, {"product_id", 1}, {"product_name", "B"}}})}}});
    // No mark covers these rows, so the service looks at the stored lines: the largest whole id is
    // 40 and the next 41. The 90.5 is passed over; counting it would have moved the ids past 90.
    const long long draft = orders->createOrder(order("draft", {line("Tea")}));
    EXPECT_EQ(lineIds(*orders->getOrderById(draft)), (std::vector<long long>{41}));

    // Saving the draft with two new lines: 42 and 43, the old line keeps its id.
    PosOrder changed = *orders->getOrderById(draft);
    changed.lines.push_back(line("Cake"));
    changed.lines.push_back(line("Juice"));
    // Lines that already have an id keep it, and only the new ones draw from the mark. Giving the
    // old line a new id would break any refund that points to it.
    ASSERT_TRUE(orders->updateOrder(draft, changed));
    EXPECT_EQ(lineIds(*orders->getOrderById(draft)), (std::vector<long long>{41, 42, 43}));

    // Between two runs an older version stored a line without an id; the
    // start-up repair gives it the id after the stored ones (44), and the
    // next run goes on after that.
    store.mergeRecord(PosOrderService::kTable, 1, Json{{"lines", Json::array({Json{{"product_id", 1}}})}});
    // This opens the same data folder again with the checkout repairs registered, so the line
    // without an id is repaired as the store starts.
    RepairRun run{home.dataDir()};
    SimpleDatabaseService& repaired = run.start(registerCheckoutRepairs);
    // The rows now hold no line above 43, and the mark stood there too, so the repair gives 44. It
    // must move the mark along, or the next order would get 44 a second time instead of the 45
    // expected below.
    ASSERT_EQ(repaired.findRecord(PosOrderService::kTable, 1).value()["lines"][0]["id"], 44);
    // Creating an order completes no sale: the first run's completion may serve.
    PosOrderService later(repaired, outbox, graph.orderCompletion);
    const long long next = later.createOrder(order("next", {line("Tea")}));
    EXPECT_EQ(lineIds(*later.getOrderById(next)), (std::vector<long long>{45}));
}

TEST_F(PosOrderServiceTest, UpdateOrderMergesIntoTheStoredRow)
{
    const long long id = orders->createOrder(order("A", {line("Tea")}));
    // This copy is taken before the cloud's values arrive, so it knows nothing of them. Saving it
    // must not wipe them out.
    PosOrder tillCopy = *orders->getOrderById(id);
    // Meanwhile the cloud answered.
    ASSERT_TRUE(store.mergeRecord(PosOrderService::kTable, id,
                                  Json{{"zatca_qr", "QR-TEXT"}, {"odoo_id", 555}, {"external_id", "ext-1"}}));

    Clock::setFixed(kServiceNow.addSecs(60));
    tillCopy.state = "paid";
    tillCopy.partnerId = std::nullopt;
    tillCopy.lines[0].qty = 3;
    // The wrong order id is planted on purpose: the save puts the real one into each line,
    // whatever the caller left there.
    tillCopy.lines[0].orderId = 77;
    // The completion of the sale posts its totals.
    tillCopy.amountTotal = 11.5;
    tillCopy.amountTax = 1.5;
    // The trace line checked below is a debug line and is written only while debug output is on
    // for this category.
    DebugLines debug(QStringLiteral("vaxel.checkout"));
    LogCapture log;
    ASSERT_TRUE(orders->updateOrder(id, tillCopy));
    EXPECT_TRUE(log.contains("DEBUG updateOrder: Order updated in database"));

    const Json row = *store.findRecord(PosOrderService::kTable, id);
    // PosOrder has no field for zatca_qr, so the value survives only because the save merges into
    // the row instead of replacing it. For odoo_id and external_id the copy holds null, and a null
    // in these two keeps the stored value.
    EXPECT_EQ(row["zatca_qr"], "QR-TEXT");
    EXPECT_EQ(row["odoo_id"], 555);
    EXPECT_EQ(row["external_id"], "ext-1");
    EXPECT_EQ(row["state"], "paid");
    EXPECT_EQ(row["lines"][0]["qty"], 3.0);
    EXPECT_EQ(row["lines"][0]["order_id"], id);
    EXPECT_EQ(row["updated_at"], Time::toLocalIso(kServiceNow.addSecs(60)).toStdString());
    EXPECT_EQ(row["branch_id"], store.branch().branchId().toStdString());

    // A value the record does hold replaces the stored one; a cleared customer stays cleared.
    tillCopy.odooId = 556;
    tillCopy.partnerId = 4;
    ASSERT_TRUE(orders->updateOrder(id, tillCopy));
    // Here null does clear the stored value, unlike for odoo_id: taking the customer off an order
    // is a real change, so a merge that skipped every null would bring the customer back.
    tillCopy.partnerId = std::nullopt;
    ASSERT_TRUE(orders->updateOrder(id, tillCopy));
    const Json again = *store.findRecord(PosOrderService::kTable, id);
    EXPECT_EQ(again["odoo_id"], 556);
    EXPECT_TRUE(again["partner_id"].is_null());

    // An unknown id is reported with false and creates no row, so an update never turns into an
    // insert.
    EXPECT_FALSE(orders->updateOrder(99, tillCopy));
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 1u);
}

TEST_F(PosOrderServiceTest, UpdateOrderRefusesToWriteOverAStoredOrderItCannotRead)
{
    // The name is a number, which the order cannot be read from. The save reads the stored order
    // before writing, so it fails and leaves the row as it was.
    store.appendRecords(PosOrderService::kTable, {Json{{"id", 5}, {"name", 12}}});
    EXPECT_ANY_THROW(orders->updateOrder(5, order("A")));
    EXPECT_EQ((*store.findRecord(PosOrderService::kTable, 5))["name"], 12);
}

TEST_F(PosOrderServiceTest, InACallersUnitTheOrderAndTheMarksCommitWithTheCallersRows)
{
    // The unit is opened over the tables the service needs plus the caller's own, so that all of
    // them commit or roll back together.
    std::vector<std::string> tables = PosOrderService::unitTables();
    tables.push_back("product_moves");
    EXPECT_THROW(store.inUnit(tables,
                              [&](StoreUnit& unit) {
                                  const long long id = orders->insertOrder(unit, order("A", {line("Tea")}));
                                  unit.table("product_moves").append(Json{{"id", 1}, {"reference_id", id}});
                                  // Both rows are written by now, so the empty tables below show a
                                  // rollback and not a unit that never got this far.
                                  throw PosError(QStringLiteral("the caller's next step failed"));
                              }),
                 PosError);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 0u);
    EXPECT_EQ(store.countRecords("product_moves"), 0u);

    const long long stored = store.inUnit(tables, [&](StoreUnit& unit) {
        const long long id = orders->insertOrder(unit, order("A", {line("Tea")}));
        PosOrder paid = *orders->getOrderById(id);  // the unit's own rows are seen inside it
        paid.state = "paid";
        EXPECT_TRUE(orders->saveOrder(unit, id, paid));
        unit.table("product_moves").append(Json{{"id", 1}, {"reference_id", id}});
        return id;
    });
    // The failed unit had already handed out order id 1 and line id 1. Both come up again, since
    // the marks were rolled back with the rows.
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(orders->getOrderById(1)->state, "paid");
    EXPECT_EQ(lineIds(*orders->getOrderById(1)), (std::vector<long long>{1}));
    EXPECT_EQ(store.countRecords("product_moves"), 1u);
}

// A refund line has a negative quantity and points to the sold line it returns. The result maps
// the sold line's id to the returned quantity as a positive number, summed over the refunds in
// state paid or done.
TEST_F(PosOrderServiceTest, RefundedQuantitiesSumTheCompletedRefundsOfEachSoldLine)
{
    const long long sale = orders->createOrder(order("S1", {line("Tea", 4), line("Cake", 2)}, "paid"));
    const long long other = orders->createOrder(order("S2", {line("Juice", 5)}, "paid"));
    const PosOrder sold = *orders->getOrderById(sale);
    const long long tea = *sold.lines[0].id;
    const long long juice = *orders->getOrderById(other)->lines[0].id;
    // Lines without any refund are left out of the map, not listed with 0, so callers have to
    // treat a missing key as nothing returned.
    EXPECT_TRUE(orders->getRefundedQuantities(sale).empty());

    orders->createOrder(order("R1", {line("Tea", -1, tea)}, "paid"));
    // The state done counts like paid, so Tea reaches 1 + 2 = 3. The draft and the cancelled
    // refund below would make it 5.
    orders->createOrder(order("R2", {line("Tea", -2, tea)}, "done"));
    orders->createOrder(order("R3", {line("Tea", -1, tea)}, "draft"));      // not completed
    orders->createOrder(order("R4", {line("Tea", -1, tea)}, "cancelled"));  // not completed
    // A cart that returns lines of both sales, completed later through updateOrder.
    const long long mixed = orders->createOrder(order("R5", {line("Juice", -2, juice)}));
    PosOrder cart = *orders->getOrderById(mixed);
    cart.lines.push_back(line("Cake", -0.5, *sold.lines[1].id));
    cart.state = "paid";
    // The completion of the refund posts its totals.
    const OrderTotals totals = PosOrderService::calculateOrderTotals(cart.lines);
    cart.amountTotal = totals.total;
    cart.amountTax = totals.tax;
    ASSERT_TRUE(orders->updateOrder(mixed, cart));

    // The mixed refund is split by sale: its half Cake counts here, and its two Juice only for the
    // other sale.
    EXPECT_EQ(orders->getRefundedQuantities(sale), (std::map<long long, double>{{tea, 3}, {*sold.lines[1].id, 0.5}}));
    EXPECT_EQ(orders->getRefundedQuantities(other), (std::map<long long, double>{{juice, 2}}));
    EXPECT_TRUE(orders->getRefundedQuantities(999).empty());

    // A completed refund is never deleted; one whose row another writer
    // removed no longer counts.
    EXPECT_THROW(orders->deleteOrder(mixed), PosError);
    // Deleting straight from the table gets round the refusal of deleteOrder. The sum then drops
    // to nothing, so it depends on rows that still exist.
    ASSERT_TRUE(store.deleteRecord(PosOrderService::kTable, mixed));
    EXPECT_EQ(orders->getRefundedQuantities(other), (std::map<long long, double>{}));
}

TEST_F(PosOrderServiceTest, RefundsStoredByOtherWritersAreFoundFromTheNextRunOn)
{
    // The rows are written to the table directly, so the service never saw these refunds being
    // completed and has to find them by itself. Returns of 1 and 2 add up to all 3 that were sold.
    const Json line12{{"id", 12}, {"product_id", 1}, {"product_name", "Tea"}, {"qty", 3}};
    auto refund = [](long long id, double qty) {
        return Json{{"id", id},
                    {"name", "R"},
                    {"session_id", 1},
                    {"date_order", "2026-12-01T10:00:00"},
                    {"state", "paid"},
                    {"lines", Json::array({Json{{"id", 20 + id},
                                                {"product_id", 1},
                                                {"product_name", "Tea"},
                                                {"qty", qty},
                                                {"refunded_order_line_id", 12}}})}};
    };
    store.writeTable(PosOrderService::kTable, {Json{{"id", 1},
                                                    {"name", "S"},
                                                    {"session_id", 1},
                                                    {"date_order", "2026-12-01T09:00:00"},
                                                    {"state", "paid"},
                                                    {"lines", Json::array({line12})}},
                                               refund(2, -1), refund(3, -2)});
    EXPECT_EQ(orders->getRefundedQuantities(1), (std::map<long long, double>{{12, 3}}));
}

TEST_F(PosOrderServiceTest, ReadsBySessionStateAndDate)
{
    // Midnight is used for both ends of the range below, so what it takes in beyond that one day
    // comes from the range rule itself.
    const QDateTime march1(QDate(2026, 3, 1), QTime(0, 0));
    PosOrder delivery = order("D", {}, "for_delivery", 2);
    delivery.forDelivery = true;
    PosOrder deliveryDraft = order("DD", {}, "draft", 2);
    deliveryDraft.forDelivery = true;
    PosOrder paidDelivery = order("PD", {}, "paid", 2);
    paidDelivery.forDelivery = true;
    orders->createOrder(order("A", {}, "draft", 2));
    orders->createOrder(order("B", {}, "paid", 2));
    orders->createOrder(order("C", {}, "draft", 3));
    orders->createOrder(delivery);
    orders->createOrder(deliveryDraft);
    orders->createOrder(paidDelivery);
    auto names = [](const std::vector<PosOrder>& list) {
        QStringList out;
        for (const auto& o : list) out << o.name;
        return out.join(',');
    };
    EXPECT_EQ(names(orders->getOrdersBySession(2)), "A,B,D,DD,PD");
    // Two things decide: the order is marked for delivery, and its state is for_delivery or draft.
    // PD has the mark but is paid, and A is a draft without the mark, so both drop out.
    EXPECT_EQ(names(orders->getPendingDeliveryOrders(2)), "D,DD");
    {
        // Its trace lines are debug lines, written only when asked for.
        LogCapture log;
        EXPECT_EQ(names(orders->getDraftOrders(2)), "A,DD");
        EXPECT_EQ(log.lines(), QStringList());
    }
    {
        DebugLines debug(QStringLiteral("vaxel.checkout"));
        LogCapture log;
        EXPECT_EQ(names(orders->getDraftOrders(2)), "A,DD");
        // The trace lists all five orders of the session before the filter is applied. Order 3 is
        // absent because it belongs to session 3.
        EXPECT_EQ(log.lines(), (QStringList{"DEBUG getDraftOrders: Found 5 orders for session 2",
                                            "DEBUG getDraftOrders: Order 1 - A - State: \"draft\"",
                                            "DEBUG getDraftOrders: Order 2 - B - State: \"paid\"",
                                            "DEBUG getDraftOrders: Order 4 - D - State: \"for_delivery\"",
                                            "DEBUG getDraftOrders: Order 5 - DD - State: \"draft\"",
                                            "DEBUG getDraftOrders: Order 6 - PD - State: \"paid\"",
                                            "DEBUG getDraftOrders: Filtered to 2 draft orders"}));
    }

    // The first two lie one second apart and show whether a limit is included. The last one is
    // given in UTC, to mix a time with a zone among the local ones.
    const struct {
        const char* name;
        QDateTime date;
    } dated[] = {
        {"feb28-0000", QDateTime(QDate(2026, 2, 28), QTime(0, 0))},
        {"feb28-0001", QDateTime(QDate(2026, 2, 28), QTime(0, 0, 1))},
        {"mar1", QDateTime(QDate(2026, 3, 1), QTime(23, 59))},
        {"mar2-0000", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
        {"mar1-utc", QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)},
    };
    for (const auto& d : dated) orders->createOrder(order(d.name, {}, "paid", 5, d.date));
    // The range is wider than the days asked for: it runs from midnight one day before the start
    // to midnight one day after the end, and excludes both limits. So feb28-0001 is in, while
    // feb28-0000 and mar2-0000 are out.
    EXPECT_EQ(names(orders->getOrdersByDateRange(march1, march1)), "feb28-0001,mar1,mar1-utc");
    // The lookup by a single day goes by the calendar date and ignores the time in the argument,
    // so it takes neither the late February order nor misses the one at midnight.
    EXPECT_EQ(names(orders->getOrdersByDate(march1)), "mar1,mar1-utc");
    EXPECT_EQ(names(orders->getOrdersByDate(QDateTime(QDate(2026, 2, 28), QTime(18, 0)))), "feb28-0000,feb28-0001");
}

TEST_F(PosOrderServiceTest, ReadsFailOnAStoredOrderTheyCannotRead)
{
    // The session id is text where a number is needed.
    store.appendRecords(PosOrderService::kTable,
                        {Json{{"id", 1}, {"name", "bad"}, {"session_id", "one"}, {"date_order", "2026-12-14"}}});
    EXPECT_ANY_THROW(orders->getOrderById(1));
    // One unreadable row fails the whole list. Leaving it out silently would make sums over the
    // orders too small with no sign of it.
    EXPECT_ANY_THROW(orders->getAllOrders());
    EXPECT_ANY_THROW(orders->getOrdersByDate(kServiceNow));
}

// Tax is the unrounded total minus the unrounded subtotal, rounded at the end. With 0.004 and
// 0.008 the tax is 0.004 and becomes 0.00, while the total becomes 0.01. Subtracting the rounded
// values would give a tax of 0.01, so subtotal plus tax need not equal the total.
TEST(PosOrderTotalsTest, TotalsAreRoundedFromTheUnroundedSums)
{
    auto lineOf = [](double excl, double incl) {
        PosOrderLine l;
        l.priceSubtotal = excl;
        l.priceSubtotalIncl = incl;
        return l;
    };
    // In the last case the return line is subtracted: 26.09 + 30.00 - 15.00 = 41.09 and 30.00 +
    // 34.50 - 17.25 = 47.25, which leaves 6.16 as tax.
    const struct {
        std::vector<PosOrderLine> lines;
        OrderTotals totals;
    } cases[] = {
        {{lineOf(0.004, 0.008)}, {0.00, 0.00, 0.01}},
        {{}, {0, 0, 0}},
        {{lineOf(26.09, 30.00), lineOf(30.00, 34.50), lineOf(-15.00, -17.25)}, {41.09, 6.16, 47.25}},
    };
    for (const auto& c : cases) {
        const OrderTotals t = PosOrderService::calculateOrderTotals(c.lines);
        EXPECT_DOUBLE_EQ(t.subtotal, c.totals.subtotal);
        EXPECT_DOUBLE_EQ(t.tax, c.totals.tax);
        EXPECT_DOUBLE_EQ(t.total, c.totals.total);
    }
}

}  // namespace
