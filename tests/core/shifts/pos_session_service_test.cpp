/*
 * Checks the life of a shift, from opening through cash movements to the close and the notices
 * that follow it. The close is the centre: it refuses shifts that are not open or hold an
 * unreadable order, stores the count, deals with draft orders, and then writes an outbox event, a
 * cloud operation on enrolled tills and a backup. Failures in those later steps do not reopen the
 * shift; owed notices are written at the next initialize(). Tests that need a restart make a
 * second service over the same store, so what carries over is what was stored.
 */
#include "core/common/app_paths.h"
#include "core/common/pos_error.h"
#include "core/data/zip_writer.h"
#include "core/shifts/shifts_registration.h"
#include "shifts_fixture.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A shift row as another writer left it.
Json shiftRow(long long id, std::optional<const char*> state)
{
    Json row{{"id", id},
             {"name", "Old"},
             {"user_id", 1},
             {"user_name", "Old"},
             {"start_at", "2024-03-01T08:00:00.000"},
             {"cash_register_balance_start", 0}};
    // Without a state the key is left out altogether, as opposed to being stored as null.
    if (state) row["state"] = *state;
    return row;
}

// Goes by the file name alone, so an archive a test puts there by hand is counted too.
QStringList backupFiles()
{
    return QDir(AppPaths::backupsDir()).entryList({QStringLiteral("backup_*.zip")}, QDir::Files);
}

TEST_F(ShiftsTest, OpeningGivesTheNextIdAndStampsTheShift)
{
    EXPECT_EQ(sessions->createSession(newShift(100)), 1);
    const PosSession s = *sessions->getSessionById(1);
    EXPECT_EQ(s.name, "2024-03-05 09:07 - Ali");
    EXPECT_EQ(s.userId, 3);
    EXPECT_EQ(s.userName, "Ali");
    EXPECT_EQ(s.state, "opened");
    EXPECT_EQ(s.branchId, store.branch().branchId());
    EXPECT_EQ(s.terminalId, store.branch().terminalId());
    EXPECT_EQ(s.createdAt, kNow);
    EXPECT_EQ(s.cashRegisterBalanceStart, 100);
    EXPECT_TRUE(recorded.empty());  // not enrolled

    // The first shift has to be closed before another can be opened.
    ASSERT_TRUE(sessions->closeSession(1, 100.0));
    // The next id follows the largest one stored: after 1, 2 and 7 comes 8, and the gap is not
    // filled.
    store.appendRecords("pos_sessions", {shiftRow(2, "closed"), shiftRow(7, "closed")});
    EXPECT_EQ(sessions->createSession(newShift(0)), 8);
}

TEST_F(ShiftsTest, OpeningIsRefusedWhileAShiftIsOpenOrNobodyIsSignedIn)
{
    // A stored shift without state, or in opening_control, is the open shift.
    for (std::optional<const char*> state : {std::optional<const char*>{}, std::optional("opening_control")}) {
        store.writeTable("pos_sessions", {shiftRow(1, "closed"), shiftRow(4, state)});
        // Made after the table is rewritten, so it starts from these rows and not from what an
        // earlier service remembers.
        sessions = makeService(outbox);
        ASSERT_EQ(sessions->getCurrentSession()->id, 4);
        try {
            sessions->createSession(newShift(0));
            ADD_FAILURE() << "opened";
        } catch (const PosError& e) {
            EXPECT_EQ(e.display(), "Exception: You already have an open session. Please close it first.");
        }
        EXPECT_EQ(store.countRecords("pos_sessions"), 2u);
    }

    // With no shift stored, the refusals below can come from the missing user alone.
    store.writeTable("pos_sessions", {});
    user.reset();
    EXPECT_THROW(sessions->createSession(newShift(0)), PosError);
    // Somebody is signed in here but has no id, which is refused just like nobody being signed in.
    user = signedIn(3, "");
    user->id.reset();
    EXPECT_THROW(sessions->createSession(newShift(0)), PosError);
    EXPECT_EQ(store.countRecords("pos_sessions"), 0u);
}

