#pragma once

#include "core/dashboard/analytics_service.h"
#include "core/data/data_services.h"
#include "core/settings/settings_services.h"
#include "core/shell/server_config.h"

// The cloud analytics' part of the service graph (see CommonServices): the
// client with its cache, at the older cloud service's origin (the options'
// address, else the built-in one).
struct AnalyticsServices : virtual DataServices, virtual SettingsServices {
    AnalyticsService analytics{store, settings,
                               options.olderCloudOrigin.isEmpty() ? ServerConfig::baseUrl() : options.olderCloudOrigin,
                               options.analyticsTimeout.value_or(AnalyticsService::kTimeout)};
};
