/*
 * Runs the pad service against a scripted fake pad and checks what callers and status listeners
 * get to see. A PadBench holds the fake pad, the service and the statuses it published; a test
 * scripts the pad first, then starts an exchange or a poll and compares the response text, the
 * messages and the pad's call log. Exchanges and polls use the same pad, so the later tests check
 * that a poll gives way to a running exchange and that two exchanges do not overlap.
 */
#include "core/clock_ring/card_device_service.h"
#include "core/clock_ring/hid_api_unavailable.h"
#include "pad_bench.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using Answer = FakeClockPad::Answer;

}  // namespace

TEST(CardDeviceService, EachExchangeEndsInOneResponseAndSaysSo)
{
    // The setTime flag picks the command, and with it the label that opens each message: "Set
    // time:" when true, "Write card:" when false.
    struct Case {
        const char* what;
        std::function<void(PadBench&)> script;
        bool setTime;
        QString response;
        std::vector<QString> messages;  // of the statuses published, in order ("-": none yet)
        bool connected;
    };
    // A leading "-" stands in the rows where some report came back, even an all-zero one: a status
    // without a message is published before the outcome. Rows that end without a reply publish the
    // outcome alone. Connected turns false just for the unplugged pad and the missing library; a
    // refused open, a failed write or silence still means that a pad is there.
    const std::vector<Case> cases{
        {"ok", [](PadBench&) {}, true, "ClockOk()", {"-", "Set time: OK"}, true},
        {"refused",
         [](PadBench& f) { f.pad.answer = Answer::fail; },
         true,
         "ClockFail()",
         {"-", "Set time: rejected (is the ring on the pad?)"},
         true},
        {"ring time",
         [](PadBench& f) { f.pad.answer = Answer::ringTime; },
         true,
         "ClockRgbTime(RgbTime(R:5 G:55 B:0 minutes))",
         {"-", "Set time: G=55 B=0 R=5 min"},
         true},
        {"card",
         [](PadBench& f) { f.pad.answer = Answer::card; },
         false,
         "ClockCardNumber(CardNumber(0x00000001))",
         {"-", "Write card: card 00000001"},
         true},
        {"late reply", [](PadBench& f) { f.pad.lateBy = 3; }, true, "ClockOk()", {"-", "Set time: OK"}, true},
        {"stale reports first",
         [](PadBench& f) {
             // Both reports are queued before the command is written, so the service has to read
             // them away first. If it took the first one as its reply, the result would be a
             // decode error instead of ClockOk.
             f.pad.stale = {ClockBytes{0x03, 0x46, 0x00, 0x46}, ClockBytes{0x09, 0x09}};
         },
         true,
         "ClockOk()",
         {"-", "Set time: OK"},
         true},
        {"zero checksum",
         [](PadBench& f) { f.pad.answer = Answer::zeroChecksum; },
         true,
         "ClockOk()",
         {"-", "Set time: OK"},
         true},
        {"zero report",
         [](PadBench& f) { f.pad.answer = Answer::allZero; },
         true,
         "ClockDecodeError(frame too short (0 bytes))",
         {"-", "Set time: frame too short (0 bytes)"},
         true},
        {"never",
         [](PadBench& f) { f.pad.answer = Answer::never; },
         true,
         "ClockDecodeError(no response from device)",
         {"Set time: no response"},
         true},
        {"unplugged",
         [](PadBench& f) { f.pad.plugged = false; },
         false,
         "ClockDecodeError(device not connected)",
         {"Write card: device not connected"},
         false},
        {"not allowed to open",
         [](PadBench& f) { f.pad.openable = false; },
         true,
         "ClockDecodeError(pad found but cannot be opened (permissions?))",
         {"Set time: pad found but cannot be opened (permissions?)"},
         true},
        {"write refused",
         [](PadBench& f) { f.pad.writeFails = true; },
         true,
         "ClockDecodeError(write failed)",
         {"Set time: write failed"},
         true},
        {"no library",
         [](PadBench& f) { f.libraryMissing = true; },
         true,
         "ClockDecodeError(hidapi not available)",
         {"Set time: driver (hidapi) not available"},
         false},
    };
    for (const Case& c : cases) {
        PadBench b;
        c.script(b);

        EXPECT_EQ(clockResponseText(b.exchange(c.setTime)), c.response) << c.what;
        EXPECT_EQ(b.messages(), c.messages) << c.what;
        EXPECT_EQ(b.service->status().connected, c.connected) << c.what;
        EXPECT_FALSE(b.service->exchangeInProgress()) << c.what;
        if (!b.libraryMissing) {
            // hid_init and hid_exit bracket the use, the pad is closed once before the exit.
            const auto calls = b.pad.calls();
            // front() and back() below are undefined on an empty log, so this has to stop the test
            // rather than merely record a failure.
            ASSERT_FALSE(calls.empty()) << c.what;
            EXPECT_EQ(calls.front(), "init") << c.what;
            EXPECT_EQ(calls.back(), "exit") << c.what;
            // Comparing the two counts also covers rows where the pad never opened: both are then
            // zero.
            EXPECT_EQ(b.pad.count("close"), b.pad.count("nonblock")) << c.what;
        }
    }
}