TEST_F(ShiftsTest, TheShiftBelongsToTheSignedInUser)
{
    user = signedIn(9, "Mona");
    // The shift is handed over with a null QString and user id 1. What gets stored, 9 and "Mona",
    // comes from the signed-in user.
    PosSession s = newShift(0, QString());
    s.userId = 1;  // no built-in user: the signed-in one opens the shift
    const long long id = sessions->createSession(s);
    EXPECT_EQ(sessions->getSessionById(id)->userId, 9);
    EXPECT_EQ(sessions->getSessionById(id)->userName, "Mona");
}

TEST_F(ShiftsTest, AnUnreadableRowIsSkippedWithAWarning)
{
    Json broken = shiftRow(2, "opened");
    // Text where a number belongs makes the row unreadable, though its id and state are intact.
    broken["user_id"] = "two";
    store.writeTable("pos_sessions", {shiftRow(1, "closed"), broken});
    sessions = makeService(outbox);
    LogCapture log;
    EXPECT_EQ(sessions->getAllSessions().size(), 1u);
    // The unreadable row says "opened" but is not taken for the open shift, so it does not block
    // the next opening. Its id still counts: the new shift gets 3, not 2.
    EXPECT_FALSE(sessions->getCurrentSession().has_value());
    EXPECT_FALSE(sessions->getSessionById(2).has_value());
    EXPECT_TRUE(log.contains("⚠️ Skipping an unreadable row of pos_sessions (id 2)"));
    EXPECT_EQ(sessions->createSession(newShift(0)), 3);  // the till goes on

    // The unreadable movement holds id 1, so the good one stored after it gets 2 and is the one
    // that remains in the list.
    store.appendRecords("cash_movements", {Json{{"id", 1}, {"session_id", 3}, {"amount", "lots"}}});
    storeMovement(3, "cash_in", 5);
    EXPECT_EQ(sessions->getCashMovementsBySession(3).size(), 1u);
    EXPECT_EQ(sessions->getCashMovementsBySession(3)[0].id, 2);
}

TEST_F(ShiftsTest, TheChangeStreamSendsOneEventPerChange)
{
    QSignalSpy events(sessions.get(), &PosSessionService::sessionChanged);
    const long long id = sessions->createSession(newShift(0));
    EXPECT_EQ(events.count(), 1);
    storeMovement(id, "cash_in", 5);
    storeMovement(id, "expense", 2);
    EXPECT_EQ(events.count(), 3);
    // Closing a shift that does not exist returns false and sends no event, so the count stays at
    // three: one opening and two movements.
    EXPECT_FALSE(sessions->closeSession(99));
    EXPECT_EQ(events.count(), 3);
    ASSERT_TRUE(sessions->closeSession(id, 3.0));
    EXPECT_EQ(events.count(), 4);
}

TEST_F(ShiftsTest, MovementIdsRunOnAcrossShiftsAndCarryThisTill)
{
    EXPECT_EQ(storeMovement(1, "cash_in", 5), 1);
    // Shifts share one numbering: the first movement of shift 2 gets id 2.
    EXPECT_EQ(storeMovement(2, "cash_out", 5), 2);
    const CashMovement m = sessions->getCashMovementsBySession(2).at(0);
    EXPECT_EQ(m.branchId, store.branch().branchId());
    EXPECT_EQ(m.terminalId, store.branch().terminalId());
}

