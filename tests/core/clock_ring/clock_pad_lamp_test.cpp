/*
 * Pins the rules that turn a pad status into a lamp colour, its text and a banner, and those that
 * turn typed minutes and a device reply into a ring time and a message for the user. All of it is
 * called directly on plain values, with no pad or service involved, so each table row is a
 * complete rule.
 */
#include "core/clock_ring/clock_pad_lamp.h"
#include "core/clock_ring/ring_time_write.h"

#include <gtest/gtest.h>

namespace {

using Colour = ClockPadLamp::Colour;

// copyWith takes connected first and library last, the reverse of the order here; swapping the two
// bools would still compile.
ClockDeviceStatus padStatus(bool library, bool connected, std::optional<QString> message = std::nullopt)
{
    return ClockDeviceStatus{}.copyWith(connected, std::move(message), library);
}

}  // namespace

TEST(ClockPadLamp, TheFirstConditionThatHoldsGivesTheLamp)
{
    struct Case {
        bool enabled, library, connected;
        ClockPadLamp settings;
        Colour setup;
        std::optional<QString> banner;
    };
    const QString notDetected = QStringLiteral("Pad not detected — plug it in to program rings.");
    const QString noDriver = QStringLiteral("Clock driver not installed (hidapi).");
    // Disabling changes the settings lamp alone: the setup lamp and the banner take no enabled
    // flag. A missing driver outranks a missing pad, so the third row, where both are absent, is
    // orange and not red.
    for (const Case& c : std::vector<Case>{
             {false, true, true, {Colour::grey, QStringLiteral("Disabled")}, Colour::green, std::nullopt},
             {false, false, false, {Colour::grey, QStringLiteral("Disabled")}, Colour::orange, noDriver},
             {true,
              false,
              false,
              {Colour::orange, QStringLiteral("Driver not installed (hidapi)")},
              Colour::orange,
              noDriver},
             {true, true, true, {Colour::green, QStringLiteral("Connected")}, Colour::green, std::nullopt},
             {true,
              true,
              false,
              {Colour::red, QStringLiteral("Not detected — plug in the pad")},
              Colour::red,
              notDetected}}) {
        const ClockDeviceStatus s = padStatus(c.library, c.connected);
        EXPECT_EQ(ClockPadLamp::ofSettings(c.enabled, s), c.settings) << c.enabled << c.library << c.connected;
        EXPECT_EQ(ClockPadLamp::ofSetup(s), c.setup);
        EXPECT_EQ(ClockPadLamp::setupBanner(s), c.banner);
    }
    // The last message, once there is one, takes the place of the device ids.
    EXPECT_EQ(ClockPadLamp::detail(padStatus(true, true)), QStringLiteral("Device VID 1A86 / PID E010"));
    EXPECT_EQ(ClockPadLamp::detail(padStatus(true, true, QStringLiteral("Set time: OK"))),
              QStringLiteral("Set time: OK"));
}

TEST(RingTimeWrite, FieldsAndAnswers)
{
    struct Field {
        QString text;
        int phase, warning;
    };
    // Text that is no whole number falls back to 0 as a phase but to 5 as a warning, and "1.5" is
    // not cut to 1. A typed "0" is a number, so it stays 0 even as a warning.
    for (const Field& f : std::vector<Field>{{QStringLiteral("12"), 12, 12},
                                             {QStringLiteral(" 7 "), 7, 7},
                                             {QString(), 0, 5},
                                             {QStringLiteral("abc"), 0, 5},
                                             {QStringLiteral("1.5"), 0, 5},
                                             {QStringLiteral("0"), 0, 0}}) {
        EXPECT_EQ(RingTimeWrite::phaseMinutes(f.text), f.phase) << f.text.toStdString();
        EXPECT_EQ(RingTimeWrite::warningMinutes(f.text), f.warning) << f.text.toStdString();
    }
    // The fields come as green, blue, red while RgbTime starts with red, so "1" lands second and
    // "3" first. The empty blue field becomes 0.
    EXPECT_EQ(RingTimeWrite::fromFields(QStringLiteral("1"), QString(), QStringLiteral("3")), (RgbTime{3, 1, 0}));

    // ClockOk carries no minutes, so the figures in the success text can come only from this
    // value.
    const RgbTime written{0, 1, 0};
    struct Reply {
        ClockResponse answer;
        RingTimeWrite::Outcome outcome;
    };
    for (const Reply& r : std::vector<Reply>{
             {ClockOk{},
              {QStringLiteral("Programmed: G=1 B=0 R=0 min. Remove the ring — it will run then alarm."), true}},
             {ClockFail{}, {QStringLiteral("Device rejected it — make sure the ring is on the pad."), false}},
             {ClockDecodeError{QStringLiteral("device not connected")},
              {QStringLiteral("Failed: device not connected"), false}},
             {ClockCardNumber{CardNumber::fromInt(1)}, {QStringLiteral("Unexpected response."), false}}}) {
        EXPECT_EQ(RingTimeWrite::outcome(r.answer, written), r.outcome) << clockResponseText(r.answer).toStdString();
    }
}
