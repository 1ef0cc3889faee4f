#pragma once

#include "core/common/json.h"

#include <QString>

class DatabaseService;

// The older event outbox: business events kept in the table outbox_events of
// the legacy database until the older cloud service has them.
//
// Threads: any; writes to the legacy database take turns under its lock.
class OutboxService {
public:
    static constexpr const char* kTable = "outbox_events";

    explicit OutboxService(DatabaseService& legacy);

    // Stores one pending event: a new UUID as its id and another as its
    // idempotency key, the payload as JSON text, no attempts yet, due at once,
    // created now (milliseconds since the epoch). Failures reach the caller.
    void writeEvent(const QString& eventType, const Json& payload);
    // The same with the caller's idempotency key, for an event that a retry
    // may write again: an event whose key is stored already is not written a
    // second time. Returns whether this call stored it.
    bool writeEvent(const QString& eventType, const Json& payload, const QString& idempotencyKey);

private:
    DatabaseService& legacy_;
};
