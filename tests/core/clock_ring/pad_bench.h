/*
 * Runs a CardDeviceService over a FakeClockPad, with pauses that are counted instead of waited
 * for. The service takes its calls from the pad through the source option, answers and statuses
 * come back to the receiver, and exchange() waits for both. Set the pad's script and
 * libraryMissing before starting an exchange.
 */
#pragma once

#include "core/clock_ring/card_device_service.h"
#include "core/clock_ring/hid_api_unavailable.h"
#include "fake_clock_pad.h"

#include <QObject>
#include <QTest>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

// A service over a fake pad, with its published statuses.
struct PadBench {
    FakeClockPad pad;
    bool libraryMissing = false;
    // Atomic because the pauses are not taken on the test's thread.
    std::atomic<int> sleeps{0};
    std::function<void()> onSleep;
    // Declared after the pad, so it is destroyed first and never outlives the pad its calls go to.
    std::unique_ptr<CardDeviceService> service;
    std::vector<ClockDeviceStatus> published;
    QObject receiver;

    PadBench()
    {
        CardDeviceService::Options options;
        options.source = [this]() -> std::unique_ptr<HidCalls> {
            if (libraryMissing) throw HidApiUnavailable(QStringLiteral("hidapi not found (tried: x)"));
            return pad.bindingCalls();
        };
        // No test waits for the device's pauses.
        options.sleep = [this](std::chrono::milliseconds) {
            ++sleeps;
            if (onSleep) onSleep();
        };
        service = std::make_unique<CardDeviceService>(std::move(options));
        // The receiver as context brings each status to the test's thread, so the list needs no
        // lock.
        QObject::connect(service.get(), &CardDeviceService::statusChanged, &receiver,
                         [this](const ClockDeviceStatus& s) { published.push_back(s); });
    }

    ClockResponse exchange(bool setTime = true)
    {
        std::optional<ClockResponse> got;
        const auto done = [&got](const ClockResponse& r) { got = r; };
        if (setTime) {
            service->setRgbTime({5, 55, 0}, &receiver, done);
        } else {
            service->writeCardNumber(CardNumber::fromInt(1), &receiver, done);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
        settle();
        return got.value_or(ClockDecodeError{QStringLiteral("no answer in time")});
    }

    // Lets the statuses queued by the device thread arrive.
    void settle() { QTest::qWait(30); }

    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        // A status without a message becomes "-", which keeps the positions in step with the
        // published list.
        for (const auto& s : published) texts.push_back(s.lastMessage.value_or(QStringLiteral("-")));
        return texts;
    }
};
