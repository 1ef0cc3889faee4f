/*
 * Tracks the paging of a payments list and answers what its filter chips show. A started page sets
 * a flag, and its result clears the flag and stores the cursor for the following page.
 */
#include "core/payments/payments_list_state.h"

void PaymentsListState::startFirstPage()
{
    loading_ = true;
    loadingMore_ = false;
}

void PaymentsListState::firstPageRead(std::optional<RecordPageCursor> next)
{
    loading_ = false;
    next_ = std::move(next);
}

std::optional<RecordPageCursor> PaymentsListState::startNextPage()
{
    // The cursor is kept while its page is read, so after a failed read the same page can be asked
    // for again.
    if (loading_ || loadingMore_ || !next_) return std::nullopt;
    loadingMore_ = true;
    return next_;
}

void PaymentsListState::nextPageRead(std::optional<RecordPageCursor> next)
{
    loadingMore_ = false;
    next_ = std::move(next);
}

std::size_t PaymentsListState::chipCount(const QString& kind, const QString& value) const
{
    // Tested before the kind, so the "all" chips of both groups show the same total.
    if (value == QLatin1String("all")) return stateCounts_.all;
    if (kind == QLatin1String("state")) {
        if (value == QLatin1String("draft")) return stateCounts_.draft;
        if (value == QLatin1String("posted")) return stateCounts_.posted;
        if (value == QLatin1String("cancel")) return stateCounts_.cancel;
        return 0;
    }
    if (value == QLatin1String("reconciled")) return settlementCounts_.reconciled;
    if (value == QLatin1String("unreconciled")) return settlementCounts_.unreconciled;
    return 0;
}

bool PaymentsListState::chipChecked(const QString& kind, const QString& value) const
{
    return (kind == QLatin1String("state") ? filters_.state : filters_.reconciliation) == value;
}
