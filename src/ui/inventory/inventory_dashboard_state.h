#pragma once

#include "core/common/json.h"
#include "core/data/record_page.h"
#include "core/inventory/named_line_totals.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DatabaseService;
class SimpleDatabaseService;

// The inventory dashboard's figures without widgets. The stocked items are
// the templates of type "product" that have no variant, and every variant
// whatever its template's type; their figures and alerts are read from the
// totals and the items below their minimum that the database keeps beside
// "products" and "product_variants" (StockFigures), the top lists from the
// sums by name that it keeps of the lines of the paid and done point-of-sale
// orders and of the vendor bills that are not cancelled (NamedLineTotals):
// an opening reads a few rows whatever the size of the catalogue. No record
// is decoded here. A top list is kept while its table's write count stays
// put.
//
// Threads: any thread, as the store; the four reads may run at once.
class InventoryDashboardState {
public:
    static constexpr std::size_t kAlertLimit = 10;
    static constexpr std::size_t kTopLimit = 5;

    struct KeyFigures {
        int totalProducts = 0;
        double stockValue = 0.0;  // standard price × quantity on hand, summed
        int lowStock = 0;         // above 0 and below a minimum above 0
        int outOfStock = 0;       // at 0 or below, whatever the minimum
    };

    // A stocked item below its minimum (a minimum above 0).
    struct Alert {
        Json id;  // the template's or the variant's
        QString name;
        QString code;  // "" when missing
        double currentQty = 0.0;
        double minQty = 0.0;
        double maxQty = 0.0;
        bool isVariant = false;
        Json productTmplId;  // a variant's template; null for a template

        bool outOfStock() const { return currentQty <= 0; }
    };

    // One product name of a top list: its summed quantity and quantity × unit
    // price (the revenue of a sale, the cost of a purchase).
    struct TopEntry {
        QString name;
        double qty = 0.0;
        double amount = 0.0;
    };

    // What Create PO opens the bill form with: the draft bill when the
    // template has a vendor price row, else the line alone.
    struct BillDraft {
        std::optional<Json> bill;
        Json line;
    };

    InventoryDashboardState(SimpleDatabaseService& store, DatabaseService& legacy);

    KeyFigures keyFigures();
    // At most kAlertLimit alerts, the lowest quantities first (out of stock
    // before below the minimum); equal quantities templates first, then in
    // stored order.
    std::vector<Alert> stockAlerts();
    // The kTopLimit names sold most, over the lines of paid and done orders.
    std::vector<TopEntry> topSelling();
    // The kTopLimit names bought most, over the lines of bills not cancelled.
    std::vector<TopEntry> topPurchased();

    // What Create PO would order: the maximum less the quantity on hand when
    // a maximum above 0 is set, else 0.
    static double quantityNeeded(const Alert& alert);
    // The bill of quantityNeeded(alert) units (above 0) of the alert's item:
    // the vendor, the unit price and the vendor's name from the first vendor
    // price row of its template (the name of the partner of that id when one
    // is stored), named after the next bill number and dated now. Nothing is
    // stored. Failures reach the caller.
    BillDraft prepareBill(const Alert& alert);

private:
    struct CachedTop {
        std::mutex mutex;
        std::optional<std::uint64_t> writes;
        std::vector<TopEntry> entries;
    };
    std::vector<TopEntry> top(CachedTop& cache, const std::string& table, NamedLineTotals::Kind kind);

    SimpleDatabaseService& store_;
    DatabaseService& legacy_;
    CachedTop selling_;
    CachedTop purchased_;
};
