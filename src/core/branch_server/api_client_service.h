#pragma once

#include "core/branch_server/paired_device.h"
#include "core/common/json.h"

#include <QString>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The terminals paired with this till's branch server and their device
// tokens. A token is 32 bytes of the system's randomness as 64 hexadecimal
// letters, shown once at pairing and never stored or logged: the table keeps
// only its SHA-256, found through the unique index.
//
// Threads: any thread; each call runs on the calling thread's store connection.
class ApiClientService {
public:
    static constexpr const char* kTable = "api_clients";
    // A device's last-seen time is written at most this often.
    static constexpr std::chrono::seconds kLastSeenEvery{60};

    struct Pairing {
        long long id = 0;
        QString token;  // in the clear, for the screen to show once
    };

    explicit ApiClientService(SimpleDatabaseService& store) : store_(store) {}

    // A new active record with a new token and device uuid.
    Pairing pairDevice(const QString& name);
    // The SHA-256 of the token's UTF-8 bytes, 64 lower-case hexadecimal letters.
    static QString hashToken(const QString& token);
    // The active record holding the token's hash, none for an empty, unknown
    // or revoked token.
    std::optional<Json> authenticate(const QString& token);
    // Records a request of the device now, unless one was recorded within the
    // last minute; failures are the caller's to ignore.
    void touchLastSeen(long long id);
    // Final: a revoked record never becomes active again. False when none has the id.
    bool revokeDevice(long long id);
    std::vector<PairedDevice> listDevices();

private:
    SimpleDatabaseService& store_;
    std::mutex seenMutex_;
    std::map<long long, std::chrono::steady_clock::time_point> lastSeenWritten_;
};
