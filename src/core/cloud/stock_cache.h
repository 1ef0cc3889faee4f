#pragma once

#include "core/cloud/stock_availability.h"

#include <QObject>
#include <functional>
#include <optional>

// The branch stock of an enrolled till as the selling screen asks it: the
// availability and the branch quantity of one product, and a change counter
// (revision) that rises after every reload, which the screen listens to.
//
// This is the seam the branch stock pull fills. Until that pull exists no
// till holds branch stock: reload() loads nothing on a till that is not
// enrolled, the counter never moves, and every product is unknown, which
// never stops a sale.
//
// Threads: any thread; revisionChanged is emitted on the thread of the reload.
class StockCache : public QObject {
    Q_OBJECT

public:
    using EnrolmentCheck = std::function<bool()>;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static StockCache& instance();
    explicit StockCache(EnrolmentCheck isEnrolled);

    // Re-reads the branch stock; nothing on a till that is not enrolled.
    void reload();
    bool isLoaded() const;
    int revision() const;

    // The product is found by its ERP id, else its own id; without either it
    // is unknown.
    StockAvailability availabilityFor(std::optional<long long> odooId, std::optional<long long> id) const;
    // The cached branch quantity while the product is in stock or blocked.
    std::optional<double> quantityFor(std::optional<long long> odooId, std::optional<long long> id) const;

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    EnrolmentCheck isEnrolled_;
};
