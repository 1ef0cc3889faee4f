#pragma once

#include "core/clock_ring/card_device_service.h"
#include "core/clock_ring/rgb_time.h"
#include "core/clock_ring/ring_issuance.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The programming of a timed session's rings, one per person, on the pad:
// for a person, the ring's phase minutes ("Set time"), a short pause, then
// the person's card number ("Write card"), once more after a pause when the
// pad did not answer. A person counts as done only when the pad confirmed
// the card (OK or the card read back); every other outcome fails the person
// with a text to show, and the person can be set up again.
//
// The pad takes one exchange at a time: while one person's set-up runs, no
// other starts. Once closed, outcomes still arriving change nothing.
//
// Threads: the UI thread; the pad's work runs on the service's device thread.
class RingSetup final : public QObject {
    Q_OBJECT

public:
    // Runs then after the pause, on context's thread while context lives; a
    // timer by default, immediate or recorded in tests.
    using Wait = std::function<void(std::chrono::milliseconds pause, QObject* context, std::function<void()> then)>;

    static constexpr std::chrono::milliseconds kBeforeCard{600};
    static constexpr std::chrono::milliseconds kBeforeCardRetry{800};

    static constexpr const char* kRingNotOnPad = "Place the ring on the pad and try again.";
    static constexpr const char* kDeviceErrorPrefix = "Device error: ";
    static constexpr const char* kUnexpectedResponse = "Unexpected device response.";
    static constexpr const char* kLinkingFailed = "Time set, but linking failed — keep the ring on the pad and retry.";

    // persons rings (from 1), each programmed with minutesToRgb(totalMinutes, warningMinutes).
    RingSetup(CardDeviceService& pad, int totalMinutes, int persons, int warningMinutes, Wait wait = {},
              QObject* parent = nullptr);

    RgbTime time() const { return time_; }
    int persons() const { return static_cast<int>(issuances_.size()); }
    // In person order; each one's status as its last set-up left it.
    const std::vector<RingIssuance>& issuances() const { return issuances_; }
    bool inFlight(int person) const { return running_ == person; }
    bool anyInFlight() const { return running_ != 0; }
    // The last failure of a person, none after a set-up that worked or before any.
    std::optional<QString> errorOf(int person) const;
    int doneCount() const;
    bool allDone() const { return doneCount() == persons(); }

    // Starts a person's set-up; does nothing for an unknown person or while
    // any set-up runs, or once closed.
    void setUp(int person);
    // From now on nothing changes: a running exchange ends on the pad, and
    // no further step follows it.
    void close() { closed_ = true; }

    // "1 h session · Green 55 min → Red 5 min → alarm · Table 3" (the product
    // only when there is one); a session of other than whole hours is "90 min".
    static QString sessionLine(int totalMinutes, const RgbTime& time, const QString& productName);

Q_SIGNALS:
    // A person started or ended.
    void changed();

private:
    void writeCard(int person, bool retried);
    void finish(int person, std::optional<QString> error);
    void pause(std::chrono::milliseconds pause, std::function<void()> then);

    CardDeviceService& pad_;
    Wait wait_;
    RgbTime time_;
    std::vector<RingIssuance> issuances_;
    std::map<int, QString> errors_;
    int running_ = 0;  // the person whose set-up runs, 0 for none
    bool closed_ = false;
};
