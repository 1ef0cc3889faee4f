/*
 * Follows a ring's set-up over a fake pad: the session's time is sent first, then, after a pause,
 * the person's card number. RingBench replaces the pauses by a hook that records their length and
 * may change the pad's script, which is how a test makes the time succeed and the card fail. The
 * outcomes are read from the issuances, the error texts, the changed signal and the frames that
 * reached the pad.
 */
#include "core/clock_ring/ring_setup.h"
#include "pad_bench.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Answer = FakeClockPad::Answer;
using std::chrono::milliseconds;

// A ring set-up over a fake pad whose pauses are recorded and taken at
// once; each pause may change the pad's script first (what it answers next).
struct RingBench : PadBench {
    std::vector<milliseconds> pauses;
    // Entry i runs at pause i, counted from 0. Pauses past the end of the list leave the script as
    // it was, so a single entry "never" also holds for the retry that follows the second pause.
    std::vector<std::function<void(FakeClockPad&)>> atPause;
    std::unique_ptr<RingSetup> setup;

    void open(int totalMinutes, int persons, int warningMinutes)
    {
        setup = std::make_unique<RingSetup>(*service, totalMinutes, persons, warningMinutes,
                                            [this](milliseconds pause, QObject* context, std::function<void()> then) {
                                                // Taken before the push, so the first pause has
                                                // index 0.
                                                const std::size_t i = pauses.size();
                                                pauses.push_back(pause);
                                                if (i < atPause.size()) atPause[i](pad);
                                                // The next step runs from the event loop, not inside
                                                // this call, and is dropped if its context is
                                                // destroyed first.
                                                QTimer::singleShot(0, context, std::move(then));
                                            });
    }

    // Also true at once when setUp() refuses the person, because nothing is in flight then;
    // callers have to check the status as well.
    bool run(int person)
    {
        setup->setUp(person);
        return QTest::qWaitFor([&] { return !setup->anyInFlight(); }, 10000);
    }
};

// Built with the codec itself, so a comparison tells which card was sent and in what place, not
// whether the bytes are laid out correctly.
ClockBytes cardFrame(int card) { return CardDeviceCodec::encodeWriteCard(CardNumber::fromInt(card)); }

}  // namespace

TEST(RingSetup, EveryPersonGetsARingWithTheSessionsMinutes)
{
    RingBench b;
    b.open(90, 3, 5);
    // Red minutes come first, then green: 90 minutes with a warning of 5 give 5 red and 90 - 5 =
    // 85 green.
    EXPECT_EQ(b.setup->time(), (RgbTime{5, 85, 0}));
    ASSERT_EQ(b.setup->issuances().size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        // Persons count from 1, the list from 0.
        const RingIssuance& ring = b.setup->issuances()[i - 1];
        EXPECT_EQ(ring.personIndex, i);
        EXPECT_EQ(ring.cardNumber, i);
        EXPECT_EQ(CardNumber::fromInt(ring.cardNumber).hex(), QStringLiteral("0000000%1").arg(i));
        EXPECT_EQ(ring.greenMinutes, 85);
        EXPECT_EQ(ring.redMinutes, 5);
        EXPECT_EQ(ring.status, RingIssuanceStatus::pending);
    }
    EXPECT_EQ(b.setup->doneCount(), 0);

    struct Line {
        int total, warning;
        QString product, expected;
    };
    // Whole hours are shown in hours, so 60 and 120 give "1 h" and "2 h" while 90 stays in
    // minutes. A warning longer than the session is cut to it: 45 of 30 gives 30 red and 0 green.
    // Without a product the last separator goes too.
    for (const Line& l :
         std::vector<Line>{{60, 5, QStringLiteral("Table 3"),
                            QStringLiteral("1 h session · Green 55 min → Red 5 min → alarm · Table 3")},
                           {90, 5, QString(), QStringLiteral("90 min session · Green 85 min → Red 5 min → alarm")},
                           {30, 45, QString(), QStringLiteral("30 min session · Green 0 min → Red 30 min → alarm")},
                           {120, 0, QStringLiteral("PS5"),
                            QStringLiteral("2 h session · Green 120 min → Red 0 min → alarm · PS5")}}) {
        EXPECT_EQ(RingSetup::sessionLine(l.total, minutesToRgb(l.total, l.warning), l.product), l.expected) << l.total;
    }
}

