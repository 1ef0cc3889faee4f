#pragma once
#include <QString>
// What the sign-in screen shows of the cloud service: its host name.
struct PosBackendFacts {
    QString host;
};
