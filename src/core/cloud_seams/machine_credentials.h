#pragma once

#include <QString>
#include <mutex>
#include <optional>

class SecureStore;

// The enrolment state of this till with the cloud service, kept in the
// secure store under four keys: the machine token (whose presence alone
// means the till is enrolled), the branch id, the branch name and the
// tenant code. The token is a secret: it leaves this class only for the
// Authorization header of the cloud's requests, never for a log, a table or
// the preferences.
//
// The store is read once, at the first question; from then on the answers
// come from memory, and save and clear change both.
//
// Threads: any thread.
class MachineCredentials {
public:
    static constexpr const char* kTokenKey = "pos_cloud_machine_token";
    static constexpr const char* kBranchIdKey = "pos_cloud_branch_id";
    static constexpr const char* kBranchNameKey = "pos_cloud_branch_name";
    static constexpr const char* kTenantCodeKey = "pos_cloud_tenant_code";

    explicit MachineCredentials(SecureStore& secrets);

    // Whether the graph's credentials hold a machine token; false while no
    // graph is installed. Answers from memory once read.
    static bool isEnrolled();
    // The same for these credentials. A secure store that cannot be read
    // counts as no enrolment (logged); the next question tries again.
    bool enrolled();
    // The same, but a secure store that cannot be read throws its error
    // (PosError): for the sign-in gate, which must not take an unreadable
    // store for a till that is not enrolled.
    bool checkEnrolled();
    std::optional<QString> readToken();
    std::optional<QString> readBranchName();
    std::optional<QString> readTenantCode();
    // Writes the four keys: token, branch id, branch name, tenant code. A
    // failure reaches the caller; memory then holds what the store holds.
    void save(const QString& branchId, const QString& branchName, const QString& machineToken,
              const QString& tenantCode);
    // Deletes the four keys in the same order: the till is no longer enrolled.
    void clear();

private:
    struct Values {
        std::optional<QString> token;
        std::optional<QString> branchId;
        std::optional<QString> branchName;
        std::optional<QString> tenantCode;
    };
    // The values, read from the store when not read yet; under mutex_.
    const Values& loaded();
    // The same, throwing when the store cannot be read; under mutex_.
    const Values& loadedOrThrow();
    Values readStore();

    SecureStore& secrets_;
    std::mutex mutex_;
    std::optional<Values> values_;
};
