#include "core/cloud/catalog_sync_service.h"

#include "core/common/shared_instance.h"

CatalogSyncService& CatalogSyncService::instance() { return SharedInstance<CatalogSyncService>::get(); }

int CatalogSyncService::revision() const { return 0; }
