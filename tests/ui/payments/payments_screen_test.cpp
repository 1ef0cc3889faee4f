/*
 * Tests the payments list from the store to the screen: paging, search, dates, state changes,
 * navigation and settlement filters. keepPayments writes many rows straight to the table where
 * numbers matter, while storedPayment goes through the services where state and journal entries
 * matter. openList returns once rows and chip counts are in, and clickCard acts on cards, whose
 * buttons are areas given by the delegate. Later reads run after a delay, so tests wait on the
 * screen's signals before they check.
 */
#include "ui/payments/payments_screen.h"
#include "core/payments/payment_reconciliation.h"
#include "payment_screens_fixture.h"
#include "ui/payments/payment_card_delegate.h"
#include "ui/payments/payment_list_model.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

namespace {

class PaymentsScreenTest : public PaymentScreensFixture {
protected:
    // Stores `count` payments, one an hour back from now: every third
    // Karim's (partner 6), every fourth a draft, every fifth from a till order.
    void keepPayments(int count)
    {
        std::vector<Json> rows;
        // Ids run from the newest to the oldest, so newest first means 1, 2, 3. Payment 12 is
        // Karim's draft; payment 15 is Karim's too, but posted and from a till order.
        for (int i = 1; i <= count; ++i) {
            Payment p;
            p.id = i;
            p.name = PaymentService::paymentNumber(QStringLiteral("inbound"), i);
            p.partnerId = i % 3 == 0 ? 6 : 5;
            p.partnerName = i % 3 == 0 ? QStringLiteral("Karim Fathy") : QStringLiteral("Mona Adel");
            p.amount = i;
            p.paymentDate = Clock::now().addSecs(-3600LL * i);
            p.state = QString::fromLatin1(i % 4 == 0 ? Payment::kDraft : Payment::kPosted);
            if (i % 5 == 0) p.referenceType = QStringLiteral("pos_order");
            rows.push_back(p.toMap());
        }
        store.appendRecords("payments", rows);
    }

    PaymentsScreen* openList(PaymentsScreen::Options options = {})
    {
        auto* screen = new PaymentsScreen(formServices(), ledger(), std::move(options));
        // Connected before framed shows the screen. The first load may be over by the time the
        // window is exposed, which is why the count is tested before waiting.
        QSignalSpy loaded(screen, &PaymentsScreen::loaded);
        QSignalSpy counted(screen, &PaymentsScreen::countsLoaded);
        framed(screen);
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        // The state chips' counts and the settlement chips'.
        EXPECT_TRUE(QTest::qWaitFor([&] { return counted.count() >= 2; }, 5000));
        return screen;
    }

    static std::vector<long long> shownIds(PaymentsScreen* screen)
    {
        std::vector<long long> ids;
        // Every listed payment must have an id, since the optional is read without a test.
        for (const auto& row : screen->model()->rows()) ids.push_back(*row.payment.id);
        return ids;
    }

    // Clicks the row's card: on its Post or Cancel, or (none) elsewhere.
    static void clickCard(PaymentsScreen* screen, int row, std::optional<bool> post)
    {
        QListView* list = screen->listView();
        // The card's rectangle is in viewport coordinates, so the row has to be scrolled into view
        // before its place is asked for.
        list->scrollTo(screen->model()->index(row, 0));
        const QRect rect = list->visualRect(screen->model()->index(row, 0));
        // The first test asks whether a value was given at all, the second reads it: none is a
        // point on the card's body, true is Post and false is Cancel. The layout direction is
        // passed on so the button areas match the way the cards are laid out.
        const QPoint at = !post   ? rect.topLeft() + QPoint(40, 30)
                          : *post ? screen->delegate()->postRect(rect, list->layoutDirection()).center()
                                  : screen->delegate()->cancelRect(rect, list->layoutDirection()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(PaymentsScreenTest, TheListReadsAPageAtATimeAsItScrolls)
{
    keepPayments(130);
    PaymentsScreen* screen = openList();
    // Of 130 payments the first page holds 50, so two more reads follow: up to 100 and then to
    // 130.
    EXPECT_EQ(screen->model()->rowCount(), 50);
    EXPECT_EQ(screen->model()->row(0).payment.id, 1);  // the newest first
    EXPECT_TRUE(screen->hasMore());
    EXPECT_EQ(screen->chip("state:all")->text(), "All (130)");
    // Every fourth payment is a draft, and 130 / 4 gives 32 whole ones. The chips count the whole
    // table, not just the page that was read.
    EXPECT_EQ(screen->chip("state:draft")->text(), "Draft (32)");
    EXPECT_TRUE(screen->chip("state:all")->isChecked());
    // Each scroll to the end reads the next page.
    for (int step = 0; step < 10 && screen->hasMore(); ++step) {
        // Taken anew for each step, so the wait below ends when rows have been added to this
        // number.
        const int shown = screen->model()->rowCount();
        QScrollBar* bar = screen->listView()->verticalScrollBar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000));
        // The view lays new rows out in batches: the end moves while it does.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                bar->setValue(bar->maximum());
                return screen->model()->rowCount() > shown;
            },
            5000));
    }
    // Comparing the full sequence from 1 to 130 shows that no payment is skipped or repeated where
    // two pages meet.
    std::vector<long long> expected(130);
    for (int i = 0; i < 130; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(shownIds(screen), expected);
}

