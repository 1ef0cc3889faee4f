/*
 * Pins how a migration report judges itself and how it prints. A shared helper builds reports with
 * fixed times and a fixed backup path, so the tests can compare whole text and JSON outputs
 * character by character. The tables passed in decide the verdict, the per-table entries and the
 * totals, so a change of wording, spacing or key order fails here.
 */
#include "core/data/migration_report.h"

#include <gtest/gtest.h>

namespace {

// Leaves dryRun at its default, which the expected outputs below show to be false; a dry-run test
// sets it on the returned report.
MigrationReport report(std::vector<TableMigrationResult> tables)
{
    MigrationReport r;
    r.startedAt = QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9, 120));
    // Five milliseconds must print as ".005", so this value checks the zero padding of the
    // fraction.
    r.finishedAt = QDateTime(QDate(2025, 1, 31), QTime(14, 5, 10, 5));
    r.backupPath = QStringLiteral("/home/u/Documents/vaxel_pos_backups/pre_sqlite_20250131_140509.zip");
    r.tables = std::move(tables);
    return r;
}

}  // namespace

TEST(MigrationReport, CleanRules)
{
    struct Case {
        const char* what;
        TableMigrationResult t;
        bool clean;
    };
    // The numbers are rows in the source, rows migrated and rows in the database, in that order.
    // "unreadable" and "empty" have the same zero counts, so only the status tells them apart.
    // "recovered" is not clean even though its counts agree.
    const std::vector<Case> cases{
        {"equal counts", {"a", SourceStatus::ok, 2, 2, 2, {}}, true},
        {"recovered", {"a", SourceStatus::recovered, 2, 2, 2, {}}, false},
        {"db has more rows", {"a", SourceStatus::ok, 2, 2, 3, {}}, false},
        {"a failure", {"a", SourceStatus::ok, 3, 2, 2, {{1, nullptr, "x"}}}, false},
        {"unreadable", {"a", SourceStatus::unreadable, 0, 0, 0, {}}, false},
        {"empty", {"a", SourceStatus::ok, 0, 0, 0, {}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.t.clean(), c.clean) << c.what;
        // A report holding one table must give the same verdict as that table.
        EXPECT_EQ(report({c.t}).clean(), c.clean) << c.what;
    }
    EXPECT_TRUE(report({}).clean());
}

TEST(MigrationReport, TextForm)
{
    // The totals add up over all five tables: 2+4+0+0+1=7 in the source and 2+3+0+0+1=6 migrated.
    // The last name is wider than its column and must be printed whole, not cut.
    const MigrationReport r = report({
        {"product_categories", SourceStatus::recovered, 2, 2, 2, {}},
        {"products", SourceStatus::ok, 4, 3, 3, {{3, nullptr, "not a JSON object: number"}}},
        {"pos_orders", SourceStatus::unreadable, 0, 0, 0, {}},
        {"suppliers", SourceStatus::ok, 0, 0, 0, {}},
        {"a_table_name_longer_than_twenty_eight", SourceStatus::ok, 1, 1, 1, {}},
    });
    const QString expected = QStringLiteral(
        "TESK JSON → SQLite migration report\n"
        "mode: REAL\n"
        "started:  2025-01-31T14:05:09.120\n"
        "finished: 2025-01-31T14:05:10.005\n"
        "backup:   /home/u/Documents/vaxel_pos_backups/pre_sqlite_20250131_140509.zip\n"
        "result:   NEEDS REVIEW\n"
        "\n"
        "!! product_categories           source=2 migrated=2 db=2 failures=0 [recovered]\n"
        "!! products                     source=4 migrated=3 db=3 failures=1\n"
        "     - record[3] id=null: not a JSON object: number\n"
        "!! pos_orders                   source=0 migrated=0 db=0 failures=0 [unreadable]\n"
        "ok suppliers                    source=0 migrated=0 db=0 failures=0\n"
        "ok a_table_name_longer_than_twenty_eight source=1 migrated=1 db=1 failures=0\n"
        "\n"
        "totals: source=7 migrated=6 failures=1\n");
    EXPECT_EQ(r.toText(), expected);
    EXPECT_EQ(r.toText().split('\n')[7].indexOf(" source="), 31);

    MigrationReport empty = report({});
    empty.dryRun = true;
    empty.backupPath.reset();
    // With no tables the blank lines before and after the table list both remain, hence two in a
    // row.
    EXPECT_EQ(empty.toText(), QStringLiteral("TESK JSON → SQLite migration report\n"
                                             "mode: DRY RUN (no writes)\n"
                                             "started:  2025-01-31T14:05:09.120\n"
                                             "finished: 2025-01-31T14:05:10.005\n"
                                             "backup:   (none — dry run)\n"
                                             "result:   CLEAN\n"
                                             "\n"
                                             "\n"
                                             "totals: source=0 migrated=0 failures=0\n"));
}

TEST(MigrationReport, JsonForm)
{
    const MigrationReport r =
        report({{"products", SourceStatus::ok, 4, 3, 3, {{3, nullptr, "not a JSON object: number"}}},
                {"suppliers", SourceStatus::ok, 0, 0, 0, {}}});
    // Keys are expected in this written order, not sorted. A null id stays as null and an empty
    // failure list as [], so neither key is dropped.
    const QString expected = QStringLiteral(R"({
  "started_at": "2025-01-31T14:05:09.120",
  "finished_at": "2025-01-31T14:05:10.005",
  "dry_run": false,
  "backup_path": "/home/u/Documents/vaxel_pos_backups/pre_sqlite_20250131_140509.zip",
  "clean": false,
  "totals": {
    "source_rows": 4,
    "migrated_rows": 3,
    "failures": 1
  },
  "tables": [
    {
      "table": "products",
      "source_status": "ok",
      "rows_in_source": 4,
      "rows_migrated": 3,
      "rows_in_database": 3,
      "failures": [
        {
          "index": 3,
          "id": null,
          "reason": "not a JSON object: number"
        }
      ]
    },
    {
      "table": "suppliers",
      "source_status": "ok",
      "rows_in_source": 0,
      "rows_migrated": 0,
      "rows_in_database": 0,
      "failures": []
    }
  ]
})");
    EXPECT_EQ(r.toJsonString(), expected);
}
