#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/json.h"
#include "core/common/money.h"
#include "core/shifts/parked_drafts.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/shift_cash_analysis.h"

#include <QString>
#include <optional>
#include <vector>

class PosSessionService;
class UserService;

// A figure of a shift's order statistics (ShiftFigures::
// getSessionOrderStatistics), none when there are none: a count as shown
// ("0" when missing), an amount (0 when missing).
struct ShiftStatistics {
    static QString count(const std::optional<Json>& statistics, const char* key);
    static double amount(const std::optional<Json>& statistics, const char* key);
};

// What the page of one shift shows, without widgets: the shift as it was
// handed in (never read again), the figures of its orders and its cash once
// read, and the rules of its actions. A close and a report each run one at a
// time; a second press while one runs does nothing.
//
// The figures are read on the thread pool (read) and applied on the UI
// thread; a load that a later one overtook is dropped, and a failed one
// keeps the figures held.
class SessionDetailsState {
public:
    static constexpr const char* kCloseRight = "pos_close_session";

    // What one load read.
    struct Reading {
        Json statistics;
        ShiftCashAnalysis analysis;
    };
    // What stops a close before the count, read on the thread pool: an
    // order that cannot be read, else orders still out for delivery; else
    // the cash the drawer should hold and the parked drafts to decide on.
    struct CloseCheck {
        std::optional<PosOrderService::UnreadableOrder> unreadable;
        int pending = 0;
        Money expected;
        std::vector<PosOrder> parked;
    };
    // How the status badge looks: "closed" in its own words, an open or
    // running shift, or any other state as it is stored.
    enum class Status { closed, running, other };

    explicit SessionDetailsState(PosSession session);

    const PosSession& session() const { return session_; }

    // Threads: any; they touch only the services. read throws what the
    // services throw.
    static Reading read(PosSessionService& sessions, const PosSession& session);
    static CloseCheck checkClose(PosOrderService& orders, PosSessionService& sessions, const PosSession& session);

    // A load begins; returns its number. A shift without an id has nothing
    // to read: its load ends at once (and returns 0).
    int beginLoad();
    // The load numbered generation read this, or failed; false (and nothing
    // changed) when a later load has begun since.
    bool apply(int generation, const Reading& reading);
    bool fail(int generation);

    bool isLoading() const { return loading_; }
    const std::optional<Json>& statistics() const { return statistics_; }
    const std::optional<ShiftCashAnalysis>& cashAnalysis() const { return analysis_; }
    // The cash analysis held, else an empty one.
    ShiftCashAnalysis cash() const { return analysis_.value_or(ShiftCashAnalysis{}); }

    // The status badge's text (the stored state in capitals) and look.
    QString statusText() const { return session_.state.toUpper(); }
    Status status() const;
    // A figure of the orders' statistics: a count as shown, an amount (0
    // when missing).
    QString count(const char* key) const { return ShiftStatistics::count(statistics_, key); }
    double amount(const char* key) const { return ShiftStatistics::amount(statistics_, key); }
    // The refund rows show only for a shift with refunds; the difference
    // and closing cash only once the cash was counted.
    bool showsRefunds() const { return amount("refund_orders") > 0; }
    bool showsCountedCash() const { return cash().counted; }

    // Continue and Close are offered for an open shift only.
    bool isOpen() const { return session_.isOpen(); }
    static bool mayClose(const UserService& users);
    // A closed shift takes no cash movement.
    bool takesMovements() const { return session_.state != QLatin1String("closed"); }

    // A close may begin unless one runs or the shift has no id.
    bool mayBeginClose() const { return !busy_ && session_.id.has_value(); }
    void beginClose() { busy_ = true; }
    void endClose() { busy_ = false; }
    bool isBusy() const { return busy_; }
    // What to do with the parked drafts, chosen during the close.
    void chooseParked(ParkedDrafts choice) { parked_ = choice; }
    ParkedDrafts parked() const { return parked_; }

    // One report at a time: a press while one runs does nothing.
    bool isReporting() const { return reporting_; }
    void beginReport() { reporting_ = true; }
    void endReport() { reporting_ = false; }

private:
    PosSession session_;
    bool loading_ = true;
    bool busy_ = false;
    bool reporting_ = false;
    int generation_ = 0;
    std::optional<Json> statistics_;
    std::optional<ShiftCashAnalysis> analysis_;
    ParkedDrafts parked_ = ParkedDrafts::keep;
};
