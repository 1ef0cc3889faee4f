#pragma once

#include "core/checkout/sold_stock.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>

class ProductMoveService;
class SimpleDatabaseService;

// The stock work that follows a sale at the till, off the UI thread on one
// worker of its own, one job at a time in the order asked: the lowered
// quantities of the sold products are written (one store unit), then every
// on-hand quantity is rebuilt from the stock moves, so the rebuild always
// has the last word. A rebuild asked for while another is still waiting to
// start is not queued twice. Failures are logged; the next rebuild, at the
// latest the one at start-up, sets the quantities from the moves.
//
// Threads: call from any thread; rebuilt() reaches the object's thread queued.
class SaleStockUpdates : public QObject {
    Q_OBJECT
public:
    SaleStockUpdates(SimpleDatabaseService& store, ProductMoveService& moves, QObject* parent = nullptr);
    ~SaleStockUpdates() override;

    // The shared instance, over the shared store and stock moves.
    static SaleStockUpdates& instance();

    // Writes the lowered quantities, then rebuilds.
    void afterSale(const SoldStock::Lowered& lowered);
    // Rebuilds every on-hand quantity from the moves.
    void rebuild();

    // Waits until every job asked for so far has ended; false when msecs ran out.
    bool waitForIdle(int msecs);

Q_SIGNALS:
    // A rebuild has ended (ok false when it failed).
    void rebuilt(bool ok);

private:
    SimpleDatabaseService& store_;
    ProductMoveService& moves_;
    std::atomic<bool> rebuildWaiting_{false};
    QThreadPool pool_;
};
