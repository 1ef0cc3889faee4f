#pragma once

#include "core/branch_server/terminal_order_check.h"
#include "core/common/json.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class OutboxService;
class PosOrderService;
class SimpleDatabaseService;

// Turns the orders the paired terminals queued in the branch server's inbox
// into this till's orders, every 2 seconds while the branch server runs. An
// order is checked first (its state, this till's open shift, products that
// exist, and what the till's own checkout would refuse: TerminalOrderCheck;
// its amounts are computed again from its lines): one that fails marks its
// record "failed" with the reason and writes nothing else.
//
// A passed order is stored as a draft with the record naming it, in one
// store unit; an open order is then done (its record "processed" in the same
// unit). A paid or done one then completes as a sale of this till would (its
// moves, entry, payments and cloud operation), and its record is marked
// "processed" after that. A pass that ends between those units (a kill, a
// power cut) leaves the record queued with its order: the next pass goes on
// with that order, completing it or only marking the record, and never makes
// a second. A record whose completion failed is "failed" with its draft; a
// later submission of the same order (its name, from the same device) goes
// on with that draft, never a new one.
//
// Threads: start and stop on the UI thread; the passes run off it, one at a
// time. The service waits for a running pass when it goes; the pass ends after
// the record it is storing.
class TerminalInboxService final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{2000};

    TerminalInboxService(SimpleDatabaseService& store, PosOrderService& orders, OutboxService& outbox);
    ~TerminalInboxService() override;

    static TerminalInboxService& instance();

    // The first pass comes one interval after the start; a second start does nothing.
    void start();
    void stop();
    bool running() const { return timer_.isActive(); }
    // One pass on the calling thread: the number of records processed, 0
    // at once while another pass runs.
    int drainOnce();

    // Whether a pass runs now (on any thread).
    bool passRunning() const;

private:
    // The order a record's payload makes, checked and prepared for this till.
    PosOrder acceptedOrder(const Json& record);
    void process(const Json& record);
    // The order stored for the record already: the one it names (a pass
    // that stopped part-way), else the device's order of that name (an
    // earlier submission of it). Through indexed columns.
    std::optional<PosOrder> storedOrderOf(const Json& record, const PosOrder& order);
    // Stores the order as a draft with the record naming it, and, when
    // nothing is to follow (an open order), the record processed.
    long long storeDraft(const Json& record, const PosOrder& order, bool completes);
    void markProcessed(long long id, long long orderId);
    void markFailed(long long id, const QString& error, std::optional<long long> orderId = std::nullopt);

    SimpleDatabaseService& store_;
    PosOrderService& orders_;
    OutboxService& outbox_;
    TerminalOrderCheck checks_;
    QTimer timer_;
    mutable std::mutex passMutex_;
    std::condition_variable passEnded_;
    bool passRunning_ = false;  // guarded by passMutex_
    // Set when the service goes: a pass ends after the record in hand.
    std::atomic<bool> closing_{false};
};
