#pragma once

#include "core/clock_ring/card_device_codec.h"
#include "core/clock_ring/clock_device_status.h"
#include "core/clock_ring/clock_response.h"
#include "core/clock_ring/hid_api.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>

// The one way to the clock-ring pad. It watches whether hidapi loads and the
// pad is plugged in (a poll every 2 seconds while monitoring) and carries out
// the pad's two commands, each one request and its reply. Every exchange
// ends in a ClockResponse; failures are ClockDecodeErrors, never thrown.
//
// Threads: the service lives on the UI thread. One device thread of its own
// makes every hidapi call, the polls and the exchanges one after another, so
// hid_init and hid_exit never overlap and the UI thread never waits on the
// device; an exchange asked for while another runs waits its turn. Statuses
// reach the UI thread as a queued signal, in the order they happened.
class CardDeviceService final : public QObject {
    Q_OBJECT

public:
    struct Options {
        HidSource source;  // where each use gets its hidapi calls; none: the library
        // How the device thread waits between reads; none: it sleeps.
        std::function<void(std::chrono::milliseconds)> sleep;
        std::chrono::milliseconds pollInterval{2000};
    };
    using Done = std::function<void(const ClockResponse&)>;

    // The waits and reads of an exchange: stale reports read away before the
    // write, reads of the reply, and the pause after a read that brought none.
    static constexpr int kStaleReads = 8;
    static constexpr int kReplyReads = 250;
    static constexpr std::chrono::milliseconds kReplyPause{20};

    // The pad through the hidapi library, waiting as the device needs.
    CardDeviceService();
    explicit CardDeviceService(Options options, QObject* parent = nullptr);
    ~CardDeviceService() override;

    static CardDeviceService& instance();

    // The last status published (the initial one before any).
    ClockDeviceStatus status() const { return status_; }

    // Polls at once and then every interval; a second start does nothing.
    void startMonitoring();
    // Ends the polls; the status stays as it is.
    void stopMonitoring();
    bool monitoring() const { return timer_.isActive(); }
    // One presence poll, as each tick runs it: nothing while an exchange is
    // waiting or running, or while the last poll has not ended.
    void pollNow();
    // An exchange is waiting for the device thread or running on it.
    bool exchangeInProgress() const { return exchanges_.load() > 0; }

    // The exchanges: done(response) runs on the receiver's thread while it lives.
    void setRgbTime(const RgbTime& time, QObject* receiver, Done done);
    void writeCardNumber(const CardNumber& card, QObject* receiver, Done done);

    // "OK", "rejected (is the ring on the pad?)", "G=.. B=.. R=.. min", "card <hex>" or the error's message.
    static QString describe(const ClockResponse& response);

Q_SIGNALS:
    void statusChanged(const ClockDeviceStatus& status);

private:
    // Runs on the device thread: the exchange's outcome, its statuses published on the way.
    ClockResponse exchange(const ClockBytes& frame, const QString& label);
    void startExchange(const ClockBytes& frame, const QString& label, QObject* receiver, Done done);
    // Runs on the device thread: one presence poll.
    void pollOnDevice();
    // Queues a change of the status to the UI thread, which applies it to the
    // status it holds then and publishes the result.
    void publish(std::function<ClockDeviceStatus(const ClockDeviceStatus&)> change);

    Options options_;
    QThreadPool device_;
    QTimer timer_;
    ClockDeviceStatus status_;  // UI thread only
    std::atomic<int> exchanges_{0};
    std::atomic<bool> polling_{false};
};
