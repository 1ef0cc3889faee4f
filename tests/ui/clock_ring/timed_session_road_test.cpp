/*
 * Drives one timed sale through the real screens, from the tap on a product to the order read back
 * from the store, with a fake pad taking the ring frames. The handlers for the two modals are set
 * before the tap, since the tap runs the time dialog and the ring wizard before it returns. The
 * pad's frames are then compared with the codec's own encoding, and the cart line is followed
 * through the cash payment. The static hooks filled in SetUp also serve the second test, which
 * builds the settings page from them.
 */
#include "core/clock_ring/pad_bench.h"
#include "modal_driver.h"
#include "ui/clock_ring/clock_device_settings_screen.h"
#include "ui/clock_ring/clock_ring_registration.h"
#include "ui/clock_ring/clock_time_dialog.h"
#include "ui/clock_ring/clock_time_setup_wizard.h"
#include "ui/settings/settings_sections.h"
#include "ui/till/checkout_till_fixture.h"
#include "ui/till/clock_ring_seam.h"
#include "ui/till/till_cart_actions.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

using std::chrono::milliseconds;

// The selling screen with the checkout, and the timed sessions wired to a
// fake pad as the program wires them; the ring set-up's pauses are taken at
// once and recorded.
struct TimedSessionRoad : CheckoutTillFixture {
    PadBench pad;
    std::vector<milliseconds> pauses;

    void SetUp() override
    {
        CheckoutTillFixture::SetUp();
        // The pause is recorded and its follow-up queued with a zero timer, so it still runs from
        // the event loop after the caller has returned, and is dropped if the context object is
        // gone by then.
        registerClockRingScreens(*pad.service, settings,
                                 [this](milliseconds pause, QObject* context, std::function<void()> then) {
                                     pauses.push_back(pause);
                                     QTimer::singleShot(0, context, std::move(then));
                                 });
    }
    void TearDown() override
    {
        // The seam and the section page are set through static calls and outlast the test, so both
        // are emptied before the pad and the settings they were registered with are destroyed.
        ClockRingSeam::install({}, {});
        SettingsSections::registerPage(SettingsSections::Section::devices, {});
        CheckoutTillFixture::TearDown();
    }
};

}  // namespace

