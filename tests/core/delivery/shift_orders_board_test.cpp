/*
 * Checks the board that lists the orders of one shift, how strictly it reads delivery men, and the
 * actions on its orders. The fixture supplies both this board and the delivery board, so the tests
 * can put the same stored rows to the two and show where they differ: the delivery board keeps to
 * flagged orders, the shift board does not. Rows are stored first, through stored() or by writing
 * a whole table, and then read back through load(), orders() or the actions.
 */
#include "core/accounting/journal_entry_service.h"
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/payments/payment_service.h"
#include "core/settings/settings_service.h"
#include "delivery_fixture.h"

#include <string>

namespace {

using ShiftOrdersBoardTest = DeliveryFixtureOf<>;
using ShiftMade = ShiftOrdersBoardTest::Made;

// Every order lies on one fixed day, so the hour alone decides which is the later one.
QDateTime shiftAt(int hour) { return QDateTime(QDate(2026, 3, 2), QTime(hour, 0)); }

TEST_F(ShiftOrdersBoardTest, ListsEveryOrderOfTheShiftFlaggedOrNotAndNothingElse)
{
    DeliveryBoard& shiftBoard = graph.shiftOrdersBoard;
    // The expected lists run from the latest hour to the earliest: 11 before 9 among the pending
    // orders, 10 before 8 among the completed ones.
    const auto parkedDraft = stored(ShiftMade{.state = "draft", .forDelivery = false, .date = shiftAt(11)});
    const auto delivery = stored(ShiftMade{.date = shiftAt(9)});
    const auto sale = stored(ShiftMade{.state = "paid", .forDelivery = false, .date = shiftAt(10)});
    const auto cancelled = stored(ShiftMade{.state = "cancelled", .date = shiftAt(8)});
    // None of these four may show up. The "done" orders belong in neither list, flagged or not,
    // and the last two belong to session 2 while the board is loaded for 1. At 12 o'clock they are
    // later than the expected orders, so one let in would also disturb the order.
    stored(ShiftMade{.state = "done", .forDelivery = false, .date = shiftAt(12)});
    stored(ShiftMade{.state = "done", .date = shiftAt(12)});
    stored(ShiftMade{.state = "draft", .forDelivery = false, .sessionId = 2, .date = shiftAt(12)});
    stored(ShiftMade{.state = "paid", .sessionId = 2, .date = shiftAt(12)});

    const auto contents = shiftBoard.load(1, {});
    EXPECT_EQ(idsOf(contents.orders.pending), (std::vector<long long>{*parkedDraft.id, *delivery.id}));
    EXPECT_EQ(idsOf(contents.orders.completed), (std::vector<long long>{*sale.id, *cancelled.id}));
    EXPECT_EQ(contents.orders.pendingCount, 2u);
    EXPECT_EQ(contents.orders.completedCount, 2u);

    // The delivery board of the same shift keeps to the flagged orders.
    const auto flagged = board.orders(1, {});
    // The unflagged draft and the unflagged sale drop out, which leaves one order in each list.
    EXPECT_EQ(idsOf(flagged.pending), std::vector<long long>{*delivery.id});
    EXPECT_EQ(idsOf(flagged.completed), std::vector<long long>{*cancelled.id});

    // A chosen delivery man leaves out the orders without one.
    const auto sami = stored(ShiftMade{
        .state = "paid", .forDelivery = false, .date = shiftAt(7), .deliveryManId = 9, .deliveryManName = "Sami"});
    // The count follows the filter too: three orders of the shift are completed by now, but only
    // the one with delivery man 9 is counted. That order is not flagged for delivery and is listed
    // all the same.
    const auto his = shiftBoard.orders(1, {9, std::nullopt});
    EXPECT_TRUE(his.pending.empty());
    EXPECT_EQ(idsOf(his.completed), std::vector<long long>{*sami.id});
    EXPECT_EQ(his.completedCount, 1u);
}

TEST_F(ShiftOrdersBoardTest, ReadsItsDeliveryMenStrictly)
{
    // A null phone or name means that the row is written without that key, not with a null value.
    struct Case {
        const char* what;
        Json phone;
        Json name;
        bool fails;
    };
    const std::vector<Case> cases{
        {"an empty phone stays empty", "", "Hany", false},
        {"a missing phone stays none", nullptr, "Hany", false},
        {"a number as phone", 100, "Hany", true},
        {"an empty name", "0100", "", false},
        {"no name", "0100", nullptr, true},
        {"a number as name", "0100", 7, true},
    };
    for (const Case& c : cases) {
        Json row{{"id", 20}, {"is_contractor", 1}, {"is_active", 1}};
        if (!c.phone.is_null()) row["phone"] = c.phone;
        if (!c.name.is_null()) row["name"] = c.name;
        store.writeTable("partners", {row});
        // A row that fails makes the whole load throw, so there is no list of men to look at.
        if (c.fails) {
            EXPECT_THROW(graph.shiftOrdersBoard.load(1, {}), FormatError) << c.what;
            continue;
        }
        const auto men = graph.shiftOrdersBoard.load(1, {}).deliveryMen;
        ASSERT_EQ(men.size(), 1u) << c.what;
        // An empty phone is still a value; only a missing key gives none.
        EXPECT_EQ(men[0].phone.has_value(), !c.phone.is_null()) << c.what;
        if (c.phone.is_string()) {
            EXPECT_EQ(*men[0].phone, QString::fromStdString(c.phone.get<std::string>()));
        }
        // The delivery board reads the same rows leniently.
        EXPECT_NO_THROW(board.load(1, {})) << c.what;
    }
    // Name and flags are valid here and a missing phone is accepted, so the number given as
    // identity_number is what makes the load throw.
    store.writeTable(
        "partners",
        {Json{{"id", 20}, {"name", "Hany"}, {"is_contractor", 1}, {"is_active", 1}, {"identity_number", 5}}});
    EXPECT_THROW(graph.shiftOrdersBoard.load(1, {}), FormatError);
}

TEST_F(ShiftOrdersBoardTest, ActsOnAnUnflaggedDraftAndOffersEveryActiveMethod)
{
    const auto draft = stored(ShiftMade{.state = "draft", .forDelivery = false});
    DeliveryMan sami;
    sami.id = 9;
    sami.name = QStringLiteral("Sami");
    // The delivery board's actions know only flagged orders.
    EXPECT_THROW(actions.assignDeliveryMan(*draft.id, sami), PosError);
    DeliveryOrderActions& shiftActions = graph.shiftOrderActions;
    // The same draft that the delivery actions have just refused is accepted here.
    EXPECT_EQ(shiftActions.assignDeliveryMan(*draft.id, sami).deliveryManId, 9);
    const PosOrder paid = shiftActions.collectPayment(*draft.id, QStringLiteral("Card"), 23);
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    // Collecting the payment also books it: journal entries and exactly one payment are found
    // under the order's id.
    EXPECT_FALSE(graph.journalEntries.getEntriesByReference(*draft.id).empty());
    EXPECT_EQ(graph.payments.getPaymentsByReference(QStringLiteral("pos_order"), *draft.id).size(), 1u);

    // Cash lists configuration 7, Card lists 5, and Cheque is inactive. With the branch set to 5,
    // the shift actions still offer both active methods, in stored order, while the delivery
    // actions offer a single one.
    store.writeTable("payment_methods",
                     {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}, {"config_ids", {7}}},
                      Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}, {"config_ids", {5}}},
                      Json{{"id", 3}, {"name", "Cheque"}, {"type", "bank"}, {"is_active", 0}}});
    graph.settings.setBranchPosConfigId(5);
    QStringList names;
    for (const auto& method : shiftActions.offeredPaymentMethods()) names << method.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Cash"), QStringLiteral("Card")}));
    ASSERT_EQ(actions.offeredPaymentMethods().size(), 1u);
}

}  // namespace
