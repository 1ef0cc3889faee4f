#include "delivery_screen_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_cancel_reason_dialog.h"
#include "ui/delivery/delivery_edit_dialog.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"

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
    QCoreApplication::processEvents();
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

INSTANTIATE_TEST_SUITE_P(Looks, DeliveryLooks, everyLook(), lookName);

}  // namespace
