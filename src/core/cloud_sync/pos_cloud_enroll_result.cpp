/*
 * Turns the decoded enrolment answer into a result, field by field. The required texts must be
 * present, the display texts may be missing, and the first field of a wrong type ends the reading
 * with a PosError that names it.
 */
#include "core/cloud_sync/pos_cloud_enroll_result.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/common/pos_error.h"

namespace {

[[noreturn]] void refuseEnrolAnswer(const char* key, const char* kind)
{
    throw PosError(
        QStringLiteral("The enrolment answer's %1 is not %2").arg(QString::fromLatin1(key), QString::fromLatin1(kind)));
}

QString enrolText(const Json& answer, const char* key, bool required)
{
    const auto it = answer.find(key);
    // For an optional field, null counts the same as absent; a required one fails on both.
    if (it == answer.end() || (!required && it->is_null())) {
        if (required) refuseEnrolAnswer(key, "text");
        return QString();
    }
    if (!it->is_string()) refuseEnrolAnswer(key, "text");
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

PosCloudEnrollResult PosCloudEnrollResult::fromJson(const Json& answer)
{
    PosCloudEnrollResult result;
    result.machineToken = enrolText(answer, "machine_token", true);
    result.branchId = enrolText(answer, "branch_id", true);
    // The names are shown in the direction of their own letters.
    result.branchName = CloudReply::shownText(enrolText(answer, "branch_name", false));
    result.tenantCode = CloudReply::shownText(enrolText(answer, "tenant_code", false));
    // Only the type is checked: the number is not kept, and an absent field passes.
    const auto version = answer.find("catalog_version");
    if (version != answer.end() && !version->is_number()) refuseEnrolAnswer("catalog_version", "a number");
    return result;
}
