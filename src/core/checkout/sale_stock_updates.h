#pragma once

#include "core/checkout/sold_stock.h"
#include "core/inventory/product_move_service.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>

class SimpleDatabaseService;

// The stock work that follows a sale at the till, off the UI thread on one
// worker of its own, one job at a time in the order asked: the lowered
// quantities of the sold products are written (one store unit), then the
// on-hand quantities of the products and variants the sale moved are
// recomputed from their moves, by the rule of the full rebuild, so the moves
// always have the last word, and their new figures are handed on
// (recomputed), for the till to show them without reading its catalogue
// again. The full rebuild of every quantity stays for the explicit request
// (and start-up); one asked for while another is still waiting to start is
// not queued twice. Failures are logged; the next recompute, at the latest
// the start-up's, sets the quantities from the moves.
//
// Threads: call from any thread; rebuilt() reaches the object's thread queued.
class SaleStockUpdates : public QObject {
    Q_OBJECT
public:
    SaleStockUpdates(SimpleDatabaseService& store, ProductMoveService& moves, QObject* parent = nullptr);
    ~SaleStockUpdates() override;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static SaleStockUpdates& instance();

    // Writes the lowered quantities, then recomputes the quantities of what
    // the order (stored, completed) moved.
    void afterSale(const SoldStock::Lowered& lowered, long long orderId);
    // Rebuilds every on-hand quantity from the moves.
    void rebuild();

    // The recompute that follows the sale, on the calling thread: the
    // templates and variants of the order's "sale" moves, found through
    // their indexed reference_id, each from its own moves. Gives their
    // stored figures afterwards.
    SoldStock::Figures recomputeSold(long long orderId);

    // Waits until every job asked for so far has ended; false when msecs ran out.
    bool waitForIdle(int msecs);

Q_SIGNALS:
    // The recompute after a sale has ended: the figures of what it moved.
    void recomputed(const SoldStock::Figures& figures);
    // A rebuild or a recompute after a sale has ended (ok false when it failed).
    void rebuilt(bool ok);

private:
    SimpleDatabaseService& store_;
    ProductMoveService& moves_;
    std::atomic<bool> rebuildWaiting_{false};
    QThreadPool pool_;
};