TEST_F(ShiftsTest, TheCloseStoresTheCountWritesItsEventAndMakesABackup)
{
    storePaymentMethods(
        {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}, Json{{"id", 2}, {"name", "Visa"}, {"type", "card"}}});
    const long long id = sessions->createSession(newShift(200));
    // Cash goes into the drawer: 200 + 800 = 1000 expected, and a count of 950 is 50 short. The 70
    // by Visa is the card total. Bank and Voucher are not among the stored methods and together
    // make the other total, 20 + 10 = 30.
    storeOrder(id, "paid", 800, {{"Cash", 800}});
    storeOrder(id, "paid", 70, {{"Visa", 70}});
    storeOrder(id, "paid", 30, {{"Bank", 20}, {"Voucher", 10}});
    // One draft with goods and one without: the close deletes the empty one and, with no choice
    // given for parked orders, leaves the other.
    const long long keptDraft = storeOrder(id, "draft", 0, {}, {line(1, "Tea", 1, 4)});
    const long long emptyDraft = storeOrder(id, "draft", 0, {});
    // Set so that the sign-out by the close can be seen.
    cashier.email = QStringLiteral("ali@example.com");

    LogCapture log;
    // An hour later than the opening, so the stop time cannot be mistaken for the start.
    Clock::setFixed(kNow.addSecs(3600));
    ASSERT_TRUE(sessions->closeSession(id, 950.0, QStringLiteral("short by 50")));

    const PosSession closed = *sessions->getSessionById(id);
    EXPECT_EQ(closed.state, "closed");
    EXPECT_EQ(closed.stopAt, kNow.addSecs(3600));
    EXPECT_EQ(closed.cashRegisterBalanceEnd, 950);
    EXPECT_EQ(closed.cashRegisterDifference, -50);  // expected 200 + 800
    EXPECT_EQ(closed.notes, "short by 50");
    EXPECT_FALSE(sessions->hasActiveSession());
    EXPECT_TRUE(orders.getOrderById(keptDraft).has_value());
    EXPECT_FALSE(orders.getOrderById(emptyDraft).has_value());

    const auto events = outboxEvents("pos.session.closed");
    ASSERT_EQ(events.size(), 1u);
    const Json payload = Json::parse(events[0]["payload"].get<std::string>());
    // The payload is the closed shift's own JSON with session_id in front and the three totals
    // behind it.
    Json expected{{"session_id", id}};
    const Json closedJson = closed.toJson();
    for (const auto& [key, value] : closedJson.items()) expected[key] = value;
    expected["card_total"] = 70.0;
    expected["other_total"] = 30.0;
    expected["receivable_total"] = 0.0;
    EXPECT_EQ(payload, expected);
    // The id has to stand first in the stored text, ahead of the shift's own keys.
    EXPECT_EQ(payload.begin().key(), "session_id");
    EXPECT_EQ(events[0]["status"], "pending");

    EXPECT_FALSE(cashier.email.has_value());  // signed out on a till that is not enrolled
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(backupFiles().size(), 1);
    EXPECT_TRUE(log.contains("📦 Creating automatic backup after session close..."));
    EXPECT_TRUE(log.contains("✅ Backup created successfully after session close"));
    // Notices still owed are kept under this key by shift id. With the close fully reported, shift
    // 1 must not be listed; no stored value at all counts as nothing owed.
    EXPECT_FALSE(store.migrationState(PosSessionService::kCloseNoticesKey).value_or("{}").contains("\"1\""));
}

