/*
 * Exercises the order form in its two modes: without an id it creates an order, with an id it
 * shows a stored one and moves it through its statuses. The tests act through the form's own
 * widgets, then compare what it shows with what the manufacturing service and the store hold. Work
 * started by a button ends later, so a signal spy is set up before the click and waited on after
 * it; questions need their answer prepared before the click as well.
 */
#include "manufacturing_screen_fixture.h"
#include "support/tab_order.h"

#include "ui/widgets/date_pick_dialog.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

namespace {

using OrderFormTest = ManufacturingScreenTest;

// Lists the captions in the order of the array below, not in the order on screen. isVisibleTo()
// asks whether a button would show if the form did, so the result does not depend on the window
// being exposed.
QStringList shownButtons(ManufacturingOrderFormScreen* form)
{
    QStringList shown;
    for (QPushButton* button : {form->createButton(), form->confirmButton(), form->startButton(), form->produceButton(),
                                form->cancelButton(), form->discardButton()})
        if (button->isVisibleTo(form)) shown << button->text();
    return shown;
}

// Collects the tile's texts in the order of its child widgets, which the exact list comparisons
// below rely on. Labels that are empty or hold a picture are left out, so a component without a
// code gives a shorter list.
QStringList tileTexts(QWidget* tile)
{
    QStringList texts;
    for (QLabel* label : tile->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->pixmap().isNull()) texts << label->text();
    return texts;
}

TEST_F(OrderFormTest, TheButtonsFollowTheStatusAndAStoredOrderIsReadOnly)
{
    const OrdersByStatus orders = ordersOfEveryStatus();
    const long long draft = orders.draft;
    const long long confirmed = orders.confirmed;
    const long long started = orders.started;
    const long long done = orders.done;
    const long long cancelled = orders.cancelled;

    struct Case {
        std::optional<long long> order;
        QStringList buttons;
        QString chip;
    };
    // No id means the creation form, which has no status to show. Order 50 has a status the form
    // has no caption for: the chip shows it as stored, and cancelling is the one action offered.
    const Case cases[] = {
        {std::nullopt, {"CREATE", "DISCARD"}, QString()},
        {draft, {"CONFIRM", "CANCEL"}, "Draft"},
        {confirmed, {"START", "CANCEL"}, "Confirmed"},
        {started, {"PRODUCE", "CANCEL"}, "In Progress"},
        {done, {"DISCARD"}, "Done"},
        {cancelled, {"DISCARD"}, "Cancelled"},
        {50, {"CANCEL"}, "archived"},
    };
    // Each case opens its own form and pops it at the end, so no state carries over to the next
    // status.
    for (const Case& c : cases) {
        ManufacturingOrderFormScreen* form = openOrderForm(c.order);
        EXPECT_EQ(shownButtons(form), c.buttons) << c.chip.toStdString();
        EXPECT_EQ(form->statusCard()->isVisibleTo(form), c.order.has_value());
        EXPECT_EQ(form->productList()->isVisibleTo(form), !c.order.has_value());
        EXPECT_EQ(form->quantityField()->isReadOnly(), c.order.has_value());
        EXPECT_EQ(form->responsibleField()->isReadOnly(), c.order.has_value());
        EXPECT_EQ(form->notesField()->isReadOnly(), c.order.has_value());
        // The date box is disabled for a stored order while the text fields turn read-only. This
        // matters for the tab order: a disabled widget drops out of it, a read-only field stays.
        EXPECT_EQ(form->dateBox()->isEnabled(), !c.order.has_value());
        if (c.order) {
            EXPECT_EQ(form->statusChip()->text(), c.chip);
        }
        navigator.pop();
    }
}

TEST_F(OrderFormTest, ThePreviewFollowsTheQuantityAndCreateValidatesFirst)
{
    ManufacturingOrderFormScreen* form = openOrderForm(std::nullopt);
    ASSERT_EQ(form->productsWithBoms().size(), 2u);
    // An entry for a variant joins the product's name and the variant's name.
    EXPECT_EQ(form->productList()->itemText(1), QStringLiteral("Cheese — Gouda"));

    // Nothing chosen: Create names both problems and stores nothing.
    form->quantityField()->setText(QString());
    form->createButton()->click();
    EXPECT_TRUE(form->productError()->isVisibleTo(form));
    EXPECT_EQ(form->productError()->text(), QStringLiteral("Please select a product"));
    EXPECT_EQ(form->quantityError()->text(), QStringLiteral("Please enter quantity"));
    EXPECT_EQ(snackText(form), QStringLiteral("Please select a product and fill all required fields"));

    choose(form, QStringLiteral("Classic"));
    // An empty quantity previews one.
    ASSERT_EQ(form->previewRows().size(), 2u);
    // Classic takes two buns for each burger, so 2 x 1 = 2 with the field empty.
    EXPECT_DOUBLE_EQ(form->previewRows()[0].requiredQty, 2.0);
    EXPECT_TRUE(form->previewCard()->isVisibleTo(form));

    struct Case {
        const char* typed;
        double buns;
        bool insufficient;
        const char* refusal;
    };
    // Buns are twice the typed quantity, and ten are in stock: 5 needs 10 and is enough, 5.5 needs
    // 11 and is short. Zero and negative numbers are still multiplied, giving 0 and -6 without a
    // shortage, while "abc" previews a quantity of one. These last three are refused only when
    // Create is clicked.
    const Case cases[] = {
        {"4", 8.0, false, ""},
        {"5", 10.0, false, ""},  // equal is enough
        {"5.5", 11.0, true, ""},
        {"0", 0.0, false, "Please enter a valid quantity"},
        {"-3", -6.0, false, "Please enter a valid quantity"},
        {"abc", 2.0, false, "Please enter a valid quantity"},
    };
    for (const Case& c : cases) {
        QSignalSpy shown(form, &ManufacturingOrderFormScreen::previewShown);
        // Selecting everything first makes the typed text replace the previous case's text instead
        // of being added to it.
        QTest::keyClick(form->quantityField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->quantityField(), QString::fromLatin1(c.typed));
        // Waits for the wanted number and not just for a preview, because a half-typed text can
        // have one too: "5.5" passes through "5", which needs 10 buns and not 11. Comparing
        // doubles exactly works here, as these products have no rounding.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !form->previewRows().empty() && form->previewRows()[0].requiredQty == c.buns; }, 10000))
            << c.typed;
        EXPECT_EQ(form->hasInsufficientMaterials(), c.insufficient) << c.typed;
        EXPECT_EQ(form->previewBanner()->text().contains(QStringLiteral("Insufficient materials!")), c.insufficient);
        // An empty refusal marks a quantity Create would accept. It is not clicked then, since
        // that would store an order and break the count of zero checked for the refused ones.
        if (*c.refusal) {
            form->createButton()->click();
            EXPECT_EQ(form->quantityError()->text(), QString::fromLatin1(c.refusal));
            EXPECT_EQ(store.countRecords(ManufacturingService::kOrders), 0u);
        }
    }

    // A shortage does not block creation; typed texts go as typed.
    QTest::keyClick(form->quantityField(), Qt::Key_A, Qt::ControlModifier);
    // Six burgers need 12 buns and ten are in stock, so this order is created with a shortage.
    QTest::keyClicks(form->quantityField(), QStringLiteral("6"));
    QTest::keyClicks(form->responsibleField(), QStringLiteral(" Sam "));
    // The day is picked from today to a year ahead.
    form->dateBox()->click();
    DatePickDialog* picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (picker = form->findChild<DatePickDialog*>(QStringLiteral("scheduledDatePicker"))) != nullptr; },
        5000));
    // The calendar opens on the fixture's fixed day, which is also the earliest one allowed.
    EXPECT_EQ(picker->calendar()->selectedDate(), kNow.date());
    EXPECT_EQ(picker->calendar()->minimumDate(), kNow.date());
    EXPECT_EQ(picker->calendar()->maximumDate(), kNow.date().addDays(365));
    picker->calendar()->setSelectedDate(QDate(2026, 4, 9));
    picker->okButton()->click();
    EXPECT_EQ(form->dateBox()->findChild<QLabel*>(QStringLiteral("dateText"))->text(), QStringLiteral("09/04/2026"));
    // Set up before the click so that the signal cannot slip by between the click and the wait.
    QSignalSpy changed(form, &ManufacturingOrderFormScreen::changed);
    form->createButton()->click();
    ASSERT_TRUE(changed.wait(10000));
    const ManufacturingOrder order = manufacturing.getManufacturingOrders().at(0);
    EXPECT_EQ(order.status, QStringLiteral("draft"));
    EXPECT_DOUBLE_EQ(order.quantityToProduce, 6.0);
    EXPECT_EQ(order.responsible, QStringLiteral(" Sam "));
    // Notes that were not touched are stored as no value, not as an empty text.
    EXPECT_EQ(order.notes, std::nullopt);
    // The picked day is stored as its midnight.
    EXPECT_EQ(order.scheduledDate, QDateTime(QDate(2026, 4, 9), QTime(0, 0)));
    // The success message is looked for on the navigator, whereas the refusal further up appeared
    // on the form itself.
    EXPECT_EQ(snackText(&navigator), QStringLiteral("Manufacturing order created successfully!"));
}

