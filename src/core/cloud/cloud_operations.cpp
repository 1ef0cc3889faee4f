/*
 * Passes operations from the areas to whichever recorder or delivery is installed, and drops them
 * on a till that is not enrolled. Each call checks enrolment first, then copies the installed
 * function under the mutex and runs the copy after releasing it. The two record overloads use
 * separate recorders, so installing one does not serve the other. A caller that records inside its
 * unit calls startDelivery after that unit has committed.
 */
#include "core/cloud/cloud_operations.h"

#include "core/cloud/machine_credentials.h"
#include "core/common/log.h"
#include "core/common/shared_instance.h"

CloudOperations& CloudOperations::instance() { return SharedInstance<CloudOperations>::get(); }

CloudOperations::CloudOperations(EnrolmentCheck isEnrolled) : isEnrolled_(std::move(isEnrolled)) {}

const std::vector<std::string>& CloudOperations::unitTables()
{
    static const std::vector<std::string> tables{kLogTable};
    return tables;
}

QString CloudOperations::orderKey(const QString& type, const QString& terminalId, long long orderId)
{
    // Type "pos.order.paid", terminal "T1" and order 42 give "pos.order.paid:T1:order-42". The
    // terminal keeps equal order ids of two tills apart.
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

// An empty check counts as not enrolled; calling an empty std::function would throw.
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
        // Released before the recorder runs, so a recorder may call back into this object without
        // deadlocking on the non-recursive mutex.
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
