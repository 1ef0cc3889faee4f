// One shift from its opening to its close, through the till's own widgets:
// open with 100, sell two items for 50 in cash, refund one of them (20)
// through the refund picker into a draft that is then paid, cash out 10
// through the cash dialog (its voucher reaches the network printer), and
// close with a count of 120 (119.98 is refused).
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/refund_lines.h"
#include "core/checkout/refundable_orders.h"
#include "core/cloud/cloud_cash_categories.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/partners/partner_store.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/shifts_fixture.h"
#include "core/users/signed_in_user.h"
#include "support/fake_network_printer.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/cash_movement_dialog.h"
#include "ui/shifts/refund_orders_screen.h"
#include "ui/till/close_session_dialog.h"
#include "ui/till/close_shift_flow.h"
#include "ui/till/till_actions_menu.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

class ShiftRoadTest : public ShiftsTest {
protected:
    AccountingService accounting{store};
    JournalEntryService entries{store, accounting};
    UomConversionService uoms{store};
    CashMovementService movements{store, *sessions, entries, cloud, cashier};
    CloudCashCategories cloudCategories;
    CashCategoryService categories{store, cloudCategories};
    PartnerStore partners{store};
    SettingsService settings{preferences};
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    LocalPrinterService printer{store, settings, networkPrinters, bridge};
    PrintQueue printQueue;
    SignedInUser rights;
    RefundableOrders refundable{store, orders};
    FakeNetworkPrinter networkPrinter;
    Navigator navigator;
    QWidget* till = new QWidget;
    std::optional<long long> draftId;
    int reloads = 0;

    void SetUp() override
    {
        ShiftsTest::SetUp();
        accounting.initDefaultData();
        uoms.initialize();
        store.writeTable("products", {Json{{"id", 1}, {"name", "Burger"}, {"type", "consu"}},
                                      Json{{"id", 2}, {"name", "Juice"}, {"type", "consu"}}});
        storePaymentMethods({Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
        User mona = signedIn(3, "Ali");
        for (const char* right : {"pos.operations.refund", "pos.operations.expense", "pos.operations.cash_in"})
            mona.accessRights.set(right, true);
        rights.set(mona);
        networkPrinter.start();
        NetworkPrinter front;
        front.name = QStringLiteral("Front");
        front.ipAddress = QStringLiteral("127.0.0.1");
        front.port = networkPrinter.port();
        const int printerId = networkPrinters.createPrinter(front);
        store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", true},
                                                            {"paper_width", 80},
                                                            {"copies", 1},
                                                            {"use_network_printer", true},
                                                            {"network_printer_id", printerId}}});
        MenuScreens::registerScreen("SessionSelectionScreen", [] { return new QLabel("shift selection"); });
        navigator.push(new QLabel("launcher"));
        navigator.push(till);
        navigator.resize(1100, 700);
        navigator.show();
    }
    void TearDown() override
    {
        MenuScreens::registerScreen("SessionSelectionScreen", {});
        ShiftsTest::TearDown();
    }

    static PosOrderLine item(long long product, const QString& name, double price)
    {
        PosOrderLine l = line(product, name, 1, price);
        l.taxRate = 0;
        return l;
    }

    // The till's current draft: made when there is none.
    std::optional<PosOrder> currentDraft(long long shift)
    {
        if (!draftId) {
            PosOrder draft;
            draft.name = QStringLiteral("Draft-%1").arg(store.countRecords("pos_orders") + 1);
            draft.sessionId = shift;
            draft.dateOrder = Clock::now();
            draftId = orders.createOrder(draft);
        }
        return orders.getOrderById(*draftId);
    }

    // Pays the order in cash as the checkout does: its total as one tender.
    void payInCash(long long id)
    {
        PosOrder order = *orders.getOrderById(id);
        PosPaymentLine cash;
        cash.paymentMethod = QStringLiteral("Cash");
        cash.amount = order.amountTotal;
        order.payments = {cash};
        order.amountPaid = order.amountTotal;
        order.state = QStringLiteral("paid");
        ASSERT_TRUE(orders.updateOrder(id, order));
    }

    TillActionsMenu* actionsFor(long long shift)
    {
        return new TillActionsMenu(till, *sessions, orders, refundable,
                                   {movements, categories, partners, printer, printQueue, cashier, rights},
                                   {[this, shift] { return currentDraft(shift); }, [this] { ++reloads; }});
    }

    RefundOrdersScreen* pickRefund(TillActionsMenu& actions, long long soldId, int line)
    {
        actions.handle(TillActions::Entry::Refund);
        RefundOrdersScreen* picker = actions.refundScreen();
        if (!picker) return nullptr;
        for (std::size_t i = 0; i < picker->shownOrders().size(); ++i) {
            if (picker->shownOrders()[i].id == soldId) picker->selectOrder(static_cast<int>(i));
        }
        QWidget* cell = picker->lineTable()->cellWidget(line, 3);
        QTest::mouseClick(cell->findChild<QToolButton*>("plusButton"), Qt::LeftButton);
        return picker;
    }
};

}  // namespace

