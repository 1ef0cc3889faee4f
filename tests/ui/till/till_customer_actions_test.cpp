/*
 * Follows the customer and delivery actions from a click on the selling screen to the order in the
 * store. The fixture registers the customer actions as a setup step of the screen class, so it has
 * to run before a test opens its screen. Each test then clicks, lets the screen's state settle,
 * and compares what is shown with the order read back by its id. The second check matters because
 * a chip or field can change without anything being saved.
 */
#include "ui/till/till_customer_actions.h"
#include "core/partners/partner_store.h"
#include "support/screenshots.h"
#include "till_screen_fixture.h"
#include "ui/till/partner_list_model.h"
#include "ui/till/partner_selection_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

struct TillCustomerActionsTest : TillScreenFixture {
    // Works on the same store as the screen, so a partner saved by the test turns up in the
    // picker.
    PartnerStore partners{store};

    void SetUp() override
    {
        TillScreenFixture::SetUp();
        // The steps are kept by the class and not by one screen, so this must come before
        // openScreen. The step captures the fixture, which is why TearDown removes it.
        VaxelPOSScreen::addSetup([this](VaxelPOSScreen& s) { TillCustomerActions::install(s, cloud); });
    }
    void TearDown() override
    {
        VaxelPOSScreen::clearSetups();
        TillScreenFixture::TearDown();
    }

    // The name the customer chip shows; empty while it is hidden.
    QString chipName()
    {
        // Gives the text of the first bold label that is not empty, so it depends on the name
        // being the bold text in the area. Another bold label placed ahead of it would be returned
        // instead.
        QWidget* area = cart().customerArea();
        if (!area || !area->isVisible()) return {};
        for (QLabel* label : area->findChildren<QLabel*>()) {
            if (label->font().bold() && !label->text().isEmpty()) return label->text();
        }
        return {};
    }

    // Opens the picker from the tool row and waits for its list.
    PartnerSelectionDialog* openPicker()
    {
        QTest::mouseClick(cart().customerButton(), Qt::LeftButton);
        auto* dialog = screen->findChild<PartnerSelectionDialog*>();
        // EXPECT is used because ASSERT cannot leave a function that returns a value. The caller
        // has to check for null before using the dialog.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
        }
        return dialog;
    }
};

}  // namespace

TEST_F(TillCustomerActionsTest, TheChosenCustomerIsShownAndStoredAndFollowsItsTab)
{
    Partner mona(1, QStringLiteral("Mona"));
    mona.phone = QStringLiteral("0100");
    partners.save(mona);
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    const long long a = storeDraft(shift, "A", 1);
    storeDraft(shift, "B");
    VaxelPOSScreen& s = openScreen();
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 2; }));
    EXPECT_EQ(chipName(), "");

    PartnerSelectionDialog* dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isNoCustomerMarked());
    // One partner was saved, so there is one row. The choice of no customer is a mark of its own
    // and not a row of the model, which makes row 0 Mona.
    ASSERT_EQ(dialog->model()->rowCount(), 1);
    dialog->choosePartner(0);
    ASSERT_TRUE(settle(s.state()));
    QApplication::processEvents();
    EXPECT_EQ(chipName(), "Mona");
    // Read back from the store: this passes when the choice was written to the order and not
    // merely shown on the chip.
    EXPECT_EQ(orders.getOrderById(a)->partnerId, 1);
    saveScreenshot(s, QStringLiteral("till_with_customer"));

    // Another tab shows its own customer (none); coming back shows Mona again.
    QTest::mouseClick(productPanel().orderChips()[1], Qt::LeftButton);
    // Lets the posted updates run, so that the chip is read after the tab change has reached the
    // cart panel.
    QApplication::processEvents();
    EXPECT_EQ(s.state().currentOrderIndex(), 1);
    EXPECT_EQ(chipName(), "");
    QTest::mouseClick(productPanel().orderChips()[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(chipName(), "Mona");

    // The picker marks the order's customer; the chip's close mark clears it on the order too.
    dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isNoCustomerMarked());
    EXPECT_TRUE(dialog->model()->index(0).data(PartnerListModel::SelectedRole).toBool());
    dialog->close();
    ASSERT_TRUE(settle(s.state()));
    EXPECT_FALSE(orders.getOrderById(a)->partnerId.has_value());  // closed without a choice: no customer
    EXPECT_EQ(chipName(), "");

    // The customer was just removed by closing the picker, so Mona is chosen again to give the
    // clear button something to remove.
    dialog = openPicker();
    dialog->choosePartner(0);
    ASSERT_TRUE(settle(s.state()));
    QApplication::processEvents();
    ASSERT_EQ(chipName(), "Mona");
    auto* clear = cart().customerArea()->findChild<QToolButton*>(QStringLiteral("tillClearCustomer"));
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_TRUE(settle(s.state()));
    QApplication::processEvents();
    EXPECT_EQ(chipName(), "");
    EXPECT_FALSE(orders.getOrderById(a)->partnerId.has_value());
}

TEST_F(TillCustomerActionsTest, TheDeliverySwitchFocusesTheFeeAndEnterStoresIt)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    const long long a = storeDraft(shift, "A", 1);
    VaxelPOSScreen& s = openScreen();
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1; }));
    QTest::mouseClick(cart().deliverySwitch(), Qt::LeftButton);
    EXPECT_TRUE(s.state().isDelivery());
    QApplication::processEvents();
    // The focus is checked after the events have run, as the fee row first has to appear before
    // its field can take the keys.
    EXPECT_TRUE(cart().deliveryFeeField()->hasFocus());
    QTest::keyClicks(cart().deliveryFeeField(), "12.5");
    // Return hands in the typed fee; the order is then read back with the delivery mark and 12.5.
    QTest::keyClick(cart().deliveryFeeField(), Qt::Key_Return);
    ASSERT_TRUE(settle(s.state()));
    EXPECT_TRUE(orders.getOrderById(a)->forDelivery);
    EXPECT_DOUBLE_EQ(orders.getOrderById(a)->deliveryFee, 12.5);

    // The same switch turns delivery off and takes the fee with it: 12.5 goes back to 0 on the
    // order and the field is emptied, so a later delivery does not start from the old amount.
    QTest::mouseClick(cart().deliverySwitch(), Qt::LeftButton);
    ASSERT_TRUE(settle(s.state()));
    EXPECT_FALSE(orders.getOrderById(a)->forDelivery);
    EXPECT_DOUBLE_EQ(orders.getOrderById(a)->deliveryFee, 0.0);
    EXPECT_EQ(cart().deliveryFeeField()->text(), "");
}
