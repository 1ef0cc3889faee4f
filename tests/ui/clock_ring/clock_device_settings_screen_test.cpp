/*
 * Drives the clock device settings page with real clicks and keys over a fake pad, and checks what
 * the page shows, what it stores and what reaches the pad. PageBench holds the pieces: open()
 * builds and loads the page, and the helpers wait for results that arrive through the event loop.
 * Saves, polls and writes finish later than the click that starts them, so a test checks the
 * immediate effect first, then waits, and only then reads the settings or the frames.
 */
#include "ui/clock_ring/clock_device_settings_screen.h"
#include "core/clock_ring/pad_bench.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"
#include "ui/clock_ring/clock_lamp_view.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Colour = ClockPadLamp::Colour;
using Phase = ClockDeviceSettingsScreen::Phase;

// The page over a fake pad and the settings of a fresh folder.
struct PageBench : PadBench {
    // The order of these members matters. The settings reference points into graph, so graph comes
    // first, and page comes last so that it is destroyed while the settings and the inherited
    // service it was given still exist.
    TestGraph<SettingsServices> graph;
    SettingsService& settings = graph.settings;
    std::unique_ptr<ClockDeviceSettingsScreen> page;

    // Replaces an earlier page, so references to that one die here. It returns only after loading
    // has ended, because the switches and fields hold stored values only from then on. The checks
    // are EXPECT since ASSERT cannot be used in a function that returns a value.
    ClockDeviceSettingsScreen& open()
    {
        page = std::make_unique<ClockDeviceSettingsScreen>(*service, settings);
        page->resize(900, 800);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isLoading(); }));
        return *page;
    }
    // Must come between a change on the page and a read of the settings, which could otherwise
    // still hold the old value. False means that the saves did not settle within the wait's time
    // limit.
    bool saved()
    {
        return QTest::qWaitFor([&] { return page->savesSettled(); });
    }
    bool lampIs(Colour colour)
    {
        return QTest::qWaitFor([&] { return page->lamp()->colour() == colour; });
    }
    // Empty when no snack bar is up, so a missing message fails a text comparison instead of
    // dereferencing null.
    QString snack() const
    {
        SnackBar* bar = SnackBar::current(page.get());
        return bar ? bar->text() : QString();
    }
};

}  // namespace

TEST(ClockDeviceSettingsScreen, AFirstStartShowsEverythingOff)
{
    PageBench b;
    ClockDeviceSettingsScreen& p = b.open();
    EXPECT_FALSE(p.deviceSwitch()->isChecked());
    EXPECT_FALSE(p.timedProductSwitch()->isChecked());
    EXPECT_EQ(p.phaseField(Phase::green)->text(), "1");
    EXPECT_EQ(p.phaseField(Phase::blue)->text(), "0");
    EXPECT_EQ(p.phaseField(Phase::red)->text(), "0");
    EXPECT_EQ(p.warningField()->text(), "5");
    EXPECT_EQ(p.lamp()->colour(), Colour::grey);
    EXPECT_EQ(p.lampTitle()->text(), "Disabled");
    EXPECT_EQ(p.lampDetail()->text(), "Device VID 1A86 / PID E010");
    // isVisible() is true only if the parents are visible too, so these checks mean something only
    // because open() has shown the page.
    EXPECT_FALSE(p.phaseCard()->isVisible());
    EXPECT_FALSE(p.warningBox()->isVisible());
    EXPECT_FALSE(b.service->monitoring());
}

