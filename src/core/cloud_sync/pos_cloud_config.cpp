/*
 * Joins the configured server origin and the middleware path at each call.
 */
#include "core/cloud_sync/pos_cloud_config.h"

#include "core/shell/server_config.h"

QString PosCloudConfig::apiUrl() { return ServerConfig::baseUrl() + QStringLiteral("/api/middleware"); }
