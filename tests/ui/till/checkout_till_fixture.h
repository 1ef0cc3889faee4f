#pragma once

#include "core/accounting/accounting_service.h"
#include "core/checkout/sale_stock_updates.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "till_screen_fixture.h"
#include "ui/till/checkout_hand_off.h"

#include <QThreadPool>
#include <chrono>

// The selling screen with the checkout behind its pay button: the ledger's
// chart, the standard units, the receipt printing services over a recording
// print bridge, and the queues a sale hands its printing and stock to.
struct CheckoutTillFixture : TillScreenFixture {
    AccountingService& accounting = graph.accounting;
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    LocalPrinterService printer{store, settings, networkPrinters, bridge};
    KitchenPrintService kitchen{store, networkPrinters, std::chrono::milliseconds(0)};
    PrintQueue printQueue;
    SaleStockUpdates stockUpdates{store, moves};
    CheckoutHandOff* handOff = nullptr;

    void SetUp() override
    {
        TillScreenFixture::SetUp();
        accounting.initDefaultData();
        uoms.initialize();
    }
    void TearDown() override
    {
        EXPECT_TRUE(printQueue.waitForIdle(10000));
        EXPECT_TRUE(stockUpdates.waitForIdle(10000));
        screen.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
        TillScreenFixture::TearDown();
    }

    // Attaches the checkout to the screen, printing without a system dialog.
    void attachCheckout(VaxelPOSScreen& s)
    {
        handOff = CheckoutHandOff::attach(
            s,
            PaymentDialog::Services{store, settings, currency, orders, printer, networkPrinters, kitchen, printQueue,
                                    [](QWidget*, const QByteArray&, const QString&) {}},
            stockUpdates);
    }
};
