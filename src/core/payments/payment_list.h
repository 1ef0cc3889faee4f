#pragma once

#include "core/data/record_page.h"
#include "core/payments/payment.h"

#include <QDate>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class SimpleDatabaseService;

// What the payments list shows, newest first by payment date, a page at a
// time through the indexed columns of "payments": the state, direction,
// partner and date conditions and the search (name or partner name) in the
// store's page call; whether a payment is settled from its reconciliation
// rows, found by payment_id for the payments of each page. The counts of the
// chips come from counts on the indexed state and, for the settlement chips,
// from one pass over the settled rows' payment ids.
//
// Threads: any thread, as the store (the list runs it off the UI thread).
class PaymentList {
public:
    static constexpr std::size_t kPageSize = 50;

    struct Filters {
        QString state = QStringLiteral("all");           // "all", "draft", "posted", "cancel"
        QString type = QStringLiteral("all");            // "all", "inbound", "outbound"
        QString reconciliation = QStringLiteral("all");  // "all", "reconciled", "unreconciled"
        QDate startDate;                                 // none when invalid
        QDate endDate;                                   // none when invalid; the whole day counts
        QString search;                                  // in the name or the partner's name, case aside
        std::optional<long long> partnerId;              // one partner's payments
    };

    struct Row {
        Payment payment;
        bool reconciled = false;  // it has a row in state "reconciled"
    };
    struct Page {
        std::vector<Row> rows;
        std::optional<RecordPageCursor> next;  // more may follow
    };

    // The chips' counts, over the payments of the list's partner (all when
    // none), whatever the other filters.
    struct StateCounts {
        std::size_t all = 0;
        std::size_t draft = 0;
        std::size_t posted = 0;
        std::size_t cancel = 0;
    };
    struct SettlementCounts {
        std::size_t reconciled = 0;
        std::size_t unreconciled = 0;
    };

    explicit PaymentList(SimpleDatabaseService& store) : store_(store) {}

    // The conditions and searches of the filters on the indexed columns.
    static std::vector<RecordCondition> conditionsOf(const Filters& filters);
    static std::vector<RecordSearch> searchesOf(const Filters& filters);

    // The next page after `after` (none: the first). Under a settlement
    // filter the page walks on until it holds a match or the list ends;
    // `stale` is asked between its steps and ends the walk (an empty page)
    // once it answers true.
    Page page(const Filters& filters, const std::optional<RecordPageCursor>& after = std::nullopt,
              std::size_t limit = kPageSize, const std::function<bool()>& stale = {});

    StateCounts stateCounts(std::optional<long long> partnerId);
    SettlementCounts settlementCounts(std::optional<long long> partnerId);

    // The payments among these ids that have a row in state "reconciled".
    std::set<long long> reconciledAmong(const std::vector<long long>& paymentIds);

private:
    SimpleDatabaseService& store_;
};
