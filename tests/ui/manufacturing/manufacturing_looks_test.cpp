/*
 * Takes pictures of the order list and the order form in each look that everyLook() supplies,
 * adding the look's suffix to the picture names. List captures the screen before and after
 * storeOrders(); Form walks from the list into a draft, a done order and a new order with its date
 * picker. The assertions guard the navigation, so that a picture is not taken of a form that
 * failed to open.
 */
#include "manufacturing_screen_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/manufacturing/manufacturing_order_card.h"
#include "ui/widgets/date_pick_dialog.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class ManufacturingLooks : public LooksOf<ManufacturingScreenTest> {
protected:
    // Orders in every status, one for an Arabic-named product with a long recipe.
    void storeOrders()
    {
        // The product has to carry id 10, since the recipe and the order below refer to it by that
        // number.
        store.appendRecords("products", {Json{{"id", 10}, {"name", "كنافة بالقشطة والمكسرات"}, {"uom_name", "kg"}}});
        const long long kunafa = recipes.saveRecipe(
            recipeOf(QStringLiteral("كنافة"), 10, {lineOf(kBun, 3), lineOf(kCheese, 0.25), lineOf(88, 1)}));
        // Creation order matters: the list puts the newest order first, so this cancelled one ends
        // up as the last card.
        const long long cancelled = manufacturing.createManufacturingOrder(
            classic, kBurger, std::nullopt, 1, QDateTime(QDate(2026, 4, 20), QTime(0, 0)), std::nullopt, std::nullopt);
        manufacturing.cancelManufacturingOrder(cancelled);
        const long long done = orderOf(melt, 2, kCheese, kGouda);
        manufacturing.confirmManufacturingOrder(done);
        manufacturing.startProduction(done);
        manufacturing.completeManufacturingOrder(done);
        const long long started = classicOrder(3);
        manufacturing.confirmManufacturingOrder(started);
        manufacturing.startProduction(started);
        orderOf(kunafa, 4, 10);
    }
};

// Scrolls the form to its last card.
void scrollToEnd(ManufacturingOrderFormScreen* form)
{
    for (QScrollArea* area : form->findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // Handles the events queued by the scrolling before the caller takes its picture.
    QCoreApplication::processEvents();
}

TEST_P(ManufacturingLooks, List)
{
    ManufacturingOrdersScreen* list = openOrders();
    saveScreenshot(navigator, QStringLiteral("manufacturing_orders_empty") + suffix);
    navigator.pop();
    storeOrders();
    // A new screen is built, and its first load finds the four stored orders.
    list = openOrders();
    ASSERT_EQ(list->cards().size(), 4u);
    saveScreenshot(navigator, QStringLiteral("manufacturing_orders") + suffix);
}

TEST_P(ManufacturingLooks, Form)
{
    storeOrders();
    ManufacturingOrdersScreen* list = openOrders();
    // The kunafa draft, with a short component and one that is gone.
    QTest::mouseClick(list->cards()[0], Qt::LeftButton);
    ASSERT_NE(topOrderForm(), nullptr);
    saveScreenshot(navigator, QStringLiteral("manufacturing_order_draft") + suffix);
    scrollToEnd(topOrderForm());
    saveScreenshot(navigator, QStringLiteral("manufacturing_order_draft_components") + suffix);
    navigator.pop();
    // The done order: consumed lines and both stamps.
    QTest::mouseClick(list->cards()[2], Qt::LeftButton);
    ASSERT_NE(topOrderForm(), nullptr);
    scrollToEnd(topOrderForm());
    saveScreenshot(navigator, QStringLiteral("manufacturing_order_done") + suffix);
    navigator.pop();

    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    ManufacturingOrderFormScreen* form = topOrderForm();
    ASSERT_NE(form, nullptr);
    saveScreenshot(navigator, QStringLiteral("manufacturing_order_new") + suffix);
    choose(form, QStringLiteral("كنافة"));
    form->responsibleField()->setText(QStringLiteral("سامي"));
    form->selectScheduledDate(QDate(2026, 4, 9));
    QTest::qWait(200);
    saveScreenshot(navigator, QStringLiteral("manufacturing_order_new_preview") + suffix);
    form->dateBox()->click();
    DatePickDialog* picker = nullptr;
    // The picker is looked up by object name until it exists, and must then be exposed before it
    // can be pictured. It is captured by itself, not through the navigator.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (picker = form->findChild<DatePickDialog*>(QStringLiteral("scheduledDatePicker"))) != nullptr; },
        5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    saveScreenshot(*picker, QStringLiteral("manufacturing_order_date") + suffix);
    picker->reject();
}

// Runs both tests once for each look, with lookName supplying the readable part of the test name.
INSTANTIATE_TEST_SUITE_P(Languages, ManufacturingLooks, everyLook(), lookName);

}  // namespace
