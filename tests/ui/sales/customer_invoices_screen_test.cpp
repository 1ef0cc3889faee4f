/*
 * Checks the list of customer invoices: its order, filters and search, paging, and the way to the
 * form and the details page and back. Invoices are put straight into the store before the list
 * opens, and each test then works the chips, the search field or the cards. The list loads
 * asynchronously, so every change is followed by a wait, either on isLoading or on the loaded
 * signal, before the shown invoices are compared.
 */
#include "ui/sales/customer_invoices_screen.h"
#include "invoice_screens_fixture.h"
#include "ui/sales/customer_invoice_details_screen.h"
#include "ui/sales/customer_invoice_form_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class InvoicesListTest : public InvoiceScreensFixture {
protected:
    CustomerInvoicesScreen* open()
    {
        auto* list = framed(new CustomerInvoicesScreen(services()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
        return list;
    }

    // Keeps the order of the list, so comparing the names checks the sorting as well as the
    // filter.
    static std::vector<QString> names(const CustomerInvoicesScreen* list)
    {
        std::vector<QString> out;
        for (const auto& i : list->shownInvoices()) out.push_back(i.name);
        return out;
    }

    // A failed ASSERT here leaves only this helper; the calling test records the failure and
    // carries on.
    static void waitLoaded(CustomerInvoicesScreen* list)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
    }
};

}  // namespace

// The numbers follow the order of creation while the dates do not, so sorting by number would not
// give the expected order.
TEST_F(InvoicesListTest, ChipsAndTheSearchNarrowTheNewestFirstPage)
{
    stored({line(kWrap, "Falafel wrap", 2, 7.5)}, "draft", now.addDays(-3));            // 001
    stored({line(kWrap, "Falafel wrap", 4, 25)}, "confirmed", now.addDays(-1));         // 002, 100 due
    auto paid = stored({line(kMug, "Blue mug", 1, 20)}, "confirmed", now.addDays(-2));  // 003
    // 20 - 19.996 leaves 0.004 due, which counts as paid although the payment state still says
    // partial.
    paid.amountPaid = 19.996;
    paid.paymentState = QStringLiteral("partial");
    graph.customerInvoices.updateInvoice(*paid.id, paid);
    CustomerInvoice karim = stored({line(kMug, "Blue mug", 1, 20)}, "cancel", now);  // 004
    // stored() makes every invoice out to Mona, so the name is changed afterwards to give the
    // search a second customer.
    karim.partnerName = QStringLiteral("Karim Fathy");
    graph.customerInvoices.updateInvoice(*karim.id, karim);

    auto* list = open();
    // By date: today, one, two and three days ago. The card indexes below follow this order.
    EXPECT_EQ(names(list), (std::vector<QString>{"INV/2026/004", "INV/2026/002", "INV/2026/003", "INV/2026/001"}));
    // Less than half a cent due: the total in green, no "due of".
    QFrame* paidCard = list->cards()[2];
    EXPECT_EQ(paidCard->findChildren<QLabel*>(QStringLiteral("invoiceDueOf")).size(), 0);
    EXPECT_TRUE(paidCard->findChild<QLabel*>(QStringLiteral("paymentBadge")));
    EXPECT_EQ(list->cards()[1]->findChild<QLabel*>(QStringLiteral("invoiceDueOf"))->text(), "due of 100.00");
    // A draft carries no payment badge.
    EXPECT_FALSE(list->cards()[3]->findChild<QLabel*>(QStringLiteral("paymentBadge")));

    // The open chip leaves out 003, which is confirmed but has less than half a cent due. The
    // search ignores case, matches part of a name or number, and works together with the chip:
    // Karim's invoice is cancelled, so drafts show nothing.
    const struct {
        const char* chip;
        const char* search;
        std::vector<QString> shown;
    } cases[] = {
        {"open", "", {"INV/2026/002"}},     {"draft", "", {"INV/2026/001"}},
        {"cancel", "", {"INV/2026/004"}},   {"confirmed", "", {"INV/2026/002", "INV/2026/003"}},
        {"all", "KARIM", {"INV/2026/004"}}, {"confirmed", "mona", {"INV/2026/002", "INV/2026/003"}},
        {"all", "/003", {"INV/2026/003"}},  {"draft", "karim", {}},
    };
    for (const auto& c : cases) {
        // The previous row's search text is still in the field when the chip changes, so this load
        // is waited out before the new text is set.
        QTest::mouseClick(list->chip(QString::fromLatin1(c.chip)), Qt::LeftButton);
        waitLoaded(list);
        list->searchField()->setText(QString::fromLatin1(c.search));
        // Searches at once instead of after the typing delay.
        list->applySearch();
        waitLoaded(list);
        EXPECT_EQ(names(list), c.shown) << c.chip << " / " << c.search;
        EXPECT_TRUE(list->chip(QString::fromLatin1(c.chip))->isChecked());
        EXPECT_EQ(list->emptyState() != nullptr, c.shown.empty()) << c.chip << " / " << c.search;
    }
}

