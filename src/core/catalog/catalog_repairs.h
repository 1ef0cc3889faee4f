#pragma once

#include "core/common/json.h"

#include <QString>

class SimpleDatabaseService;

// The repairs of the catalogue tables. The Service Item product is made at
// every initialisation of the table store (see registerCatalogRepairs); the
// variant links are fixed by start-up once the store is ready.
//
// Threads: any thread, as the store.
class CatalogRepairs {
public:
    explicit CatalogRepairs(SimpleDatabaseService& store) : store_(store) {}

    // Relinks variants whose product is missing; {"fixed": n, "notFound": n}.
    Json fixVariantAssociations();

    // Whether a product of that name and internal reference is the Service
    // Item: its name is "service item" or its reference "service", in any
    // case. It carries delivery fees and is never offered for sale.
    static bool isServiceItem(const QString& name, const QString& defaultCode);

private:
    friend void registerCatalogRepairs();
    // Adds the Service Item product (delivery fees and other services) when
    // there is none; failures are logged.
    void ensureServiceItemProduct();

    SimpleDatabaseService& store_;
};
