/*
 * Turns a stored device record into the entry a list shows. An absent or mistyped name, active
 * flag or last-seen time takes a default instead of failing the read.
 */
#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// A paired terminal as the branch server screen lists it.
struct PairedDevice {
    long long id = 0;
    QString name;  // "Unknown device" when the record has none
    bool active = false;
    std::optional<QString> lastSeenAt;

    static PairedDevice fromRecord(const Json& record)
    {
        PairedDevice device;
        device.id = record.value("id", Json(0)).is_number() ? record["id"].get<long long>() : 0;
        const auto name = record.find("name");
        device.name = name != record.end() && name->is_string() ? QString::fromStdString(name->get<std::string>())
                                                                : QStringLiteral("Unknown device");
        const auto active = record.find("active");
        // Only the integer 1 means active: true, "1" and 2 all give false.
        device.active = active != record.end() && active->is_number_integer() && active->get<long long>() == 1;
        const auto seen = record.find("last_seen_at");
        // A null or absent time leaves lastSeenAt without a value, which differs from an empty
        // text.
        if (seen != record.end() && seen->is_string())
            device.lastSeenAt = QString::fromStdString(seen->get<std::string>());
        return device;
    }
};
