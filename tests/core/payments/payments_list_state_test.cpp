/*
 * Checks the state that a list of payments keeps between page reads: its filters, the cursor of
 * the next page and the counts on the filter chips. The tests play the caller's part, starting a
 * read and then reporting it as done or failed, so no store is needed. At most one next page may
 * be on its way at a time.
 */
#include "core/payments/payments_list_state.h"

#include <gtest/gtest.h>

namespace payments_list_state_test {

// Only pk varies, so a test can tell by it which cursor came back.
RecordPageCursor cursorAt(long long pk)
{
    RecordPageCursor c;
    c.value = "2025-03-01";
    c.pk = pk;
    return c;
}

TEST(PaymentsListState, OpensReadingTheFirstPageOnTheGivenFilters)
{
    PaymentList::Filters given;
    given.reconciliation = QStringLiteral("unreconciled");
    given.partnerId = 5;
    const PaymentsListState state(given);
    EXPECT_TRUE(state.isLoading());
    EXPECT_FALSE(state.hasMore());
    EXPECT_EQ(state.filters().reconciliation, "unreconciled");
    EXPECT_EQ(state.filters().partnerId, 5);
    EXPECT_EQ(state.filters().state, "all");
}

TEST(PaymentsListState, ANextPageIsAskedForOnlyWhileNoneIsOnItsWayAndOneFollows)
{
    PaymentsListState state;
    // While the first page is read, no next one.
    EXPECT_FALSE(state.startNextPage());
    state.firstPageRead(cursorAt(50));
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.hasMore());
    // Hands out the cursor that the first page left and marks the next page as on its way.
    const std::optional<RecordPageCursor> next = state.startNextPage();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pk, 50);
    // One on its way: not again.
    EXPECT_FALSE(state.startNextPage());
    // A failed read keeps the cursor, so the same page can be asked for again. A page read without
    // a cursor ends the list.
    state.nextPageFailed();
    ASSERT_TRUE(state.startNextPage());
    state.nextPageRead(std::nullopt);
    EXPECT_FALSE(state.hasMore());
    EXPECT_FALSE(state.startNextPage());

    // A new first page drops the next one on its way.
    state.firstPageRead(cursorAt(50));
    ASSERT_TRUE(state.startNextPage());
    state.startFirstPage();
    EXPECT_TRUE(state.isLoading());
    // The old cursor outlives a failed first page, so paging can go on from 50.
    state.firstPageFailed();
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.startNextPage());
}

TEST(PaymentsListState, ChipsCountAndCheckByTheirFilter)
{
    PaymentsListState state;
    // In the order all, draft, posted, cancel; the settlement counts are reconciled, then
    // unreconciled. The settlement chip "all" shows the 10 from here, not 4 + 2.
    state.setStateCounts({10, 3, 6, 1});
    state.setSettlementCounts({4, 2});
    state.setStateFilter(QStringLiteral("posted"));
    const struct {
        const char* kind;
        const char* value;
        std::size_t count;
        bool checked;
    } cases[] = {
        {"state", "all", 10, false},
        {"state", "draft", 3, false},
        {"state", "posted", 6, true},
        {"state", "cancel", 1, false},
        {"settlement", "all", 10, true},
        {"settlement", "reconciled", 4, false},
        {"settlement", "unreconciled", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ":" + c.value);
        EXPECT_EQ(state.chipCount(QString::fromLatin1(c.kind), QString::fromLatin1(c.value)), c.count);
        EXPECT_EQ(state.chipChecked(QString::fromLatin1(c.kind), QString::fromLatin1(c.value)), c.checked);
    }
    // Without the settled rows every payment counts as unsettled.
    state.settlementCountsFailed();
    EXPECT_EQ(state.chipCount(QStringLiteral("settlement"), QStringLiteral("reconciled")), 0u);
    EXPECT_EQ(state.chipCount(QStringLiteral("settlement"), QStringLiteral("unreconciled")), 10u);
}

TEST(PaymentsListState, EachFilterChangesItsOwnCondition)
{
    PaymentsListState state;
    state.setSearch(QStringLiteral("mona"));
    state.setStartDate(QDate(2025, 1, 1));
    state.setEndDate(QDate(2025, 1, 31));
    state.setTypeFilter(QStringLiteral("inbound"));
    state.setReconciliationFilter(QStringLiteral("reconciled"));
    const PaymentList::Filters& f = state.filters();
    EXPECT_EQ(f.search, "mona");
    EXPECT_EQ(f.startDate, QDate(2025, 1, 1));
    EXPECT_EQ(f.endDate, QDate(2025, 1, 31));
    EXPECT_EQ(f.type, "inbound");
    EXPECT_EQ(f.reconciliation, "reconciled");
    // No setter above touched the state, so it keeps its default.
    EXPECT_EQ(f.state, "all");
    EXPECT_TRUE(state.chipChecked(QStringLiteral("settlement"), QStringLiteral("reconciled")));
}

}  // namespace payments_list_state_test
