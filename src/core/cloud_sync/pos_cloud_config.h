#pragma once

#include <QString>

// The base address of the cloud middleware that an enrolled till talks to:
// the cloud service's origin followed by "/api/middleware". Every endpoint's
// path is appended to it as it stands.
class PosCloudConfig {
public:
    PosCloudConfig() = delete;

    static QString apiUrl();
};
