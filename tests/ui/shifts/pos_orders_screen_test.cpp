/*
 * Works the order history as a cashier would, through chips, search field, category box, date
 * picker and cards, and compares the names left in the list. Orders are stored before the screen
 * opens, a minute or so apart, because the list shows the newest first. Reads run apart from the
 * click that starts them, so nearly every step is wrapped in waitForList. State chips are
 * addressed by position: 0 is all, 1 draft, 2 paid and 3 done.
 */
#include "core/l10n/localizations_scope.h"
#include "order_screens_fixture.h"
#include "support/tab_order.h"
#include "ui/shifts/order_card_delegate.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

class PosOrdersScreenTest : public OrderScreensFixture {
protected:
    void SetUp() override
    {
        OrderScreensFixture::SetUp();
        signInManager();
    }

    // The base moment of the stored orders; tests add seconds to it to fix their order in the
    // list.
    const QDateTime kMorning{QDate(2025, 3, 4), QTime(8, 30)};
};

}  // namespace

TEST_F(PosOrdersScreenTest, NoStoredOrderShowsTheEmptyStateWhateverTheFilters)
{
    PosOrdersScreen* screen = openHistory();
    EXPECT_TRUE(screen->showsEmptyState());
    // The filter changes but there is still no order in the table, so the message has to stay. The
    // test on filters that leave nothing shows the other case.
    waitForList(screen, [&] { QTest::mouseClick(screen->stateChip(2), Qt::LeftButton); });
    EXPECT_TRUE(screen->showsEmptyState());
}

// A card counts its lines as the language counts them: "1 item", "بند واحد".
TEST_F(PosOrdersScreenTest, TheCardsCountTheLinesInTheScreensLanguage)
{
    LocalizationsScope own{nullptr, QLocale(QStringLiteral("en"))};
    PosOrdersScreen* screen = openHistory();
    // The text is asked from the delegate, as the cards are painted and hold no labels to read.
    // The cast gives null for a delegate of another type.
    auto* cards = qobject_cast<OrderCardDelegate*>(screen->list()->itemDelegate());
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->itemsText(1), "1 item");
    EXPECT_EQ(cards->itemsText(3), "3 items");
    // The scope the screen reads its texts from turns Arabic.
    LocalizationsScope* scope = LocalizationsScope::nearest(screen);
    ASSERT_NE(scope, nullptr);
    const QLocale before = scope->locale();
    // The scope found is not owned by this test, so its locale is put back on whatever path the
    // test ends.
    const auto restore = qScopeGuard([&] { scope->setLocale(before); });
    scope->setLocale(QLocale(QStringLiteral("ar")));
    // Lets the events posted by the language change run before the texts are read.
    QTest::qWait(0);
    // One is written as a word without a digit, three as a digit with the plural, so a plain
    // "number plus noun" pattern would fail here.
    EXPECT_EQ(cards->itemsText(1), QStringLiteral("بند واحد"));
    EXPECT_EQ(cards->itemsText(3), QStringLiteral("3 بنود"));
}

TEST_F(PosOrdersScreenTest, FiltersThatLeaveNothingShowAnEmptyListWithoutAMessage)
{
    historyOrder("Sale-1", "draft", kMorning);
    PosOrdersScreen* screen = openHistory();
    EXPECT_EQ(shownNames(screen), std::vector<QString>{"Sale-1"});
    // Chip 3 is done and the one stored order is a draft. The list becomes empty, yet orders
    // exist, so the empty state must not show.
    waitForList(screen, [&] { QTest::mouseClick(screen->stateChip(3), Qt::LeftButton); });
    EXPECT_FALSE(screen->showsEmptyState());
    EXPECT_EQ(screen->model()->rowCount(), 0);
}

