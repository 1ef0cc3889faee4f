#pragma once

#include "core/accounting/account.h"
#include "core/common/json.h"

#include <QDateTime>
#include <optional>
#include <vector>

class AccountingReportService;
class AccountingService;
class OutboxService;
class SimpleDatabaseService;
struct Partner;

// Condenses the ledger into seven figures (the cash account's balance,
// today's revenue, today's takings in cash, by card and by other tenders,
// what customers owe and what is owed to vendors) and writes them as one
// event "accounting.financial.snapshot" into the older outbox. "Today" is
// the local date, and snapshot_date is that day: the day the figures cover.
// The figures add the lines and balances read at the branch currency's scale
// exactly, and are sent as the real numbers of those amounts.
//
// Threads: any; a run reads everything afresh and keeps no state.
class FinancialSnapshotService {
public:
    static constexpr const char* kEventType = "accounting.financial.snapshot";

    FinancialSnapshotService(SimpleDatabaseService& store, AccountingService& accounting,
                             AccountingReportService& reports, OutboxService& outbox);

    // The payload as of now: snapshot_date, cash_balance, today_revenue,
    // today_cash, today_card, today_other, customer_debit, vendor_credit.
    // A read that fails reaches the caller.
    Json snapshot(const QDateTime& now);
    // Writes one event with the snapshot of Clock::now(). When a read fails
    // nothing is written (no zeros, no partial sums): the failure is logged
    // and the next run tries afresh. A failed write is logged and dropped.
    void emit();

    // The first account whose name, lower-cased, contains "cash" or whose
    // code begins with "1"; else the first account; none without accounts.
    static std::optional<Account> pickCashAccount(const std::vector<Account>& accounts);
    // The local day of the moment, "yyyy-MM-dd": the day whose figures a
    // snapshot taken then holds.
    static QString snapshotDate(const QDateTime& now);
    static bool isCustomerPartner(const Partner& partner);
    // Suppliers and delivery contractors alike.
    static bool isVendorPartner(const Partner& partner);

private:
    SimpleDatabaseService& store_;
    AccountingService& accounting_;
    AccountingReportService& reports_;
    OutboxService& outbox_;
};
