/*
 * Hands the pad's two commands and the presence polls to one pool thread and brings the outcomes
 * back to the UI thread. A command becomes a frame; exchange passes it through runHidOp, which
 * opens the pad, writes and waits for the reply, and makes a ClockResponse of the result. Each
 * poll or exchange loads and shuts down hidapi for itself. Two atomics coordinate them: exchanges_
 * makes polls give way, and polling_ keeps a second poll from queueing.
 */
#include "core/clock_ring/card_device_service.h"

#include "core/clock_ring/hid_library_calls.h"
#include "core/common/async_run.h"
#include "core/common/shared_instance.h"

#include <thread>

namespace {

// How the device thread's part of an exchange ended.
enum class HidOpStatus { ok, noLibrary, notConnected, cannotOpen, writeFailed, noResponse };

struct HidOpResult {
    ClockBytes data;  // the reply's report, with ok only
    HidOpStatus status;
};

const QString kCannotOpen = QStringLiteral("pad found but cannot be opened (permissions?)");

// One request and its reply on the pad. hidapi's own errors propagate after
// the pad has been closed and the library shut down.
HidOpResult runHidOp(const ClockBytes& report, const HidSource& source,
                     const std::function<void(std::chrono::milliseconds)>& sleep)
{
    std::unique_ptr<HidApi> api;
    try {
        // load also runs hid_init, so an exception there ends as noLibrary too, and no hid_exit
        // follows because Disposal does not exist yet.
        api = HidApi::load(source);
    } catch (const std::exception&) {
        return {{}, HidOpStatus::noLibrary};
    }
    // Its place between api and device sets the order of the clean-up: locals are destroyed in
    // reverse, so the handle is closed, then hid_exit runs, then the calls are freed. This holds
    // for every return below and for exceptions.
    struct Disposal {
        HidApi& api;
        ~Disposal()
        {
            try {
                api.dispose();
            } catch (const std::exception&) {
                // A library without hid_exit: nothing more can be done with it.
            }
        }
    } disposal{*api};

    std::optional<HidDevice> device = api->open();
    if (!device) {
        // Found but not opened is most often a device node the user may not read.
        return {{}, api->isPresent() ? HidOpStatus::cannotOpen : HidOpStatus::notConnected};
    }
    device->setNonBlocking();
    // A reply left over from an earlier exchange would otherwise be taken for this one's. The
    // first empty or failed read ends the loop.
    for (int i = 0; i < CardDeviceService::kStaleReads; ++i) {
        const auto stale = device->readOnce();
        if (!stale || stale->empty()) break;
    }
    if (device->write(report) < 0) return {{}, HidOpStatus::writeFailed};
    // 250 reads with a 20 ms pause after each fruitless one give the pad about 5 seconds. A failed
    // read counts like an empty one and is tried again.
    for (int i = 0; i < CardDeviceService::kReplyReads; ++i) {
        const auto reply = device->readOnce();
        if (reply && !reply->empty()) return {*reply, HidOpStatus::ok};
        sleep(CardDeviceService::kReplyPause);
    }
    return {{}, HidOpStatus::noResponse};
}

}  // namespace

CardDeviceService::CardDeviceService() : CardDeviceService(Options{}) {}

CardDeviceService::CardDeviceService(Options options, QObject* parent) : QObject(parent), options_(std::move(options))
{
    qRegisterMetaType<ClockDeviceStatus>();
    if (!options_.source) options_.source = [] { return std::unique_ptr<HidCalls>(HidLibraryCalls::open()); };
    if (!options_.sleep) options_.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    device_.setMaxThreadCount(1);
    // A negative timeout keeps the thread alive between polls, so hidapi is called from the same
    // thread throughout.
    device_.setExpiryTimeout(-1);
    device_.setObjectName(QStringLiteral("ClockRingPad"));
    timer_.setInterval(options_.pollInterval);
    connect(&timer_, &QTimer::timeout, this, &CardDeviceService::pollNow);
}

CardDeviceService::~CardDeviceService()
{
    timer_.stop();
    // The tasks hold a bare this, so the queue must run empty before the members go; with a silent
    // pad this can block for seconds.
    device_.waitForDone();
}

CardDeviceService& CardDeviceService::instance() { return SharedInstance<CardDeviceService>::get(); }

void CardDeviceService::startMonitoring()
{
    if (timer_.isActive()) return;
    timer_.start();
    pollNow();
}

void CardDeviceService::stopMonitoring() { timer_.stop(); }

void CardDeviceService::pollNow()
{
    // The exchange test comes first so that a poll skipped for it leaves polling_ down; once
    // raised without a task, nothing would lower it again.
    if (exchangeInProgress() || polling_.exchange(true)) return;
    device_.start([this] {
        pollOnDevice();
        polling_ = false;
    });
}