TEST_F(PosOrdersScreenTest, TheSearchRunsAMomentAfterTheLastKeystrokeInItsMode)
{
    // "abc" stands in the name of the first order and in the product of the second. The mode the
    // screen opens in finds both, the receipt mode the first and the product mode the second. The
    // typed text is upper case, so the match must ignore case.
    historyOrder("abc-1", "paid", kMorning);
    historyOrder("Sale-2", "paid", kMorning.addSecs(60), {{"ABC cola", std::nullopt}});
    PosOrdersScreen* screen = openHistory();
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"Sale-2", "abc-1"}));

    // Typing does not read at once; the pause after the last key does.
    waitForList(screen, [&] {
        QTest::keyClicks(screen->searchField(), QStringLiteral("ABC"));
        // Checked right after the last key, before the event loop has run again: the model must
        // still hold the old, empty search text.
        EXPECT_EQ(screen->model()->filter().searchText, QString());
    });
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"Sale-2", "abc-1"}));

    // The typed text stays in the field; changing the mode is enough to start a new read.
    waitForList(screen, [&] { screen->modeBox()->setCurrentIndex(screen->modeBox()->findData("receipt")); });
    EXPECT_EQ(shownNames(screen), std::vector<QString>{"abc-1"});
    EXPECT_EQ(screen->searchField()->placeholderText(), QStringLiteral("Search by receipt..."));
    waitForList(screen, [&] { screen->modeBox()->setCurrentIndex(screen->modeBox()->findData("product")); });
    EXPECT_EQ(shownNames(screen), std::vector<QString>{"Sale-2"});
}

TEST_F(PosOrdersScreenTest, AFilterThatArrivesLateIsDropped)
{
    historyOrder("Sale-1", "paid", kMorning);
    historyOrder("Sale-2", "draft", kMorning.addSecs(60));
    PosOrdersScreen* screen = openHistory();
    OrderHistoryFilter drafts;
    drafts.state = "draft";
    OrderHistoryFilter paid;
    paid.state = "paid";
    // Watches the model itself, so that a dropped answer can be told from one that was passed on.
    QSignalSpy loaded(screen->model(), &OrderHistoryModel::loaded);
    // The second filter follows with no event loop in between, so the first read cannot have been
    // delivered yet. Its answer is out of date when it comes and must not reach the list.
    screen->model()->setFilter(drafts);
    screen->model()->setFilter(paid);
    ASSERT_TRUE(loaded.wait(5000));
    // Leaves time for the dropped answer to turn up after the valid one; the count of 1 would mean
    // little without it.
    QTest::qWait(50);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(shownNames(screen), std::vector<QString>{"Sale-1"});
}

TEST_F(PosOrdersScreenTest, AScannedReceiptSwitchesToTheBarcodeMode)
{
    // The product repeats the digits found in both order names, so a search that also looked at
    // products would have something to trip over. The barcode used below is not set here but comes
    // with the stored order.
    const PosOrder sold = historyOrder("T1-20250304-0042", "paid", kMorning, {{"Tea 20250304", std::nullopt}});
    historyOrder("T1-20250304-0043", "paid", kMorning.addSecs(60));
    PosOrdersScreen* screen = openHistory();
    QTest::mouseClick(screen->scanButton(), Qt::LeftButton);
    QDialog* dialog = screen->barcodeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("barcodeField"));
    waitForList(screen, [&] {
        // The code is typed and ended with Return, the way a scanner in keyboard mode sends it.
        QTest::keyClicks(field, *sold.barcode);
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(screen->modeBox()->currentData().toString(), QStringLiteral("barcode"));
    EXPECT_EQ(screen->searchField()->text(), *sold.barcode);
    EXPECT_EQ(shownNames(screen), std::vector<QString>{sold.name});
    // The field is emptied once the code is taken, ready for the next one.
    EXPECT_TRUE(field->text().isEmpty());
    // The barcode mode never finds an order by its lines' products.
    waitForList(screen, [&] {
        screen->searchField()->setText(QStringLiteral("Tea"));
        // Runs the search at once instead of waiting for the typing pause. Both orders have a
        // product beginning with Tea, so the empty result comes from the mode.
        screen->applySearch();
    });
    EXPECT_TRUE(shownNames(screen).empty());
}

TEST_F(PosOrdersScreenTest, StateChipsCountAndFilterExactly)
{
    // Six orders in five states, with paid twice, so that the count on a chip and the rows behind
    // it can be told apart from a plain total.
    historyOrder("D-1", "draft", kMorning);
    historyOrder("P-1", "paid", kMorning.addSecs(60));
    historyOrder("P-2", "paid", kMorning.addSecs(120));
    historyOrder("N-1", "done", kMorning.addSecs(180));
    historyOrder("F-1", "for_delivery", kMorning.addSecs(240));
    historyOrder("C-1", "cancelled", kMorning.addSecs(300));
    PosOrdersScreen* screen = openHistory();
    EXPECT_EQ(screen->stateChip(0)->text(), QStringLiteral("All (6)"));
    EXPECT_EQ(screen->stateChip(2)->text(), QStringLiteral("Paid (2)"));
    // The names come back newest first: P-2 is a minute later than P-1.
    waitForList(screen, [&] { QTest::mouseClick(screen->stateChip(2), Qt::LeftButton); });
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"P-2", "P-1"}));
    EXPECT_EQ(screen->stateChip(2)->property("fill").toString(), QStringLiteral("green"));
    // Going back to the first chip lifts the state filter, and the for_delivery and cancelled
    // orders count there too.
    waitForList(screen, [&] { QTest::mouseClick(screen->stateChip(0), Qt::LeftButton); });
    EXPECT_EQ(shownNames(screen).size(), 6U);
}

