#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>

class AccountingReportService;
class AccountingService;
class OutboxService;
class SimpleDatabaseService;

// The four money figures of the home dashboard's first row and the set-up
// check beside them, each one read of its own (the row runs them at once),
// and the snapshot event the row writes once all of them are known.
//
// Every figure comes from the ledger's kept totals and the indexed columns of
// the partners and payment methods, never from the entries themselves: the
// cost follows the chart and the partners with receivable or payable lines,
// not the size of the ledger.
//
// Threads: any, as the store; call them off the UI thread.
class KpiFigures {
public:
    static constexpr const char* kEventType = "accounting.financial.snapshot";

    // What a new installation still lacks; all true until the check answers.
    struct Configuration {
        bool hasPaymentMethods = true;  // any stored payment method, active or not
        bool hasCustomers = true;       // a partner flagged as a customer
        bool hasSuppliers = true;       // a partner flagged as a supplier (a contractor alone is not)
        bool operator==(const Configuration&) const = default;
    };

    // The figures of one load, written into its snapshot event.
    struct Snapshot {
        double cashBalance = 0;
        double todayRevenue = 0;
        double customerDebit = 0;
        double vendorCredit = 0;
    };

    KpiFigures(SimpleDatabaseService& store, AccountingService& accounting, AccountingReportService& reports,
               OutboxService& outbox);

    Configuration configuration();
    // The posted debit - credit of the cash account (FinancialSnapshotService::
    // pickCashAccount) over all time. Throws PosError when there is no account.
    double cashBalance();
    // The summed ledger balance (receivable and payable lines) of the partners
    // flagged as customers; a negative sum stays negative.
    double customerDebit();
    // The absolute value of the summed balance of the suppliers and
    // contractors together (not of each one).
    double vendorCredit();
    // Credit - debit of today's posted lines on income accounts (the first
    // account of a line's code decides its type), "today" being now's local
    // date.
    double todayRevenue(const QDateTime& now);

    // snapshot_date (now's local date, "yyyy-MM-dd", the day of today_revenue), cash_balance,
    // today_revenue, customer_debit and vendor_credit.
    static Json snapshotPayload(const Snapshot& figures, const QDateTime& now);
    // Writes one event of kEventType with that payload; failures reach the caller.
    void writeSnapshot(const Snapshot& figures, const QDateTime& now);

    // The amount rounded to a whole number (halves away from zero), grouped
    // by thousands, after the symbol and a blank: "SAR 1,235", "-SAR 200";
    // the number alone without a symbol.
    static QString amountText(double amount, const QString& symbol);

private:
    // The summed balance of the partners that `counts` accepts, by their flags.
    template <typename Counts>
    double partnerBalance(Counts counts);

    SimpleDatabaseService& store_;
    AccountingService& accounting_;
    AccountingReportService& reports_;
    OutboxService& outbox_;
};
