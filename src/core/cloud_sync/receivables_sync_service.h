#pragma once

#include "core/common/money.h"

#include <future>
#include <mutex>
#include <optional>

class CustomerInvoiceService;
class MachineCredentials;
class PosCloudClient;
class SimpleDatabaseService;
struct CustomerInvoice;

// The receivables pull of an enrolled till: the open invoices of this
// terminal's customers in the ERP, mirrored as confirmed customer invoices
// (external id "odoo:" and the ERP invoice id) with the server's paid amount
// as their pulled figure; a mirrored invoice the server no longer lists is
// marked paid, once. Run on demand: before the settlement lists a customer's
// invoices, and at the end of a sync reset.
//
// The reply is checked whole before anything is written (a reply without a
// well-formed "invoices" list, or a receivable with a field of the wrong
// kind, without its invoice_odoo_id, with an id beyond the largest id, a
// negative amount or a residual above its total, is a failed pull: the
// sweep would otherwise take a receivable it could not read for a paid
// one); then it is applied in one store unit, row by row through the
// external_id and partner indexes.
//
// Threads: sync blocks for its request: run it off the UI thread. Callers
// that overlap share one run (single flight).
class ReceivablesSyncService {
public:
    static constexpr const char* kCloudPrefix = "odoo:";
    static constexpr const char* kNotes = "Synced from Odoo";
    // Within this much of the total still due, nothing is paid yet: half the
    // currency's smallest unit (0.005 at two decimals, 0.0005 at three).
    static double unpaidTolerance(MoneyScale scale = MoneyScale::branch()) { return scale.halfUnit(); }

    ReceivablesSyncService(SimpleDatabaseService& store, MachineCredentials& credentials, const PosCloudClient& client,
                           CustomerInvoiceService& invoices);

    // The number of receivables the server sent; none when the till is not
    // enrolled or asking the server failed (nothing changed then). A failure
    // of the local invoice store reaches the caller.
    std::optional<int> sync();

    static bool isCloudInvoice(const CustomerInvoice& invoice);

private:
    struct Receivable;

    std::optional<int> doSync();

    SimpleDatabaseService& store_;
    MachineCredentials& credentials_;
    const PosCloudClient& client_;
    CustomerInvoiceService& invoices_;
    std::mutex mutex_;
    std::optional<std::shared_future<std::optional<int>>> running_;
};
