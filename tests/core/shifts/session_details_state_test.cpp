/*
 * Drives the state behind a shift's details view, first with hand-built readings and then with one
 * read from stored orders. A load starts with beginLoad, whose number must accompany the result
 * into apply or fail, so that an overtaken load can be told from the latest. The figures that were
 * accepted feed the counts, amounts and cash shown. Closing and reporting have their own begin and
 * end pairs, and the last test also checks what is looked up before a close.
 */
#include "core/shifts/session_details_state.h"

#include "shifts_fixture.h"

namespace {

using Status = SessionDetailsState::Status;

PosSession detailsShift(const char* state, std::optional<long long> id = 1)
{
    PosSession s;
    s.id = id;
    s.state = QString::fromLatin1(state);
    return s;
}

// The difference is -2.5 only when the cash was counted, so a test can tell a counted reading from
// an uncounted one by its value as well as by its flag.
SessionDetailsState::Reading figuresRead(Json statistics, bool counted = false)
{
    SessionDetailsState::Reading r;
    r.statistics = std::move(statistics);
    r.analysis.counted = counted;
    r.analysis.difference = Money::fromReal(counted ? -2.5 : 0, MoneyScale::two());
    return r;
}

// By the shift's state: the badge, whether it goes on selling and closing,
// and whether it takes cash movements.
TEST(SessionDetailsState, TheStateOfTheShiftSetsItsBadgeAndWhatItOffers)
{
    // The columns vary independently: in_progress has the running status yet is not open, while
    // opening_control is open without being running. Only closed refuses movements.
    const struct {
        const char* state;
        Status status;
        const char* text;
        bool open;
        bool movements;
    } cases[] = {
        {"opened", Status::running, "OPENED", true, true},
        {"opening_control", Status::other, "OPENING_CONTROL", true, true},
        {"in_progress", Status::running, "IN_PROGRESS", false, true},
        {"closing_control", Status::other, "CLOSING_CONTROL", false, true},
        {"closed", Status::closed, "CLOSED", false, false},
    };
    for (const auto& c : cases) {
        const SessionDetailsState state(detailsShift(c.state));
        EXPECT_EQ(state.status(), c.status) << c.state;
        EXPECT_EQ(state.statusText(), QString::fromLatin1(c.text)) << c.state;
        EXPECT_EQ(state.isOpen(), c.open) << c.state;
        EXPECT_EQ(state.takesMovements(), c.movements) << c.state;
    }
}

TEST(SessionDetailsState, HoldsTheLatestFiguresAndKeepsThemThroughAFailedOrOvertakenLoad)
{
    SessionDetailsState state(detailsShift("opened"));
    // A shift with an id counts as loading before its first load begins, so having no figures yet
    // is not taken for a finished read.
    EXPECT_TRUE(state.isLoading());
    const int first = state.beginLoad();
    ASSERT_NE(first, 0);
    EXPECT_TRUE(state.isLoading());
    const int second = state.beginLoad();
    // The second beginLoad made the first number stale. Both apply and fail must refuse it and
    // leave the state loading without figures, or a slow old read could replace newer data.
    EXPECT_FALSE(state.apply(first, figuresRead(Json{{"total_orders", 9}})));
    EXPECT_FALSE(state.fail(first));
    EXPECT_TRUE(state.isLoading());
    EXPECT_FALSE(state.statistics());

    ASSERT_TRUE(state.apply(second, figuresRead(Json{{"total_orders", 4}}, true)));
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.count("total_orders"), QStringLiteral("4"));
    EXPECT_TRUE(state.showsCountedCash());
    EXPECT_DOUBLE_EQ(state.cash().difference.toReal(), -2.5);

    // The failure of the latest load is accepted and ends the loading, but the 4 orders read
    // before stay in place.
    EXPECT_TRUE(state.fail(state.beginLoad()));
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.count("total_orders"), QStringLiteral("4"));
}

