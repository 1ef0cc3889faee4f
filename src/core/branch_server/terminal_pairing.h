#pragma once

#include "core/branch_server/api_client_service.h"
#include "core/branch_server/paired_device.h"

#include <QString>
#include <vector>

class SignedInUser;
class SimpleDatabaseService;

// What the branch server screen does with the paired terminals: list them,
// pair a new one (its token handed back once, for the token dialog) and
// revoke one. Pairing and revoking check the right "settings.full_access"
// as they run; a refusal throws PosError with nothing written.
//
// Threads: any thread (off the UI thread: each call reads or writes the store).
class TerminalPairing {
public:
    TerminalPairing(SimpleDatabaseService& store, SignedInUser& signedIn);

    std::vector<PairedDevice> list();
    // The name is trimmed; an empty one is refused with PosError.
    ApiClientService::Pairing pair(const QString& name);
    // False when no terminal has the id.
    bool revoke(long long id);

private:
    SimpleDatabaseService& store_;
    SignedInUser& signedIn_;
};
