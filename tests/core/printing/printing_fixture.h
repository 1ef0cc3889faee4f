/*
 * Gives the printing tests their common ground: a store, the services built on it, and short names
 * for parts of the graph. The helpers write and read table rows directly, past the services, so
 * tests can seed odd data and check what was really stored.
 */
#pragma once

#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/app_database.h"
#include "core/data/data_services.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/broken_table.h"
#include "support/recording_print_bridge.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

// A fresh table store on a temporary folder with the two printing services
// over it and a recording print bridge; the parts given join the graph.
template <typename... Parts>
class PrintingFixtureOf : public ::testing::Test {
protected:
    // Members are built in the order they are declared and destroyed in reverse. The references
    // and services below use the graph, and printing also uses networkPrinters and bridge, so
    // those must stay above it.
    TestGraph<DataServices, SettingsServices, Parts...> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    PreferencesStore& preferences = graph.preferences;
    SettingsService& settings = graph.settings;
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    LocalPrinterService printing{store, settings, networkPrinters, bridge};

    // The id is left unset, and the address is the local machine, where a fake printer can listen.
    static NetworkPrinter printerAt(const QString& name, int port, bool active = true)
    {
        NetworkPrinter p;
        p.name = name;
        p.ipAddress = QStringLiteral("127.0.0.1");
        p.port = port;
        p.isActive = active;
        return p;
    }

    std::vector<Json> printerRows() { return store.readTable(NetworkPrinterService::kTable); }
    void putPrinterRows(const std::vector<Json>& rows) { store.writeTable(NetworkPrinterService::kTable, rows); }
    void putSettings(const Json& row) { store.writeTable(LocalPrinterService::kTable, {row}); }

    void breakTable(const char* table) { breakStoredTable(store, table); }
    // The stored text of the table's first row.
    std::string storedData(const char* table)
    {
        // A table name cannot be bound as an SQL parameter, so it is joined into the text; an
        // empty table gives an empty string.
        const auto rows = store.appDb().sql().query(std::string("SELECT data FROM ") + table + " LIMIT 1");
        return rows.empty() ? std::string() : rows[0]["data"].get<std::string>();
    }
};

using PrintingFixture = PrintingFixtureOf<>;