TEST_F(OrderFormTest, TheButtonsMoveAnOrderThroughItsLifeCycle)
{
    const long long id = classicOrder(2);
    ManufacturingOrderFormScreen* form = openOrderForm(id);
    // One spy serves several actions, because each wait() returns on the next emission after it
    // starts.
    QSignalSpy ended(form, &ManufacturingOrderFormScreen::actionFinished);

    form->confirmButton()->click();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(snackText(form), QStringLiteral("Manufacturing order confirmed!"));
    // The end of the action is not enough: the form must also have finished loading the new status
    // before its next button can be clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading() && form->startButton()->isVisibleTo(form); }, 10000));
    form->startButton()->click();
    ASSERT_TRUE(ended.wait(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading() && form->produceButton()->isVisibleTo(form); }, 10000));
    EXPECT_TRUE(
        form->findChild<QLabel*>(QStringLiteral("startedText"))->text().startsWith(QStringLiteral("Started: ")));

    // Only "Complete" goes on.
    answerNextQuestion(false);
    // The answer prepared above declines the question, so the click must leave the order in
    // production.
    form->produceButton()->click();
    EXPECT_EQ(statusNow(id), QStringLiteral("in_progress"));

    // A shortage is refused with its message, and the form stays.
    stock(kBun, -7);
    answerNextQuestion(true, [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("This action cannot be undone. Continue?")));
    });
    ended.clear();
    form->produceButton()->click();
    ASSERT_TRUE(ended.wait(10000));
    // Two burgers need 2 x 2 = 4 buns, and taking 7 from the 10 in stock left 3.
    EXPECT_EQ(snackText(form), QStringLiteral("Error: Insufficient quantity for Bun. Required: 4.0, Available: 3.0"));
    // The button must be usable again after the refusal, since the same form is used for the next
    // attempt.
    EXPECT_TRUE(form->produceButton()->isEnabled());

    // stock() changes the amount by a difference, so adding 7 brings the buns back to 10.
    stock(kBun, 7);
    // A completed production is awaited through changed, while the refused one above was awaited
    // through actionFinished.
    QSignalSpy changed(form, &ManufacturingOrderFormScreen::changed);
    answerNextQuestion(true);
    form->produceButton()->click();
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(statusNow(id), QStringLiteral("done"));
    EXPECT_DOUBLE_EQ(onHand(kBurger), 2.0);
    EXPECT_EQ(snackText(&navigator), QStringLiteral("Production completed! Inventory updated."));
}

