/*
 * Queues the stock work that follows a sale on a one-thread pool and reports its end through
 * signals. afterSale() writes the lowered quantities, then recomputeSold() gathers the ids named
 * by the order's sale moves, has the move service recompute them and reads the stored figures
 * back. rebuild() queues a full recompute behind the jobs already waiting. Both jobs emit
 * rebuilt() at their end, also after a logged failure.
 */
#include "core/checkout/sale_stock_updates.h"

#include "core/checkout/order_completion.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/shared_instance.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"

#include <set>

SaleStockUpdates::SaleStockUpdates(SimpleDatabaseService& store, ProductMoveService& moves, QObject* parent)
    : QObject(parent),
      store_(store),
      moves_(moves)
{
    // A single thread turns the pool into a queue, so two jobs of this object never write
    // quantities at the same time.
    pool_.setMaxThreadCount(1);
}

// The jobs use this object's members and signals, so they have to end before it is taken apart.
SaleStockUpdates::~SaleStockUpdates() { pool_.waitForDone(); }

SaleStockUpdates& SaleStockUpdates::instance() { return SharedInstance<SaleStockUpdates>::get(); }

void SaleStockUpdates::afterSale(const SoldStock::Lowered& lowered, long long orderId)
{
    pool_.start([this, lowered, orderId] {
        try {
            // Has a try block of its own, so that a failed write does not keep the recompute below
            // from running.
            SoldStock::writeQuantities(store_, lowered);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("The sold quantities were not written: ") + QString::fromUtf8(e.what()));
        }
        bool ok = true;
        try {
            Q_EMIT recomputed(recomputeSold(orderId));
        } catch (const std::exception& e) {
            ok = false;
            Log::fail(QStringLiteral("Error recomputing on-hand quantities after a sale: ") +
                      QString::fromUtf8(e.what()));
        }
        Q_EMIT rebuilt(ok);
    });
}

SoldStock::Figures SaleStockUpdates::recomputeSold(long long orderId)
{
    std::set<long long> templates;
    std::set<long long> variants;
    for (const Json& move : store_.findRecords(ProductMoveService::kTable, "reference_id", Json(orderId))) {
        // The search matches reference_id alone, so moves that carry the same number without being
        // this order's sale moves are dropped here.
        if (!OrderCompletion::isSaleMoveOf(move, orderId)) continue;
        if (const auto product = JsonFields::lenientId(move, "product_id")) templates.insert(*product);
        if (const auto variant = JsonFields::lenientId(move, "variant_id")) variants.insert(*variant);
    }
    const auto result = moves_.recomputeQuantitiesOf(templates, variants);
    Log::info(QStringLiteral("On-hand quantities recomputed after a sale: %1 products, %2 variants changed")
                  .arg(result.productsUpdated)
                  .arg(result.variantsUpdated));
    return SoldStock::figuresOf(store_, templates, variants);
}

void SaleStockUpdates::rebuild()
{
    if (rebuildWaiting_.exchange(true)) return;
    pool_.start([this] {
        // Cleared before the work starts, not after: a request made during the rebuild may concern
        // moves it has already read, and so must queue another one.
        rebuildWaiting_ = false;
        bool ok = true;
        try {
            const auto result = moves_.recomputeProductQuantities();
            Log::info(QStringLiteral("On-hand quantities rebuilt after a sale: %1 products, %2 variants changed")
                          .arg(result.productsUpdated)
                          .arg(result.variantsUpdated));
        } catch (const std::exception& e) {
            ok = false;
            Log::fail(QStringLiteral("Error rebuilding on-hand quantities: ") + QString::fromUtf8(e.what()));
        }
        Q_EMIT rebuilt(ok);
    });
}

bool SaleStockUpdates::waitForIdle(int msecs) { return pool_.waitForDone(msecs); }
