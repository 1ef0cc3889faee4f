/*
 * Tests the state behind choosing a shift: the current one, the recently closed ones and a few
 * figures. A reading is gathered first and then handed to apply with the number from beginLoad,
 * which decides whether it is still wanted. What an accepted reading leaves behind depends on its
 * error, its shift and whether it has statistics. The final test fills the store and follows a
 * real reading through to the displayed values.
 */
#include "core/shifts/session_selection_state.h"

#include "shifts_fixture.h"

namespace {

using Reading = SessionSelectionState::Reading;

PosSession shiftNumbered(long long id)
{
    PosSession s;
    s.id = id;
    s.name = QStringLiteral("Shift %1").arg(id);
    return s;
}

// Leaving out the current shift or the statistics keeps that part of the reading empty, which
// differs from statistics that are present but hold no keys.
Reading selectionRead(std::optional<long long> current, std::optional<Json> statistics,
                      std::vector<long long> recent = {})
{
    Reading r;
    if (current) r.current = shiftNumbered(*current);
    for (long long id : recent) r.recent.push_back(shiftNumbered(id));
    r.statistics = std::move(statistics);
    return r;
}

TEST(SessionSelectionState, ShowsWhatTheLatestLoadReadAndDropsAnOvertakenOne)
{
    SessionSelectionState state;
    EXPECT_TRUE(state.isLoading());
    const int first = state.beginLoad();
    const int second = state.beginLoad();
    // The first load was overtaken, so its shift 1 and 4 orders must not show even though nothing
    // newer has arrived yet.
    EXPECT_FALSE(state.apply(first, selectionRead(1, Json{{"total_orders", 4}}, {7})));
    EXPECT_TRUE(state.isLoading());
    EXPECT_FALSE(state.current());

    ASSERT_TRUE(state.apply(second, selectionRead(2, Json{{"total_orders", 3}}, {8, 9})));
    EXPECT_FALSE(state.isLoading());
    ASSERT_TRUE(state.current());
    EXPECT_EQ(state.current()->id, 2);
    ASSERT_EQ(state.recent().size(), 2u);
    EXPECT_EQ(state.recent()[1].id, 9);
    EXPECT_EQ(state.orderCount(), QStringLiteral("3"));
    EXPECT_TRUE(state.mayContinue());
}

// What a reload leaves of the shown figures, by what it read.
TEST(SessionSelectionState, AReloadKeepsTheFiguresOnlyWhereItCouldNotReadThemForTheSameShift)
{
    const Json shown{{"total_orders", 5}};
    // This reading carries shift 3 and 9 orders besides its error, so the test would notice if
    // anything from a failed reading were taken over.
    Reading failed = selectionRead(3, Json{{"total_orders", 9}});
    failed.error = QStringLiteral("disk I/O error");
    const struct {
        const char* what;
        Reading reload;
        std::optional<long long> current;
        std::optional<int> orders;
    } cases[] = {
        {"the same shift without figures", selectionRead(1, std::nullopt), 1, 5},
        {"the same shift with new figures", selectionRead(1, Json{{"total_orders", 6}}), 1, 6},
        {"another shift without figures", selectionRead(2, std::nullopt), 2, std::nullopt},
        {"no shift", selectionRead(std::nullopt, std::nullopt), std::nullopt, std::nullopt},
        {"a failed read", failed, 1, 5},
    };
    for (const auto& c : cases) {
        SessionSelectionState state;
        state.apply(state.beginLoad(), selectionRead(1, shown, {4}));
        // Even a reading with an error is accepted here, because it belongs to the latest load,
        // and it ends the loading.
        EXPECT_TRUE(state.apply(state.beginLoad(), c.reload)) << c.what;
        EXPECT_FALSE(state.isLoading()) << c.what;
        EXPECT_EQ(state.current() ? state.current()->id : std::nullopt, c.current) << c.what;
        EXPECT_EQ(state.mayContinue(), c.current.has_value()) << c.what;
        EXPECT_EQ(state.statistics().has_value(), c.orders.has_value()) << c.what;
        if (c.orders) {
            EXPECT_EQ(state.orderCount(), QString::number(*c.orders)) << c.what;
        }
    }
}

TEST(SessionSelectionState, TheFiguresPanelReadsCountsAndTheAmountWithZeroForWhatIsMissing)
{
    const struct {
        Json statistics;
        const char* orders;
        double amount;
        const char* drafts;
    } cases[] = {
        {Json{{"total_orders", 12}, {"total_amount", 340.5}, {"draft_orders", 2}}, "12", 340.5, "2"},
        {Json{{"total_orders", 2.5}, {"total_amount", 7}, {"draft_orders", "x"}}, "2.5", 7, "0"},
        {Json::object(), "0", 0, "0"},
    };
    for (const auto& c : cases) {
        SessionSelectionState state;
        state.apply(state.beginLoad(), selectionRead(1, c.statistics));
        EXPECT_EQ(state.orderCount(), QString::fromLatin1(c.orders)) << c.statistics.dump();
        EXPECT_DOUBLE_EQ(state.amount(), c.amount) << c.statistics.dump();
        EXPECT_EQ(state.draftCount(), QString::fromLatin1(c.drafts)) << c.statistics.dump();
    }
}

using SessionSelectionReadTest = ShiftsTest;

TEST_F(SessionSelectionReadTest, ReadsTheOpenShiftWithItsFiguresAndTheClosedOnes)
{
    // With no shifts stored, the reading is empty but not an error.
    Reading none = SessionSelectionState::read(*sessions, sessions->figures());
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_FALSE(none.current);
    EXPECT_FALSE(none.statistics);

    // The closed shift is written straight to the table with a chosen id and a stop one hour ago,
    // while the open one is created through the service. Each must end up in its own part of the
    // reading.
    PosSession closed = newShift(10);
    closed.id = 50;
    closed.state = QStringLiteral("closed");
    closed.stopAt = kNow.addSecs(-3600);
    store.appendRecords(PosSessionService::kSessionsTable, {closed.toJson()});
    const long long open = sessions->createSession(newShift(20));
    storeOrder(open, QStringLiteral("paid"), 30, {{QStringLiteral("cash"), 30}});
    storeOrder(open, QStringLiteral("draft"), 5, {}, {line(1, "Tea", 1, 5)});

    const Reading read = SessionSelectionState::read(*sessions, sessions->figures());
    EXPECT_TRUE(read.error.isEmpty());
    ASSERT_TRUE(read.current);
    EXPECT_EQ(read.current->id, open);
    ASSERT_EQ(read.recent.size(), 1u);
    EXPECT_EQ(read.recent[0].id, 50);
    SessionSelectionState state;
    state.apply(state.beginLoad(), read);
    // Both orders are counted, one of them as a draft, but the amount is the paid 30 and not 35.
    EXPECT_EQ(state.orderCount(), QStringLiteral("2"));
    EXPECT_EQ(state.draftCount(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(state.amount(), 30);
}

}  // namespace
