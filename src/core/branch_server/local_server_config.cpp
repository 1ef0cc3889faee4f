/*
 * Builds the server's configuration from a JSON map, throwing a PosError that names the first
 * required key that is absent or of the wrong type.
 */
#include "core/branch_server/local_server_config.h"

#include "core/common/pos_error.h"

LocalServerConfig LocalServerConfig::fromMap(const Json& map)
{
    const auto text = [&](const char* key) {
        const auto it = map.find(key);
        if (it == map.end() || !it->is_string())
            throw PosError(QStringLiteral("The branch server's %1 is missing").arg(QString::fromLatin1(key)));
        return QString::fromStdString(it->get<std::string>());
    };
    LocalServerConfig config;
    config.dataDirPath = text("dataDirPath");
    const auto port = map.find("port");
    // The port must be a JSON integer: "8080" as text or 8080.0 counts as missing.
    if (port == map.end() || !port->is_number_integer())
        throw PosError(QStringLiteral("The branch server's port is missing"));
    config.port = port->get<int>();
    config.branchId = text("branchId");
    // A version of another type, such as the number 2, also leaves the default in place.
    const auto version = map.find("appVersion");
    if (version != map.end() && version->is_string())
        config.appVersion = QString::fromStdString(version->get<std::string>());
    return config;
}