TEST_F(PaymentsScreenTest, ABurstOfKeystrokesReadsOnceAndTheChipsStay)
{
    keepPayments(40);
    PaymentsScreen* screen = openList();
    QSignalSpy loaded(screen, &PaymentsScreen::loaded);
    // Three keystrokes in a row must lead to one read, and capitals must match "Karim".
    QTest::keyClicks(screen->searchField(), QStringLiteral("KAR"));
    ASSERT_TRUE(loaded.wait(5000));
    // Leaves time for a wrong second read to show up before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(loaded.count(), 1);
    // Payments 3, 6, 9 up to 39 are Karim's: 13 of the 40.
    EXPECT_EQ(screen->model()->rowCount(), 13);
    for (const auto& row : screen->model()->rows()) EXPECT_EQ(row.payment.partnerId, 6);
    // The search narrows the rows but not the chip counts, which stay at 40.
    EXPECT_EQ(screen->chip("state:all")->text(), "All (40)");

    // Added to the text already there, so the search is now for "KARzzz", which matches nothing.
    QTest::keyClicks(screen->searchField(), QStringLiteral("zzz"));
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(screen->model()->rowCount(), 0);
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
    EXPECT_EQ(screen->emptyLabel()->text(), "No payments found");
}

TEST_F(PaymentsScreenTest, TheDatePickerSetsAWholeDayAndItsClearButtonTakesItAway)
{
    keepPayments(60);  // one an hour back from 10 March 10:30
    PaymentsScreen* screen = openList();
    QSignalSpy loaded(screen, &PaymentsScreen::loaded);
    QTest::mouseClick(screen->endDateButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->datePicker()->isVisible());
    // The fixed clock's day is the last one that can be picked.
    EXPECT_EQ(screen->calendar()->maximumDate(), QDate(2025, 3, 10));
    // Sends the calendar's own signal for the day, which spares the test from finding the day's
    // cell and clicking it.
    Q_EMIT screen->calendar()->activated(QDate(2025, 3, 9));
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(screen->endDateButton()->text(), "09/03/2025");
    // 9 March ends before 10 March 00:00: the first listed is 11 hours back.
    EXPECT_EQ(screen->model()->row(0).payment.id, 11);
    ASSERT_TRUE(screen->clearEndButton()->isVisible());
    QTest::mouseClick(screen->clearEndButton(), Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(5000));
    // With the end date gone, payment 1 of 10 March, 09:30, leads the list again.
    EXPECT_EQ(screen->model()->row(0).payment.id, 1);
    EXPECT_EQ(screen->endDateButton()->text(), "End Date");
}

