/*
 * Judges the outcome of an import and renders it as JSON and as plain text. The verdict is built
 * from the bottom up: a table is clean by its own status, counts and failures, and the report is
 * clean when each of its tables is. Totals are summed from the tables at every call instead of
 * being stored, so both forms agree with the table list as it stands.
 */
#include "core/data/migration_report.h"

#include "core/common/time.h"

QString sourceStatusName(SourceStatus status)
{
    switch (status) {
        case SourceStatus::ok:
            return QStringLiteral("ok");
        case SourceStatus::recovered:
            return QStringLiteral("recovered");
        case SourceStatus::unreadable:
            return QStringLiteral("unreadable");
    }
    // Reached only by a value outside the three enumerators; the switch has no default case.
    return QStringLiteral("ok");
}

// An unset id is a null Json and is written as null.
Json RecordFailure::toJson() const { return Json{{"index", index}, {"id", id}, {"reason", reason}}; }

// With 10 source rows and 9 migrated the counts already differ. The failures are tested as well
// because a table refused for its name has all counts at 0 and only its failure entry shows the
// problem. A recovered table is not clean even when all its counts agree.
bool TableMigrationResult::clean() const
{
    return sourceStatus == SourceStatus::ok && failures.empty() && rowsMigrated == rowsInSource &&
           rowsMigrated == rowsInDatabase;
}

Json TableMigrationResult::toJson() const
{
    // Started as an array so that a table without failures gives [] and not null.
    Json list = Json::array();
    for (const auto& f : failures) list.push_back(f.toJson());
    return Json{{"table", table},
                {"source_status", sourceStatusName(sourceStatus)},
                {"rows_in_source", rowsInSource},
                {"rows_migrated", rowsMigrated},
                {"rows_in_database", rowsInDatabase},
                {"failures", list}};
}

long long MigrationReport::totalSourceRows() const
{
    long long n = 0;
    for (const auto& t : tables) n += t.rowsInSource;
    return n;
}

long long MigrationReport::totalMigratedRows() const
{
    long long n = 0;
    for (const auto& t : tables) n += t.rowsMigrated;
    return n;
}

// Counts failure entries, which include one for a refused table name, so the total can exceed
// source rows minus migrated rows.
long long MigrationReport::totalFailures() const
{
    long long n = 0;
    for (const auto& t : tables) n += static_cast<long long>(t.failures.size());
    return n;
}

// A report without tables is clean.
bool MigrationReport::clean() const
{
    for (const auto& t : tables) {
        if (!t.clean()) return false;
    }
    return true;
}

Json MigrationReport::toJson() const
{
    Json list = Json::array();
    for (const auto& t : tables) list.push_back(t.toJson());
    // A braced list of pairs that each begin with a string becomes an object, which is how
    // "totals" nests. Both arms for backup_path are Json because the conditional needs one type;
    // no path gives null.
    return Json{
        {"started_at", Time::toLocalIso(startedAt)},
        {"finished_at", Time::toLocalIso(finishedAt)},
        {"dry_run", dryRun},
        {"backup_path", backupPath ? Json(*backupPath) : Json(nullptr)},
        {"clean", clean()},
        {"totals",
         {{"source_rows", totalSourceRows()}, {"migrated_rows", totalMigratedRows()}, {"failures", totalFailures()}}},
        {"tables", list}};
}

QString MigrationReport::toJsonString() const { return QString::fromStdString(toJson().dump(2)); }

QString MigrationReport::toText() const
{
    QString out;
    out += QStringLiteral("TESK JSON → SQLite migration report\n");
    out += QStringLiteral("mode: ") + (dryRun ? QStringLiteral("DRY RUN (no writes)") : QStringLiteral("REAL")) + '\n';
    out += QStringLiteral("started:  ") + Time::toLocalIso(startedAt) + '\n';
    out += QStringLiteral("finished: ") + Time::toLocalIso(finishedAt) + '\n';
    out += QStringLiteral("backup:   ") + (backupPath ? *backupPath : QStringLiteral("(none — dry run)")) + '\n';
    out += QStringLiteral("result:   ") + (clean() ? QStringLiteral("CLEAN") : QStringLiteral("NEEDS REVIEW")) + '\n';
    out += '\n';
    for (const auto& t : tables) {
        // Both marks are three characters wide and names are padded to 28, which lines up the
        // counts; a longer name is not cut and pushes its counts to the right.
        out += (t.clean() ? QStringLiteral("ok ") : QStringLiteral("!! ")) + t.table.leftJustified(28, ' ');
        out += QStringLiteral(" source=%1 migrated=%2 db=%3 failures=%4")
                   .arg(t.rowsInSource)
                   .arg(t.rowsMigrated)
                   .arg(t.rowsInDatabase)
                   .arg(t.failures.size());
        if (t.sourceStatus != SourceStatus::ok) out += QStringLiteral(" [") + sourceStatusName(t.sourceStatus) + ']';
        out += '\n';
        for (const auto& f : t.failures) {
            // The reason is appended after the placeholders are filled, so a percent sign in it is
            // printed as it is.
            out += QStringLiteral("     - record[%1] id=%2: ")
                       .arg(f.index)
                       .arg(JsonText::toText(f.id, QStringLiteral("null"))) +
                   f.reason + '\n';
        }
    }
    out += '\n';
    out += QStringLiteral("totals: source=%1 migrated=%2 failures=%3\n")
               .arg(totalSourceRows())
               .arg(totalMigratedRows())
               .arg(totalFailures());
    return out;
}