// Each way one person's set-up can end: the status, the text shown, the
// frames the pad was sent and the pauses taken.
TEST(RingSetup, APersonIsDoneOnlyWhenThePadTookTheCard)
{
    // Makes a pause entry that switches the pad to the given answer.
    const auto answer = [](Answer a) { return [a](FakeClockPad& pad) { pad.answer = a; }; };
    struct Case {
        const char* what;
        Answer first;
        std::vector<std::function<void(FakeClockPad&)>> atPause;
        bool libraryMissing;
        RingIssuanceStatus status;
        std::optional<QString> error;
        int cardFrames;
        std::vector<milliseconds> pauses;
    };
    const QString noResponse = QStringLiteral("Device error: no response from device");
    // A card that gets no answer is sent once more after 800 ms, which gives two card frames. A
    // refused card is not repeated, and neither is the time, whatever goes wrong with it. The 600
    // ms pause appears only where the time was accepted.
    const std::vector<Case> cases{
        {"both answered OK", Answer::ok, {}, false, RingIssuanceStatus::done, std::nullopt, 1, {milliseconds(600)}},
        {"the card read back",
         Answer::ok,
         {answer(Answer::card)},
         false,
         RingIssuanceStatus::done,
         std::nullopt,
         1,
         {milliseconds(600)}},
        {"time refused",
         Answer::fail,
         {},
         false,
         RingIssuanceStatus::failed,
         QStringLiteral("Place the ring on the pad and try again."),
         0,
         {}},
        {"time unanswered", Answer::never, {}, false, RingIssuanceStatus::failed, noResponse, 0, {}},
        {"time answered with a card",
         Answer::card,
         {},
         false,
         RingIssuanceStatus::failed,
         QStringLiteral("Unexpected device response."),
         0,
         {}},
        {"card refused",
         Answer::ok,
         {answer(Answer::fail)},
         false,
         RingIssuanceStatus::failed,
         QStringLiteral("Time set, but linking failed — keep the ring on the pad and retry."),
         1,
         {milliseconds(600)}},
        {"card unanswered once, then OK",
         Answer::ok,
         {answer(Answer::never), answer(Answer::ok)},
         false,
         RingIssuanceStatus::done,
         std::nullopt,
         2,
         {milliseconds(600), milliseconds(800)}},
        {"card unanswered twice",
         Answer::ok,
         {answer(Answer::never)},
         false,
         RingIssuanceStatus::failed,
         noResponse,
         2,
         {milliseconds(600), milliseconds(800)}},
        {"unplugged before the card",
         Answer::ok,
         {[](FakeClockPad& pad) { pad.plugged = false; }},
         false,
         RingIssuanceStatus::failed,
         QStringLiteral("Device error: device not connected"),
         0,
         {milliseconds(600)}},
        {"no library",
         Answer::ok,
         {},
         true,
         RingIssuanceStatus::failed,
         QStringLiteral("Device error: hidapi not available"),
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each case, so frames, pauses and statuses start empty.
        RingBench b;
        b.pad.answer = c.first;
        b.libraryMissing = c.libraryMissing;
        b.atPause = c.atPause;
        b.open(60, 2, 5);
        QSignalSpy changed(b.setup.get(), &RingSetup::changed);
        // Person 2 rather than 1, so that a mix-up of person and list index would show, and person
        // 1 can be checked to stay pending.
        ASSERT_TRUE(b.run(2));
        EXPECT_EQ(changed.count(), 2);  // started, ended
        EXPECT_EQ(b.setup->issuances()[1].status, c.status);
        EXPECT_EQ(b.setup->errorOf(2), c.error);
        EXPECT_EQ(b.setup->issuances()[0].status, RingIssuanceStatus::pending);
        EXPECT_EQ(b.setup->doneCount(), c.status == RingIssuanceStatus::done ? 1 : 0);
        EXPECT_EQ(b.pauses, c.pauses);
        std::vector<ClockBytes> expected;
        // Without the library nothing reaches the pad; in the other cases the time frame is the
        // first one, even when it is refused.
        if (!c.libraryMissing) expected.push_back(CardDeviceCodec::encodeSetRgbTime({5, 55, 0}));
        for (int i = 0; i < c.cardFrames; ++i) expected.push_back(cardFrame(2));
        EXPECT_EQ(b.pad.frames(), expected);
    }
}

// The pad takes one exchange at a time: no set-up starts while one runs;
// a done person can be set up again and the outcome replaces the status.
TEST(RingSetup, OneSetUpAtATimeAndRedoReplacesTheOutcome)
{
    RingBench b;
    b.open(60, 3, 5);
    b.setup->setUp(1);
    EXPECT_TRUE(b.setup->inFlight(1));
    // Both calls are ignored while person 1 is in flight, the repeated one for person 1 too: the
    // two frames counted below are one time and one card.
    b.setup->setUp(2);
    b.setup->setUp(1);
    EXPECT_FALSE(b.setup->inFlight(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.setup->anyInFlight(); }, 10000));
    EXPECT_EQ(b.pad.frames().size(), 2u);
    EXPECT_EQ(b.setup->issuances()[1].status, RingIssuanceStatus::pending);

    // Redo after a refusal: failed with its text; then done, the text gone.
    b.pad.answer = Answer::fail;
    ASSERT_TRUE(b.run(1));
    EXPECT_EQ(b.setup->issuances()[0].status, RingIssuanceStatus::failed);
    EXPECT_TRUE(b.setup->errorOf(1));
    b.pad.answer = Answer::ok;
    b.setup->setUp(1);
    EXPECT_FALSE(b.setup->errorOf(1));  // cleared as the set-up starts
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.setup->anyInFlight(); }, 10000));
    EXPECT_EQ(b.setup->issuances()[0].status, RingIssuanceStatus::done);

    for (int person : {2, 3}) ASSERT_TRUE(b.run(person));
    EXPECT_TRUE(b.setup->allDone());
    // Outside 1 to 3, so nothing starts.
    b.setup->setUp(0);
    b.setup->setUp(4);
    EXPECT_FALSE(b.setup->anyInFlight());
}

// Closing does not stop the exchange that already runs, but its answer is dropped: the time frame
// is sent, while the pause and the card frame never follow. The status stays pending, as being in
// flight is not written into it.
TEST(RingSetup, AnOutcomeAfterClosingChangesNothing)
{
    RingBench b;
    b.open(60, 1, 5);
    b.setup->setUp(1);
    b.setup->close();
    // Attached after the close, so the signal from the start of the set-up is not counted.
    QSignalSpy changed(b.setup.get(), &RingSetup::changed);
    // The running exchange ends on the pad; nothing follows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.pad.count("exit") == 1; }, 10000));
    // Time for the late answer to come in; without it the checks below could pass only because
    // they ran too early.
    QTest::qWait(50);
    EXPECT_EQ(b.pad.frames().size(), 1u);
    EXPECT_TRUE(b.pauses.empty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(b.setup->issuances()[0].status, RingIssuanceStatus::pending);
    // A closed set-up starts nothing any more.
    b.setup->setUp(1);
    EXPECT_EQ(changed.count(), 0);
}