// Three things can happen to drafts with goods: carry moves them to the next shift opened, discard
// deletes them, and keep leaves them stored with the closed shift. Empty drafts are deleted in all
// three cases and paid orders stay with their shift.
TEST_F(ShiftsTest, ParkedOrdersWithGoodsAreCarriedIntoTheNextShiftOrDeletedAtTheClose)
{
    struct Case {
        const char* what;
        ParkedDrafts parked;
        bool kept;         // the parked orders are still stored
        bool inNextShift;  // and belong to the next shift
    };
    const Case cases[] = {
        {"carried", ParkedDrafts::carry, true, true},
        {"deleted", ParkedDrafts::discard, false, false},
        {"left (as before)", ParkedDrafts::keep, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long long shift = sessions->createSession(newShift(0));
        const long long tea = storeOrder(shift, "draft", 4, {}, {line(1, "Tea", 1, 4)});
        const long long cake = storeOrder(shift, "draft", 10, {}, {line(2, "Cake", 2, 5)});
        const long long empty = storeOrder(shift, "draft", 0, {});
        const long long sold = storeOrder(shift, "paid", 4, {{"Cash", 4}}, {line(1, "Tea", 1, 4)});
        // Lists the drafts that have lines, in the order they were stored; the empty draft and the
        // paid order are left out.
        const std::vector<PosOrder> parked = orders.getParkedDrafts(shift);
        ASSERT_EQ(parked.size(), 2u);
        EXPECT_EQ(parked[0].id, tea);
        EXPECT_EQ(parked[1].id, cake);

        // The count of 4 is the cash from the one paid order, on an opening balance of 0.
        ASSERT_TRUE(sessions->closeSession(shift, 4.0, std::nullopt, c.parked));
        EXPECT_FALSE(orders.getOrderById(empty));
        EXPECT_EQ(orders.getOrderById(sold)->sessionId, shift);
        EXPECT_EQ(orders.getOrderById(tea).has_value(), c.kept);
        EXPECT_EQ(orders.getOrderById(cake).has_value(), c.kept);
        // The closed shift's figures stay as they were.
        EXPECT_DOUBLE_EQ(sessions->figures().getSessionOrderStatistics(shift)["total_amount"].get<double>(), 4);

        const long long next = sessions->createSession(newShift(0));
        std::vector<long long> nextDrafts;
        for (const PosOrder& draft : orders.getDraftOrders(next)) nextDrafts.push_back(*draft.id);
        const std::vector<long long> carried =
            c.inNextShift ? std::vector<long long>{tea, cake} : std::vector<long long>{};
        EXPECT_EQ(nextDrafts, carried);
        if (c.inNextShift) {
            EXPECT_EQ(orders.getOrderById(tea)->lines.size(), 1u);
            // The carried key is gone from the row once the next shift has the order. Were it left
            // there, a later opening could take the order again.
            EXPECT_FALSE(store.findRecord(PosOrderService::kTable, tea)->contains(PosOrderService::kCarriedKey));
        }
        // A later shift takes nothing more.
        ASSERT_TRUE(sessions->closeSession(next, 0.0));
        const long long after = sessions->createSession(newShift(0));
        EXPECT_TRUE(orders.getDraftOrders(after).empty());
        // Closed so that the next case can open its own shift.
        ASSERT_TRUE(sessions->closeSession(after, 0.0));
        // Kept orders are removed, so that one case's drafts do not turn up in the next.
        for (const long long id : {tea, cake}) {
            if (orders.getOrderById(id)) orders.deleteOrder(id);
        }
    }
}

TEST_F(ShiftsTest, OnAnEnrolledTillTheCloudCountsCashLessCollectionsWithoutAnOperation)
{
    // Set before the opening, which is itself reported to the cloud, so the close is the second
    // operation recorded.
    enrolled = true;
    const long long id = sessions->createSession(newShift(100));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].type, "pos.shift.opened");
    EXPECT_EQ(recorded[0].input["shift"]["id"], id);
    storeOrder(id, "paid", 12, {{"Cash", 12}});
    // This collection is stored without a cloud operation of its own. The cloud does not know of
    // the 40, so the count it is sent must leave them out or it would see a surplus.
    storeMovement(id, "collection", 40);

    ASSERT_TRUE(sessions->closeSession(id, 500.0));
    ASSERT_EQ(recorded.size(), 2u);
    const CloudOperation& op = recorded[1];
    EXPECT_EQ(op.type, "pos.shift.closed");
    // 500 counted less the collection of 40. The shift sent along, like the one stored here, keeps
    // the full 500.
    EXPECT_EQ(op.input["counted_cash"], 460.0);
    EXPECT_EQ(op.input["orders_count"], 1);
    EXPECT_EQ(op.input["shift"]["state"], "closed");
    EXPECT_EQ(op.input["shift"]["cash_register_balance_end"], 500.0);
    // Opening and closing the same shift need keys of their own, or one could be taken for a
    // repeat of the other.
    EXPECT_NE(op.key, recorded[0].key);

    // Without a count the cloud gets the expected cash (less those collections).
    const long long next = sessions->createSession(newShift(10));
    storeMovement(next, "collection", 4);
    ASSERT_TRUE(sessions->closeSession(next));
    // The drawer should hold 10 + 4 = 14; less the collection of 4, the cloud gets 10.
    EXPECT_EQ(recorded.back().input["counted_cash"], 10.0);
    // An uncounted close leaves the balance and the difference unset. Zero would claim an empty
    // drawer or a perfect match.
    EXPECT_TRUE(sessions->getSessionById(next)->cashRegisterBalanceEnd == std::nullopt);
    EXPECT_TRUE(sessions->getSessionById(next)->cashRegisterDifference == std::nullopt);
}

