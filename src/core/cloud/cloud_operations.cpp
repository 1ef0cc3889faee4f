#include "core/cloud/cloud_operations.h"

#include "core/cloud/machine_credentials.h"
#include "core/common/log.h"
#include "core/common/shared_instance.h"

CloudOperations& CloudOperations::instance()
{
    return SharedInstance<CloudOperations>::get(
        [] { return std::make_unique<CloudOperations>(&MachineCredentials::isEnrolled); });
}

CloudOperations::CloudOperations(EnrolmentCheck isEnrolled) : isEnrolled_(std::move(isEnrolled)) {}

void CloudOperations::setRecorder(Recorder recorder)
{
    std::lock_guard lock(mutex_);
    recorder_ = std::move(recorder);
}

void CloudOperations::record(const CloudOperation& operation)
{
    if (!isEnrolled_ || !isEnrolled_()) return;
    Recorder recorder;
    {
        std::lock_guard lock(mutex_);
        recorder = recorder_;
    }
    if (!recorder) {
        Log::info(QStringLiteral("Cloud sync is not part of this build: operation ") + operation.type +
                  QStringLiteral(" (") + operation.key + QStringLiteral(") not recorded"));
        return;
    }
    recorder(operation);
}
