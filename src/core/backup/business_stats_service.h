#pragma once

#include "core/common/json.h"

class RecordTables;
class SettingsService;

// A one-level summary of the business, computed afresh at every call from the
// settings and the stored orders and shifts: the company, the order counts and
// revenues in total, today and this month, and the shift counts. The backup
// upload sends it along with each backup.
class BusinessStatsService {
public:
    // The shared instance, over the shared table store and settings.
    static BusinessStatsService& instance();

    // Reads the given tables and settings, or the shared ones when null.
    explicit BusinessStatsService(RecordTables* tables = nullptr, SettingsService* settings = nullptr);

    // The company keys, then the order keys, then the shift keys. Never
    // throws: a part that fails logs its error and gives a reduced map.
    Json getBusinessStats();

private:
    Json getCompanySettings();
    Json getOrderStatistics();
    Json getSessionStatistics();
    RecordTables& tables() const;
    SettingsService& settings() const;

    RecordTables* tables_;
    SettingsService* settings_;
};