// The device switch saves at once and starts or ends the watch; the lamp
// and the write button follow the pad.
TEST(ClockDeviceSettingsScreen, TheDeviceSwitchWatchesThePad)
{
    PageBench b;
    ClockDeviceSettingsScreen& p = b.open();
    QTest::mouseClick(p.deviceSwitch(), Qt::LeftButton);
    // Checked before any wait: the card appears with the click itself and does not depend on the
    // save.
    EXPECT_TRUE(p.phaseCard()->isVisible());
    ASSERT_TRUE(b.saved());
    EXPECT_TRUE(b.settings.getEnableClockDevice());
    EXPECT_TRUE(b.service->monitoring());
    ASSERT_TRUE(b.lampIs(Colour::green));
    EXPECT_EQ(p.lampTitle()->text(), "Connected");
    EXPECT_TRUE(p.writeButton()->isEnabled());
    EXPECT_FALSE(p.connectHint()->isVisible());

    b.pad.plugged = false;
    // Unplugging only changes the fake, and the page learns of it from a poll. Asking for one now
    // avoids waiting for the next.
    b.service->pollNow();
    ASSERT_TRUE(b.lampIs(Colour::red));
    EXPECT_EQ(p.lampTitle()->text(), "Not detected — plug in the pad");
    EXPECT_FALSE(p.writeButton()->isEnabled());
    EXPECT_TRUE(p.connectHint()->isVisible());
    // The expected sentence goes through ownDirection() too, so the comparison holds whatever that
    // helper adds to the text.
    EXPECT_EQ(p.connectHint()->text(), BidiText::ownDirection(QStringLiteral("Connect the pad to enable writing.")));

    // A page opened again reads the switch and watches at once; closing it
    // leaves the watch, only the switch ends it.
    b.page.reset();
    EXPECT_TRUE(b.service->monitoring());
    // The reference p ended with the reset above, so the new page needs its own. The service
    // belongs to the bench and outlives both pages.
    ClockDeviceSettingsScreen& again = b.open();
    EXPECT_TRUE(again.deviceSwitch()->isChecked());
    QTest::mouseClick(again.deviceSwitch(), Qt::LeftButton);
    ASSERT_TRUE(b.saved());
    EXPECT_FALSE(b.settings.getEnableClockDevice());
    EXPECT_FALSE(b.service->monitoring());
    EXPECT_EQ(again.lampTitle()->text(), "Disabled");
    EXPECT_FALSE(again.phaseCard()->isVisible());
}

// "Write to ring" saves the phases, sends the set-time frame and tells the
// pad's answer; it is off while writing.
TEST(ClockDeviceSettingsScreen, WriteToRingSavesAndProgramsTheRing)
{
    PageBench b;
    b.settings.setEnableClockDevice(true);
    ClockDeviceSettingsScreen& p = b.open();
    ASSERT_TRUE(b.lampIs(Colour::green));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.writeButton()->isEnabled(); }));

    QTest::mouseClick(p.writeButton(), Qt::LeftButton);
    // No event has been processed since the click, so the write is certain to be still under way
    // for these three checks.
    EXPECT_TRUE(p.isWriting());
    EXPECT_EQ(p.writeButton()->text(), "Writing…");
    EXPECT_FALSE(p.writeButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.isWriting(); }));
    // Exactly one frame also shows that the click did not write twice. ASSERT guards the index on
    // the next line.
    ASSERT_EQ(b.pad.frames().size(), 1u);
    // Spelled out byte by byte so that a change in the encoder shows up here. The later check uses
    // the encoder and covers only the values handed to it.
    EXPECT_EQ(b.pad.frames()[0], (ClockBytes{0x0B, 0x05, 0x52, 0x00, 0x00, 0x47, 0x00, 0x01, 0x42, 0x00, 0x00, 0xE1}));
    EXPECT_EQ(b.snack(), "Programmed: G=1 B=0 R=0 min. Remove the ring — it will run then alarm.");
    EXPECT_EQ(p.writeButton()->text(), "Write to ring");
    EXPECT_TRUE(p.writeButton()->isEnabled());
    // Waited for on its own, as the detail line may change after the writing state has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.lampDetail()->text() == "Set time: OK"; }));

    // An empty field writes and saves 0; a refusal is told.
    p.phaseField(Phase::green)->clear();
    QTest::keyClicks(p.phaseField(Phase::blue), "2");
    QTest::keyClicks(p.phaseField(Phase::red), "x7");
    // The refusal is set before the click, so it meets this write. The minutes are saved and the
    // frame is sent all the same; only the message differs.
    b.pad.answer = FakeClockPad::Answer::fail;
    QTest::mouseClick(p.writeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.isWriting(); }));
    EXPECT_EQ(b.settings.getClockMinutes(), (SettingsService::ClockMinutes{0, 2, 7}));
    // The two types order the colours differently: ClockMinutes is green, blue, red, while RgbTime
    // is red, green, blue. So {0, 2, 7} is sent as {7, 0, 2}.
    EXPECT_EQ(b.pad.frames().back(), CardDeviceCodec::encodeSetRgbTime(RgbTime{7, 0, 2}));
    EXPECT_EQ(b.snack(), "Device rejected it — make sure the ring is on the pad.");
}