TEST_F(ShiftsTest, AShiftThatIsNotOpenCannotBeClosed)
{
    const long long id = sessions->createSession(newShift(0));
    ASSERT_TRUE(sessions->closeSession(id, 0.0));
    const PosSession first = *sessions->getSessionById(id);
    // The clock moves on so that a second close writing a new stop time would show in the
    // comparison below.
    Clock::setFixed(kNow.addSecs(60));
    EXPECT_THROW(sessions->closeSession(id, 5.0), PosError);
    EXPECT_EQ(sessions->getSessionById(id)->toJson(), first.toJson());
    EXPECT_EQ(outboxEvents("pos.session.closed").size(), 1u);
    EXPECT_EQ(backupFiles().size(), 1);

    // A shift in closing_control is not open either, so closing it throws. An id that is not
    // stored returns false instead.
    store.appendRecords("pos_sessions", {shiftRow(5, "closing_control")});
    EXPECT_THROW(sessions->closeSession(5, 5.0), PosError);
    EXPECT_FALSE(sessions->closeSession(42, 5.0));
}

// An order of the shift that cannot be read (its tenders cannot be summed,
// its lines are no list, its method is no text) stops the close, which
// names it so that it can be put right; nothing of the shift changes. Put
// right, the shift closes.
TEST_F(ShiftsTest, AnUnreadableOrderStopsTheCloseAndIsNamed)
{
    const long long id = sessions->createSession(newShift(0));
    // An empty draft is what a successful close would delete. Finding it after the refusal shows
    // that the orders are checked before anything is removed.
    const long long draft = storeOrder(id, "draft", 0, {});
    const long long paid = storeOrder(id, "paid", 5, {{"Cash", 5}});
    const Json stored = *store.findRecord("pos_orders", paid);
    const QString name = QString::fromStdString(stored["name"].get<std::string>());
    const struct {
        const char* what;
        std::function<void(Json&)> damage;
    } cases[] = {
        {"a tender's amount", [](Json& o) { o["payments"][0]["amount"] = "five"; }},
        {"a tender's method", [](Json& o) { o["payments"][0]["payment_method"] = 3; }},
        {"the lines", [](Json& o) { o["lines"] = "Tea"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the intact row each time, so the cases do not pile up their damage.
        Json damaged = stored;
        c.damage(damaged);
        ASSERT_TRUE(store.replaceRecord("pos_orders", paid, damaged));
        const std::optional<PosOrderService::UnreadableOrder> found = orders.firstUnreadableOrder(id);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->id, paid);
        // The label is the order's name, which can still be read though other fields are damaged.
        EXPECT_EQ(found->label(), name);

        LogCapture log;
        try {
            sessions->closeSession(id, 5.0);
            ADD_FAILURE() << "closed";
        } catch (const PosError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Order %1 of this session cannot be read (").arg(name)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Data Recovery")));
        }
        EXPECT_TRUE(
            log.contains(QStringLiteral("Session %1 was not closed: order %2 cannot be read").arg(id).arg(name)));
        EXPECT_TRUE(sessions->getSessionById(id)->isOpen());
        EXPECT_TRUE(orders.getOrderById(draft).has_value());
        EXPECT_TRUE(outboxEvents("pos.session.closed").empty());
        // No backup is made for a close that was refused.
        EXPECT_TRUE(backupFiles().isEmpty());
    }
    ASSERT_TRUE(store.replaceRecord("pos_orders", paid, stored));
    EXPECT_FALSE(orders.firstUnreadableOrder(id).has_value());
    EXPECT_TRUE(sessions->closeSession(id, 5.0));
}

TEST_F(ShiftsTest, TheCloseNoticesAreWrittenAgainUnderTheirKeysUntilBothAreDone)
{
    enrolled = true;
    const long long id = sessions->createSession(newShift(0));
    bool failing = true;
    // Set after the opening, so that operation is already recorded. The lambda holds failing by
    // reference, and clearing the flag later mends the queue without another recorder.
    cloud.setRecorder([&](const CloudOperation& op) {
        if (failing) throw PosError(QStringLiteral("queue unavailable"));
        recorded.push_back(op);
    });
    LogCapture log;
    ASSERT_TRUE(sessions->closeSession(id, 0.0));
    EXPECT_TRUE(log.contains(
        QStringLiteral("⚠️ Cloud sync: failed to enqueue shift-close for session %1: queue unavailable").arg(id)));
    EXPECT_FALSE(sessions->getSessionById(id)->isOpen());  // stored first
    // The two notices are independent: the event gets through although the cloud operation failed.
    EXPECT_EQ(outboxEvents("pos.session.closed").size(), 1u);

    // The next start writes what is left; the event under its key is not written twice.
    failing = false;
    auto restarted = makeService(outbox);
    restarted->initialize();
    // The opening from before and the close written now.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].type, "pos.shift.closed");
    EXPECT_EQ(outboxEvents("pos.session.closed").size(), 1u);
    // Nothing is owed any more, so another start adds nothing.
    restarted->initialize();
    EXPECT_EQ(recorded.size(), 2u);
}

