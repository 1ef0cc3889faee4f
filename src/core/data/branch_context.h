#pragma once

#include "core/common/json.h"

#include <QString>

class AppDatabase;

// The identity of this till: its branch id and terminal id, made once and kept
// in migration_state. The table store reads it when it opens a data folder and
// hands it to the services that stamp records (SimpleDatabaseService::branch).
class BranchContext {
public:
    BranchContext(QString branchId, QString terminalId);

    // Reads both ids, creating a missing one as a new UUID.
    static BranchContext load(AppDatabase& db);
    // What asking for the identity of a store that has none fails with.
    [[noreturn]] static void notLoaded();

    const QString& branchId() const { return branchId_; }
    const QString& terminalId() const { return terminalId_; }

    // Adds branch_id and terminal_id where the record lacks them or holds
    // null; values already present are kept. Changes the record in place.
    Json& stamp(Json& record) const;

private:
    QString branchId_;
    QString terminalId_;
};