TEST_F(ShiftRoadTest, OpenSellRefundCashOutAndCloseWithAMatchingCount)
{
    // Open with 100.
    const long long shift = sessions->createSession(newShift(100));

    // Sell two items for 50 in cash.
    PosOrder sale;
    sale.name = QStringLiteral("Sale-1");
    sale.sessionId = shift;
    sale.dateOrder = Clock::now();
    sale.lines = {item(1, "Burger", 30), item(2, "Juice", 20)};
    sale.amountTotal = 50;
    const long long saleId = orders.createOrder(sale);
    payInCash(saleId);

    // Refund the juice (20) through the picker into the current draft, then pay it back.
    TillActionsMenu* actions = actionsFor(shift);
    RefundOrdersScreen* picker = pickRefund(*actions, saleId, 1);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(navigator.depth(), 3);
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() == till; }, 5000));
    ASSERT_TRUE(draftId);
    EXPECT_EQ(SnackBar::current(till)->text(), "Added 1 refund items to cart");
    EXPECT_EQ(reloads, 1);
    const PosOrder refund = *orders.getOrderById(*draftId);
    ASSERT_EQ(refund.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(refund.lines[0].qty, -1);
    EXPECT_DOUBLE_EQ(refund.amountTotal, -20);
    EXPECT_EQ(refund.lines[0].note, "Refund from Sale-1");
    payInCash(*draftId);

    // A second draft picked from the same sale before the first was paid
    // cannot return the juice again when it is completed.
    draftId.reset();
    PosOrder second = *currentDraft(shift);
    second.lines = {
        RefundLines::refundLine(*orders.getOrderById(saleId), orders.getOrderById(saleId)->lines[1], 1, Clock::now())};
    second.amountTotal = -20;
    ASSERT_TRUE(orders.updateOrder(*second.id, second));
    PosOrder paying = *orders.getOrderById(*second.id);
    paying.state = QStringLiteral("paid");
    paying.payments = {[] {
        PosPaymentLine p;
        p.paymentMethod = QStringLiteral("Cash");
        p.amount = -20;
        return p;
    }()};
    EXPECT_THROW(orders.updateOrder(*second.id, paying), PosError);
    orders.deleteOrder(*second.id);

    // Cash out 10: its voucher goes to the network printer.
    actions->handle(TillActions::Entry::CashOut);
    CashMovementDialog* dialog = actions->cashDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
    dialog->amountField()->setText("10");
    dialog->noteField()->setPlainText("change for the safe");
    QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->movement());
    EXPECT_EQ(dialog->movement()->reference, "COUT/00001");
    ASSERT_TRUE(printQueue.waitForIdle(20000));
    ASSERT_TRUE(networkPrinter.waitForEnded(1, 10s));
    ASSERT_EQ(networkPrinter.connections().size(), 1u);
    EXPECT_TRUE(networkPrinter.connections()[0].bytes.startsWith(QByteArray::fromHex("1b40")));

    // Close: 119.98 is refused, 120.00 closes the shift.
    auto* flow = new CloseShiftFlow(till, *sessions, orders);
    bool closed = false;
    QObject::connect(flow, &CloseShiftFlow::closed, [&] { closed = true; });
    flow->start();
    CloseSessionDialog* close = flow->closeDialog();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !close->isLoading(); }, 5000));
    EXPECT_DOUBLE_EQ(close->expectedCash(), 120);
    close->closingCashField()->setText("119.98");
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);
    ASSERT_NE(close->mismatchBox(), nullptr);
    EXPECT_TRUE(close->mismatchBox()->text().contains("Difference: -0.02 EGP"));
    close->mismatchBox()->buttons().front()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return close->mismatchBox() == nullptr; }, 5000));
    EXPECT_TRUE(sessions->getSessionById(shift)->isOpen());

    close->closingCashField()->setText("120.00");
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000));
    const PosSession done = *sessions->getSessionById(shift);
    EXPECT_EQ(done.state, "closed");
    EXPECT_EQ(done.cashRegisterBalanceEnd, 120.0);
    EXPECT_EQ(done.cashRegisterDifference, 0.0);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Sessions");
}