TEST_F(ShiftsTest, AFailedOutboxWriteKeepsTheClosedShiftAndItsNoticeForTheNextStart)
{
    const QString blocked = home.path() + "/blocked";
    QFile blocker(blocked);
    // A plain file now stands where the outbox's database service expects its directory, so its
    // writes fail while the shifts' own store goes on working.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DatabaseService brokenLegacy(blocked);
    OutboxService brokenOutbox(brokenLegacy);
    sessions = makeService(brokenOutbox);
    const long long id = sessions->createSession(newShift(0));

    LogCapture log;
    // The close still succeeds, because the shift is stored before its event is written.
    ASSERT_TRUE(sessions->closeSession(id, 0.0));
    EXPECT_FALSE(sessions->getSessionById(id)->isOpen());
    EXPECT_TRUE(log.contains(QStringLiteral("The closing event of session %1 is not written yet").arg(id)));
    EXPECT_TRUE(outboxEvents("pos.session.closed").empty());

    // The second service has the working outbox. It learns of the missing event from the notice
    // stored with the close, not from the first service.
    auto restarted = makeService(outbox);
    restarted->initialize();
    ASSERT_EQ(outboxEvents("pos.session.closed").size(), 1u);
    EXPECT_EQ(Json::parse(outboxEvents("pos.session.closed")[0]["payload"].get<std::string>())["session_id"], id);
}

TEST_F(ShiftsTest, ARefusedBackupDoesNotChangeTheResult)
{
    // An earlier backup held far more orders than the till has now.
    QDir().mkpath(AppPaths::backupsDir());
    {
        ZipWriter zip(QDir(AppPaths::backupsDir()).absoluteFilePath("backup_20240301_080000.zip"));
        const Json meta{{"created_at", "2024-03-01T08:00:00.000"},
                        {"type", "automatic"},
                        {"row_counts", Json{{"pos_orders", 500}}}};
        // The row counts in the metadata are what a new backup is measured against: 500 orders
        // then, one now.
        zip.addData(QStringLiteral("metadata.json"), QByteArray::fromStdString(meta.dump()));
        // The archive has to be complete before the shift closes, since the backup step reads it.
        zip.close();
    }
    const long long id = sessions->createSession(newShift(0));
    storeOrder(id, "paid", 5, {{"Cash", 5}});
    LogCapture log;
    EXPECT_TRUE(sessions->closeSession(id, 5.0));
    EXPECT_TRUE(log.contains("🛑 Automatic backup REFUSED — database looks damaged: "));
    // The one file is the archive made above; the refused backup added none and did not replace
    // it.
    EXPECT_EQ(backupFiles().size(), 1);
}

TEST_F(ShiftsTest, TheStartUpStepRefreshesTheOpenShiftFlag)
{
    // Written behind the back of the fixture's service, which was made before this row and has yet
    // to learn of the open shift.
    store.writeTable("pos_sessions", {shiftRow(1, "opened")});
    std::function<void()> posSessions;  // the start-up sequence's slot
    // Registering fills the slot with the step; the step runs when the slot is called.
    ShiftsRegistration::registerShifts(posSessions, *sessions);
    QSignalSpy events(sessions.get(), &PosSessionService::sessionChanged);
    ASSERT_TRUE(posSessions);
    posSessions();
    EXPECT_EQ(events.count(), 1);
    // The stored shift is now known to be open, so another one is refused.
    EXPECT_THROW(sessions->createSession(newShift(0)), PosError);
}

}  // namespace