// A timed product tapped on the till: 2 hours for 3 persons in the dialog,
// the session's line in the cart, three rings programmed, paid in cash and
// stored with that line.
TEST_F(TimedSessionRoad, ATimedSessionFromTheTapToThePaidOrder)
{
    signIn({QStringLiteral("pos_access")}, true);
    openShift();
    store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
    putProducts(
        {Json{{"id", 7}, {"name", "Playroom"}, {"type", "service"}, {"list_price", 10.0}, {"uom_name", "Hours"}}});
    settings.setEnableClockTimeProduct(true);
    VaxelPOSScreen& s = openScreen();
    new TillCartActions(s, &uoms);
    attachCheckout(s);
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1 && !s.state().catalog().empty(); }));
    // Copied by value, so the id is still at hand for the read from the store after the payment
    // has changed the state.
    const PosOrder draft = s.state().orders()[0];

    bool chosen = false;
    std::optional<std::vector<RingIssuance>> rings;
    whenModal<ClockTimeDialog>([&](ClockTimeDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Playroom");
        QTest::mouseClick(dialog.plusButton(ClockTimeDialog::Row::duration), Qt::LeftButton);
        QTest::mouseClick(dialog.plusButton(ClockTimeDialog::Row::persons), Qt::LeftButton);
        QTest::mouseClick(dialog.plusButton(ClockTimeDialog::Row::persons), Qt::LeftButton);
        // 10.00 an hour × 2 hours × 3 persons = 60.00.
        EXPECT_EQ(dialog.totalLabel()->text(), QStringLiteral("60.00").prepend(s.state().currencySymbol()));
        chosen = true;
        QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    });
    whenModal<ClockTimeSetupWizard>([&](ClockTimeSetupWizard& wizard) {
        // 2 h are 120 min: 115 green, then the last 5 red.
        EXPECT_EQ(wizard.sessionLabel()->text(), "2 h session · Green 115 min → Red 5 min → alarm · Playroom");
        for (int person = 1; person <= 3; ++person) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.personButton(person)->isEnabled(); }));
            QTest::mouseClick(wizard.personButton(person), Qt::LeftButton);
            // Each ring is finished before the next is started, so the frames reach the pad in
            // person order, which the comparison below relies on. A failed ASSERT leaves only this
            // lambda, with rings still empty.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.setup().anyInFlight(); }, 10000));
        }
        EXPECT_EQ(wizard.closeButton()->text(), "Done");
        rings = wizard.setup().issuances();
        QTest::mouseClick(wizard.closeButton(), Qt::LeftButton);
    });
    QTableView* grid = productPanel().grid();
    // A table view gets its mouse events on the viewport, so the click goes there, at the middle
    // of the first product's cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_TRUE(chosen);

    ASSERT_EQ(s.state().currentCart().size(), 1u);
    const PosOrderLine line = s.state().currentCart()[0];
    EXPECT_EQ(line.productName, "Playroom — 2h × 3p");
    // The quantity holds the hours and the unit price the persons: 10 × 3 = 30 a unit, and 2 × 30
    // = 60.
    EXPECT_DOUBLE_EQ(line.qty, 2);
    EXPECT_DOUBLE_EQ(line.priceUnit, 30);
    // Three rings: green 115 and red 5 each, cards 1 to 3.
    ASSERT_TRUE(rings);
    ASSERT_EQ(rings->size(), 3u);
    std::vector<ClockBytes> expected;
    for (int person = 1; person <= 3; ++person) {
        EXPECT_EQ((*rings)[static_cast<std::size_t>(person - 1)].status, RingIssuanceStatus::done);
        // Two frames a ring, the times before the card number, six in all. The times go in the
        // order red, green, blue.
        expected.push_back(CardDeviceCodec::encodeSetRgbTime(RgbTime{5, 115, 0}));
        expected.push_back(CardDeviceCodec::encodeWriteCard(CardNumber::fromInt(person)));
    }
    EXPECT_EQ(pad.pad.frames(), expected);
    EXPECT_EQ(pauses, std::vector<milliseconds>(3, milliseconds(600)));

    // Paid in cash.
    ASSERT_TRUE(settle(s.state()));
    QTest::mouseClick(cart().payButton(), Qt::LeftButton);
    PaymentDialog* pay = handOff->paymentDialog();
    ASSERT_TRUE(pay);
    ASSERT_TRUE(waitFor([&] { return !pay->isLoading() && pay->isPrinterInfoLoaded(); }));
    // wait() counts only what is emitted once it runs, so the hand-off has to end from the event
    // loop and not inside the Return key press.
    QSignalSpy ended(handOff, &CheckoutHandOff::handOffEnded);
    QTest::keyClicks(pay->amountField(), "60");
    QTest::keyClick(pay->amountField(), Qt::Key_Return);
    ASSERT_TRUE(ended.wait(10000));
    const PosOrder paid = *orders.getOrderById(*draft.id);
    EXPECT_EQ(paid.state, "paid");
    EXPECT_DOUBLE_EQ(paid.amountTotal, 60);
    ASSERT_EQ(paid.lines.size(), 1u);
    EXPECT_EQ(paid.lines[0].productName, "Playroom — 2h × 3p");
    EXPECT_DOUBLE_EQ(paid.lines[0].qty, 2);
}

// The settings' Devices section opens the clock device page.
TEST_F(TimedSessionRoad, TheDevicesSectionOpensTheClockDevicePage)
{
    const SettingsSections::PageBuilder build = SettingsSections::pageOf(SettingsSections::Section::devices);
    ASSERT_TRUE(build);
    std::unique_ptr<QWidget> page(build());
    EXPECT_TRUE(qobject_cast<ClockDeviceSettingsScreen*>(page.get()));
}
