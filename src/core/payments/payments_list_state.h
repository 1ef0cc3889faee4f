#pragma once

#include "core/data/record_page.h"
#include "core/payments/payment_list.h"

#include <QDate>
#include <QString>
#include <cstddef>
#include <optional>

// What the payments list asks for and shows on its chips, without the
// screen: the filters, the chips' counts and which of them is checked, and
// the pages: a first page read anew for every change of the filters (a next
// page on its way is not wanted then), and the next one only while no page
// is on its way and one follows.
//
// Threads: one thread at a time.
class PaymentsListState {
public:
    explicit PaymentsListState(PaymentList::Filters filters = {}) : filters_(std::move(filters)) {}

    const PaymentList::Filters& filters() const { return filters_; }
    void setSearch(const QString& search) { filters_.search = search; }
    void setStartDate(const QDate& day) { filters_.startDate = day; }
    void setEndDate(const QDate& day) { filters_.endDate = day; }
    void setStateFilter(const QString& state) { filters_.state = state; }
    void setReconciliationFilter(const QString& filter) { filters_.reconciliation = filter; }
    void setTypeFilter(const QString& type) { filters_.type = type; }

    // A first page is being read (the list opens reading one).
    bool isLoading() const { return loading_; }
    bool hasMore() const { return next_.has_value(); }
    void startFirstPage();
    // The first page was read, and where the next one starts; or it failed.
    void firstPageRead(std::optional<RecordPageCursor> next);
    void firstPageFailed() { loading_ = false; }
    // Where the next page starts, now marked as on its way; none while a
    // page is on its way or none follows.
    std::optional<RecordPageCursor> startNextPage();
    void nextPageRead(std::optional<RecordPageCursor> next);
    void nextPageFailed() { loadingMore_ = false; }

    const PaymentList::StateCounts& stateCounts() const { return stateCounts_; }
    const PaymentList::SettlementCounts& settlementCounts() const { return settlementCounts_; }
    void setStateCounts(const PaymentList::StateCounts& counts) { stateCounts_ = counts; }
    void setSettlementCounts(const PaymentList::SettlementCounts& counts) { settlementCounts_ = counts; }
    // The settlements could not be read: no payment counts as settled.
    void settlementCountsFailed() { settlementCounts_ = {0, stateCounts_.all}; }

    // The count a chip shows and whether it is checked: a "state" chip
    // ("all", "draft", "posted", "cancel") or a "settlement" one ("all",
    // "reconciled", "unreconciled").
    std::size_t chipCount(const QString& kind, const QString& value) const;
    bool chipChecked(const QString& kind, const QString& value) const;

private:
    PaymentList::Filters filters_;
    PaymentList::StateCounts stateCounts_;
    PaymentList::SettlementCounts settlementCounts_;
    std::optional<RecordPageCursor> next_;
    bool loading_ = true;
    bool loadingMore_ = false;
};
