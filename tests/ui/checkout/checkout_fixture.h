#pragma once

#include "core/checkout/checkout_sale.h"
#include "core/checkout/completion_fixture.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/l10n/localizations_scope.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/fake_network_printer.h"
#include "ui/checkout/payment_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QTest>
#include <QThreadPool>
#include <chrono>
#include <memory>

// A started till that completes sales (CompletionFixture) with the
// printing services over it: the settings, a recording system print bridge,
// the network printers, kitchen tickets without pauses, and a print queue of
// its own. Dialogs are shown on the offscreen platform.
class CheckoutFixture : public CompletionFixtureOf<SettingsServices> {
public:
    PreferencesStore& preferences = graph.preferences;
    SettingsService& settings = graph.settings;
    CurrencyFormat& currency = graph.currencyFormat;
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    LocalPrinterService printer{store, settings, networkPrinters, bridge};
    KitchenPrintService kitchen{store, networkPrinters, std::chrono::milliseconds(0)};
    PrintQueue printQueue;
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};

    // What the system print dialog was given: job names.
    QStringList printDialogs;

    void SetUp() override
    {
        CompletionFixtureOf::SetUp();
        currency.setSymbol(QStringLiteral("SAR"));
    }
    void TearDown() override
    {
        EXPECT_TRUE(printQueue.waitForIdle(10000));
        // The saves run on the shared pool and use the fixture's store.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
        CompletionFixtureOf::TearDown();
    }

    PaymentDialog::Services services()
    {
        return PaymentDialog::Services{store,
                                       settings,
                                       currency,
                                       orders,
                                       printer,
                                       networkPrinters,
                                       kitchen,
                                       printQueue,
                                       [this](QWidget*, const QByteArray& pdf, const QString& job) {
                                           EXPECT_TRUE(pdf.startsWith("%PDF"));
                                           printDialogs << job;
                                       }};
    }

    // The sale of a stored draft, its cart built from its lines.
    static CheckoutSale saleOf(const PosOrder& order)
    {
        CheckoutSale sale;
        sale.total = order.subtotal();
        sale.orderName = order.name;
        sale.cartItems = CheckoutSale::cartItemsOf(order.lines);
        sale.userName = QStringLiteral("Huda");
        sale.currentOrder = order;
        return sale;
    }

    // The dialog shown, its methods and printer information loaded.
    std::unique_ptr<PaymentDialog> openDialog(CheckoutSale sale)
    {
        auto dialog = std::make_unique<PaymentDialog>(std::move(sale), services());
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading() && dialog->isPrinterInfoLoaded(); }, 5000));
        return dialog;
    }

    // Waits for the completion that is running to end.
    static bool waitForCompletion(PaymentDialog& dialog)
    {
        return QTest::qWaitFor([&] { return !dialog.isProcessing(); }, 10000);
    }

    static QString snackText(QWidget* host)
    {
        SnackBar* bar = SnackBar::current(host);
        return bar ? bar->text() : QString();
    }

    // The printer settings row: enabled and automatic printing as given, on
    // the network printer of that id when given.
    void putPrinterSettings(bool enabled, bool autoPrint, std::optional<int> networkPrinterId = std::nullopt)
    {
        Json row{{"id", 1}, {"enabled", enabled}, {"auto_print", autoPrint}, {"paper_width", 80}, {"copies", 1}};
        row["use_network_printer"] = networkPrinterId.has_value();
        if (networkPrinterId) row["network_printer_id"] = *networkPrinterId;
        store.writeTable(LocalPrinterService::kTable, {row});
    }
};
