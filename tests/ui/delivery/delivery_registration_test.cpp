/*
 * Checks that one registration call makes the delivery board reachable by two routes. The first
 * asks the menu registry for a builder by screen name and gets a board without a shift; the second
 * clicks a refusal dialog's button and finds a framed board of that dialog's shift on top of the
 * navigator. Both registries are reached through static calls, so an entry made by a test outlasts
 * its fixture unless it is taken out again.
 */
#include "ui/delivery/delivery_registration.h"
#include "delivery_screen_fixture.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/shift_screen_hooks.h"

#include <QPushButton>

namespace {

class DeliveryRegistrationTest : public DeliveryScreenTest {
public:
    // Empties both entries before the base fixture goes, so that no later test finds a board
    // registered with this graph.
    void TearDown() override
    {
        MenuScreens::registerScreen(QStringLiteral("DeliveryOrdersScreen"), {});
        ShiftScreenHooks::setDeliveryOrdersBoard({});
        DeliveryScreenTest::TearDown();
    }
};

TEST_F(DeliveryRegistrationTest, TheMenuOpensTheStoresBoardAndARefusedCloseTheBoardOfItsShift)
{
    registerDeliveryScreens(graph, graph.currencyFormat,
                            FrameServices{graph.users, graph.notifications, graph.versions});
    const MenuScreens::Builder build = MenuScreens::builderFor(QStringLiteral("DeliveryOrdersScreen"));
    ASSERT_TRUE(build);
    std::unique_ptr<QWidget> fromMenu(build());
    auto* menuBoard = qobject_cast<DeliveryOrdersScreen*>(fromMenu.get());
    ASSERT_NE(menuBoard, nullptr);
    EXPECT_FALSE(menuBoard->sessionId().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menuBoard->isBusy(); }, 5000));

    Navigator navigator;
    auto* till = new QWidget;
    navigator.push(till);
    navigator.show();
    // The 7 is the shift id that the opened board must carry. The dialog's parent is a page inside
    // the navigator, where the new frame is looked for.
    auto* refusal = new PendingDeliveryDialog(2, 7, till);
    ASSERT_NE(refusal->viewOrdersButton(), nullptr);
    QTest::mouseClick(refusal->viewOrdersButton(), Qt::LeftButton);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->applicationId(), QStringLiteral("pos_app"));
    EXPECT_EQ(frame->title(), QStringLiteral("Delivery Orders"));
    auto* shiftBoard = qobject_cast<DeliveryOrdersScreen*>(frame->body());
    ASSERT_NE(shiftBoard, nullptr);
    EXPECT_EQ(shiftBoard->sessionId(), 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shiftBoard->isBusy(); }, 5000));
}

}  // namespace