TEST_F(OrderFormTest, CancellingAsksAndTheComponentsShowTheirStock)
{
    const long long recipe = recipes.saveRecipe(
        recipeOf(QStringLiteral("Big"), kBurger, {lineOf(kBun, 6), lineOf(kCheese, 1), lineOf(88, 1)}));
    const long long id = orderOf(recipe, 2, kBurger);
    ManufacturingOrderFormScreen* form = openOrderForm(id);
    const std::vector<QWidget*> tiles = form->componentTiles();
    ASSERT_EQ(tiles.size(), 3u);
    // Two of this recipe need 2 x 6 = 12 buns against 10 in stock. Cheese needs 2 of 7 and is
    // shown in its own unit, with no code text.
    EXPECT_EQ(tileTexts(tiles[0]),
              (QStringList{"Bun", "BUN", "12.0 Unit", "Required", "Available: 10.0 Unit", "Insufficient"}));
    EXPECT_EQ(tileTexts(tiles[1]), (QStringList{"Cheese", "2.0 slice", "Required", "Available: 7.0 slice", "OK"}));
    // A component whose product is gone counts nothing on hand.
    EXPECT_EQ(tileTexts(tiles[2]),
              (QStringList{"Unknown Product", "2.0 Unit", "Required", "Available: 0.0 Unit", "Insufficient"}));

    // Raises the buns to 12, exactly what is required, which counts as enough.
    stock(kBun, 2);
    QSignalSpy ended(form, &ManufacturingOrderFormScreen::actionFinished);
    form->componentsRefreshButton()->click();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(snackText(form), QStringLiteral("Stock quantities refreshed!"));
    // The tiles are asked for again, because the pointers taken before the refresh need not be the
    // ones now shown.
    EXPECT_TRUE(tileTexts(form->componentTiles()[0]).contains(QStringLiteral("OK")));

    answerNextQuestion(false, [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("Are you sure you want to cancel MO/2026/0401/1?")));
    });
    form->cancelButton()->click();
    // A declined question must leave the status as it was.
    EXPECT_EQ(statusNow(id), QStringLiteral("draft"));
    QSignalSpy changed(form, &ManufacturingOrderFormScreen::changed);
    answerNextQuestion(true);
    form->cancelButton()->click();
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(statusNow(id), QStringLiteral("cancelled"));
    EXPECT_EQ(snackText(&navigator), QStringLiteral("Manufacturing order cancelled"));
}

