#include "delivery_screen_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_cancel_reason_dialog.h"
#include "ui/delivery/delivery_edit_dialog.h"
#include "ui/delivery/delivery_man_chooser_dialog.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"
#include "ui/delivery/delivery_receipt_dialog.h"
#include "ui/partners/form_field.h"

#include <QTabBar>

namespace {

using Made = DeliveryScreenTest::Made;

class DeliveryLooks : public LooksOf<DeliveryScreenTest> {
protected:
    PosOrder assignedOrder()
    {
        Made made{.deliveryManId = 9, .deliveryManName = "Sami", .fee = 15};
        made.lines = {line(2, 10), line(1.5, 12.5)};
        made.lines[1].productName = QStringLiteral("شاورما دجاج");
        return stored(made);
    }
};

TEST_P(DeliveryLooks, Board)
{
    const PosOrder order = assignedOrder();
    stored(Made{.state = "draft"});
    stored(Made{.state = "cancelled", .date = kNow.addDays(-1)});
    open();
    screen->resize(1000, 760);
    screen->setDeliveryManFilter(std::nullopt);
    waitIdle();
    ASSERT_NE(pendingCard(*order.id), nullptr);
    pendingCard(*order.id)->setExpanded(true);
    // The opened card's layout settles over a few passes of the event loop.
    QTest::qWait(50);
    saveScreenshot(*screen, QStringLiteral("delivery_board") + suffix);
    screen->tabBar()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("delivery_board_completed") + suffix);
    screen->setDayFilter(QDate(2026, 3, 2));
    waitIdle();
    saveScreenshot(*screen, QStringLiteral("delivery_board_filtered") + suffix);
}

TEST_P(DeliveryLooks, EmptyBoard)
{
    open();
    saveScreenshot(*screen, QStringLiteral("delivery_board_empty") + suffix);
}

TEST_P(DeliveryLooks, Dialogs)
{
    const PosOrder order = assignedOrder();
    open();
    {
        DeliveryEditDialog dialog(order, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_edit") + suffix);
    }
    {
        DeliveryCancelReasonDialog dialog(screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_cancel_reason") + suffix);
    }
    {
        DeliveryPaymentMethodDialog dialog(order, actions.offeredPaymentMethods(), graph.currencyFormat, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_payment_method") + suffix);
    }
    {
        DeliveryAmountDialog dialog(order.amountTotal + order.deliveryFee, graph.currencyFormat, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_amount") + suffix);
    }
    {
        DeliveryPaymentConfirmDialog dialog(order, 40, QStringLiteral("Cash"), graph.currencyFormat, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_payment_confirm") + suffix);
    }
}

TEST_P(DeliveryLooks, Assignment)
{
    const PosOrder order = assignedOrder();
    stored(Made{.state = "draft"});
    open();
    screen->setSelecting(true);
    screen->toggleSelected(*order.id);
    QCoreApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("delivery_board_selecting") + suffix);
    screen->setSelecting(false);
    {
        DeliveryManChooserDialog dialog(board.load(std::nullopt, {}).deliveryMen, 2, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_man_chooser") + suffix);
    }
    {
        PosOrder withPhone = order;
        store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona"}, {"phone", "0123 456"}}});
        DeliveryReceiptDialog dialog(
            DeliveryReceipts::Assignment{withPhone, QStringLiteral("Sami"), QStringLiteral("0100"),
                                         QStringLiteral("ABC 123"), withPhone.deliveryFee},
            DeliveryReceiptDialog::Services{graph.deliveryReceipts, printDialogs, graph.printQueue}, screen.get());
        dialog.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading(); }, 5000));
        QCoreApplication::processEvents();
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_receipt") + suffix);
    }
}

TEST_P(DeliveryLooks, DeliveryManForm)
{
    DeliveryMan man;
    man.id = 9;
    man.name = QStringLiteral("سامي");
    man.identityNumber = QStringLiteral("29801");
    man.motorcycleNumber = QStringLiteral("ABC 123");
    man.isActive = false;
    DeliveryManFormScreen form(man, graph.deliveryMenEditor);
    form.resize(760, 640);
    form.motorcycleNumberField()->setError(QStringLiteral("Please enter motorcycle number"));
    showAndSaveScreenshot(form, QStringLiteral("delivery_man_form") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Looks, DeliveryLooks, everyLook(), lookName);

}  // namespace
