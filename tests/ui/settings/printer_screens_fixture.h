#pragma once

#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/branch_context.h"
#include "core/data/data_services.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/recording_print_bridge.h"
#include "support/test_graph.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

// The printer pages over a fresh store on a temporary folder: the network
// printer registry, the receipt printer settings over a recording print
// bridge, and a print queue of their own.
class PrinterScreensFixture : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 10000;
    // A silent printer answers nothing until the connect time-out.
    static constexpr int kSilentWaitMs = 12000;

    void SetUp() override { store.initialize(); }
    void TearDown() override { queue.waitForIdle(kSilentWaitMs); }

    NetworkPrinter printerAt(const QString& name, int port, bool active = true)
    {
        NetworkPrinter p;
        p.name = name;
        p.ipAddress = QStringLiteral("127.0.0.1");
        p.port = port;
        p.isActive = active;
        p.id = networkPrinters.createPrinter(p);
        return p;
    }

    template <typename W>
    static void show(W& widget)
    {
        widget.resize(900, 800);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // The text of the snack bar over the widget's window once it starts
    // with start; empty when none came in time.
    static QString waitForMessage(QWidget* over, const QString& start, int waitMs = kWaitMs)
    {
        QString seen;
        (void)QTest::qWaitFor(
            [&] {
                SnackBar* bar = SnackBar::current(over);
                if (bar && bar->text().startsWith(start)) seen = bar->text();
                return !seen.isEmpty();
            },
            waitMs);
        return seen;
    }

    TestGraph<DataServices, SettingsServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    PreferencesStore& preferences = graph.preferences;
    SettingsService& settings = graph.settings;
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    LocalPrinterService printing{store, settings, networkPrinters, bridge};
    PrintQueue queue;
    LocalizationsScope scope{nullptr};
};
