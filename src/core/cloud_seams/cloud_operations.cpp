/*
 * Routes operations to the installed recorders and delivery, and takes recorded ones back while
 * they are still unsent. Recording and delivery pass the enrolment check first; withdrawal does
 * not, and works directly on the log table in the caller's unit. Installed functions are shared
 * between threads, so each is copied under the mutex and called after its release. The public
 * withdraw methods differ only in the column they search and share one all-or-nothing removal.
 */
#include "core/cloud_seams/cloud_operations.h"

#include "core/cloud_seams/machine_credentials.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/shared_instance.h"
#include "core/data/store_unit.h"

CloudOperations& CloudOperations::instance() { return SharedInstance<CloudOperations>::get(); }

CloudOperations::CloudOperations(EnrolmentCheck isEnrolled) : isEnrolled_(std::move(isEnrolled)) {}

const std::vector<std::string>& CloudOperations::unitTables()
{
    static const std::vector<std::string> tables{kLogTable};
    return tables;
}

QString CloudOperations::orderKey(const QString& type, const QString& terminalId, long long orderId)
{
    return type + QLatin1Char(':') + terminalId + QStringLiteral(":order-") + QString::number(orderId);
}

void CloudOperations::setRecorder(Recorder recorder)
{
    std::lock_guard lock(mutex_);
    recorder_ = std::move(recorder);
}

void CloudOperations::setUnitRecorder(UnitRecorder recorder)
{
    std::lock_guard lock(mutex_);
    unitRecorder_ = std::move(recorder);
}

void CloudOperations::setDelivery(Delivery delivery)
{
    std::lock_guard lock(mutex_);
    delivery_ = std::move(delivery);
}

void CloudOperations::setSendingCheck(SendingCheck check)
{
    std::lock_guard lock(mutex_);
    sending_ = std::move(check);
}

bool CloudOperations::enrolled() const { return isEnrolled_ && isEnrolled_(); }

void CloudOperations::logNotRecorded(const CloudOperation& operation)
{
    Log::info(QStringLiteral("Cloud sync is not part of this build: operation ") + operation.type +
              QStringLiteral(" (") + operation.key + QStringLiteral(") not recorded"));
}

void CloudOperations::record(const CloudOperation& operation)
{
    if (!enrolled()) return;
    Recorder recorder;
    {
        std::lock_guard lock(mutex_);
        recorder = recorder_;
    }
    if (!recorder) {
        logNotRecorded(operation);
        return;
    }
    recorder(operation);
}

void CloudOperations::record(StoreUnit& unit, const CloudOperation& operation)
{
    if (!enrolled()) return;
    // An empty unit recorder leaves the caller's unit untouched: the operation is logged and the
    // caller's own rows can still commit.
    UnitRecorder recorder;
    {
        std::lock_guard lock(mutex_);
        recorder = unitRecorder_;
    }
    if (!recorder) {
        logNotRecorded(operation);
        return;
    }
    recorder(unit, operation);
}

void CloudOperations::startDelivery()
{
    if (!enrolled()) return;
    Delivery delivery;
    {
        std::lock_guard lock(mutex_);
        delivery = delivery_;
    }
    if (delivery) delivery();
}

CloudOperations::Withdrawal CloudOperations::withdrawRecorded(StoreUnit& unit, const QString& key)
{
    // An empty key names no operation, so it must not be used to match log rows.
    if (key.isEmpty()) return Withdrawal::none;
    return withdraw(unit, unit.table(kLogTable).where("operation_key", key));
}

CloudOperations::Withdrawal CloudOperations::withdrawOperation(StoreUnit& unit, const QString& clientOpId)
{
    if (clientOpId.isEmpty()) return Withdrawal::none;
    return withdraw(unit, unit.table(kLogTable).where("client_op_id", clientOpId));
}

// Works in two passes: the first checks every row and collects ids, the second removes them. One
// unsuitable row therefore returns before anything is removed, so of two rows, one queued and one
// already tried, both stay.
CloudOperations::Withdrawal CloudOperations::withdraw(StoreUnit& unit, const std::vector<Json>& rows)
{
    if (rows.empty()) return Withdrawal::none;
    SendingCheck sending;
    {
        std::lock_guard lock(mutex_);
        sending = sending_;
    }
    std::vector<long long> ids;
    for (const Json& row : rows) {
        const QString clientOpId = JsonText::toText(JsonFields::valueOf(row, "client_op_id"));
        const bool queued = JsonFields::valueOf(row, "status") == Json("queued");
        const Json& attempts = JsonFields::valueOf(row, "attempts");
        // A numeric count means tried when above zero, and null means untried. Any other kind
        // counts as tried, so an unreadable count keeps the row in the log.
        const bool tried = attempts.is_number() ? attempts.get<double>() > 0 : !attempts.is_null();
        const std::optional<long long> id = JsonFields::lenientId(row, "id");
        // A row without a readable id also ends as sent, since it could not be removed. The
        // sending check comes last, so it is asked only about rows that are queued, untried and
        // removable.
        if (!queued || tried || !id || (sending && sending(clientOpId))) return Withdrawal::sent;
        ids.push_back(*id);
    }
    StoreTable& log = unit.table(kLogTable);
    for (const long long id : ids) log.remove(id);
    return Withdrawal::withdrawn;
}
