#pragma once

#include "core/common/json.h"

#include <functional>
#include <optional>

// What the branch's own stock says of a till product entry: not known, not
// stock-tracked, in stock, or sold out (blocked: selling it needs a
// manager's override).
enum class StockAvailability { unknown, notTracked, inStock, blocked };

// The branch stock that the selling screen asks before it adds a product.
// The branch stock of an enrolled till comes from the cloud service; until
// that source is installed, every product reads as unknown and nothing is
// blocked.
//
// Threads: install before the screens open; the lookups may run on any thread.
class BranchStock {
public:
    struct Source {
        std::function<StockAvailability(const Json& entry)> availabilityFor;
        // The branch quantity; none unless in stock or blocked.
        std::function<std::optional<double>(const Json& entry)> quantityFor;
    };

    // An empty source restores the default.
    static void install(Source source);
    static StockAvailability availabilityFor(const Json& entry);
    static std::optional<double> quantityFor(const Json& entry);
};
