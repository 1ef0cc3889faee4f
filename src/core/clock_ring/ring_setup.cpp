/*
 * Runs one person's ring programming as a chain of callbacks: setUp sends the phase minutes, pause
 * waits, writeCard sends the card number and may repeat itself once, and finish records the
 * outcome. The chain claims running_ at its start and gives it back in finish, so each way out has
 * to end there, or no other person could start; a closed set-up is the exception. Exceptions from
 * the pad or the wait are turned into that person's error text.
 */
#include "core/clock_ring/ring_setup.h"

#include "core/common/pos_error.h"

#include <QTimer>
#include <exception>

namespace {

QString deviceError(const QString& message) { return QString::fromUtf8(RingSetup::kDeviceErrorPrefix) + message; }

// The failure text of a "Set time" answer; none for OK.
std::optional<QString> setTimeError(const ClockResponse& answer)
{
    if (std::holds_alternative<ClockOk>(answer)) return std::nullopt;
    if (std::holds_alternative<ClockFail>(answer)) return QString::fromUtf8(RingSetup::kRingNotOnPad);
    if (const auto* error = std::get_if<ClockDecodeError>(&answer)) return deviceError(error->message);
    return QString::fromUtf8(RingSetup::kUnexpectedResponse);
}

// The failure text of the last "Write card" answer; none when the pad took
// the card (OK, or the card read back).
std::optional<QString> writeCardError(const ClockResponse& answer)
{
    if (std::holds_alternative<ClockOk>(answer) || std::holds_alternative<ClockCardNumber>(answer)) return std::nullopt;
    if (std::holds_alternative<ClockFail>(answer)) return QString::fromUtf8(RingSetup::kLinkingFailed);
    if (const auto* error = std::get_if<ClockDecodeError>(&answer)) return deviceError(error->message);
    return QString::fromUtf8(RingSetup::kUnexpectedResponse);
}

bool noResponse(const ClockResponse& answer)
{
    // The retry hangs on this wording inside the decode error's message, so a change to that text
    // would switch the retry off.
    const auto* error = std::get_if<ClockDecodeError>(&answer);
    return error && error->message.contains(QStringLiteral("no response"));
}

}  // namespace

RingSetup::RingSetup(CardDeviceService& pad, int totalMinutes, int persons, int warningMinutes, Wait wait,
                     QObject* parent)
    : QObject(parent),
      pad_(pad),
      wait_(std::move(wait)),
      time_(minutesToRgb(totalMinutes, warningMinutes))
{
    // An empty Wait gets the timer. Passing the context lets Qt drop the callback when this object
    // is destroyed during the pause.
    if (!wait_) {
        wait_ = [](std::chrono::milliseconds pause, QObject* context, std::function<void()> then) {
            QTimer::singleShot(pause, context, std::move(then));
        };
    }
    // Person 3 gets card 3 at index 2; the later lookups with person - 1 rely on this order.
    for (int i = 1; i <= persons; ++i)
        issuances_.push_back(RingIssuance{i, i, time_.green, time_.red, RingIssuanceStatus::pending});
}

std::optional<QString> RingSetup::errorOf(int person) const
{
    const auto it = errors_.find(person);
    if (it == errors_.end()) return std::nullopt;
    return it->second;
}

int RingSetup::doneCount() const
{
    int done = 0;
    for (const RingIssuance& ring : issuances_) done += ring.status == RingIssuanceStatus::done ? 1 : 0;
    return done;
}

void RingSetup::setUp(int person)
{
    // The range is settled here because writeCard and finish index issuances_ without checking it
    // again.
    if (closed_ || anyInFlight() || person < 1 || person > persons()) return;
    // Claimed before changed() goes out, so a slot that calls setUp again is turned away. The
    // earlier status stays until finish; only the error text is cleared.
    running_ = person;
    errors_.erase(person);
    Q_EMIT changed();
    try {
        pad_.setRgbTime(time_, this, [this, person](const ClockResponse& answer) {
            if (closed_) return;
            if (const auto error = setTimeError(answer)) {
                finish(person, error);
                return;
            }
            pause(kBeforeCard, [this, person] { writeCard(person, false); });
        });
    } catch (const std::exception& e) {
        finish(person, deviceError(PosError::messageOf(e)));
    }
}

void RingSetup::writeCard(int person, bool retried)
{
    if (closed_) return;
    try {
        pad_.writeCardNumber(CardNumber::fromInt(issuances_[person - 1].cardNumber), this,
                             [this, person, retried](const ClockResponse& answer) {
                                 if (closed_) return;
                                 // Just the first attempt is repeated: with retried true, a second
                                 // silence goes on to finish as a device error.
                                 if (!retried && noResponse(answer)) {
                                     pause(kBeforeCardRetry, [this, person] { writeCard(person, true); });
                                     return;
                                 }
                                 finish(person, writeCardError(answer));
                             });
    } catch (const std::exception& e) {
        finish(person, deviceError(PosError::messageOf(e)));
    }
}

void RingSetup::pause(std::chrono::milliseconds pause, std::function<void()> then)
{
    try {
        wait_(pause, this, std::move(then));
    } catch (const std::exception& e) {
        // The step that would have called finish is lost when the wait throws, so the running
        // person is failed here.
        finish(running_, deviceError(PosError::messageOf(e)));
    }
}

void RingSetup::finish(int person, std::optional<QString> error)
{
    if (closed_) return;
    running_ = 0;
    RingIssuance& ring = issuances_[person - 1];
    if (error) {
        ring.status = RingIssuanceStatus::failed;
        errors_[person] = *error;
    } else {
        ring.status = RingIssuanceStatus::done;
    }
    Q_EMIT changed();
}

QString RingSetup::sessionLine(int totalMinutes, const RgbTime& time, const QString& productName)
{
    // 120 gives "2 h", 90 gives "90 min".
    const QString duration = totalMinutes % 60 == 0 ? QString::number(totalMinutes / 60) + QStringLiteral(" h")
                                                    : QString::number(totalMinutes) + QStringLiteral(" min");
    QString line = duration + QStringLiteral(" session · Green ") + QString::number(time.green) +
                   QStringLiteral(" min → Red ") + QString::number(time.red) + QStringLiteral(" min → alarm");
    if (!productName.isEmpty()) line += QStringLiteral(" · ") + productName;
    return line;
}
