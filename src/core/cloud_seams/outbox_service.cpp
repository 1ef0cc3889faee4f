/*
 * Inserts pending events into the legacy database's outbox, one row per idempotency key. The
 * shorter writeEvent makes a fresh key and hands over to the longer one.
 */
#include "core/cloud_seams/outbox_service.h"

#include "core/common/time.h"
#include "core/data/database_service.h"

#include <QUuid>

OutboxService::OutboxService(DatabaseService& legacy) : legacy_(legacy) {}

void OutboxService::writeEvent(const QString& eventType, const Json& payload)
{
    writeEvent(eventType, payload, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool OutboxService::writeEvent(const QString& eventType, const Json& payload, const QString& idempotencyKey)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string text = payload.dump();
    const qint64 createdAt = Clock::nowMs();
    bool written = false;
    legacy_.withDatabase([&](SqliteDatabase& db) {
        // The count is 1 for a new row and 0 when the key is already there, which is not an error.
        // SQLite accepts this conflict clause only with a unique constraint or index on
        // idempotency_key.
        written = db.execute(
                      "INSERT INTO outbox_events (id, event_type, payload, idempotency_key, status, "
                      "attempt_count, next_retry_at, created_at, last_error) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                      "ON CONFLICT (idempotency_key) DO NOTHING",
                      {id, eventType, text, idempotencyKey, "pending", 0, 0, createdAt, nullptr}) > 0;
    });
    return written;
}
