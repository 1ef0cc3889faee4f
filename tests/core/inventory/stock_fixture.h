/*
 * Gives the inventory tests a service graph over a temporary folder, together with builders for
 * the rows they store. SetUp lets the unit service fill its table, a test then puts products,
 * variants, moves or cloud rows into the store, calls a service and reads the result back through
 * the short helpers at the end. The references are shortcuts into the one graph, so the services
 * and the helpers see the same stored data.
 */
#pragma once

#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/inventory/working_stock.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

// The inventory part of the service graph over a fresh temporary folder: the
// store with the standard units, and the move service whose pause between a
// variant and its template is recorded instead of slept.
class StockFixture : public ::testing::Test {
protected:
    static constexpr const char* kProducts = "products";
    static constexpr const char* kVariants = "product_variants";

    void SetUp() override { uoms.initialize(); }
    // A test may have fixed the clock; resetting it here keeps that time from reaching the next
    // test.
    void TearDown() override { Clock::reset(); }

    // Declared before graph because the pause callback handed to the graph appends to it: the list
    // exists before the services are built and outlives them. The references below must likewise
    // follow graph.
    std::vector<std::chrono::milliseconds> pauses;
    TestGraph<InventoryServices> graph{recordingPauses()};
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    UomConversionService& uoms = graph.uoms;
    ProductMoveService& moves = graph.productMoves;

    // Runs while the graph member is being initialised, so it must not touch graph or the
    // references. The callback captures this, which ties the options to the lifetime of the
    // fixture.
    ServiceOptions recordingPauses()
    {
        ServiceOptions options = testServiceOptions();
        options.recalculationPause = [this](std::chrono::milliseconds pause) { pauses.push_back(pause); };
        return options;
    }

    // The id of the standard unit whose name starts with this English name.
    long long unitId(const char* english)
    {
        // Unit names hold the English and the Arabic name around a slash, as in "Piece / قطعة".
        // Including the " /" in the prefix keeps a longer name that begins with the same word from
        // matching.
        const QString prefix = QString::fromUtf8(english) + QStringLiteral(" /");
        for (const Json& u : store.readTable(UomConversionService::kUomTable)) {
            if (QString::fromStdString(u["name"].get<std::string>()).startsWith(prefix))
                return u["id"].get<long long>();
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so a value still has to be
        // returned.
        ADD_FAILURE() << "no unit " << english;
        return 0;
    }

    static Json product(long long id, const char* name, double qty, std::optional<long long> uomId = std::nullopt)
    {
        // The fixed updated_at lets a test see whether a write touched the timestamp. Without a
        // uomId the key is still stored, as null.
        return Json{{"id", id},
                    {"name", name},
                    {"list_price", 10.0},
                    {"uom_id", uomId ? Json(*uomId) : Json(nullptr)},
                    {"qty_available", qty},
                    {"updated_at", "2025-01-01T09:00:00.000"}};
    }
    static Json variant(long long id, long long templateId, const char* name, double qty)
    {
        return Json{{"id", id},
                    {"product_tmpl_id", templateId},
                    {"name", name},
                    {"qty_available", qty},
                    {"updated_at", "2025-01-01T09:00:00.000"}};
    }
    // A stored move row as createMove writes it.
    static Json moveRow(long long id, long long productId, double quantity, std::optional<long long> variantId = {},
                        const char* date = "2025-01-31T10:00:00.000", const char* reference = nullptr)
    {
        // The type follows the sign: -3 gives a sale, while 5 and also 0 give a purchase. The one
        // date fills the move date and both timestamps, and the product name is made from the id,
        // not read from the products.
        return Json{{"id", id},
                    {"external_id", nullptr},
                    {"product_id", productId},
                    {"product_name", "Product " + std::to_string(productId)},
                    {"variant_id", variantId ? Json(*variantId) : Json(nullptr)},
                    {"variant_name", nullptr},
                    {"quantity", quantity},
                    {"move_type", quantity < 0 ? "sale" : "purchase"},
                    {"reference_id", nullptr},
                    {"reference_name", reference ? Json(reference) : Json(nullptr)},
                    {"notes", nullptr},
                    {"move_date", date},
                    {"created_at", date},
                    {"updated_at", date}};
    }
    // A cloud figure of branch stock.
    static Json stockRow(long long id, long long productId, double qty, const QString& syncedAt)
    {
        return Json{{"id", id}, {"product_id", productId}, {"qty", qty}, {"synced_at", syncedAt}};
    }
    // A paid-order operation of the cloud log.
    static Json paidOperation(long long id, long long seq, const char* orderRef, bool payloadAsText = true)
    {
        // The payload can be stored as JSON text, the default, or as a nested object. Its
        // order_ref is what a test matches to a move's reference_name.
        const Json payload{{"order_ref", orderRef}, {"amount_total", 20.0}};
        return Json{{"id", id},
                    {"client_op_id", "op-" + std::to_string(id)},
                    {"op_type", "pos.order.paid"},
                    {"seq", seq},
                    {"payload", payloadAsText ? Json(payload.dump()) : payload},
                    {"status", "accepted"}};
    }

    // Replaces the whole table, so an empty list clears it.
    void put(const char* table, const std::vector<Json>& rows) { store.writeTable(table, rows); }
    std::vector<Json> rows(const char* table) { return store.readTable(table); }
    Json row(const char* table, long long id) { return store.findRecord(table, id).value_or(Json()); }
    // -999 stands for a stored row without a quantity key, so that it cannot pass for a real 0.
    double qtyOf(const char* table, long long id) { return row(table, id).value("qty_available", -999.0); }
};
