#pragma once

#include "core/common/json.h"

class RecordTables;
class SettingsService;

// A one-level summary of the business, computed afresh at every call from the
// settings and the stored orders and shifts: the company, the order counts and
// revenues in total, today and this month, and the shift counts. The backup
// upload sends it along with each backup.
//
// Threads: any thread (it only reads the table store and the settings, which
// serve every thread).
class BusinessStatsService {
public:
    BusinessStatsService(RecordTables& tables, SettingsService& settings);

    // The company keys, then the order keys, then the shift keys. Never
    // throws: a part that fails logs its error and gives a reduced map.
    Json getBusinessStats();

private:
    Json getCompanySettings();
    Json getOrderStatistics();
    Json getSessionStatistics();

    RecordTables& tables_;
    SettingsService& settings_;
};
