/*
 * Works the supplier return list and form mostly by mouse clicks and checks both what they show
 * and what is stored. The tests follow a return through its life: listed and searched, deleted as
 * a draft, made from a picked bill, confirmed, and refunded in part. Steps that end later are
 * awaited through settle, a signal spy or isLoading before their results are read. The fixture's
 * clock, now, dates the returns, so a test moves it to put them on different days.
 */
#include "supplier_return_screens_fixture.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/purchasing/purchasing_screens_registration.h"
#include "ui/purchasing/supplier_bill_picker_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class SupplierReturnsTest : public SupplierReturnScreensFixture {
protected:
    // Keeps the order on screen, so that a comparison checks the sorting as well as the selection.
    static QStringList namesOf(const SupplierReturnsScreen* list)
    {
        QStringList out;
        for (const auto& r : list->shownReturns()) out << r.name;
        return out;
    }
    static void waitLoaded(SupplierReturnsScreen* list)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
    }
    // A missing label gives an empty string, so the comparison fails with a readable message
    // instead of crashing on a null pointer. It cannot tell a missing label from an empty one.
    static QString labelOf(QWidget* card, const char* name)
    {
        auto* label = card->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
};

}  // namespace

TEST_F(SupplierReturnsTest, ReturnsShowNewestFirstNarrowedByChipAndSearch)
{
    auto* empty = openReturns();
    EXPECT_EQ(empty->emptyTexts(), (QStringList{"No supplier returns found"}));
    navigator.pop();

    const auto bill = receivedBill({billLine(kTea, "Tea", 10, 5)});
    // The clock goes back a day for the first return only, then forward again for the second. The
    // two dates differ, and the older card must show the earlier day.
    now = now.addDays(-1);
    const auto older = storedReturn(bill, {1});
    now = now.addDays(1);
    const auto newer = storedReturn(bill, {3});
    // Only the stored return becomes confirmed here; newer is used below just for its name.
    graph.supplierReturns.confirmReturn(newer);
    auto* list = openReturns();
    EXPECT_EQ(namesOf(list), (QStringList{newer.name, older.name}));
    ASSERT_EQ(list->cards().size(), 2);
    // A draft offers Delete and owes its whole refund; a confirmed return offers no Delete.
    EXPECT_FALSE(list->deleteButtons()[0]);
    EXPECT_TRUE(list->deleteButtons()[1]);
    EXPECT_EQ(labelOf(list->cards()[1], "paymentBadge"), "NOT PAID");
    EXPECT_EQ(labelOf(list->cards()[0], "returnState"), "CONFIRMED");
    EXPECT_EQ(labelOf(list->cards()[1], "returnPartner"), "Supplier: Nile Supplies");
    EXPECT_EQ(labelOf(list->cards()[1], "returnBill"), "Original Invoice: " + bill.name);
    EXPECT_EQ(labelOf(list->cards()[1], "returnDate"), "Date: 01/03/2026");
    EXPECT_EQ(labelOf(list->cards()[1], "returnAmount"), graph.currencyFormat.format(5));

    // newer is RETURN/002 and confirmed, older is RETURN/001 and a draft. "confirmed" with "001"
    // therefore finds nothing, since each condition matches a different return. Text is looked for
    // in the number and the supplier, whatever its case. The last row must stay one that finds
    // nothing, because the check after the loop reads the empty text it leaves.
    const struct {
        const char* chip;
        const char* search;
        QStringList names;
    } cases[] = {
        {"all", "return", {newer.name, older.name}},
        {"confirmed", "", {newer.name}},
        {"confirmed", "001", {}},
        {"draft", "NILE", {older.name}},
        {"all", "nobody", {}},
    };
    for (const auto& c : cases) {
        list->chooseFilter(QString::fromLatin1(c.chip));
        waitLoaded(list);
        list->searchField()->setText(QString::fromUtf8(c.search));
        list->applySearch();
        waitLoaded(list);
        EXPECT_EQ(namesOf(list), c.names) << c.chip << " '" << c.search << "'";
    }
    EXPECT_EQ(list->emptyTexts(), (QStringList{"No supplier returns found"}));
}

