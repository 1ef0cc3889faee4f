/*
 * Puts one service man upsert into the cloud log and then tells a waiting caller what became of
 * it. record queues the operation and starts the delivery, and the client id it returns is what
 * poll takes for each later look. poll asks the local log row first and the server second, and
 * keeps nothing between calls, so the pauses and the deadline are the caller's to run, with
 * beforeDeadline as the test.
 */
#include "core/cloud_sync/service_man_creation.h"

#include "core/cloud_seams/cloud_reply.h"

#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_event_mapper.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"

namespace {

// A missing, empty or non-text error falls back to kRejected, so a failed poll always carries a
// reason.
QString errorOr(const Json& record, const char* key)
{
    const auto found = record.find(key);
    if (found != record.end() && found->is_string() && !found->get<std::string>().empty())
        return QString::fromStdString(found->get<std::string>());
    return QString::fromLatin1(ServiceManCreation::kRejected);
}

QString textOf(const Json& record, const char* key)
{
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

}  // namespace

ServiceManCreation::ServiceManCreation(PosEventMapper& mapper, PosCloudOutboxService& outbox,
                                       CloudOperations& operations, MachineCredentials& credentials,
                                       const PosCloudClient& client)
    : mapper_(mapper),
      outbox_(outbox),
      operations_(operations),
      credentials_(credentials),
      client_(client)
{}

QString ServiceManCreation::record(const QString& name, const QString& phone)
{
    const QString trimmedPhone = phone.trimmed();
    const QString id = mapper_.serviceManUpserted(
        name.trimmed(), trimmedPhone.isEmpty() ? std::nullopt : std::optional<QString>(trimmedPhone));
    operations_.startDelivery();
    return id;
}

ServiceManCreation::Poll ServiceManCreation::poll(const QString& clientOpId)
{
    // Only a dead row decides here; a missing row or any other status goes on to the server.
    if (const auto row = outbox_.getByClientOpId(clientOpId); row && row->is_object()) {
        if (textOf(*row, "status") == QLatin1String("dead"))
            return {Poll::Kind::failed, 0, errorOr(*row, "last_error")};
    }
    const std::optional<QString> token = credentials_.readToken();
    if (!token) return {Poll::Kind::pending, 0, {}};
    std::optional<Json> status;
    try {
        status = client_.getSyncEventStatus(clientOpId, *token);
    } catch (const std::exception& e) {
        // A failed request is no verdict on the operation: the default Poll has the kind again.
        Log::warn(QStringLiteral("Service man status not read: ") + PosError::messageOf(e));
        return {};
    }
    if (!status || !status->is_object()) return {};
    const QString state = textOf(*status, "status");
    if (state == QLatin1String("posted")) {
        // An ERP id counts only as a whole number above 0.
        const std::optional<long long> id = CloudReply::wholeNumber(CloudReply::field(*status, "odoo_id"));
        if (id && *id > 0) return {Poll::Kind::created, *id, {}};
        // Posted with an odoo_id of 0 gives pending, not created, so created always comes with an
        // id above 0.
        return {Poll::Kind::pending, 0, {}};
    }
    if (state == QLatin1String("dead") || state == QLatin1String("discarded"))
        return {Poll::Kind::failed, 0, errorOr(*status, "error")};
    return {};
}

// With kDeadline at 20000 ms, 19999 ms elapsed gives true and 20000 ms gives false.
bool ServiceManCreation::beforeDeadline(const QDateTime& started)
{
    return started.msecsTo(Clock::now()) < kDeadline.count();
}
