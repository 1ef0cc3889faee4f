/*
 * Checks how cash moved in and out of the drawer is recorded on the open shift: the movement row,
 * its reference, its journal entry and, on an enrolled till, the operation for the cloud. These
 * are written as one unit, so the failure tests compare record counts before and after. The
 * fixture takes the place of the cloud sync, adding each operation to the log table within that
 * same unit and counting deliveries. A shift must be open before a recording, and cash taken out
 * is measured against what the drawer holds.
 */
#include "core/shifts/cash_movement_service.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/data/app_database.h"
#include "core/data/store_unit.h"
#include "core/shifts/drawer_shortfall_exception.h"
#include "core/shifts/no_open_shift_exception.h"
#include "shifts_fixture.h"

#include <QUuid>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <thread>

namespace {

// Takes a category out of the built-in list by its code. An unknown code fails the test but does
// not stop it, and the empty category returned then goes on into the call.
CashCategory category(const char* code)
{
    for (const CashCategory& c : CashCategory::builtIns()) {
        if (c.code == QLatin1String(code)) return c;
    }
    ADD_FAILURE() << "no built-in category " << code;
    return {};
}

// The shift store of the fixture with the ledger and the movement service; an
// enrolled till's cloud sync writes each operation of a unit into the cloud
// log as "queued", unless failCloud is set.
struct CashMovementTest : ShiftsTest {
    AccountingService& accounting = graph.accounting;
    JournalEntryService& entries = graph.journalEntries;
    // Takes the fixture's cashier, whose email some tests set after this line has run and still
    // find in the recorded movement.
    CashMovementService service{store, *sessions, entries, cloud, cashier};
    std::vector<CloudOperation> unitRecorded;
    bool failCloud = false;
    int deliveries = 0;

    void SetUp() override
    {
        ShiftsTest::SetUp();
        // The recorder gets the unit the movement is written in and must add its row through it. A
        // row written outside the unit would stay behind when a later step fails.
        cloud.setUnitRecorder([this](StoreUnit& unit, const CloudOperation& op) {
            if (failCloud) throw PosError(QStringLiteral("the cloud log is full"));
            StoreTable& log = unit.table(CloudOperations::kLogTable);
            log.append(Json{
                {"id", log.largestId() + 1}, {"client_op_id", op.key}, {"op_type", op.type}, {"status", "queued"}});
            // This vector is not part of the unit and keeps the operation even when the unit is
            // undone; the failure tests therefore count rows in pos_cloud_outbox.
            unitRecorded.push_back(op);
        });
        cloud.setDelivery([this] { ++deliveries; });
    }

    long long openShift() { return sessions->createSession(newShift(100)); }

    // A stored movement of the shift that bears the reference.
    void storeReference(long long session, const QString& reference)
    {
        // Written through the shift store directly, so the movement service neither chooses the
        // reference nor keeps its number.
        CashMovement m;
        m.sessionId = session;
        m.amount = 1;
        m.kind = QStringLiteral("cash_in");
        m.type = QStringLiteral("in");
        m.reason = QStringLiteral("Other: old");
        m.createdAt = Clock::now();
        m.reference = reference;
        sessions->addCashMovement(m);
    }

    // Counts the rows of the tables that a recording can touch, the accounts among them. Two equal
    // maps mean that the number of rows is the same, not that no row was changed.
    std::map<std::string, std::size_t> counts()
    {
        std::map<std::string, std::size_t> out;
        for (const char* t : {"journal_entries", "account_account", "cash_movements", "pos_cloud_outbox"})
            out[t] = store.countRecords(t);
        return out;
    }