TEST_F(SupplierReturnsTest, ADraftIsDeletedAfterTheQuestionAndItsNumberStaysTaken)
{
    const auto bill = receivedBill({billLine(kTea, "Tea", 10, 5)});
    storedReturn(bill, {1});
    auto* list = openReturns();
    // This press only opens the question; the return is deleted once that is confirmed.
    QTest::mouseClick(list->deleteButtons()[0], Qt::LeftButton);
    auto* ask = list->findChild<ConfirmationDialog*>(QStringLiteral("deleteReturnDialog"));
    ASSERT_TRUE(ask);
    // Attached before the confirming click, so the signal is recorded even if it comes early. Its
    // first argument tells whether the deletion worked.
    QSignalSpy deleted(list, &SupplierReturnsScreen::deleted);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(deleted.wait(5000));
    EXPECT_TRUE(deleted.front().at(0).toBool());
    EXPECT_EQ(snackText(list), "Return deleted successfully");
    waitLoaded(list);
    EXPECT_TRUE(list->shownReturns().empty());
    // No return is left, yet the next number is 002. Numbers do not come from counting the stored
    // returns, so a deleted draft's number is not given out again.
    EXPECT_EQ(graph.supplierReturns.generateReturnNumber(), "RETURN/002");
}

TEST_F(SupplierReturnsTest, ANewReturnTakesTheRemainingLinesOfAPickedBillAndIsSaved)
{
    // Any earlier builder is cleared first, so the one found below must come from this
    // registration.
    MenuScreens::registerScreen(QStringLiteral("SupplierReturnsScreen"), {});
    registerPurchasingScreens(screenServices(), returnServices());
    ASSERT_TRUE(MenuScreens::builderFor(QStringLiteral("SupplierReturnsScreen")));
    // Both lines hold the same product on purpose. What remains is kept for each bill line, so the
    // first line allows 5 and not 5 + 3 = 8.
    const auto bill = receivedBill({billLine(kTea, "Tea", 5, 4), billLine(kTea, "Tea", 3, 4)});
    storedBill({billLine(kMint, "Mint", 1, 1)});  // a draft: not offered
    auto* list = openReturns();
    QTest::mouseClick(list->newButton(), Qt::LeftButton);
    auto* form = navigator.findChild<SupplierReturnFormScreen*>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    EXPECT_EQ(form->shownReturn().name, "RETURN/001");

    // Called without settle: with no supplier chosen the form only shows a message and starts no
    // load to wait for.
    form->loadFromInvoice();
    EXPECT_EQ(snackText(form), "Please select a supplier first");
    form->supplierBox()->setCurrentIndex(form->supplierBox()->findText("Nile Supplies"));
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the test emits it to let the form take the supplier.
    Q_EMIT form->supplierBox()->activated(form->supplierBox()->currentIndex());
    settle(form, [&] { QTest::mouseClick(form->loadButton(), Qt::LeftButton); });
    ASSERT_TRUE(form->billPicker());
    ASSERT_EQ(form->billPicker()->entries().size(), 1);
    // Picking the entry starts another load, that of the bill's lines, so this click is awaited as
    // well.
    settle(form, [&] { QTest::mouseClick(form->billPicker()->entries()[0], Qt::LeftButton); });
    ASSERT_EQ(form->shownReturn().lines.size(), 2u);
    EXPECT_EQ(form->shownReturn().originalInvoiceName, bill.name);
    EXPECT_DOUBLE_EQ(form->remainingOf(0), 5);

    // Plus on a line that holds all its bill line leaves gives way to the snack bar.
    QTest::mouseClick(form->plusButtons()[0], Qt::LeftButton);
    EXPECT_EQ(snackText(form), "Cannot return more than remaining quantity (5.0)");
    EXPECT_DOUBLE_EQ(form->shownReturn().lines[0].quantity, 5);
    QTest::mouseClick(form->minusButtons()[0], Qt::LeftButton);
    QTest::mouseClick(form->removeButtons()[1], Qt::LeftButton);
    // Minus takes the first line from 5 to 4 and the second line is removed, which leaves 4 × 4 =
    // 16.
    EXPECT_DOUBLE_EQ(form->shownReturn().amountTotal, 16);

    // A successful save closes the form, so closed is what to wait for. Its first argument is true
    // when something was saved.
    QSignalSpy closed(form, &SupplierReturnFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_TRUE(closed.front().at(0).toBool());
    waitLoaded(list);
    ASSERT_EQ(list->shownReturns().size(), 1u);
    EXPECT_DOUBLE_EQ(list->shownReturns()[0].lines[0].quantity, 4);
    // Both builders come from the registration above and stand on this fixture's services. The
    // registry outlives the test, so both are emptied.
    MenuScreens::registerScreen(QStringLiteral("SupplierReturnsScreen"), {});
    MenuScreens::registerScreen(QStringLiteral("PurchaseOrdersScreen"), {});
}

TEST_F(SupplierReturnsTest, AStoredDraftIsConfirmedWithWhatItShowsAndThenTakesARefund)
{
    const auto bill = receivedBill({billLine(kTea, "Tea", 10, 10)});
    auto* form = openReturnForm(storedReturn(bill, {2}));
    EXPECT_TRUE(form->confirmButton()->isVisible());
    EXPECT_FALSE(form->markPaidButton()->isVisible());
    // Raises the quantity from 2 to 3 in the form only. The stored draft still says 2, which lets
    // the checks below tell the shown quantity from the stored one.
    QTest::mouseClick(form->plusButtons()[0], Qt::LeftButton);

    // More than is on hand is refused and books nothing.
    store.writeTable("products", {Json{{"id", kTea}, {"name", "Tea"}, {"uom_id", 1}, {"qty_available", 2}}});
    // The 2 on hand would cover the stored quantity but not the 3 on screen, so a refusal also
    // proves that the form's own quantity is checked.
    form->confirmReturn();
    auto* ask = form->findChild<ConfirmationDialog*>(QStringLiteral("confirmReturnDialog"));
    ASSERT_TRUE(ask);
    settle(form, [&] { QTest::mouseClick(ask->confirmButton(), Qt::LeftButton); });
    EXPECT_EQ(snackText(form),
              QStringLiteral("⚠️ Insufficient stock for Tea to return.\nTotal Qty: 3.00, Available: 2.00"));
    // Read from the store and not from the form, to show that the refused confirmation left the
    // record a draft.
    EXPECT_EQ(graph.supplierReturns.getReturnById(*form->shownReturn().id)->state, "draft");

    store.writeTable("products", {Json{{"id", kTea}, {"name", "Tea"}, {"uom_id", 1}, {"qty_available", 10}}});
    // Goes straight to the confirmation, without the question, now that there are 10 on hand for
    // the 3 to return.
    settle(form, [&] { form->confirmAsked(); });
    EXPECT_EQ(snackText(form), "Return confirmed");
    EXPECT_EQ(form->shownReturn().state, "confirmed");
    EXPECT_DOUBLE_EQ(form->shownReturn().lines[0].quantity, 3);  // as shown, not as stored
    EXPECT_FALSE(form->confirmButton()->isVisible());
    // The list of buttons keeps an entry for the line, but it is null once the return can no
    // longer be changed. Code that walks these buttons has to expect that.
    EXPECT_TRUE(form->plusButtons()[0] == nullptr);
    ASSERT_TRUE(form->markPaidButton()->isVisible());

    settle(form, [&] { QTest::mouseClick(form->markPaidButton(), Qt::LeftButton); });
    auto* refund = form->refundDialog();
    ASSERT_TRUE(refund);
    // The dialog offers the whole refund: 3 × 10 = 30.
    EXPECT_EQ(refund->amountField()->text(), "30.00");
    ASSERT_GT(refund->methodBox()->count(), 0);
    refund->amountField()->setText(QStringLiteral("20"));
    // A registered refund closes the form, so the test waits for closed here instead of using
    // settle.
    QSignalSpy closed(form, &SupplierReturnFormScreen::closed);
    QTest::mouseClick(refund->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    const auto stored = graph.supplierReturns.getReturnById(*form->shownReturn().id);
    // 20 of the 30 are refunded, so 10 stay open and the state is partial.
    EXPECT_DOUBLE_EQ(stored->amountRefunded, 20);
    EXPECT_EQ(stored->paymentState, "partial");
}
