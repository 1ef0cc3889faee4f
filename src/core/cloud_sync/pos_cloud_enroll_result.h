#pragma once

#include "core/common/json.h"

#include <QString>

// What a successful enrolment gives: the machine token and the branch id
// (both required texts), the branch name and the tenant code ("" when
// absent).
struct PosCloudEnrollResult {
    QString machineToken;
    QString branchId;
    QString branchName;
    QString tenantCode;

    // From the decoded answer. A missing or non-text machine_token or
    // branch_id, a branch_name or tenant_code that is not text, or a
    // catalog_version that is not a number fails with PosError.
    static PosCloudEnrollResult fromJson(const Json& answer);
};
