/*
 * Plays successive runs of the program over one data folder: tables are written through one store,
 * then a new store initialises with the repairs registered. The .bak file of a table's mirror
 * tells whether the table was written since the last mark.
 */
#include "repair_run.h"

#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/table_mirror.h"
#include "startup_repairs_scope.h"

#include <QFile>

RepairRun::RepairRun(QString dataFolder) : folder_(std::move(dataFolder)) {}

RepairRun::~RepairRun() { store_.reset(); }

SimpleDatabaseService& RepairRun::store()
{
    if (!store_) store_ = std::make_unique<SimpleDatabaseService>(folder_);
    return *store_;
}

void RepairRun::put(const std::string& table, const std::vector<Json>& records)
{
    store().writeTable(table, records);
    // Otherwise put's own write could count as a repair's.
    markUnwritten(table);
}

SimpleDatabaseService& RepairRun::start(const std::function<void()>& registration)
{
    // The old store goes before another opens the same folder.
    store_.reset();
    const StartupRepairsScope repairs(registration);
    store().initialize();
    return *store_;
}

std::vector<Json> RepairRun::table(const std::string& name) { return store().readTable(name); }

bool RepairRun::written(const std::string& table) const
{
    // Pending mirror writes must land before the file is looked for.
    if (store_) store_->flushMirrors();
    return QFile::exists(TableMirror(folder_).mirrorPath(table) + QStringLiteral(".bak"));
}

void RepairRun::markUnwritten(const std::string& table) const
{
    if (store_) store_->flushMirrors();
    QFile::remove(TableMirror(folder_).mirrorPath(table) + QStringLiteral(".bak"));
}
