#pragma once

#include "core/common/pos_error.h"

// The cloud service refused the machine token (HTTP 401 or 403): the till's
// enrolment is no longer accepted.
class PosCloudAuthException : public PosError {
public:
    PosCloudAuthException() : PosError(QStringLiteral("PosCloudAuthException")) {}
};
