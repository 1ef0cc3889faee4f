/*
 * Checks the order list: its counts, cards, status chips, search, paging and deletion, and the way
 * it opens the order form and picks up what the form creates. The orders come from the fixture's
 * service, and the list reads them in loads that end with its loaded signal. Actions that start a
 * load therefore run inside waitForLoad(), and what the cards show is compared once the load is
 * over. Card pointers are fetched again after a reload, because a load can change the set of
 * cards.
 */
#include "manufacturing_screen_fixture.h"
#include "ui/manufacturing/manufacturing_order_card.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

namespace {

using OrdersScreenTest = ManufacturingScreenTest;

// Keeps the order in which the cards are listed, so comparing the result also checks the sorting.
QStringList referencesOf(ManufacturingOrdersScreen* list)
{
    QStringList references;
    for (ManufacturingOrderCard* card : list->cards()) references << card->order().reference;
    return references;
}

// Gives an empty text when the card has no label of that name, so a missing label and an empty one
// read the same to the caller.
QString cardText(ManufacturingOrderCard* card, const char* name)
{
    auto* label = card->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Runs start with a spy already attached. wait() notices only signals that arrive while it is
// waiting, so the count covers a load that ended inside start itself.
bool waitForLoad(ManufacturingOrdersScreen* list, const std::function<void()>& start)
{
    QSignalSpy loaded(list, &ManufacturingOrdersScreen::loaded);
    start();
    return loaded.wait(10000) || loaded.count() > 0;
}

TEST_F(OrdersScreenTest, ShowsCountsCardsChipsAndSearch)
{
    const long long draft = classicOrder(5);
    const long long done = orderOf(melt, 1, kCheese, kGouda);
    manufacturing.confirmManufacturingOrder(done);
    manufacturing.completeManufacturingOrder(done);
    const long long cancelled = manufacturing.createManufacturingOrder(
        classic, kBurger, std::nullopt, 1, QDateTime(QDate(2026, 4, 20), QTime(0, 0)), std::nullopt, std::nullopt);
    manufacturing.cancelManufacturingOrder(cancelled);
    // An order whose recipe has no lines is also a draft, which makes two drafts among four
    // orders.
    const long long empty = orderOf(recipes.saveRecipe(recipeOf(QStringLiteral("Nothing"), kBurger)), 1, kBurger);

    ManufacturingOrdersScreen* list = openOrders();
    EXPECT_TRUE(list->countsRow()->isVisibleTo(list));
    EXPECT_EQ(list->countText(QStringLiteral("draft"))->text(), QStringLiteral("2"));
    EXPECT_EQ(list->countText(QStringLiteral("done"))->text(), QStringLiteral("1"));
    EXPECT_EQ(list->countText(QStringLiteral("total"))->text(), QStringLiteral("4"));
    // The newest order comes first; the last part of a reference counts up through the day.
    EXPECT_EQ(referencesOf(list),
              (QStringList{"MO/2026/0401/4", "MO/2026/0401/3", "MO/2026/0401/2", "MO/2026/0401/1"}));

    // Looks cards up by order id, so the checks below do not depend on their positions.
    std::map<long long, ManufacturingOrderCard*> byId;
    for (ManufacturingOrderCard* card : list->cards()) byId[*card->order().id] = card;
    EXPECT_EQ(cardText(byId[draft], "orderQuantity"), QStringLiteral("Quantity: 5.0"));
    EXPECT_EQ(cardText(byId[draft], "orderComponents"), QStringLiteral("2 components"));
    EXPECT_EQ(cardText(byId[done], "orderComponents"), QStringLiteral("1 components"));
    // Without components there is no text at all, not "0 components".
    EXPECT_EQ(cardText(byId[empty], "orderComponents"), QString());
    EXPECT_EQ(cardText(byId[cancelled], "statusBadge"), QStringLiteral("Cancelled"));
    EXPECT_EQ(cardText(byId[cancelled], "orderScheduledDate"), QStringLiteral("20/04/2026"));
    // The delete button exists on the draft's card and is null on the done and cancelled ones.
    EXPECT_NE(byId[draft]->deleteButton(), nullptr);
    EXPECT_EQ(byId[done]->deleteButton(), nullptr);
    EXPECT_EQ(byId[cancelled]->deleteButton(), nullptr);

    // "Done" lists the done orders; tapping it again lists them all.
    ASSERT_TRUE(waitForLoad(list, [&] { QTest::mouseClick(list->chip(QStringLiteral("done")), Qt::LeftButton); }));
    EXPECT_EQ(referencesOf(list), (QStringList{"MO/2026/0401/2"}));
    EXPECT_TRUE(list->chip(QStringLiteral("done"))->isChecked());
    // The counts do not follow the chip: one card is listed, and the total is still four.
    EXPECT_EQ(list->countText(QStringLiteral("total"))->text(), QStringLiteral("4"));
    ASSERT_TRUE(waitForLoad(list, [&] { QTest::mouseClick(list->chip(QStringLiteral("done")), Qt::LeftButton); }));
    EXPECT_EQ(list->selectedStatus(), std::nullopt);
    // The chip for no status is the one that stands for all orders.
    EXPECT_TRUE(list->chip(std::nullopt)->isChecked());
    EXPECT_EQ(list->cards().size(), 4u);

    struct Case {
        const char* typed;
        int cards;
    };
    // The search ignores case and looks at references and product names: "mo/2026" finds all four,
    // "chee" the one order for Cheese. "GOU" and "nothing" find none, as neither a variant's name
    // nor a recipe's name is searched.
    for (const Case& c : {Case{"mo/2026", 4}, Case{"GOU", 0}, Case{"chee", 1}, Case{"nothing", 0}}) {
        list->searchField()->clear();
        ASSERT_TRUE(waitForLoad(list, [&] { QTest::keyClicks(list->searchField(), QString::fromLatin1(c.typed)); }));
        // The first load to end may belong to a partly typed text, so the cards are counted after
        // the list has come to rest.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 10000));
        EXPECT_EQ(static_cast<int>(list->cards().size()), c.cards) << c.typed;
    }
    EXPECT_TRUE(list->emptyState()->isVisibleTo(list));
    // An empty result has two titles: this one while a search is typed, and "No manufacturing
    // orders yet" further down, where the search is cleared and just a status is selected.
    EXPECT_EQ(list->emptyTitle()->text(), QStringLiteral("No orders found"));
    list->searchField()->clear();
    ASSERT_TRUE(
        waitForLoad(list, [&] { QTest::mouseClick(list->chip(QStringLiteral("in_progress")), Qt::LeftButton); }));
    EXPECT_EQ(list->emptyTitle()->text(), QStringLiteral("No manufacturing orders yet"));
}

TEST_F(OrdersScreenTest, DeletesADraftAfterTheQuestionAndOpensTheForm)
{
    classicOrder(1);
    const long long draft = classicOrder(2);
    ManufacturingOrdersScreen* list = openOrders();
    // The second order is the newer one and so comes first; the next check makes sure the right
    // card gets deleted.
    ManufacturingOrderCard* card = list->cards()[0];
    ASSERT_EQ(*card->order().id, draft);

    QSignalSpy ended(list, &ManufacturingOrdersScreen::actionFinished);
    answerNextQuestion(false);
    card->deleteButton()->click();
    // Declining the question must leave the draft stored.
    EXPECT_EQ(statusNow(draft), QStringLiteral("draft"));

    answerNextQuestion(true, [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("Are you sure you want to delete MO/2026/0401/2?")));
    });
    ended.clear();
    card->deleteButton()->click();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(snackText(list), QStringLiteral("Manufacturing order deleted successfully"));
    // The end of the deletion and the reload of the list are separate steps, so the card count is
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->cards().size() == 1; }, 10000));
    EXPECT_EQ(list->countText(QStringLiteral("draft"))->text(), QStringLiteral("1"));
    EXPECT_EQ(list->countText(QStringLiteral("total"))->text(), QStringLiteral("1"));

    // The create button opens the empty form; what it creates shows in the list.
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    ManufacturingOrderFormScreen* form = topOrderForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("New Manufacturing Order"));
    choose(form, QStringLiteral("Classic"));
    // It is the list's load that is awaited here while the form's button is clicked: creating an
    // order must reload the list underneath.
    ASSERT_TRUE(waitForLoad(list, [&] { form->createButton()->click(); }));
    EXPECT_EQ(list->cards().size(), 2u);

    // A card opens its order under its reference (the day's next number after the stored ones).
    QTest::mouseClick(list->cards()[0], Qt::LeftButton);
    form = topOrderForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(),
              QStringLiteral("Manufacturing Order MO/2026/0401/2"));
    EXPECT_TRUE(form->confirmButton()->isVisibleTo(form));
}

