/*
 * Wires the cash services, the order store and the printer over one store and one shift service,
 * so that a payment, refund or expense made by one part is seen by the others. SetUp fills the
 * store, sets up the printer and puts the till page on the navigator. A test then builds the menu
 * with actionsFor, chooses a sold line with pickRefund and settles an order with payInCash. The
 * draft id and the reload count tie these helpers to the menu, whose callbacks read or change them
 * while the test runs.
 */
#pragma once

// A till with an open-able shift for the cash actions: the ledger, the cash
// movement and category services, the partners, the receipt printer on a
// network printer listening on 127.0.0.1, the print queue, the signed-in
// user with the refund, expense and cash-in rights, and a navigator whose
// top page stands for the selling screen.
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/checkout_sale.h"
#include "core/checkout/refund_lines.h"
#include "core/checkout/refundable_orders.h"
#include "core/cloud_seams/cloud_cash_categories.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/partners/partner_store.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "core/settings/currency_format.h"
#include "core/shell/shell_services.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/shifts_fixture.h"
#include "core/users/signed_in_user.h"
#include "core/users/users_services.h"
#include "support/fake_network_printer.h"
#include "ui/checkout/payment_dialog.h"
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

class TillCashTest : public ShiftsTestOf<UsersServices, ShellServices> {
protected:
    AccountingService& accounting = graph.accounting;
    JournalEntryService& entries = graph.journalEntries;
    UomConversionService& uoms = graph.uoms;
    // Over the fixture's own shift service.
    CashMovementService movements{store, *sessions, entries, cloud, cashier};
    CashCategoryService categories{store, graph.cloudCashCategories};
    PartnerStore partners{store};
    SettingsService& settings = graph.settings;
    CurrencyFormat& currency = graph.currencyFormat;
    // Members are built in the order they are declared, and kitchen and printer below are
    // constructed from this one, so it has to stay above them. The same holds for bridge and
    // printer.
    NetworkPrinterService networkPrinters{store};
    KitchenPrintService kitchen{store, networkPrinters, std::chrono::milliseconds(0)};
    RecordingBridge bridge;
    LocalPrinterService printer{store, settings, networkPrinters, bridge};
    PrintQueue printQueue;
    SignedInUser rights;
    RefundableOrders refundable{store, orders};
    FakeNetworkPrinter networkPrinter;
    Navigator navigator;
    // Created without a parent and handed to the navigator in SetUp. It is the parent given to the
    // payment dialog and to the actions menu.
    QWidget* till = new QWidget;
    // Empty until currentDraft first makes an order. Nothing in this class clears it afterwards,
    // not even a payment, so a test that wants a second draft has to reset it.
    std::optional<long long> draftId;
    // Goes up by one each time the menu runs its last callback, which lets a test check that an
    // action asked the till to reload.
    int reloads = 0;

