/*
 * Checks the wizard that programs one ring per person on the pad, from its first display to the
 * records it hands back. WizardBench runs it over a fake pad and replaces the pause within an
 * exchange with a hook that can change the pad's next answer. A person's setup sets the time,
 * pauses and then links the card, so a failure can be placed between the two steps. Exchanges run
 * in the event loop, and the tests wait with settled() before they read the outcome.
 */
#include "ui/clock_ring/clock_time_setup_wizard.h"
#include "core/clock_ring/pad_bench.h"
#include "modal_driver.h"
#include "ui/clock_ring/clock_lamp_view.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Answer = FakeClockPad::Answer;
using Colour = ClockPadLamp::Colour;
using std::chrono::milliseconds;

// The wizard over a fake pad; its pauses are taken at once, each may change
// what the pad answers next.
struct WizardBench : PadBench {
    QWidget window;
    // Entry n runs at pause n, counted over the whole life of the bench and not per person. Pauses
    // beyond the end change nothing. An empty entry may only stand for a pause already past, since
    // calling an empty function throws.
    std::vector<std::function<void(FakeClockPad&)>> atPause;
    int pauses = 0;

    // The returned function keeps a pointer to this bench, so the bench must outlive every wizard
    // that uses it.
    RingSetup::Wait wait()
    {
        return [this](milliseconds, QObject* context, std::function<void()> then) {
            if (pauses < static_cast<int>(atPause.size())) atPause[static_cast<std::size_t>(pauses)](pad);
            ++pauses;
            QTimer::singleShot(0, context, std::move(then));
        };
    }

    // The caller owns the wizard although the bench's window is its Qt parent. It must be
    // destroyed before the bench, or both would delete it.
    std::unique_ptr<ClockTimeSetupWizard> open(int totalMinutes, int persons, int warning = 5,
                                               const QString& product = QString())
    {
        window.resize(900, 700);
        window.show();
        auto wizard =
            std::make_unique<ClockTimeSetupWizard>(*service, totalMinutes, product, persons, warning, wait(), &window);
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return wizard;
    }
};

// True at once when nothing is in flight, so it belongs after the click that starts an exchange.
// It allows ten seconds, more than qWaitFor gives by default.
bool settled(ClockTimeSetupWizard& w)
{
    return QTest::qWaitFor([&] { return !w.setup().anyInFlight(); }, 10000);
}

}  // namespace

TEST(ClockTimeSetupWizard, OneRowPerPersonAndTheSession)
{
    WizardBench b;
    auto w = b.open(90, 3);
    // Opening the wizard starts the watch by itself; no setting is involved.
    EXPECT_TRUE(b.service->monitoring());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lamp()->colour() == Colour::green; }));
    EXPECT_FALSE(w->banner()->isVisible());
    // The warning is taken from the end of the session: 90 − 5 leaves 85 green minutes.
    EXPECT_EQ(w->sessionLabel()->text(), "90 min session · Green 85 min → Red 5 min → alarm");
    for (int person = 1; person <= 3; ++person) {
        EXPECT_EQ(w->personText(person)->text(), QStringLiteral("Person %1").arg(person));
        EXPECT_EQ(w->personButton(person)->text(), "Setup");
        EXPECT_TRUE(w->personButton(person)->isEnabled());
        EXPECT_FALSE(w->personError(person)->isVisible());
        // Persons and card numbers count from 1, the records from 0.
        EXPECT_EQ(w->setup().issuances()[static_cast<std::size_t>(person - 1)].cardNumber, person);
    }
    EXPECT_EQ(w->countLabel()->text(), "0 / 3 done");
    EXPECT_EQ(w->closeButton()->text(), "Close");

    auto named = b.open(60, 1, 5, QStringLiteral("Table 3"));
    EXPECT_EQ(named->sessionLabel()->text(), "1 h session · Green 55 min → Red 5 min → alarm · Table 3");
    // A warning longer than the session is cut to its length: 45 becomes 30 red minutes, and green
    // stops at 0 instead of going negative.
    auto longWarning = b.open(30, 1, 45);
    EXPECT_EQ(longWarning->sessionLabel()->text(), "30 min session · Green 0 min → Red 30 min → alarm");
}

// The lamp, the banner and the buttons follow the pad: unplugged, no
// driver, plugged in again at the next poll.
TEST(ClockTimeSetupWizard, ThePadsStateDrivesTheLampBannerAndButtons)
{
    WizardBench b;
    b.pad.plugged = false;
    auto w = b.open(60, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lamp()->colour() == Colour::red; }));
    EXPECT_TRUE(w->banner()->isVisible());
    EXPECT_EQ(w->bannerLabel()->text(), "Pad not detected — plug it in to program rings.");
    EXPECT_FALSE(w->personButton(1)->isEnabled());
    EXPECT_FALSE(w->personButton(2)->isEnabled());

    // The pad is still unplugged here, so this also shows that a missing driver takes precedence
    // over a missing pad.
    b.libraryMissing = true;
    b.service->pollNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lamp()->colour() == Colour::orange; }));
    EXPECT_EQ(w->bannerLabel()->text(), "Clock driver not installed (hidapi).");

    b.libraryMissing = false;
    b.pad.plugged = true;
    // Both causes are gone before this poll, so a single one must bring back the lamp, the banner
    // and the buttons.
    b.service->pollNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lamp()->colour() == Colour::green; }));
    EXPECT_FALSE(w->banner()->isVisible());
    EXPECT_TRUE(w->personButton(1)->isEnabled());
    EXPECT_TRUE(w->personButton(2)->isEnabled());
}