TEST_F(PosOrdersScreenTest, TheCategoryBoxOffersTheCategoriesOfTheLinesByName)
{
    // By id drinks would come first, so the expected order shows sorting by name. The third
    // category is on no line and must not be offered.
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", "drinks"}}, Json{{"id", 2}, {"name", "Bakery"}},
                                            Json{{"id", 3}, {"name", "Unused"}}});
    historyOrder("S-1", "paid", kMorning, {{"Tea", 1}});
    historyOrder("S-2", "paid", kMorning.addSecs(60), {{"Bun", 2}, {"Tea", 1}});
    historyOrder("S-3", "paid", kMorning.addSecs(120), {{"Gift", std::nullopt}}, 7, QStringLiteral("Laila"));
    PosOrdersScreen* screen = openHistory();
    QComboBox* box = screen->categoryBox();
    ASSERT_TRUE(box->isVisible());
    QStringList offered;
    for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
    EXPECT_EQ(offered, (QStringList{"All categories", "Bakery", "drinks"}));
    waitForList(screen, [&] {
        // setCurrentIndex() does not emit activated, which Qt keeps for choices made by the user,
        // so the signal is sent by hand. Index 1 is Bakery, after "All categories", and S-2 is the
        // one order with a line of it.
        box->setCurrentIndex(1);
        Q_EMIT box->activated(1);
    });
    EXPECT_EQ(shownNames(screen), std::vector<QString>{"S-2"});

    // One partner's list still offers the categories of every order.
    PosOrdersScreen* partner = openHistory(7, QStringLiteral("Laila"));
    EXPECT_EQ(shownNames(partner), std::vector<QString>{"S-3"});
    // Three entries are "All categories", Bakery and drinks, although this partner's single order
    // has no category at all.
    EXPECT_EQ(partner->categoryBox()->count(), 3);
}

TEST_F(PosOrdersScreenTest, WithoutCategoriesOnTheLinesTheBoxIsHidden)
{
    // A category in the table is not enough: the order's line carries none, so there is nothing to
    // filter by.
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", "drinks"}}});
    historyOrder("S-1", "paid", kMorning);
    PosOrdersScreen* screen = openHistory();
    EXPECT_FALSE(screen->categoryBox()->isVisible());
}

TEST_F(PosOrdersScreenTest, ADayChosenInThePickerBoundsTheList)
{
    // The four orders sit on the edges of 4 March: a minute before it, its first moment, its last
    // millisecond and the first moment after it.
    historyOrder("Before", "paid", QDateTime(QDate(2025, 3, 3), QTime(23, 59)));
    historyOrder("First", "paid", QDateTime(QDate(2025, 3, 4), QTime(0, 0)));
    historyOrder("Last", "paid", QDateTime(QDate(2025, 3, 4), QTime(23, 59, 59, 999)));
    historyOrder("After", "paid", QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    PosOrdersScreen* screen = openHistory();
    // Opens the picker from a chip, checks its limits, chooses a day and confirms. The failed
    // assertion inside returns from the lambda alone, not from the test.
    const auto pick = [&](QPushButton* chip, const QDate& day) {
        QTest::mouseClick(chip, Qt::LeftButton);
        QDialog* dialog = screen->dateDialog();
        ASSERT_NE(dialog, nullptr);
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
        EXPECT_EQ(calendar->maximumDate(), kNow.date());
        calendar->setSelectedDate(day);
        waitForList(screen, [&] {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dateOkButton")), Qt::LeftButton);
        });
    };
    pick(screen->startDateChip(), QDate(2025, 3, 4));
    // The same day at both ends must cover the whole day, so First at 00:00 and Last at
    // 23:59:59.999 stay while Before and After go.
    pick(screen->endDateChip(), QDate(2025, 3, 4));
    EXPECT_EQ(screen->startDateChip()->text(), QStringLiteral("04/03/2025"));
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"Last", "First"}));
    // Clearing the end lets After back in; Before stays out because the start still holds.
    waitForList(screen, [&] { QTest::mouseClick(screen->endDateClear(), Qt::LeftButton); });
    EXPECT_EQ(screen->endDateChip()->text(), QStringLiteral("End Date"));
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"After", "Last", "First"}));
}

