#pragma once

#include "core/common/json.h"
#include "core/common/service_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The fixtures of one kind, one per size, kept for the whole run: filling a
// large store takes far longer than the measures. They end with the
// application object at the end of main, once the shared pool has done its
// work; left to the program's own end they would outlive what their stores
// still use as they close (the main thread's thread-locals, the data layer's
// statics) and corrupt the heap.
template <typename Fixture>
std::map<long long, std::unique_ptr<Fixture>>& benchFixtures()
{
    static std::map<long long, std::unique_ptr<Fixture>> made;
    [[maybe_unused]] static const bool endsWithTheApplication = [] {
        qAddPostRoutine([] {
            QThreadPool::globalInstance()->waitForDone();
            made.clear();
        });
        return true;
    }();
    return made;
}

// The fixture of that size (made from it on first use).
template <typename Fixture>
Fixture& benchFixture(long long size)
{
    std::unique_ptr<Fixture>& fixture = benchFixtures<Fixture>()[size];
    if (!fixture) fixture = std::make_unique<Fixture>(size);
    return *fixture;
}

// A temporary folder that stands for the user's documents folder
// (VAXEL_POS_HOME points at it from its construction on), so that a service
// graph built after it keeps its files there.
struct BenchHome {
    QTemporaryDir dir;
    BenchHome() { qputenv("VAXEL_POS_HOME", dir.path().toUtf8()); }
};

// The options of a benchmark's service graph: a till that is not enrolled,
// quick password hashes, no pause between stock recalculations and no backup
// when a shift closes, so that the measures hold the work itself.
inline ServiceOptions benchServiceOptions()
{
    ServiceOptions options;
    options.isEnrolled = [] { return false; };
    options.passwordIterations = 1000;
    options.recalculationPause = [](std::chrono::milliseconds) {};
    options.backupOnShiftClose = false;
    return options;
}

// A point-of-sale order as the till stores it: about 2 KB of JSON with
// lines and tenders.
inline Json benchOrder(long long id)
{
    Json lines = Json::array();
    for (int i = 0; i < 7; ++i) {
        lines.push_back(Json{{"id", id * 10 + i},
                             {"product_id", 100 + i},
                             {"product_name", "Product number " + std::to_string(100 + i)},
                             {"qty", 2.0},
                             {"price_unit", 12.5},
                             {"discount", 0.0},
                             {"tax_ids", Json::array({1})},
                             {"price_subtotal", 25.0},
                             {"price_subtotal_incl", 28.75},
                             {"uom_id", 1},
                             {"note", "no onions, extra sauce"}});
    }
    return Json{{"id", id},
                {"name", "Order " + std::to_string(id)},
                {"external_id", "6f1c2a9e-1d3b-4c55-9a1e-" + std::to_string(100000000000 + id)},
                {"branch_id", "0b6d8f2e-5a1c-4e9b-8d7f-3c2a1b0e9f8d"},
                {"terminal_id", "9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b"},
                {"session_id", 12},
                {"partner_id", nullptr},
                {"date_order", "2025-01-31T14:05:09.123"},
                {"state", "paid"},
                {"amount_total", 115.0},
                {"amount_tax", 15.0},
                {"amount_paid", 120.0},
                {"amount_return", 5.0},
                {"lines", lines},
                {"payment_lines", Json::array({Json{{"payment_method_id", 1}, {"amount", 120.0}, {"name", "Cash"}}})},
                {"note", ""},
                {"is_delivery", false}};
}

inline std::vector<Json> benchOrders(long long count)
{
    std::vector<Json> out;
    out.reserve(static_cast<size_t>(count));
    for (long long i = 1; i <= count; ++i) out.push_back(benchOrder(i));
    return out;
}

// A stock move as the stock moves store it, of product productId (and of a
// variant of it when one is given): every third a purchase of 5, the others
// a sale of 1, each named after an order of its own id; with saleId a sale
// of 1 of that order.
inline Json benchMove(long long id, long long productId, std::optional<long long> variantId,
                      std::optional<long long> saleId = std::nullopt)
{
    const bool purchase = !saleId && id % 3 == 0;
    const long long reference = saleId.value_or(id);
    return Json{{"id", id},
                {"external_id", nullptr},
                {"product_id", productId},
                {"product_name", "Product number " + std::to_string(productId)},
                {"variant_id", variantId ? Json(*variantId) : Json(nullptr)},
                {"variant_name", variantId ? Json("Size L") : Json(nullptr)},
                {"quantity", purchase ? 5.0 : -1.0},
                {"move_type", purchase ? "purchase" : "sale"},
                {"reference_id", reference},
                {"reference_name", "Order " + std::to_string(reference)},
                {"notes", "POS Sale: Walk-in Customer"},
                {"move_date", "2025-01-31T14:05:09.123"},
                {"created_at", "2025-01-31T14:05:09.123"},
                {"updated_at", "2025-01-31T14:05:09.123"}};
}
