/*
 * Reads typed minutes into an RgbTime and words the pad's answer for display; text that is no
 * whole number gives a fallback instead of an error.
 */
#include "core/clock_ring/ring_time_write.h"

namespace {

int wholeNumberOr(const QString& text, int fallback)
{
    bool whole = false;
    // " 12 " gives 12, while an empty text or "7.5" leaves whole false and gives the fallback.
    const int value = text.trimmed().toInt(&whole);
    return whole ? value : fallback;
}

}  // namespace

int RingTimeWrite::phaseMinutes(const QString& text) { return wholeNumberOr(text, 0); }

int RingTimeWrite::warningMinutes(const QString& text) { return wholeNumberOr(text, kDefaultWarningMinutes); }

RgbTime RingTimeWrite::fromFields(const QString& green, const QString& blue, const QString& red)
{
    // RgbTime is filled red, green, blue, unlike the parameter order, so the arguments must not be
    // passed straight through.
    return RgbTime{phaseMinutes(red), phaseMinutes(green), phaseMinutes(blue)};
}

RingTimeWrite::Outcome RingTimeWrite::outcome(const ClockResponse& answer, const RgbTime& written)
{
    if (std::holds_alternative<ClockOk>(answer)) {
        return {QStringLiteral("Programmed: G=%1 B=%2 R=%3 min. Remove the ring — it will run then alarm.")
                    .arg(written.green)
                    .arg(written.blue)
                    .arg(written.red),
                true};
    }
    if (std::holds_alternative<ClockFail>(answer))
        return {QStringLiteral("Device rejected it — make sure the ring is on the pad."), false};
    if (const auto* error = std::get_if<ClockDecodeError>(&answer))
        return {QStringLiteral("Failed: ") + error->message, false};
    return {QStringLiteral("Unexpected response."), false};
}
