#pragma once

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
struct PosOrder;

// Turns the orders the paired terminals queued in the branch server's inbox
// into this till's orders, every 2 seconds while the branch server runs. An
// order is checked first (its state, this till's open shift, products that
// exist; its amounts are computed again from its lines) and stored as a draft
// together with its record's "processed" mark in one store unit, so a record
// never makes two orders; a paid or done order then completes as a sale of
// this till would (its moves, entry, payments and cloud operation).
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
    void markFailed(long long id, const QString& error, std::optional<long long> orderId = std::nullopt);

    SimpleDatabaseService& store_;
    PosOrderService& orders_;
    OutboxService& outbox_;
    QTimer timer_;
    mutable std::mutex passMutex_;
    std::condition_variable passEnded_;
    bool passRunning_ = false;  // guarded by passMutex_
    // Set when the service goes: a pass ends after the record in hand.
    std::atomic<bool> closing_{false};
};