TEST_F(OrdersScreenTest, ReadsFurtherPagesAtTheEndOfTheListAndNeedsTheRight)
{
    for (int i = 0; i < 60; ++i) classicOrder(1);
    ManufacturingOrdersScreen* list = openOrders();
    // Sixty orders are more than one page holds, so the first load fills exactly one page and
    // leaves more to read.
    EXPECT_EQ(list->cards().size(), ManufacturingService::kPageSize);
    EXPECT_TRUE(list->morePages());
    // The scroll bar has no range until the cards are laid out; moving it to its end before that
    // would not move it, and no further page would be asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->listArea()->verticalScrollBar()->maximum() > 0; }, 5000));
    ASSERT_TRUE(waitForLoad(list, [&] {
        list->listArea()->verticalScrollBar()->setValue(list->listArea()->verticalScrollBar()->maximum());
    }));
    EXPECT_EQ(list->cards().size(), 60u);
    EXPECT_FALSE(list->morePages());
    // The oldest order closes the list, which shows that the second page was added after the
    // first.
    EXPECT_EQ(list->cards().back()->order().reference, QStringLiteral("MO/2026/0401/1"));
    navigator.pop();

    signIn({QStringLiteral("inventory.recipes")});
    list = openOrders();
    EXPECT_TRUE(list->deniedPanel()->isVisibleTo(list));
    // Without the right, no cards may be shown besides the refusal panel.
    EXPECT_TRUE(list->cards().empty());
}

}  // namespace