// Person by person: while one exchange runs no button is offered; a done
// person reads Done with Redo, a failed one shows its error; all done, the
// button reads Done and gives every record.
TEST(ClockTimeSetupWizard, SettingUpPersonByPerson)
{
    WizardBench b;
    auto w = b.open(60, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->personButton(1)->isEnabled(); }));

    QTest::mouseClick(w->personButton(1), Qt::LeftButton);
    // Read before any event is processed, while the exchange cannot have ended. The other persons'
    // buttons are off too, because the pad takes one ring at a time.
    EXPECT_TRUE(w->personSpinning(1));
    for (int person = 1; person <= 3; ++person) EXPECT_FALSE(w->personButton(person)->isEnabled());
    ASSERT_TRUE(settled(*w));
    EXPECT_EQ(w->personText(1)->text(), "Person 1 — Done");
    EXPECT_EQ(w->personButton(1)->text(), "Redo");
    EXPECT_FALSE(w->personSpinning(1));
    EXPECT_EQ(w->countLabel()->text(), "1 / 3 done");

    // Person 2's card is refused, then set up again.
    b.atPause = {{}, [](FakeClockPad& pad) { pad.answer = Answer::fail; }};
    // Person 1 used up pause 0, so entry 1 runs in person 2's pause: the time is accepted and only
    // the card is refused, as the error text says.
    QTest::mouseClick(w->personButton(2), Qt::LeftButton);
    ASSERT_TRUE(settled(*w));
    EXPECT_TRUE(w->personError(2)->isVisible());
    EXPECT_EQ(w->personError(2)->text(), "Time set, but linking failed — keep the ring on the pad and retry.");
    EXPECT_EQ(w->personButton(2)->text(), "Setup");
    EXPECT_EQ(w->setup().issuances()[1].status, RingIssuanceStatus::failed);
    b.pad.answer = Answer::ok;
    // The retry takes pause 2, past the end of atPause, so the pad goes on answering ok.
    QTest::mouseClick(w->personButton(2), Qt::LeftButton);
    // The old error goes away with the click, not with the new result.
    EXPECT_FALSE(w->personError(2)->isVisible());
    ASSERT_TRUE(settled(*w));
    QTest::mouseClick(w->personButton(3), Qt::LeftButton);
    ASSERT_TRUE(settled(*w));
    EXPECT_EQ(w->countLabel()->text(), "3 / 3 done");
    EXPECT_EQ(w->closeButton()->text(), "Done");

    QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    const auto result = w->result();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 3u);
    for (const RingIssuance& ring : *result) EXPECT_EQ(ring.status, RingIssuanceStatus::done);
    // Closing leaves the watch running.
    EXPECT_TRUE(b.service->monitoring());
}

// Closed while a ring is being programmed: the record keeps the status it
// had; Escape gives none.
TEST(ClockTimeSetupWizard, ClosingMidwayAndOtherwise)
{
    WizardBench b;
    QWidget window;
    window.show();
    // Both clicks come without an event processed between them, so the wizard closes while person
    // 1's exchange is in flight.
    whenModal<ClockTimeSetupWizard>([](ClockTimeSetupWizard& w) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.personButton(1)->isEnabled(); }));
        QTest::mouseClick(w.personButton(1), Qt::LeftButton);
        QTest::mouseClick(w.closeButton(), Qt::LeftButton);
    });
    const auto rings = ClockTimeSetupWizard::show(&window, *b.service, 60, QString(), 2, 5, b.wait());
    ASSERT_TRUE(rings);
    // Closing still gives the records, and an unfinished exchange counts as neither done nor
    // failed.
    EXPECT_EQ((*rings)[0].status, RingIssuanceStatus::pending);
    // The set-time frame was already on its way and still reaches the pad after the wizard has
    // closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.pad.frames().size() == 1; }, 10000));
    // Leaves time for a second frame to appear. The pauses have no length here, so a card step
    // would soon follow.
    QTest::qWait(50);
    EXPECT_EQ(b.pad.frames().size(), 1u);  // no card step after closing

    whenModal<ClockTimeSetupWizard>([](ClockTimeSetupWizard& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    // Unlike the close button, which returns records even when no ring is finished, Escape returns
    // nothing at all.
    EXPECT_FALSE(ClockTimeSetupWizard::show(&window, *b.service, 60, QString(), 2, 5, b.wait()));
}
