#pragma once

#include "core/data/simple_database_service.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/uom_conversion_service.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

// The inventory part of the service graph over a fresh temporary folder: the
// table store with the unit service over it.
class UomFixture : public ::testing::Test {
protected:
    TestGraph<InventoryServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    UomConversionService& uoms = graph.uoms;

    std::vector<Json> units() { return store.readTable(UomConversionService::kUomTable); }
    std::vector<Json> categories() { return store.readTable(UomConversionService::kCategoryTable); }
    void putUnits(const std::vector<Json>& rows) { store.writeTable(UomConversionService::kUomTable, rows); }
    void putCategories(const std::vector<Json>& rows) { store.writeTable(UomConversionService::kCategoryTable, rows); }

    // The id of the first unit whose name starts with this English name.
    long long unitId(const QString& english)
    {
        for (const Json& u : units()) {
            if (QString::fromStdString(u["name"].get<std::string>()).startsWith(english + QStringLiteral(" /")))
                return u["id"].get<long long>();
        }
        ADD_FAILURE() << "no unit " << english.toStdString();
        return 0;
    }
};