    // The trigger makes SQLite abort each insert into the table, so a recording fails at that step
    // with a real database error. It stays until healWrites drops it by the same name; left in
    // place, it would also fail the inserts that should succeed.
    void failWrites(const std::string& table)
    {
        store.appDb().sql().exec("CREATE TRIGGER fail_" + table + " BEFORE INSERT ON " + table +
                                 " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    }
    void healWrites(const std::string& table) { store.appDb().sql().exec("DROP TRIGGER fail_" + table); }
};

struct ReferenceCase {
    const char* name;
    std::vector<const char*> stored;
    const char* kind;
    const char* expected;
};

TEST_F(CashMovementTest, ReferencesRunOnePerPrefixOverEveryShift)
{
    // The next number is the largest stored under the same prefix plus one. For CIN, 00007, 00012
    // and abc read as 7, 12 and 0, so 00013 follows, and 00900 under EXP plays no part. Five
    // digits are the least width, not a limit: 99999 is followed by 100000. EXPX/00009 starts with
    // the letters EXP but has another prefix.
    const std::vector<ReferenceCase> cases{
        {"first expense", {}, "expense", "EXP/00001"},
        {"largest of its prefix, text counts as 0",
         {"CIN/00007", "COUT/00400", "CIN/00012", "EXP/00900", "CIN/abc"},
         "cash_in",
         "CIN/00013"},
        {"more than five digits", {"COUT/99999"}, "cash_out", "COUT/100000"},
        {"other prefixes do not count", {"CIN/00003", "COUT/00004", "EXPX/00009"}, "expense", "EXP/00001"},
        {"a collection's reference does not count", {"RCV/00031", "payment-12"}, "cash_out", "COUT/00001"},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        store.writeTable("cash_movements", {});
        // The last numbers used are kept apart from the movements, so clearing the rows is not
        // enough: a case would go on from the numbers of the case before.
        store.setMigrationState(QString::fromLatin1(CashMovementService::kReferenceNumbersKey), QString());
        if (const auto open = sessions->getCurrentSession()) {
            ASSERT_TRUE(sessions->closeSession(*open->id));
        }
        const long long earlier = openShift();
        for (const char* reference : c.stored) storeReference(earlier, QString::fromLatin1(reference));
        // The references run on in the next shift.
        ASSERT_TRUE(sessions->closeSession(earlier));
        openShift();
        const QString kind = QString::fromLatin1(c.kind);
        const CashCategory in = category("other_cash_in");
        const CashCategory out = category("other_petty_cash");
        // In both calls that take money out, 5 is within the opening 100, so the drawer refuses
        // neither.
        const CashMovement m = kind == QLatin1String("cash_in")    ? service.recordCashIn(in, "n", 5)
                               : kind == QLatin1String("cash_out") ? service.recordCashOut(out, "n", 5)
                                                                   : service.recordExpense(out, "n", {}, {}, 5);
        EXPECT_EQ(m.reference, QString::fromLatin1(c.expected));
    }
}

TEST_F(CashMovementTest, TheNextNumberFollowsTheKeptOneAndSkipsANumberInUse)
{
    const long long shift = openShift();
    const CashCategory in = category("float_top_up");
    EXPECT_EQ(service.recordCashIn(in, "a", 1).reference, "CIN/00001");
    EXPECT_EQ(service.recordCashIn(in, "b", 1).reference, "CIN/00002");
    // A row that came in from elsewhere with the next number.
    storeReference(shift, QStringLiteral("CIN/00003"));
    // The kept number is 2, so 3 would be next; a row already bears it and the service goes on to
    // 4. COUT counts by itself and starts at 1.
    EXPECT_EQ(service.recordCashIn(in, "c", 1).reference, "CIN/00004");
    EXPECT_EQ(service.recordCashOut(category("safe_drop"), "d", 1).reference, "COUT/00001");
}

// About 194 in the drawer (100 opening, 94 in cash sales; the card sale is
// not in it): what a cash out or an expense takes must be there, and the
// close then expects the cash that is really left.
TEST_F(CashMovementTest, CashTakenOutMustBeInTheDrawer)
{
    storePaymentMethods(
        {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}, Json{{"id", 2}, {"name", "Card"}, {"type", "card"}}});
    const long long shift = openShift();
    storeOrder(shift, "paid", 94, {{"Cash", 94}});
    storeOrder(shift, "paid", 500, {{"Card", 500}});
    storeOrder(shift, "draft", 80, {{"Cash", 80}});  // not paid: not in the drawer

    struct Case {
        const char* what;
        std::function<CashMovement()> record;
        std::optional<double> refusedWithAvailable;  // none: recorded
    };
    const CashCategory out = category("safe_drop");
    // The cases share one shift and run in order, each starting from what the ones before left:
    // 194 - 150 = 44, then 44 + 6 = 50, then 50 - 50 = 0. A refused one takes nothing out. Moving
    // a case changes the amounts that the later ones expect.
    const Case cases[] = {
        {"a cash out of 5,000", [&] { return service.recordCashOut(out, "to the safe", 5000); }, 194},
        {"an expense a cent above", [&] { return service.recordExpense(out, "n", {}, {}, 194.01); }, 194},
        {"an expense within", [&] { return service.recordExpense(out, "taxi", {}, {}, 150); }, std::nullopt},
        {"a cash out above what is left", [&] { return service.recordCashOut(out, "n", 44.5); }, 44},
        {"a cash in adds to the drawer", [&] { return service.recordCashIn(category("float_top_up"), "n", 6); },
         std::nullopt},
        {"a cash out of all that is left", [&] { return service.recordCashOut(out, "to the safe", 50); }, std::nullopt},
        {"a cash out of an empty drawer", [&] { return service.recordCashOut(out, "n", 0.01); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = counts();
        if (!c.refusedWithAvailable) {
            EXPECT_NO_THROW(c.record());
            continue;
        }
        try {
            c.record();
            ADD_FAILURE() << "not refused";
        } catch (const DrawerShortfallException& e) {
            EXPECT_NEAR(e.available(), *c.refusedWithAvailable, 1e-9);
            EXPECT_EQ(
                QString::fromUtf8(e.what()),
                QStringLiteral("Not enough cash in the drawer: %1 available").arg(*c.refusedWithAvailable, 0, 'f', 2));
        }
        EXPECT_EQ(counts(), before);
    }
    // The close must reckon the drawer as the refusals did: 100 + 94 - 150 + 6 - 50 = 0, without
    // the card sale, the draft and the refused amounts.
    EXPECT_NEAR(sessions->cash().totalsFor(*sessions->getSessionById(shift)).expectedCash().toReal(), 0, 1e-9);
}

TEST_F(CashMovementTest, CashTakenOutMayPassTheDrawerByLessThanHalfTheCurrencysUnit)
{
    storePaymentMethods({Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}});
    struct Case {
        int decimals;
        double tender;  // the drawer holds 100 and this
        double amount;
        const char* refusedWithAvailable;  // null: recorded
    };
    // The slack is half of the smallest unit, 0.005 with two decimals and 0.0005 with three.
    // Against 100.12, 100.124 is over by 0.004 and passes, while 100.126 is over by 0.006 and does
    // not. Against 100.123, 0.0004 over passes and 0.0006 does not. In the last case the drawer
    // holds 100.1235, which the message writes as 100.124.
    const Case cases[] = {
        {2, 0.12, 100.124, nullptr},    {2, 0.12, 100.126, "100.12"},
        {3, 0.123, 100.1234, nullptr},  {3, 0.123, 100.1236, "100.123"},
        {3, 0.123, 100.124, "100.123"}, {3, 0.1235, 100.2, "100.124"},  // the drawer's cash written rounded once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.amount);
        graph.settings.setServerCurrency(QStringLiteral("XDD"), QStringLiteral("XD"), QStringLiteral("after"),
                                         c.decimals);
        const long long shift = openShift();
        storeOrder(shift, "paid", c.tender, {{"Cash", c.tender}});
        try {
            service.recordCashOut(category("safe_drop"), "n", c.amount);
            EXPECT_EQ(c.refusedWithAvailable, nullptr) << "recorded";
        } catch (const DrawerShortfallException& e) {
            // This has to be an ASSERT, because the next line reads the pointer as text.
            ASSERT_NE(c.refusedWithAvailable, nullptr) << e.what();
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Not enough cash in the drawer: %1 available")
                                                       .arg(QLatin1String(c.refusedWithAvailable)));
        }
        // Closing makes the next case start again from the opening 100 instead of from what this
        // one left.
        ASSERT_TRUE(sessions->closeSession(shift));
    }
}

TEST_F(CashMovementTest, RecordingsFromTwoThreadsNeverShareAReference)
{
    openShift();
    const CashCategory in = category("float_top_up");
    constexpr int kEach = 10;
    std::vector<QString> first;
    std::vector<QString> second;
    // Each thread fills a vector of its own, so the lists need no lock and only the service is put
    // to the test.
    auto recordInto = [&](std::vector<QString>& out) {
        for (int k = 0; k < kEach; ++k) out.push_back(*service.recordCashIn(in, "n", 1).reference);
    };
    std::thread a(recordInto, std::ref(first));
    std::thread b(recordInto, std::ref(second));
    a.join();
    b.join();
    std::set<QString> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    // Twenty different references, with 00001 as the first and 00020 as the last, leave no gap and
    // no repeat. The set sorts them as text, which agrees with their numbers because all have five
    // digits.
    ASSERT_EQ(all.size(), 2u * kEach);
    EXPECT_EQ(*all.begin(), "CIN/00001");
    EXPECT_EQ(*all.rbegin(), "CIN/00020");
    EXPECT_EQ(entries.getAllEntries().size(), 2u * kEach);
}

TEST_F(CashMovementTest, AnExpenseIsStoredWithItsReasonAndPostsItsEntry)
{
    const long long shift = openShift();
    cashier.email = QStringLiteral("sara@shop.example");
    // The spaces around the vendor's name are there to be trimmed: the memo of the entry has Ahmad
    // without them.
    const CashMovement m =
        service.recordExpense(category("maintenance"), QStringLiteral("fixed door"), 7, QStringLiteral(" Ahmad "), 25);

    ASSERT_TRUE(m.id.has_value());
    EXPECT_EQ(m.sessionId, shift);
    EXPECT_EQ(m.kind, "expense");
    EXPECT_EQ(m.type, "out");
    EXPECT_EQ(m.reason, "Maintenance: fixed door");
    EXPECT_EQ(m.reference, "EXP/00001");
    EXPECT_EQ(m.categoryCode, "maintenance");
    EXPECT_EQ(m.categoryName, "Maintenance");
    EXPECT_EQ(m.partnerId, 7);
    EXPECT_EQ(m.cashier, "sara@shop.example");
    EXPECT_EQ(m.branchId, store.branch().branchId());
    EXPECT_FALSE(m.clientOpId.has_value());
    EXPECT_EQ(m.createdAt, kNow);

    const auto stored = sessions->getCashMovementsBySession(shift);
    ASSERT_EQ(stored.size(), 1u);
    // The returned movement equals the stored row in full, with its own id and the journal entry's
    // id already filled in.
    EXPECT_EQ(stored[0].toJson(), m.toJson());

    ASSERT_TRUE(m.journalEntryId.has_value());
    const auto entry = entries.getEntryById(*m.journalEntryId);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->memo, QString::fromUtf8("Maintenance · Ahmad · fixed door · EXP/00001"));
    EXPECT_EQ(entry->state, "posted");
    EXPECT_EQ(entry->referenceType, "cash_movement");
    EXPECT_EQ(entry->referenceName, "EXP/00001");
    EXPECT_NEAR(entry->totalDebit(), 25, 1e-9);
    EXPECT_NEAR(entry->totalCredit(), 25, 1e-9);
}

TEST_F(CashMovementTest, RefusalsWriteNothing)
{
    openShift();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and infinity need more than a test for amounts at or below zero: comparisons with NaN
    // are false, and infinity is greater than zero. Both would pass such a test.
    const struct {
        const char* name;
        std::function<void()> record;
        const char* message;
    } cases[] = {
        {"cash in, out category", [&] { service.recordCashIn(category("safe_drop"), "n", 5); },
         "a cash in needs a cash-in category"},
        {"cash out, in category", [&] { service.recordCashOut(category("float_top_up"), "n", 5); },
         "a cash out needs a cash-out category"},
        {"expense, in category", [&] { service.recordExpense(category("float_top_up"), "n", {}, {}, 5); },
         "an expense needs a cash-out category"},
        {"zero", [&] { service.recordCashIn(category("other_cash_in"), "n", 0); }, "amount must be positive"},
        {"negative", [&] { service.recordCashOut(category("cleaning"), "n", -5); }, "amount must be positive"},
        {"not a number", [&] { service.recordExpense(category("cleaning"), "n", {}, {}, nan); },
         "amount must be positive"},
        {"infinite", [&] { service.recordCashIn(category("other_cash_in"), "n", INFINITY); },
         "amount must be positive"},
    };
    const auto before = counts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shift is open, so a NoOpenShiftException would mean that the wrong check answered.
        // It is caught ahead of PosError to keep it from being compared as an ordinary refusal.
        try {
            c.record();
            ADD_FAILURE() << "not refused";
        } catch (const NoOpenShiftException&) {
            ADD_FAILURE() << "refused for the shift";
        } catch (const PosError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(counts(), before);
}

TEST_F(CashMovementTest, NothingIsRecordedWithoutAnOpenShift)
{
    const auto before = counts();
    EXPECT_THROW(service.requireOpenSession(), NoOpenShiftException);
    try {
        service.recordCashIn(category("other_cash_in"), "n", 5);
        ADD_FAILURE() << "not refused";
    } catch (const NoOpenShiftException& e) {
        EXPECT_STREQ(e.what(), "No open shift: open a session before moving cash.");
    }
    EXPECT_THROW(service.recordExpense(category("cleaning"), "n", {}, {}, 5), NoOpenShiftException);
    // A collection without an open shift gives back nothing instead of throwing as the other
    // recordings do, so the caller must look at the optional to know whether a movement was
    // stored.
    EXPECT_FALSE(service.recordCollection({}, 3, "c-3", QStringLiteral("Mona"), 9, 50, 4, "RCV/00001").has_value());
    EXPECT_EQ(counts(), before);
}

TEST_F(CashMovementTest, OnATillThatIsNotEnrolledAMovementIsLocal)
{
    openShift();
    const CashMovement m = service.recordCashIn(category("float_top_up"), "float", 200);
    EXPECT_FALSE(m.clientOpId.has_value());
    EXPECT_EQ(service.syncStatus(m), "local");
    EXPECT_TRUE(unitRecorded.empty());
    EXPECT_EQ(deliveries, 0);
}

TEST_F(CashMovementTest, AnEnrolledTillQueuesTheOperationWithTheMovement)
{
    enrolled = true;
    const long long shift = openShift();
    cashier.email = QStringLiteral("sara@shop.example");
    const CashMovement m = service.recordExpense(category("utilities"), "power bill", 4, QStringLiteral("Grid"), 80.5);

    ASSERT_EQ(unitRecorded.size(), 1u);
    const CloudOperation& op = unitRecorded[0];
    EXPECT_EQ(op.type, "pos.cash.move");
    ASSERT_TRUE(m.clientOpId.has_value());
    // The movement keeps the id of its operation, a random UUID, and the log row bears the same
    // one, which ties the two together after the recording.
    EXPECT_EQ(op.key, *m.clientOpId);
    EXPECT_EQ(QUuid::fromString(*m.clientOpId).version(), QUuid::Random);
    // The memo sent to the cloud is the plain reference, not the longer memo of the journal entry.
    // The session_id is the id of the shift on this till.
    EXPECT_EQ(op.input, (Json{{"client_op_id", *m.clientOpId},
                              {"kind", "expense"},
                              {"memo", "EXP/00001"},
                              {"session_id", shift},
                              {"amount", 80.5},
                              {"category_code", "utilities"},
                              {"category_name", "Utilities"},
                              {"note", "power bill"},
                              {"vendor_name", "Grid"},
                              {"occurred_at", "2024-03-05T09:07:00.000"}}));
    EXPECT_EQ(service.syncStatus(m), "queued");
    EXPECT_EQ(deliveries, 1);

    // The status follows the log row and is not kept in the movement: m itself is unchanged while
    // the answer goes from queued to posted, and to unknown once the row is gone.
    store.mergeRecord("pos_cloud_outbox", 1, Json{{"status", "posted"}});
    EXPECT_EQ(service.syncStatus(m), "posted");
    store.deleteRecord("pos_cloud_outbox", 1);
    EXPECT_EQ(service.syncStatus(m), "unknown");
}

TEST_F(CashMovementTest, WithoutTheCloudSyncAnEnrolledTillsMovementIsLocal)
{
    enrolled = true;
    // Being enrolled is not enough: without a recorder no operation is queued, so the movement
    // must not carry the id of one.
    cloud.setUnitRecorder({});
    openShift();
    const CashMovement m = service.recordCashOut(category("safe_drop"), "to the safe", 30);
    EXPECT_FALSE(m.clientOpId.has_value());
    EXPECT_EQ(service.syncStatus(m), "local");
}

TEST_F(CashMovementTest, AFailedStepLeavesNothingOfTheRecording)
{
    enrolled = true;
    openShift();
    const auto before = counts();
    // The fault is put into each write in turn. Whichever fails, the others must be undone with
    // it, and so must any account added on the way, since the counts cover that table.
    const struct {
        const char* name;
        std::function<void()> fail;
        std::function<void()> heal;
    } steps[] = {
        {"journal entry", [&] { failWrites("journal_entries"); }, [&] { healWrites("journal_entries"); }},
        {"cloud operation", [&] { failCloud = true; }, [&] { failCloud = false; }},
        {"movement row", [&] { failWrites("cash_movements"); }, [&] { healWrites("cash_movements"); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.fail();
        EXPECT_THROW(service.recordExpense(category("transportation"), "taxi", 2, QStringLiteral("Cab"), 30), PosError);
        step.heal();
        EXPECT_EQ(counts(), before);
        // A delivery asked for before the unit is complete could run for an operation that is then
        // undone.
        EXPECT_EQ(deliveries, 0);
    }
    // The failed recordings took no number.
    const CashMovement m = service.recordExpense(category("transportation"), "taxi", 2, QStringLiteral("Cab"), 30);
    EXPECT_EQ(m.reference, "EXP/00001");
    EXPECT_EQ(entries.getAllEntries().size(), 1u);
}

TEST_F(CashMovementTest, ACollectionCarriesOnlyTheInvoicesTheCloudKnows)
{
    enrolled = true;
    const long long shift = openShift();
    // The second invoice has no cloud id. The movement keeps both allocations as given, while the
    // operation lists only the first, without the local invoice name. Its amount stays the whole
    // 50, so the 30 allocated there does not add up to it.
    const std::vector<Json> allocations{
        Json{{"invoice_odoo_id", 501}, {"invoice", "INV/00001"}, {"amount", 30.0}},
        Json{{"invoice_odoo_id", nullptr}, {"invoice", "INV/00002"}, {"amount", 20.0}},
    };
    const auto m = service.recordCollection(allocations, 3, "c-3", QStringLiteral("Mona"), 9, 50, 4, "RCV/00001");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, "collection");
    EXPECT_EQ(m->type, "in");
    EXPECT_EQ(m->reason, "collection: RCV/00001");
    EXPECT_EQ(m->reference, "RCV/00001");
    EXPECT_EQ(m->journalEntryId, 9);
    EXPECT_EQ(m->paymentId, 4);
    EXPECT_EQ(m->allocations, allocations);
    EXPECT_FALSE(m->categoryCode.has_value());
    EXPECT_FALSE(m->note.has_value());
    ASSERT_EQ(unitRecorded.size(), 1u);
    EXPECT_EQ(unitRecorded[0].input, (Json{{"client_op_id", *m->clientOpId},
                                           {"kind", "collection"},
                                           {"memo", "RCV/00001"},
                                           {"session_id", shift},
                                           {"amount", 50.0},
                                           {"customer_local_ref", "c-3"},
                                           {"allocations", Json::array({{{"invoice_odoo_id", 501}, {"amount", 30.0}}})},
                                           {"occurred_at", "2024-03-05T09:07:00.000"}}));
    // The collection's journal entry is the caller's: 9 is only noted in the movement, and the
    // service posts none itself.
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);

    // Invoices the cloud does not know: stored, without an operation.
    const auto local =
        service.recordCollection({allocations[1]}, 3, "c-3", QStringLiteral("Mona"), 10, 20, 5, "RCV/00002");
    ASSERT_TRUE(local.has_value());
    // No allocation is left to send, so no operation is made and the movement has no operation id,
    // though the till is enrolled.
    EXPECT_FALSE(local->clientOpId.has_value());
    EXPECT_EQ(unitRecorded.size(), 1u);
    EXPECT_EQ(sessions->getCashMovementsBySession(shift).size(), 2u);
}

TEST_F(CashMovementTest, AFailedCollectionLeavesNoQueuedOperation)
{
    enrolled = true;
    openShift();
    failWrites("cash_movements");
    EXPECT_THROW(service.recordCollection({Json{{"invoice_odoo_id", 501}, {"invoice", "INV/1"}, {"amount", 5.0}}}, 3,
                                          "c-3", QStringLiteral("Mona"), 9, 5, 4, "RCV/00001"),
                 PosError);
    healWrites("cash_movements");
    // The movement row is the write that fails here; the operation for invoice 501 must go with
    // it, or the cloud would get a collection that the till does not have.
    EXPECT_EQ(store.countRecords("pos_cloud_outbox"), 0u);
    EXPECT_EQ(store.countRecords("cash_movements"), 0u);
    EXPECT_EQ(deliveries, 0);
}

TEST_F(CashMovementTest, EachRecordingTellsTheShiftStore)
{
    openShift();
    int changes = 0;
    QObject::connect(sessions.get(), &PosSessionService::sessionChanged, [&] { ++changes; });
    service.recordCashIn(category("other_cash_in"), "n", 5);
    // A collection with hardly anything filled in: no allocations, partner, name or journal entry.
    // It must signal the change once, just as the cash in does.
    service.recordCollection({}, std::nullopt, "c-0", QString(), std::nullopt, 5, 1, "payment-1");
    EXPECT_EQ(changes, 2);
}

}  // namespace