    void SetUp() override
    {
        ShiftsTestOf::SetUp();
        accounting.initDefaultData();
        uoms.initialize();
        store.writeTable("products", {Json{{"id", 1}, {"name", "Burger"}, {"type", "consu"}},
                                      Json{{"id", 2}, {"name", "Juice"}, {"type", "consu"}}});
        // Cash is the one method stored here, and payInCash relies on that: it completes the
        // payment without choosing a method.
        storePaymentMethods({Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
        User mona = signedIn(3, "Ali");
        for (const char* right : {"pos.operations.refund", "pos.operations.expense", "pos.operations.cash_in"})
            mona.accessRights.set(right, true);
        // The rights are set on the user before the user is handed over, because this object is
        // what the actions menu is given to judge by.
        rights.set(mona);
        // Started before the printer record is made, because that record stores the port the
        // listener reports.
        networkPrinter.start();
        NetworkPrinter front;
        front.name = QStringLiteral("Front");
        front.ipAddress = QStringLiteral("127.0.0.1");
        front.port = networkPrinter.port();
        // The printer has to exist before the settings row is written, since the row points to it
        // by this id.
        const int printerId = networkPrinters.createPrinter(front);
        store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", true},
                                                            {"paper_width", 80},
                                                            {"copies", 1},
                                                            {"use_network_printer", true},
                                                            {"network_printer_id", printerId}}});
        // The registry is static and so outlives the fixture. TearDown puts an empty factory under
        // the same name to keep this label out of later tests.
        MenuScreens::registerScreen("SessionSelectionScreen", [] { return new QLabel("shift selection"); });
        // A page below the till leaves the navigator something to show when a flow leaves the
        // till.
        navigator.push(new QLabel("launcher"));
        navigator.push(till);
        navigator.resize(1100, 700);
        navigator.show();
    }
    void TearDown() override
    {
        MenuScreens::registerScreen("SessionSelectionScreen", {});
        ShiftsTestOf::TearDown();
    }

    static PosOrderLine item(long long product, const QString& name, double price)
    {
        // One piece with no tax, so the line is worth exactly its price: an item at 50 adds 50 to
        // the order, and the expected sums need no tax part.
        PosOrderLine l = line(product, name, 1, price);
        l.taxRate = 0;
        return l;
    }

    // The till's current draft: made when there is none.
    std::optional<PosOrder> currentDraft(long long shift)
    {
        // The order is created on the first call; later calls keep the id and read the order again
        // from the store, so lines saved in between are seen. The name counts the stored orders:
        // with two of them the draft becomes Draft-3.
        if (!draftId) {
            PosOrder draft;
            draft.name = QStringLiteral("Draft-%1").arg(store.countRecords("pos_orders") + 1);
            draft.sessionId = shift;
            draft.dateOrder = Clock::now();
            draftId = orders.createOrder(draft);
        }
        return orders.getOrderById(*draftId);
    }

    // Pays the order in cash through the payment dialog: the amount field
    // left empty tenders the total (a refund's negative total included).
    void payInCash(long long id)
    {
        // The id must belong to a stored order, as the result is dereferenced unchecked.
        const PosOrder order = *orders.getOrderById(id);
        CheckoutSale sale;
        sale.total = order.subtotal();
        sale.orderName = order.name;
        sale.cartItems = CheckoutSale::cartItemsOf(order.lines);
        sale.currentOrder = order;
        PaymentDialog dialog(sale,
                             {store, settings, currency, orders, printer, networkPrinters, kitchen, printQueue,
                              [](QWidget*, const QByteArray&, const QString&) {}},
                             till);
        dialog.open();
        // Printer details load separately from the dialog's other data, so both have to be ready
        // before the payment is completed. A failed ASSERT leaves this helper but not the calling
        // test, which goes on unless it checks for a fatal failure itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading() && dialog.isPrinterInfoLoaded(); }, 5000));
        dialog.completePayment();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isProcessing(); }, 20000));
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // Printing goes through the queue and can finish after the dialog is accepted. Waiting
        // here lets the caller look at the printer's side straight away.
        ASSERT_TRUE(printQueue.waitForIdle(20000));
    }

    TillActionsMenu* actionsFor(long long shift)
    {
        // The first callback gives the menu its draft, made on demand for this shift; the second
        // is left empty; the third counts reloads. Two of them capture the fixture, so the menu
        // must not be used after the test has ended.
        return new TillActionsMenu(till, *sessions, orders, refundable,
                                   {movements, categories, partners, printer, printQueue, cashier, rights, currency},
                                   frameServices(),
                                   {[this, shift] { return currentDraft(shift); }, {}, [this] { ++reloads; }});
    }

    FrameServices frameServices() { return {graph.users, graph.notifications, graph.versions}; }

    RefundOrdersScreen* pickRefund(TillActionsMenu& actions, long long soldId, int line)
    {
        // Runs the Refund entry, selects the sold order and presses plus once on the given line.
        // The result is null when the entry opened no refund screen, for instance because it was
        // refused, or when no order is selected within five seconds.
        actions.handle(TillActions::Entry::Refund);
        RefundOrdersScreen* picker = actions.refundScreen();
        if (!picker) return nullptr;
        for (std::size_t i = 0; i < picker->shownOrders().size(); ++i) {
            // Orders are selected by their row, so the id is looked up among the rows shown. An id
            // that is not listed selects nothing here.
            if (picker->shownOrders()[i].id == soldId) picker->selectOrder(static_cast<int>(i));
        }
        if (!QTest::qWaitFor([&] { return picker->selectedOrder().has_value(); }, 5000)) return nullptr;
        // The plus button sits inside the widget of column 3, so the cell is fetched first and the
        // button looked up within it. The line must be a row of the selected order.
        QWidget* cell = picker->lineTable()->cellWidget(line, 3);
        QTest::mouseClick(cell->findChild<QToolButton*>("plusButton"), Qt::LeftButton);
        return picker;
    }
};
