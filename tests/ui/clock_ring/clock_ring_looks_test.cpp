/*
 * Brings the timed session dialog, the ring setup wizard and the settings page into chosen states
 * and saves a screenshot of each. The fixture supplies the fake pad, the settings and pauses
 * without delay, and the parameterised suite repeats each picture for every look. A picture is
 * taken only after the lamp or the exchange has reached the wanted state, or it could show a
 * passing one.
 */
#include "core/clock_ring/pad_bench.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "support/test_graph.h"
#include "ui/clock_ring/clock_device_settings_screen.h"
#include "ui/clock_ring/clock_lamp_view.h"
#include "ui/clock_ring/clock_time_dialog.h"
#include "ui/clock_ring/clock_time_setup_wizard.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

struct ClockRingLookFixture : ::testing::Test {
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    PadBench pad;
    TestGraph<SettingsServices> graph;

    // Stands in for the wizard's real pauses. The continuation still runs from the event loop,
    // never inside the call, and Qt drops it if context is destroyed first.
    RingSetup::Wait noPause()
    {
        return [](std::chrono::milliseconds, QObject* context, std::function<void()> then) {
            QTimer::singleShot(0, context, std::move(then));
        };
    }
};

class ClockRingLooks : public LooksOf<ClockRingLookFixture> {};

}  // namespace

TEST_P(ClockRingLooks, TimedSessionDialog)
{
    ClockTimeDialog dialog(QStringLiteral("SAR "), QStringLiteral("Playroom"), 25);
    // From the starting 1 hour and 1 person, these clicks give 2 hours for 3 persons, so the
    // picture shows 2 × 3 × 25 = 150.
    QTest::mouseClick(dialog.plusButton(ClockTimeDialog::Row::duration), Qt::LeftButton);
    QTest::mouseClick(dialog.plusButton(ClockTimeDialog::Row::persons), Qt::LeftButton);
    QTest::mouseClick(dialog.plusButton(ClockTimeDialog::Row::persons), Qt::LeftButton);
    // Holds the dialog to the application's direction, so that a right-to-left look is mirrored
    // here too.
    EXPECT_EQ(dialog.layoutDirection(), QApplication::layoutDirection());
    showAndSaveScreenshot(dialog, QStringLiteral("clock_time_dialog") + suffix);
}

TEST_P(ClockRingLooks, RingSetUpPartlyDone)
{
    ClockTimeSetupWizard wizard(*pad.service, 60, QStringLiteral("Table 3"), 3, 5, noPause());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.personButton(1)->isEnabled(); }));
    QTest::mouseClick(wizard.personButton(1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.setup().anyInFlight(); }, 10000));
    // Changed only once person 1 has finished, so one picture holds all three kinds of row: person
    // 1 done, person 2 failed and person 3 untouched.
    pad.pad.answer = FakeClockPad::Answer::fail;
    QTest::mouseClick(wizard.personButton(2), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.setup().anyInFlight(); }, 10000));
    showAndSaveScreenshot(wizard, QStringLiteral("ring_setup_wizard") + suffix);
}

TEST_P(ClockRingLooks, RingSetUpWithoutThePad)
{
    // Unplugged before the wizard exists, so it never sees a connected pad.
    pad.pad.plugged = false;
    ClockTimeSetupWizard wizard(*pad.service, 90, QString(), 2, 5, noPause());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.lamp()->colour() == ClockPadLamp::Colour::red; }));
    showAndSaveScreenshot(wizard, QStringLiteral("ring_setup_wizard_unplugged") + suffix);
}

TEST_P(ClockRingLooks, ClockDeviceSettings)
{
    graph.settings.setEnableClockDevice(true);
    graph.settings.setEnableClockTimeProduct(true);
    ClockDeviceSettingsScreen page(*pad.service, graph.settings);
    page.resize(900, 860);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isLoading(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.lamp()->colour() == ClockPadLamp::Colour::green; }));
    QTest::mouseClick(page.writeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isWriting(); }));
    // Delivers what the finished write has left in the event queue before the picture is taken.
    QCoreApplication::processEvents();
    showAndSaveScreenshot(page, QStringLiteral("clock_device_settings") + suffix);
}

TEST_P(ClockRingLooks, ClockDeviceSettingsWithoutTheDriver)
{
    pad.libraryMissing = true;
    graph.settings.setEnableClockDevice(true);
    ClockDeviceSettingsScreen page(*pad.service, graph.settings);
    page.resize(900, 700);
    page.show();
    // Orange also proves that loading is over, since the lamp is grey while the device is
    // disabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.lamp()->colour() == ClockPadLamp::Colour::orange; }));
    showAndSaveScreenshot(page, QStringLiteral("clock_device_settings_no_driver") + suffix);
}

// Runs each test above once per entry of everyLook(), and lookName makes the test names.
INSTANTIATE_TEST_SUITE_P(Languages, ClockRingLooks, everyLook(), lookName);
