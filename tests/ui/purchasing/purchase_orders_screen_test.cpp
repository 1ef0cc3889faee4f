/*
 * Drives the vendor bill list through its widgets over the fixture's graph: its empty texts, the
 * order and narrowing of its cards, the way into a bill's details and back, and the builder the
 * menu uses. Loading ends later than the call that starts it, so the tests wait for isLoading to
 * turn false, or for the loaded signal, before they read names or cards. Bills are stored before
 * the list is opened, so that its first load finds them.
 */
#include "bill_screens_fixture.h"
#include "ui/purchasing/purchasing_screens_registration.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class BillListTest : public BillScreensFixture {
protected:
    // Keeps the order on screen, so one comparison with a QStringList checks both which bills are
    // shown and how they are sorted.
    static QStringList namesOf(const PurchaseOrdersScreen* list)
    {
        QStringList out;
        for (const auto& b : list->shownBills()) out << b.name;
        return out;
    }
    // Runs the event loop until the load ends. After 5 seconds the test is marked as failed but
    // goes on, because this is an EXPECT.
    static void waitLoaded(PurchaseOrdersScreen* list)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
    }
};

}  // namespace

TEST_F(BillListTest, AnEmptyListSaysWhetherAnythingIsStoredAtAll)
{
    auto* list = openList();
    EXPECT_EQ(list->emptyTexts(), (QStringList{"No vendor bills", "Create your first vendor bill"}));
    // With a chip chosen, an empty result no longer means that nothing is stored, so the
    // invitation to create a first bill has to go.
    list->chooseFilter(QStringLiteral("complete"));
    waitLoaded(list);
    EXPECT_EQ(list->emptyTexts(), (QStringList{"No vendor bills found"}));
    EXPECT_TRUE(list->chip(QStringLiteral("complete"))->isChecked());
    EXPECT_FALSE(list->chip(QStringLiteral("all"))->isChecked());
}

TEST_F(BillListTest, BillsShowNewestFirstNarrowedByChipAndSearch)
{
    // The dates run against the order of storing: stored as older, newest, unknown, but expected
    // as newest, unknown, older. Neither the order of storing nor its reverse would pass.
    const auto older = storedBill({billLine(kTea, "Tea", 1, 10)}, "draft", now.addDays(-3));
    const auto newest = storedBill({billLine(kTea, "Tea", 1, 10), billLine(kMint, "Mint", 2, 5)}, "received", now);
    auto unknown = storedBill({}, "cancel", now.addDays(-1));
    unknown.partnerName = QStringLiteral("Unknown Partner");
    graph.purchaseOrders.updateOrder(*unknown.id, unknown);
    auto* list = openList();
    EXPECT_EQ(namesOf(list), (QStringList{newest.name, unknown.name, older.name}));
    ASSERT_EQ(list->cards().size(), 3);
    // A received bill shows its payment state too; the others only their state.
    EXPECT_TRUE(list->cards()[0]->findChild<QLabel*>(QStringLiteral("paymentBadge")));
    EXPECT_FALSE(list->cards()[2]->findChild<QLabel*>(QStringLiteral("paymentBadge")));
    EXPECT_EQ(list->cards()[1]->findChild<QLabel*>(QStringLiteral("billPartner"))->text(), "Unknown Partner");

    // Chip and search must both match, and case is ignored. "NILE" finds two bills by their
    // partner and drops the one renamed to Unknown Partner. "supplies " finds nothing because its
    // trailing space counts. The last row shows that clearing the text brings all three back.
    const struct {
        const char* chip;
        const char* search;
        QStringList names;
    } cases[] = {
        {"received", "", {newest.name}},
        {"all", "bill/00", {newest.name, unknown.name, older.name}},
        {"all", "NILE", {newest.name, older.name}},
        {"all", "supplies ", {}},
        {"draft", "nile", {older.name}},
        {"all", "", {newest.name, unknown.name, older.name}},
    };
    for (const auto& c : cases) {
        list->chooseFilter(QString::fromLatin1(c.chip));
        // The chip's own load is waited out first, so that its end cannot be taken for the end of
        // the search.
        waitLoaded(list);
        list->searchField()->setText(QString::fromUtf8(c.search));
        list->applySearch();
        waitLoaded(list);
        EXPECT_EQ(namesOf(list), c.names) << c.chip << " '" << c.search << "'";
    }
}

TEST_F(BillListTest, ACardOpensItsDetailsAndTheListReadsAgainWhenTheyClose)
{
    const auto bill = storedBill({billLine(kTea, "Tea", 1, 10)});
    auto* list = openList();
    // Taken with the list already open, so the later depths are compared with the list's own
    // level.
    const int pages = navigator.depth();
    QTest::mouseClick(list->cards()[0], Qt::LeftButton);
    ASSERT_EQ(navigator.depth(), pages + 1);
    auto* details = navigator.findChild<PurchaseOrderDetailsScreen*>();
    ASSERT_TRUE(details);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    EXPECT_EQ(runAction(details, [&] { details->markAsReceived(); }), "✓ Bill received and inventory updated");
    // Attached only now, so that it records the load caused by closing the details and not the
    // first one.
    QSignalSpy loaded(list, &PurchaseOrdersScreen::loaded);
    QTest::mouseClick(details->backButton(), Qt::LeftButton);
    // wait counts only signals that arrive after it is called, so this relies on the load ending
    // later than the click.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(navigator.depth(), pages);
    EXPECT_EQ(list->shownBills().front().state, "received");

    // New opens the form; the list stays as it was until a save.
    QTest::mouseClick(list->newButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), pages + 1);
    EXPECT_TRUE(navigator.findChild<PurchaseOrderFormScreen*>());
}

TEST_F(BillListTest, TheMenuOpensTheList)
{
    registerPurchasingScreens(screenServices());
    const MenuScreens::Builder build = MenuScreens::builderFor(QStringLiteral("PurchaseOrdersScreen"));
    ASSERT_TRUE(build);
    // The builder hands over a widget without an owner here, so the test holds it and destroys it
    // itself.
    std::unique_ptr<QWidget> screen(build());
    EXPECT_TRUE(qobject_cast<PurchaseOrdersScreen*>(screen.get()));
    auto* list = static_cast<PurchaseOrdersScreen*>(screen.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
    screen.reset();
    // The registry is static and outlives the test, while the builder was registered with this
    // fixture's services. An empty builder takes its place, so that no later test builds a screen
    // on a fixture that is gone.
    MenuScreens::registerScreen(QStringLiteral("PurchaseOrdersScreen"), {});
}