void CardDeviceService::pollOnDevice()
{
    // An exchange may have been asked for after this poll was queued; giving way here lets it
    // start sooner.
    if (exchangeInProgress()) return;
    std::unique_ptr<HidApi> api;
    try {
        api = HidApi::load(options_.source);
    } catch (const std::exception&) {
        publish([](const ClockDeviceStatus& s) { return s.copyWith(false, std::nullopt, false); });
        return;
    }
    bool present = false;
    try {
        present = api->isPresent();
    } catch (const std::exception&) {
        present = false;
    }
    try {
        api->dispose();
    } catch (const std::exception&) {
        // The answer stands; the library is shut down with the next use.
    }
    publish([present](const ClockDeviceStatus& s) { return s.copyWith(present, std::nullopt, true); });
}

void CardDeviceService::publish(std::function<ClockDeviceStatus(const ClockDeviceStatus&)> change)
{
    // The change is applied when the UI thread gets to it, not here, so queued changes build on
    // each other and status_ needs no lock.
    QMetaObject::invokeMethod(
        this,
        [this, change = std::move(change)] {
            status_ = change(status_);
            Q_EMIT statusChanged(status_);
        },
        Qt::QueuedConnection);
}

void CardDeviceService::setRgbTime(const RgbTime& time, QObject* receiver, Done done)
{
    startExchange(CardDeviceCodec::encodeSetRgbTime(time), QStringLiteral("Set time"), receiver, std::move(done));
}

void CardDeviceService::writeCardNumber(const CardNumber& card, QObject* receiver, Done done)
{
    startExchange(CardDeviceCodec::encodeWriteCard(card), QStringLiteral("Write card"), receiver, std::move(done));
}

void CardDeviceService::startExchange(const ClockBytes& frame, const QString& label, QObject* receiver, Done done)
{
    // Raised on the caller's thread before the task is queued, so polls give way while the
    // exchange still waits. It is a count because several can wait at once.
    ++exchanges_;
    AsyncRun::onPool(
        device_, receiver,
        [this, frame, label] {
            // The flag goes down before the result is handed back, on every path.
            struct Lowered {
                std::atomic<int>& count;
                ~Lowered() { --count; }
            } lowered{exchanges_};
            return exchange(frame, label);
        },
        [done = std::move(done)](const ClockResponse& response) {
            if (done) done(response);
        });
}

ClockResponse CardDeviceService::exchange(const ClockBytes& frame, const QString& label)
{
    // Puts the label before the words, as in "Set time: no response". A flag left out keeps the
    // value the status holds.
    const auto said = [this, &label](const QString& words, std::optional<bool> connected = std::nullopt,
                                     std::optional<bool> library = std::nullopt) {
        publish([message = label + words, connected, library](const ClockDeviceStatus& s) {
            return s.copyWith(connected, message, library);
        });
    };
    try {
        const HidOpResult result = runHidOp(CardDeviceCodec::toHidWrite(frame), options_.source, options_.sleep);
        switch (result.status) {
            case HidOpStatus::noResponse:
                said(QStringLiteral(": no response"), true);
                return ClockDecodeError{QStringLiteral("no response from device")};
            case HidOpStatus::writeFailed:
                said(QStringLiteral(": write failed"), true);
                return ClockDecodeError{QStringLiteral("write failed")};
            case HidOpStatus::notConnected:
                said(QStringLiteral(": device not connected"), false);
                return ClockDecodeError{QStringLiteral("device not connected")};
            case HidOpStatus::cannotOpen:
                said(QStringLiteral(": ") + kCannotOpen, true);
                return ClockDecodeError{kCannotOpen};
            case HidOpStatus::noLibrary:
                said(QStringLiteral(": driver (hidapi) not available"), std::nullopt, false);
                return ClockDecodeError{QStringLiteral("hidapi not available")};
            case HidOpStatus::ok:
                break;
        }
        // Published before decoding, so a reply that does not decode still shows the pad as
        // connected.
        publish([](const ClockDeviceStatus& s) { return s.copyWith(true); });
        const ClockResponse response = CardDeviceCodec::decodeFrame(CardDeviceCodec::fromHidRead(result.data));
        said(QStringLiteral(": ") + describe(response));
        return response;
    } catch (const std::exception& e) {
        const QString message = PosError::messageOf(e);
        said(QStringLiteral(" failed: ") + message);
        return ClockDecodeError{message};
    }
}

QString CardDeviceService::describe(const ClockResponse& response)
{
    if (std::holds_alternative<ClockOk>(response)) return QStringLiteral("OK");
    if (std::holds_alternative<ClockFail>(response)) return QStringLiteral("rejected (is the ring on the pad?)");
    if (const auto* ring = std::get_if<ClockRgbTime>(&response)) {
        return QStringLiteral("G=%1 B=%2 R=%3 min").arg(ring->time.green).arg(ring->time.blue).arg(ring->time.red);
    }
    if (const auto* card = std::get_if<ClockCardNumber>(&response)) return QStringLiteral("card ") + card->card.hex();
    // The one kind left. std::get throws on any other, so a new kind needs its own test above.
    return std::get<ClockDecodeError>(response).message;
}
