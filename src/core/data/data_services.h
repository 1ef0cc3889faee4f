#pragma once

#include "core/common/app_paths.h"
#include "core/common/common_services.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"

// The data area's part of the service graph (see CommonServices): the table
// store, the legacy database and the picture store in the program's folders.
struct DataServices : virtual CommonServices {
    SimpleDatabaseService store{AppPaths::dataDir()};
    DatabaseService legacyDatabase{AppPaths::legacyDbDir()};
    ImageStorageService images{AppPaths::imagesDir()};

    SharedInstalls dataInstalls{store, legacyDatabase, images};
};