TEST_F(PaymentsScreenTest, PostAtOnceAndCancelAfterAsking)
{
    // The clock stands still, so both drafts carry the same date, and the one stored later is
    // expected on top.
    const Payment first = storedPayment(Payment::kDraft, 10);
    const Payment second = storedPayment(Payment::kDraft, 20);
    PaymentsScreen* screen = openList();
    ASSERT_EQ(screen->model()->rowCount(), 2);
    QSignalSpy changed(screen, &PaymentsScreen::stateChanged);
    // The newest first: the second payment.
    clickCard(screen, 0, true);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(snack(), "✓ Payment posted successfully");
    const auto posted = graph.payments.getPaymentById(*second.id);
    EXPECT_EQ(posted->state, "posted");
    // Posting a payment also makes its journal entry, which must be posted as well.
    EXPECT_EQ(graph.journalEntries.getEntryById(*posted->journalEntryId)->state, "posted");
    EXPECT_EQ(store.countRecords("payment_reconciliations"), 0u);  // posting settles nothing

    // The list reads again after a change. Row 1 is clicked after that read, so that the click
    // meets the new rows.
    QSignalSpy loaded(screen, &PaymentsScreen::loaded);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
    clickCard(screen, 1, false);
    ASSERT_TRUE(screen->question());
    // Turning the question down must leave the payment a draft; the same card can then be asked
    // about again.
    QTest::mouseClick(screen->question()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(graph.payments.getPaymentById(*first.id)->state, "draft");
    clickCard(screen, 1, false);
    ASSERT_TRUE(screen->question());
    QTest::mouseClick(screen->question()->confirmButton(), Qt::LeftButton);
    // Waits for a further signal, beyond the one the posting sent.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(graph.payments.getPaymentById(*first.id)->state, "cancel");
    EXPECT_EQ(snack(), "✓ Payment canceled successfully");
}

TEST_F(PaymentsScreenTest, TheRightIsTestedAgainAsAStateChangeRuns)
{
    const Payment draft = storedPayment(Payment::kDraft, 10);
    PaymentsScreen* screen = openList();
    clickCard(screen, 0, false);
    ASSERT_TRUE(screen->question());
    // The user still had the right when the question was opened. Signing out before the answer
    // shows that the right is checked when the change runs.
    users.logout();
    QSignalSpy changed(screen, &PaymentsScreen::stateChanged);
    QTest::mouseClick(screen->question()->confirmButton(), Qt::LeftButton);
    // The signal is expected after a refused change too, so it tells that the attempt is over and
    // not that it worked.
    ASSERT_TRUE(changed.count() > 0 || changed.wait(5000));
    EXPECT_EQ(snack(), "Error updating payment: You do not have permission to change payments");
    EXPECT_EQ(graph.payments.getPaymentById(*draft.id)->state, "draft");
}

TEST_F(PaymentsScreenTest, ACardOpensItsPaymentAndTheListReadsAgainWhenTheFormCloses)
{
    const Payment payment = storedPayment(Payment::kPosted, 10);
    PaymentsScreen* screen = openList();
    // A click outside the Post and Cancel areas opens the payment's form on top of the list.
    clickCard(screen, 0, std::nullopt);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), payment.name);
    auto* form = qobject_cast<PaymentFormScreen*>(frame->body());
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    // Connected after the form has loaded, so the reads counted are those that follow its closing.
    QSignalSpy loaded(screen, &PaymentsScreen::loaded);
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(5000));
    // The list below was kept and not built again: it is the same object as before.
    EXPECT_EQ(navigator.top()->findChild<PaymentsScreen*>(), screen);

    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), "New Payment");
}

TEST_F(PaymentsScreenTest, TheDashboardsPresetListsWhatIsLeftToSettle)
{
    keepPayments(20);
    // Payment 1 is settled; payments 5, 10, 15 and 20 come from till orders.
    PaymentReconciliation r;
    r.id = 1;
    r.paymentId = 1;
    r.invoiceId = 42;
    // Payment 1 has the amount 1, so this allocation settles it in full.
    r.allocatedAmount = 1;
    r.reconciliationDate = Clock::now();
    r.state = QString::fromLatin1(PaymentReconciliation::kReconciled);
    store.appendRecords("payment_reconciliations", {r.toMap()});
    PaymentsScreen::Options options;
    options.initialReconciliationFilter = QStringLiteral("unreconciled");
    PaymentsScreen* screen = openList(options);
    EXPECT_TRUE(screen->chip("settlement:unreconciled")->isChecked());
    // The chip counts all but the settled payment, 20 - 1 = 19, and so includes the four from till
    // orders.
    EXPECT_EQ(screen->chip("settlement:unreconciled")->text(), "Unreconciled (19)");
    EXPECT_EQ(screen->chip("settlement:reconciled")->text(), "Reconciled (1)");
    // The rows leave the till orders out as well: 20 - 1 - 4 = 15, fewer than the chip says.
    EXPECT_EQ(screen->model()->rowCount(), 15);
    for (const auto& row : screen->model()->rows()) {
        EXPECT_NE(row.payment.id, 1);
        EXPECT_NE(row.payment.referenceType, "pos_order");
    }
    // A partner's list counts that partner's payments.
    PaymentsScreen::Options karim;
    karim.partnerId = 6;
    karim.partnerName = QStringLiteral("Karim Fathy");
    PaymentsScreen* partnerList = openList(karim);
    // Payments 3, 6, 9, 12, 15 and 18 are Karim's. The one from a till order, 15, is listed too,
    // as this list has no settlement filter set.
    EXPECT_EQ(partnerList->chip("state:all")->text(), "All (6)");
    EXPECT_EQ(partnerList->model()->rowCount(), 6);
}

}  // namespace
