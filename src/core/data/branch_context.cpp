/*
 * Gives a till its branch and terminal ids, reading them from the database's migration state and
 * storing new ones on first use, then fills them into records that lack them. An instance holds
 * both ids from its construction on.
 */
#include "core/data/branch_context.h"

#include "core/common/pos_error.h"
#include "core/data/app_database.h"

#include <QUuid>

namespace {

QString storeNewId(AppDatabase& db, const QString& key)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    db.setMigrationState(key, id);
    return id;
}

void stampField(Json& record, const char* key, const QString& value)
{
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) record[key] = value;
}

}  // namespace

BranchContext::BranchContext(QString branchId, QString terminalId)
    : branchId_(std::move(branchId)),
      terminalId_(std::move(terminalId))
{}

BranchContext BranchContext::load(AppDatabase& db)
{
    std::optional<QString> branch = db.getMigrationState(QStringLiteral("branch_id"));
    std::optional<QString> terminal = db.getMigrationState(QStringLiteral("terminal_id"));
    // Each id is made on its own, so a store holding only a branch id keeps it and gains just a
    // terminal id.
    if (!branch) branch = storeNewId(db, QStringLiteral("branch_id"));
    if (!terminal) terminal = storeNewId(db, QStringLiteral("terminal_id"));
    return BranchContext(*branch, *terminal);
}

void BranchContext::notLoaded()
{
    throw PosError(QStringLiteral("BranchContext not loaded — database not initialized"));
}

Json& BranchContext::stamp(Json& record) const
{
    // A value that is not an object has no keys to stamp and comes back unchanged.
    if (!record.is_object()) return record;
    stampField(record, "branch_id", branchId_);
    stampField(record, "terminal_id", terminalId_);
    return record;
}
