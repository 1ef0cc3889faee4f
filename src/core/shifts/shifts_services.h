#pragma once

#include "core/backup/backup_services.h"
#include "core/checkout/checkout_services.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/collection_drawer.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/users_services.h"

// The shifts' part of the service graph (see CommonServices): the shift
// store with its figures and cash totals, the cash categories and the cash
// movements. A close makes the automatic backup unless the options say not.
struct ShiftsServices : virtual CheckoutServices, virtual UsersServices, virtual BackupServices {
    PosSessionService posSessions{
        store,
        posOrders,
        outbox,
        cloudOperations,
        cashierSession,
        [this] { return users.currentUser(); },
        options.backupOnShiftClose ? PosSessionService::backupThrough(backups) : PosSessionService::CloseBackup()};
    CashCategoryService cashCategories{store, cloudCashCategories};
    CashMovementService cashMovements{store, posSessions, journalEntries, cloudOperations, cashierSession};
    // A cash-like customer payment is collected into the open shift's drawer.
    CollectionDrawer collectionDrawer{reconciliations, cashMovements};

    SharedInstalls shiftsInstalls{posSessions, posSessions.figures(), posSessions.cash(), cashCategories,
                                  cashMovements};
};
