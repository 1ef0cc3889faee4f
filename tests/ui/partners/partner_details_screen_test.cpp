/*
 * Checks the details screen of one partner: its order figures, its information rows, the tile that
 * leads to the order history, and what an edit does to the page. Each test writes its records to
 * the store before open() builds the screen, because the figures are expected to be there as soon
 * as open() returns. Later steps act through the screen's own buttons, then look at the signals it
 * sent, the stored row or the page on top of the navigator.
 */
#include "ui/partners/partner_details_screen.h"
#include "partner_screens_fixture.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/form_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class PartnerDetailsScreenTest : public PartnerScreensFixture {
protected:
    using Kind = PartnerDetailsScreen::Kind;

    void TearDown() override
    {
        // The registered function is static and outlives the test. One test registers a lambda
        // that captures a local by reference, so it is cleared here before a later test could call
        // it.
        PartnerDetailsScreen::registerOrdersScreen({});
        PartnerScreensFixture::TearDown();
    }
    PartnerDetailsScreen* open(Kind kind, const Partner& partner)
    {
        return openFramed(new PartnerDetailsScreen(kind, partner, partnerServices()),
                          &PartnerDetailsScreen::ordersLoaded);
    }
    void addOrder(long long id, long long partnerId, const char* state, double total, const char* date)
    {
        store.appendRecords("pos_orders", {Json{{"id", id},
                                                {"partner_id", partnerId},
                                                {"state", state},
                                                {"amount_total", total},
                                                {"date_order", date}}});
    }
};

TEST_F(PartnerDetailsScreenTest, TheFiguresCountEveryOrderOfThePartnerAndSumTheCompletedOnes)
{
    graph.currencyFormat.setSymbol(QStringLiteral("EGP"));
    // Partner 5 has four orders, all counted, but sales take in just the paid and done ones:
    // 1200.5 + 100 = 1300.50. The draft of 999 and the cancelled 50 stay out.
    addOrder(1, 5, "paid", 1200.5, "2026-03-01T10:00:00.000");
    addOrder(2, 5, "done", 100, "2026-03-02T11:30:00.000");
    addOrder(3, 5, "draft", 999, "2026-03-05T09:05:00.000");
    addOrder(4, 5, "cancelled", 50, "2026-02-01T08:00:00.000");
    addOrder(5, 6, "paid", 70, "2026-04-01T08:00:00.000");  // another partner
    Partner mona(5, QStringLiteral("Mona"));
    mona.phone = QStringLiteral("0100");
    mona.email = QStringLiteral("mona@example.com");
    mona.taxId = QStringLiteral("300123");
    PartnerDetailsScreen* screen = open(Kind::Customer, mona);
    EXPECT_EQ(screen->ordersValue()->text(), "4 Orders");
    EXPECT_EQ(plain(screen->salesValue()->text()), "EGP 1,300.50");
    EXPECT_TRUE(screen->inactiveBadge()->isHidden());
    EXPECT_EQ(screen->sectionTitles(), (QStringList{"Contact Information", "Additional Information"}));
    // Last Order is the latest date whatever the state: the draft of 5 March, written day first.
    // The April order would win if partner 6 were not kept apart.
    const QList<QPair<QString, QString>> rows{
        {"Email", "mona@example.com"}, {"Phone", "0100"}, {"Tax ID", "300123"}, {"Last Order", "05/03/2026 09:05"}};
    EXPECT_EQ(screen->infoRows(), rows);
}

TEST_F(PartnerDetailsScreenTest, APartnerWithoutOrdersShowsZeroesAndItsTileCannotBeTapped)
{
    Partner idle(8, QStringLiteral("Idle Supplier"));
    idle.isActive = false;
    idle.city = QStringLiteral("Alexandria");
    PartnerDetailsScreen* screen = open(Kind::Supplier, idle);
    EXPECT_EQ(screen->ordersValue()->text(), "0 orders");
    EXPECT_EQ(plain(screen->salesValue()->text()), " 0.00");  // no symbol configured
    EXPECT_FALSE(screen->canOpenOrders());
    EXPECT_FALSE(screen->inactiveBadge()->isHidden());
    // Only the city is filled in, so the contact and additional sections are left out altogether
    // instead of standing empty.
    EXPECT_EQ(screen->sectionTitles(), QStringList{"Address Information"});
}

// The Orders tile opens the partner's order history once that screen is
// registered, and only for a partner that has orders.
TEST_F(PartnerDetailsScreenTest, TheOrdersTileOpensTheRegisteredOrderHistoryOfThePartner)
{
    addOrder(1, 5, "paid", 10, "2026-03-01T10:00:00.000");
    PartnerDetailsScreen* screen = open(Kind::Customer, Partner(5, QStringLiteral("Mona")));
    EXPECT_FALSE(screen->canOpenOrders());  // no order history registered

    std::optional<std::pair<long long, QString>> asked;
    PartnerDetailsScreen::registerOrdersScreen([&](long long id, const QString& name) {
        asked = {id, name};
        return new QLabel(QStringLiteral("orders of ") + name);
    });
    // The screen was opened before the registration, so the orders are loaded again before the
    // tile is asked about.
    ASSERT_TRUE(waitFor(screen, &PartnerDetailsScreen::ordersLoaded, [&] { screen->refreshButton()->click(); }));
    ASSERT_TRUE(screen->canOpenOrders());
    QTest::mouseClick(screen->ordersTile(), Qt::LeftButton);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->first, 5);
    EXPECT_EQ(asked->second, "Mona");
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Orders - Mona");
}

TEST_F(PartnerDetailsScreenTest, ASavedEditClosesTheDetailsAndADiscardedOneKeepsThem)
{
    addPartner({{"id", 5}, {"name", "Mona"}, {"is_customer", 1}});
    PartnerDetailsScreen* screen = open(Kind::Customer, *PartnerStore(store).find(5));
    QWidget* detailsPage = navigator.top();
    QSignalSpy edited(screen, &PartnerDetailsScreen::edited);

    screen->editButton()->click();
    auto* form = topPage<CustomerFormScreen>();
    ASSERT_NE(form, nullptr);
    form->discardButton()->click();
    EXPECT_EQ(navigator.top(), detailsPage);
    EXPECT_EQ(edited.count(), 0);

    screen->editButton()->click();
    form = topPage<CustomerFormScreen>();
    ASSERT_NE(form, nullptr);
    form->nameField()->lineEdit()->setText(QStringLiteral("Mona Adel"));
    form->saveButton()->click();
    // The save may finish before click() returns. The count is looked at first, because wait()
    // would miss a signal already sent.
    ASSERT_TRUE(edited.count() > 0 || edited.wait(5000));
    EXPECT_EQ(partnerRow(5)["name"], "Mona Adel");
    // Gives the event loop a turn, so that closing work queued behind the signal is done before
    // the navigator is checked.
    QTest::qWait(0);
    EXPECT_NE(navigator.top(), detailsPage);
    EXPECT_EQ(navigator.depth(), 1);
}

}  // namespace