TEST(SessionDetailsState, AShiftWithoutAnIdHasNothingToReadNorToClose)
{
    SessionDetailsState state(detailsShift("opened", std::nullopt));
    // Zero is the number for no load at all, which is why the test above requires a real load to
    // get something else. Without an id the state is not loading either, as nothing will arrive to
    // end it.
    EXPECT_EQ(state.beginLoad(), 0);
    EXPECT_FALSE(state.isLoading());
    EXPECT_FALSE(state.statistics());
    EXPECT_FALSE(state.mayBeginClose());
    // Absent figures read as zero, so callers need no check of their own before asking for a count
    // or an amount.
    EXPECT_EQ(state.count("total_orders"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(state.amount("total_amount"), 0);
    EXPECT_FALSE(state.showsCountedCash());
}

TEST(SessionDetailsState, ShowsTheRefundRowsOnlyForAShiftWithRefunds)
{
    const struct {
        Json statistics;
        bool refunds;
    } cases[] = {
        {Json{{"refund_orders", 2}, {"refund_amount", -12.5}}, true},
        {Json{{"refund_orders", 0}}, false},
        {Json::object(), false},
    };
    // Zero refunds and a missing refund_orders both hide the rows; two refunds show them.
    for (const auto& c : cases) {
        SessionDetailsState state(detailsShift("opened"));
        state.apply(state.beginLoad(), figuresRead(c.statistics));
        EXPECT_EQ(state.showsRefunds(), c.refunds) << c.statistics.dump();
    }
}

TEST(SessionDetailsState, RunsOneCloseAndOneReportAtATime)
{
    SessionDetailsState state(detailsShift("opened"));
    EXPECT_TRUE(state.mayBeginClose());
    state.beginClose();
    EXPECT_TRUE(state.isBusy());
    // A close that is under way blocks another until endClose, which makes the shift closable
    // again.
    EXPECT_FALSE(state.mayBeginClose());
    state.chooseParked(ParkedDrafts::carry);
    EXPECT_EQ(state.parked(), ParkedDrafts::carry);
    state.endClose();
    EXPECT_TRUE(state.mayBeginClose());

    EXPECT_FALSE(state.isReporting());
    state.beginReport();
    EXPECT_TRUE(state.isReporting());
    state.endReport();
    EXPECT_FALSE(state.isReporting());
}

using SessionDetailsReadTest = ShiftsTest;

TEST_F(SessionDetailsReadTest, ReadsTheFiguresAndWhatStopsAClose)
{
    storePaymentMethods({Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}});
    const long long id = sessions->createSession(newShift(20));
    const PosSession shift = *sessions->getCurrentSession();
    // The paid order brings 30 in cash. The draft has a line but no payment, so it counts as an
    // order without adding to the cash.
    storeOrder(id, QStringLiteral("paid"), 30, {{QStringLiteral("cash"), 30}});
    storeOrder(id, QStringLiteral("draft"), 5, {}, {line(1, "Tea", 1, 5)});

    SessionDetailsState state(shift);
    ASSERT_TRUE(state.apply(state.beginLoad(), SessionDetailsState::read(*sessions, shift)));
    EXPECT_EQ(state.count("total_orders"), QStringLiteral("2"));
    EXPECT_EQ(state.count("paid_orders"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(state.amount("total_cash"), 30);
    EXPECT_DOUBLE_EQ(state.cash().openingCash.toReal(), 20);
    EXPECT_FALSE(state.showsCountedCash());

    const SessionDetailsState::CloseCheck check = SessionDetailsState::checkClose(orders, *sessions, shift);
    EXPECT_FALSE(check.unreadable);
    EXPECT_EQ(check.pending, 0);
    // Opening cash of 20 plus the 30 taken gives 50; the draft's 5 stays out and the draft is
    // listed as parked instead.
    EXPECT_DOUBLE_EQ(check.expected.toReal(), 50);
    ASSERT_EQ(check.parked.size(), 1u);
}

}  // namespace
