#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class SimpleDatabaseService;

// The last answers of the cloud analytics, kept in the table analytics_cache
// so that the screens show them while the service cannot be reached: one row
// per answer, found by its indexed cache_key, each row written with the
// account that fetched it and read back only for that account. Every call
// reads or changes the rows of one key (or clears the table), never the
// whole table.
//
// Threads: any thread, as the store; call it off the UI thread.
class AnalyticsCache {
public:
    static constexpr const char* kTable = "analytics_cache";

    struct Entry {
        QByteArray payload;
        qint64 fetchedAt = 0;
        qint64 expiresAt = 0;
        // The clock has reached expiresAt: an answer at its exact expiry is old.
        bool expired = false;
    };

    explicit AnalyticsCache(SimpleDatabaseService& store);

    // The stored answer of the key for the account, as of nowMs; none when
    // none was stored for that account.
    std::optional<Entry> read(const QString& key, const QString& account, qint64 nowMs);
    // Replaces every row of the key with this answer of the account.
    void write(const QString& key, const QString& account, const QByteArray& payload, qint64 nowMs, qint64 lifetimeMs);
    // Removes every row of the key.
    void remove(const QString& key);
    // Removes every row (the account signed out).
    void clear();

private:
    SimpleDatabaseService& store_;
};
