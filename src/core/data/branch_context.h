#pragma once

#include "core/common/json.h"

#include <QString>

class AppDatabase;

// The identity of this till: its branch id and terminal id, made once and kept
// in migration_state. There is at most one current context per process.
class BranchContext {
public:
    BranchContext(QString branchId, QString terminalId);

    // Reads both ids (creating a missing one as a new UUID) and makes the
    // result the current context.
    static BranchContext load(AppDatabase& db);
    // The current context; fails when none is loaded.
    static BranchContext instance();
    static bool isLoaded();
    // Forgets the current context (before a restore, or before an enrolment
    // loads a new branch id).
    static void clear();

    const QString& branchId() const { return branchId_; }
    const QString& terminalId() const { return terminalId_; }

    // Adds branch_id and terminal_id where the record lacks them or holds
    // null; values already present are kept. Changes the record in place.
    Json& stamp(Json& record) const;

private:
    QString branchId_;
    QString terminalId_;
};
