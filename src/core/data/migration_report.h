#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// How a legacy table's source file was read.
enum class SourceStatus { ok, recovered, unreadable };

QString sourceStatusName(SourceStatus status);

// One element of a source array that was not imported.
struct RecordFailure {
    int index = 0;
    Json id;  // null when unknown
    QString reason;

    Json toJson() const;
};

// The outcome of importing one table.
struct TableMigrationResult {
    QString table;
    SourceStatus sourceStatus = SourceStatus::ok;
    long long rowsInSource = 0;
    long long rowsMigrated = 0;
    long long rowsInDatabase = 0;
    std::vector<RecordFailure> failures;

    bool clean() const;
    Json toJson() const;
};

// The report of one run of the legacy table import, in a JSON and a text form.
struct MigrationReport {
    QDateTime startedAt;
    QDateTime finishedAt;
    bool dryRun = false;
    std::optional<QString> backupPath;
    std::vector<TableMigrationResult> tables;

    long long totalSourceRows() const;
    long long totalMigratedRows() const;
    long long totalFailures() const;
    bool clean() const;

    Json toJson() const;
    QString toJsonString() const;
    QString toText() const;
};
