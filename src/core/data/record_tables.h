#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

// Whole-table access as the start-up repairs see it: the table store hands
// them this while it initialises (reads and writes that do not wait for the
// initialisation they are part of).
class RecordTables {
public:
    virtual ~RecordTables() = default;
    virtual std::vector<Json> readTable(const std::string& table) = 0;
    virtual void writeTable(const std::string& table, const std::vector<Json>& records) = 0;
    virtual QString dataFolder() const = 0;
    virtual std::optional<QString> migrationState(const QString& key) = 0;
    virtual void setMigrationState(const QString& key, const QString& value) = 0;
};