TEST(CardDeviceService, WaitsAndReadsAsTheDeviceNeeds)
{
    PadBench b;
    b.pad.answer = Answer::never;
    b.exchange();
    // One sleep goes with each read for the reply; the read that looks for stale reports adds
    // none, which is why the read count below is one higher.
    EXPECT_EQ(b.sleeps.load(), CardDeviceService::kReplyReads);
    // One read to find nothing stale, then the reply's reads, each of 64 bytes.
    EXPECT_EQ(b.pad.count("read"), 1 + CardDeviceService::kReplyReads);
    for (const std::size_t size : b.pad.readSizes()) EXPECT_EQ(size, 64u);
    EXPECT_EQ(b.pad.writeSizes(), std::vector<std::size_t>{33});
    EXPECT_EQ(b.pad.frames(), std::vector<ClockBytes>{CardDeviceCodec::encodeSetRgbTime({5, 55, 0})});

    // More stale reports than are read away: the ninth is taken as the reply.
    b.pad.answer = Answer::ok;
    // The pad queues its ClockOk behind these nine, so reading eight away leaves the ninth in
    // front. Its checksum is right (0x46 + 0x41 = 0x87), so the error comes from the shape and
    // shows which report was decoded.
    b.pad.stale = std::vector<ClockBytes>(9, ClockBytes{0x03, 0x46, 0x41, 0x87});
    EXPECT_EQ(clockResponseText(b.exchange()), "ClockDecodeError(unrecognized frame shape: 03 46 41 87)");
}

TEST(CardDeviceService, PollsPublishPresenceAndStandAsideForExchanges)
{
    PadBench b;
    b.service->startMonitoring();
    b.service->startMonitoring();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.published.empty(); }, 5000));
    b.settle();
    EXPECT_TRUE(b.service->monitoring());
    EXPECT_EQ(b.pad.count("enumerate"), 1);  // one immediate poll for two starts
    EXPECT_EQ(b.pad.count("free"), 1);
    EXPECT_EQ(b.published.back(), ClockDeviceStatus{}.copyWith(true, std::nullopt, true));
    b.service->stopMonitoring();
    EXPECT_FALSE(b.service->monitoring());
    b.service->stopMonitoring();

    // A poll asked for while an exchange runs publishes nothing.
    b.pad.lateBy = 2;
    b.published.clear();
    // With lateBy at 2 the first reads find nothing, so the exchange sleeps and this hook runs in
    // the middle of it. The blocking call returns once pollNow has run on the service's thread, so
    // the poll surely falls within the exchange. It needs the hook to run on another thread than
    // the service's, or Qt would deadlock.
    b.onSleep = [&b] {
        QMetaObject::invokeMethod(
            b.service.get(), [&b] { b.service->pollNow(); }, Qt::BlockingQueuedConnection);
    };
    b.exchange();
    b.onSleep = {};
    EXPECT_EQ(b.messages(), (std::vector<QString>{"-", "Set time: OK"}));
    // Still the one from the first poll: the poll during the exchange never reached the pad, so it
    // was skipped and not just left unpublished.
    EXPECT_EQ(b.pad.count("enumerate"), 1);

    struct Poll {
        const char* what;
        bool missing, plugged;
        ClockDeviceStatus expected;
    };
    // A copy, because the loop clears the published list. Passing nullopt to copyWith keeps its
    // message, so each expected status still says "Set time: OK".
    const ClockDeviceStatus said = b.published.back();
    for (const Poll& p : std::vector<Poll>{{"unplugged", false, false, said.copyWith(false, std::nullopt, true)},
                                           {"no library", true, true, said.copyWith(false, std::nullopt, false)},
                                           {"plugged", false, true, said.copyWith(true, std::nullopt, true)}}) {
        b.libraryMissing = p.missing;
        b.pad.plugged = p.plugged;
        // Without this the wait below would end at once on the status of the previous round.
        b.published.clear();
        b.service->pollNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !b.published.empty(); }, 5000)) << p.what;
        EXPECT_EQ(b.published.back(), p.expected) << p.what;  // the message is kept
    }
}

TEST(CardDeviceService, ASecondExchangeWaitsForTheFirst)
{
    PadBench b;
    int answered = 0;
    b.service->setRgbTime({1, 2, 3}, &b.receiver, [&](const ClockResponse&) { ++answered; });
    b.service->writeCardNumber(CardNumber::fromInt(7), &b.receiver, [&](const ClockResponse&) { ++answered; });
    // Both calls return before they are answered, and the flag must already be up by then.
    EXPECT_TRUE(b.service->exchangeInProgress());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 2; }, 5000));
    EXPECT_FALSE(b.service->exchangeInProgress());

    // hid_init and hid_exit alternate: the second use began after the first ended.
    std::vector<std::string> brackets;
    for (const auto& call : b.pad.calls())
        if (call == "init" || call == "exit") brackets.push_back(call);
    EXPECT_EQ(brackets, (std::vector<std::string>{"init", "exit", "init", "exit"}));
    EXPECT_EQ(b.pad.frames().size(), 2u);
}