// The timed-product switch and the warning minutes save at each change;
// a warning that is not a whole number saves 5.
TEST(ClockDeviceSettingsScreen, TimedSellingSavesAtEachChange)
{
    PageBench b;
    ClockDeviceSettingsScreen& p = b.open();
    QTest::mouseClick(p.timedProductSwitch(), Qt::LeftButton);
    EXPECT_TRUE(p.warningBox()->isVisible());
    ASSERT_TRUE(b.saved());
    EXPECT_TRUE(b.settings.getEnableClockTimeProduct());

    QLineEdit* warning = p.warningField();
    warning->setFocus();
    struct Key {
        std::function<void()> press;
        qint64 saved;
    };
    // The keys build on each other, starting from "5": Backspace empties the field and saves 5,
    // then "1" saves 1 and "10" saves 10. A leaves 10, and the next Backspace giving 1 proves that
    // the letter never entered the field, since removing it would have left 10.
    for (const Key& k : std::vector<Key>{{[&] { QTest::keyClick(warning, Qt::Key_Backspace); }, 5},
                                         {[&] { QTest::keyClick(warning, Qt::Key_1); }, 1},
                                         {[&] { QTest::keyClick(warning, Qt::Key_0); }, 10},
                                         {[&] { QTest::keyClick(warning, Qt::Key_A); }, 10},
                                         {[&] { QTest::keyClick(warning, Qt::Key_Backspace); }, 1}}) {
        k.press();
        ASSERT_TRUE(b.saved());
        EXPECT_EQ(b.settings.getClockWarningMinutes(), k.saved) << warning->text().toStdString();
    }
    // The fallback goes to the store only: 5 is saved while the field stays empty, so the user can
    // go on typing.
    QTest::keyClick(warning, Qt::Key_Backspace);
    ASSERT_TRUE(b.saved());
    EXPECT_EQ(b.settings.getClockWarningMinutes(), 5);
    EXPECT_EQ(warning->text(), "");

    QTest::mouseClick(p.timedProductSwitch(), Qt::LeftButton);
    EXPECT_FALSE(p.warningBox()->isVisible());
    ASSERT_TRUE(b.saved());
    EXPECT_FALSE(b.settings.getEnableClockTimeProduct());
}

TEST(ClockDeviceSettingsScreen, WithoutTheLibraryTheLampIsOrangeAndNothingIsWritten)
{
    PageBench b;
    // Set before the page opens, so the first look at the pad already finds no library. The
    // connect hint is the same one an unplugged pad gives; the lamp's title tells the two apart.
    b.libraryMissing = true;
    b.settings.setEnableClockDevice(true);
    ClockDeviceSettingsScreen& p = b.open();
    ASSERT_TRUE(b.lampIs(Colour::orange));
    EXPECT_EQ(p.lampTitle()->text(), "Driver not installed (hidapi)");
    EXPECT_FALSE(p.writeButton()->isEnabled());
    EXPECT_TRUE(p.connectHint()->isVisible());
}

// A setting of the wrong kind in the store: the page opens on the defaults
// and says what went wrong.
TEST(ClockDeviceSettingsScreen, UnreadableSettingsOpenOnTheDefaults)
{
    PageBench b;
    // Written straight to the preferences, past SettingsService, to put text where a yes-or-no
    // value is read. Loading must still end after the failed read, or open() would report it.
    b.graph.preferences.setString(QStringLiteral("enable_clock_device"), QStringLiteral("yes"));
    ClockDeviceSettingsScreen& p = b.open();
    EXPECT_FALSE(p.deviceSwitch()->isChecked());
    EXPECT_EQ(p.phaseField(Phase::green)->text(), "1");
    EXPECT_EQ(p.warningField()->text(), "5");
    // Only the prefix is compared, as the rest is the wording of the error itself.
    EXPECT_TRUE(b.snack().startsWith("Error: ")) << b.snack().toStdString();
}