TEST_F(InvoicesListTest, TheListPagesOnAndTheLastSearchWins)
{
    // One minute apart, so the dates settle the order: 001 at 12:00 is the oldest and 060 at 12:59
    // the newest.
    for (int i = 0; i < 60; ++i) stored({line(kWrap, "Falafel wrap", 1, 7.5)}, "draft", now.addSecs(60 * i));
    auto* list = open();
    EXPECT_EQ(list->shownInvoices().size(), CustomerInvoicesScreen::kPageSize);
    EXPECT_TRUE(list->hasMore());
    EXPECT_TRUE(list->moreButton()->isVisible());
    QTest::mouseClick(list->moreButton(), Qt::LeftButton);
    waitLoaded(list);
    // The second page is added below the first, and the oldest invoice ends up last.
    EXPECT_EQ(list->shownInvoices().size(), 60u);
    EXPECT_FALSE(list->hasMore());
    EXPECT_EQ(list->shownInvoices().back().name, "INV/2026/001");

    // Keystrokes quicker than the delay ask once, for the last text.
    QSignalSpy loaded(list, &CustomerInvoicesScreen::loaded);
    // Three keystrokes pass through "0" and "05", which match other invoices too; one loaded
    // signal shows that they were not searched for.
    QTest::keyClicks(list->searchField(), QStringLiteral("059"));
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(names(list), std::vector<QString>{"INV/2026/059"});
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(InvoicesListTest, NewSavesThroughTheFormAndACardOpensTheDetails)
{
    auto* list = open();
    EXPECT_TRUE(list->emptyState());
    QTest::mouseClick(list->newButton(), Qt::LeftButton);
    auto* form = navigator.top()->findChild<CustomerInvoiceFormScreen*>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    EXPECT_EQ(form->numberField()->text(), "INV/2026/001");
    QTest::keyClicks(form->customerSearch(), QStringLiteral("mon"));
    form->chooseCustomer(0);
    ProductItem wrap;
    wrap.id = kWrap;
    wrap.name = QStringLiteral("Falafel wrap");
    wrap.type = QString::fromLatin1(ProductItem::kProduct);
    wrap.listPrice = 7.5;
    wrap.qtyAvailable = 10;
    form->addItems({wrap});
    // Created after the first load, so what it records comes from the list reloading once the form
    // has saved.
    QSignalSpy reloaded(list, &CustomerInvoicesScreen::loaded);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(reloaded.wait(5000));
    EXPECT_EQ(names(list), std::vector<QString>{"INV/2026/001"});
    // The form has left the navigator, and the list is the only page again.
    EXPECT_EQ(navigator.depth(), 1);

    QTest::mouseClick(list->cards()[0], Qt::LeftButton);
    auto* details = navigator.top()->findChild<CustomerInvoiceDetailsScreen*>();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->invoice().name, "INV/2026/001");
    QTest::mouseClick(details->backButton(), Qt::LeftButton);
    // wait() needs a new signal, so the reload after the save does not count: going back from the
    // details loads the list once more.
    ASSERT_TRUE(reloaded.wait(5000));
}
