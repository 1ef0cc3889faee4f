#pragma once

#include "core/catalog/product_sync_service.h"
#include "core/data/data_services.h"

// The catalogue's part of the service graph (see CommonServices).
struct CatalogServices : virtual DataServices {
    ProductSyncService products{store};

    SharedInstalls catalogInstalls{products};
};