TEST_F(PosOrdersScreenTest, ACardOpensItsDetailsAndClosingThemShowsTheOrderAsStoredNow)
{
    const PosOrder order = historyOrder("Sale-1", "draft", kMorning);
    PosOrdersScreen* screen = openHistory();
    const int pages = navigator.count();
    // visualRect() is in viewport coordinates, so the click below goes to the viewport and not to
    // the list.
    const QRect card = screen->list()->visualRect(screen->model()->index(0));
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, card.center());
    ASSERT_EQ(navigator.count(), pages + 1);
    auto* details = navigator.currentWidget()->findChild<OrderDetailsScreen*>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->order().name, QStringLiteral("Sale-1"));

    PosOrder changed = order;
    changed.partnerName = QStringLiteral("Laila");
    // Changes the record behind the open list. The new name can show up only if the list reads
    // storage again when the details close.
    ASSERT_TRUE(store.mergeRecord(PosOrderService::kTable, *order.id, Json{{"partner_name", "Laila"}}));
    waitForList(screen, [&] { QTest::mouseClick(details->backButton(), Qt::LeftButton); });
    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_EQ(screen->model()->order(0).partnerName, QStringLiteral("Laila"));
}

TEST_F(PosOrdersScreenTest, LaterPagesArriveAsTheListScrolls)
{
    // Five more than a page, so one further read completes the list.
    const int count = static_cast<int>(OrderHistory::kPageSize) + 5;
    // Each order is a second later than the one before, which makes S-0 the oldest and therefore
    // the last row.
    for (int i = 0; i < count; ++i) historyOrder(QStringLiteral("S-%1").arg(i), "paid", kMorning.addSecs(i));
    PosOrdersScreen* screen = openHistory();
    EXPECT_EQ(screen->model()->rowCount(), static_cast<int>(OrderHistory::kPageSize));
    QSignalSpy more(screen->model(), &OrderHistoryModel::loaded);
    screen->list()->scrollToBottom();
    // Scrolling may already have asked for the next page. Whether one request or two are made, the
    // rows must come to exactly count, so a page added twice would show.
    screen->model()->fetchMore({});
    ASSERT_TRUE(more.count() > 0 || more.wait(5000));
    EXPECT_EQ(screen->model()->rowCount(), count);
    EXPECT_EQ(screen->model()->order(count - 1).name, QStringLiteral("S-0"));
}

TEST_F(PosOrdersScreenTest, TabGoesFromRefreshThroughTheFiltersToTheCards)
{
    // The category keeps the box visible; with no category on the lines it is hidden and would be
    // missing from the tab order.
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", "Drinks"}}});
    historyOrder("Sale-1", "paid", kMorning, {{"Cola", 1}});
    PosOrdersScreen* screen = openHistory();
    EXPECT_EQ(tabOrderOf(screen),
              (QStringList{"refreshButton", "QScrollArea", "orderSearchField", "scanBarcodeButton", "searchModeBox",
                           "startDateChip", "endDateChip", "stateChip_all", "stateChip_draft", "stateChip_paid",
                           "stateChip_done", "categoryBox", "orderCards"}));
    // A chosen day adds its clear button after its chip.
    QTest::mouseClick(screen->startDateChip(), Qt::LeftButton);
    QDialog* dialog = screen->dateDialog();
    ASSERT_NE(dialog, nullptr);
    waitForList(screen, [&] {
        // Confirms the day the picker opened on; which day it is does not matter here, as a chosen
        // one is enough to bring up the clear button.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dateOkButton")), Qt::LeftButton);
    });
    // Lets pending events run, so the new button has its place before the order is read again.
    QTest::qWait(0);
    EXPECT_EQ(tabOrderOf(screen),
              (QStringList{"refreshButton", "QScrollArea", "orderSearchField", "scanBarcodeButton", "searchModeBox",
                           "startDateChip", "startDateClear", "endDateChip", "stateChip_all", "stateChip_draft",
                           "stateChip_paid", "stateChip_done", "categoryBox", "orderCards"}));
}
