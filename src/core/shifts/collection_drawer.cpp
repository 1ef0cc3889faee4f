/*
 * Connects payment settlement to the drawer through two callbacks, set on construction and cleared
 * on destruction. Each works inside the settlement's unit and returns a step to run after the
 * commit, or nothing when no movement was recorded or removed. The callbacks hold the movement
 * service by reference, so it must outlive this object.
 */
#include "core/shifts/collection_drawer.h"

#include "core/data/store_unit.h"
#include "core/payments/reconciliation_service.h"
#include "core/shifts/cash_movement_service.h"

CollectionDrawer::CollectionDrawer(ReconciliationService& settlements, CashMovementService& movements)
    : settlements_(settlements)
{
    ReconciliationService::CollectionOutlet drawer;
    drawer.tables = CashMovementService::unitTables();
    drawer.pass = [&movements](
                      StoreUnit& unit,
                      const CustomerCollection& c) -> std::optional<ReconciliationService::CollectionOutlet::Passed> {
        const std::optional<QString> partnerName =
            c.partnerName.isEmpty() ? std::nullopt : std::optional(c.partnerName);
        auto movement =
            movements.recordCollection(unit, allocationsOf(c), c.partnerId, c.customerReference, partnerName,
                                       c.journalEntryId, c.amount, c.paymentId, c.paymentReference, c.cashier);
        if (!movement) return std::nullopt;
        // Copied before the return statement, which moves the movement into the closure and leaves
        // its fields unusable.
        const std::optional<QString> clientOpId = movement->clientOpId;
        return ReconciliationService::CollectionOutlet::Passed{
            [&movements, recorded = std::move(*movement)] { movements.collectionRecorded(recorded); }, clientOpId};
    };
    drawer.withdraw = [&movements](StoreUnit& unit,
                                   long long paymentId) -> std::optional<ReconciliationService::AfterCommit> {
        if (!movements.withdrawCollection(unit, paymentId)) return std::nullopt;
        return [&movements] { movements.collectionWithdrawn(); };
    };
    settlements_.setDrawerCollection(std::move(drawer));
}

// The empty outlet drops the callbacks, so the settlement service no longer reaches the movement
// service through them.
CollectionDrawer::~CollectionDrawer() { settlements_.setDrawerCollection({}); }

std::vector<Json> CollectionDrawer::allocationsOf(const CustomerCollection& collection)
{
    std::vector<Json> out;
    out.reserve(collection.entries.size());
    for (const auto& e : collection.entries) {
        // Local invoices stay in the list with a null id; recordCollection filters them out for
        // the cloud only.
        out.push_back(Json{{"invoice_odoo_id", e.invoiceOdooId ? Json(*e.invoiceOdooId) : Json(nullptr)},
                           {"invoice", e.invoice.toStdString()},
                           {"amount", e.amount}});
    }
    return out;
}
