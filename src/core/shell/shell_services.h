#pragma once

#include "core/common/app_paths.h"
#include "core/common/common_services.h"
#include "core/shell/notification_database_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/screen_service.h"
#include "core/shell/server_config.h"
#include "core/shell/startup_plugins.h"
#include "core/shell/version_check_service.h"

// The shell's part of the service graph (see CommonServices): the start-up
// steps the areas fill in, the notifications, the version check against the
// cloud API and the screen's measures.
struct ShellServices : virtual CommonServices {
    StartupPlugins startupPlugins;
    NotificationDatabaseService notificationStore{AppPaths::dataDir()};
    NotificationService notifications{notificationStore};
    VersionCheckService versions{ServerConfig::apiUrl(), VersionCheckService::preferencesOf(preferences)};
    ScreenService screen;

    SharedInstalls shellInstalls{startupPlugins, notificationStore, notifications, versions, screen};
};