TEST_F(OrderFormTest, AConsumedLineShowsWhatItTookAndTheRightIsNeeded)
{
    const long long id = classicOrder(1);
    manufacturing.confirmManufacturingOrder(id);
    // The order goes from confirmed to done without starting production first, and the service
    // accepts that.
    manufacturing.completeManufacturingOrder(id);
    ManufacturingOrderFormScreen* form = openOrderForm(id);
    // Once consumed, a tile shows the amount taken and no longer compares it with the stock.
    EXPECT_EQ(tileTexts(form->componentTiles()[0]), (QStringList{"Bun", "BUN", "2.0 Unit", "Consumed"}));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("completedText"))->isVisibleTo(form));
    navigator.pop();

    // The new user lacks the manufacturing right. The form is opened anew under this user and
    // shows its refusal panel.
    signIn({QStringLiteral("inventory.recipes")});
    form = openOrderForm(id);
    EXPECT_TRUE(form->deniedPanel()->isVisibleTo(form));
}

TEST_F(OrderFormTest, TabGoesThroughTheFormInItsOrder)
{
    const long long draft = ordersOfEveryStatus().draft;
    ManufacturingOrderFormScreen* form = openOrderForm(std::nullopt);
    EXPECT_EQ(tabOrderOf(form),
              (QStringList{"createButton", "discardButton", "refreshButton", "QScrollArea", "productList",
                           "quantityField", "dateBox", "responsibleField", "notesField"}));
    choose(form, QStringLiteral("Classic"));
    // Choosing a recipe adds the check button to the chain, directly after the quantity it belongs
    // to.
    EXPECT_EQ(tabOrderOf(form),
              (QStringList{"createButton", "discardButton", "refreshButton", "QScrollArea", "productList",
                           "quantityField", "checkButton", "dateBox", "responsibleField", "notesField"}));
    navigator.pop();
    form = openOrderForm(draft);
    // The read-only fields can still be reached with Tab, but the product list, which is hidden
    // for a stored order, and the disabled date box cannot.
    EXPECT_EQ(tabOrderOf(form),
              (QStringList{"confirmButton", "cancelOrderButton", "refreshButton", "QScrollArea", "quantityField",
                           "responsibleField", "notesField", "componentsRefreshButton"}));
}

}  // namespace
