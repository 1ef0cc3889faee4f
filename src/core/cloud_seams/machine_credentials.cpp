/*
 * Answers questions about the till's enrolment from one cached copy of four secure-store entries.
 * The public members take the mutex and go through loaded or loadedOrThrow, which fill the cache
 * on first use; the static isEnrolled only finds the shared instance and asks it. The private
 * helpers do not lock, so they must be called with the mutex held.
 */
#include "core/cloud_seams/machine_credentials.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/secure_store.h"
#include "core/common/shared_instance.h"

MachineCredentials::MachineCredentials(SecureStore& secrets) : secrets_(secrets) {}

bool MachineCredentials::isEnrolled()
{
    MachineCredentials* credentials = SharedInstance<MachineCredentials>::find();
    return credentials && credentials->enrolled();
}

MachineCredentials::Values MachineCredentials::readStore()
{
    Values values;
    values.token = secrets_.read(QString::fromLatin1(kTokenKey));
    values.branchId = secrets_.read(QString::fromLatin1(kBranchIdKey));
    values.branchName = secrets_.read(QString::fromLatin1(kBranchNameKey));
    values.tenantCode = secrets_.read(QString::fromLatin1(kTenantCodeKey));
    return values;
}

const MachineCredentials::Values& MachineCredentials::loadedOrThrow()
{
    // When readStore throws, values_ stays unset, so a failure is not cached and the next call
    // reads again.
    if (!values_) values_ = readStore();
    return *values_;
}

const MachineCredentials::Values& MachineCredentials::loaded()
{
    try {
        return loadedOrThrow();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The machine credentials could not be read: ") + PosError::messageOf(e));
        // Static because a reference is returned; it is not put in values_, which would make the
        // failure look like a till without enrolment for good.
        static const Values none;
        return none;
    }
}

bool MachineCredentials::enrolled()
{
    std::lock_guard lock(mutex_);
    return loaded().token.has_value();
}

bool MachineCredentials::checkEnrolled()
{
    std::lock_guard lock(mutex_);
    return loadedOrThrow().token.has_value();
}

std::optional<QString> MachineCredentials::readToken()
{
    std::lock_guard lock(mutex_);
    // The copy is made before the guard unlocks, so the caller holds no reference into the cache.
    return loaded().token;
}

std::optional<QString> MachineCredentials::readBranchName()
{
    std::lock_guard lock(mutex_);
    return loaded().branchName;
}

std::optional<QString> MachineCredentials::readTenantCode()
{
    std::lock_guard lock(mutex_);
    return loaded().tenantCode;
}

void MachineCredentials::save(const QString& branchId, const QString& branchName, const QString& machineToken,
                              const QString& tenantCode)
{
    std::lock_guard lock(mutex_);
    // Whatever happens below, memory follows the store at the next question.
    values_.reset();
    // Any of these writes may throw, leaving the store partly written. The cache is set only after
    // the last one, so after a failure the next question rereads the store.
    secrets_.write(QString::fromLatin1(kTokenKey), machineToken);
    secrets_.write(QString::fromLatin1(kBranchIdKey), branchId);
    secrets_.write(QString::fromLatin1(kBranchNameKey), branchName);
    secrets_.write(QString::fromLatin1(kTenantCodeKey), tenantCode);
    values_ = Values{machineToken, branchId, branchName, tenantCode};
}

void MachineCredentials::clear()
{
    std::lock_guard lock(mutex_);
    values_.reset();
    for (const char* key : {kTokenKey, kBranchIdKey, kBranchNameKey, kTenantCodeKey})
        secrets_.remove(QString::fromLatin1(key));
    // An engaged but empty Values, unlike reset: later questions answer not enrolled without
    // reading the store.
    values_ = Values{};
}
