/*
 * Works out the dashboard's money figures from ledger totals and partner flags, and packs them
 * into an outbox event. Report rows are read as Money at the branch's scale, summed there and
 * handed out as double. The customer and vendor figures share one template and differ in the
 * predicate they pass it. No figure is kept between calls: the caller gathers the four results in
 * a Snapshot and hands that to writeSnapshot.
 */
#include "core/dashboard/kpi_figures.h"

#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/financial_snapshot_service.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner.h"

#include <QLocale>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

// The stored forms of a set flag in an indexed column (a stored true is
// indexed as 1, a text "1" as the integer 1).
const char* const kKpiFlagSet = " IN (1, 'true', 'True', 'TRUE')";

// Whether some partner row meets the condition.
bool kpiAnyPartner(AppDatabase& db, const std::string& condition)
{
    // EXISTS yields a single row of 0 or 1 and stops at the first match. The condition is pasted
    // into the statement, so pass only fixed SQL text, as configuration() does.
    const std::vector<Json> rows =
        db.sql().query("SELECT EXISTS (SELECT 1 FROM partners WHERE " + condition + ") AS found");
    return !rows.empty() && JsonFields::valueOf(rows.front(), "found") == 1;
}

// The report's figure read once at the scale; 0 when it is not a number.
Money kpiAmount(const Json& row, const char* key, MoneyScale scale)
{
    const Json& value = JsonFields::valueOf(row, key);
    return Money::fromReal(value.is_number() ? value.get<double>() : 0.0, scale);
}

}  // namespace

KpiFigures::KpiFigures(SimpleDatabaseService& store, AccountingService& accounting, AccountingReportService& reports,
                       OutboxService& outbox)
    : store_(store),
      accounting_(accounting),
      reports_(reports),
      outbox_(outbox)
{}

KpiFigures::Configuration KpiFigures::configuration()
{
    Configuration c;
    c.hasPaymentMethods = store_.countRecords("payment_methods") > 0;
    store_.withDatabase([&](AppDatabase& db) {
        db.ensureTable("partners");
        // A partner without the customer flag is a customer, as Partner reads it.
        c.hasCustomers = kpiAnyPartner(db, std::string("is_customer IS NULL OR is_customer") + kKpiFlagSet);
        // No NULL branch here: NULL IN (...) is not true in SQL, so a partner without the supplier
        // flag is not counted.
        c.hasSuppliers = kpiAnyPartner(db, std::string("is_supplier") + kKpiFlagSet);
    });
    return c;
}

double KpiFigures::cashBalance()
{
    const std::optional<Account> cash = FinancialSnapshotService::pickCashAccount(accounting_.getAccounts());
    if (!cash) throw PosError(QStringLiteral("No account in the chart of accounts"));
    return reports_.accountBalance(cash->code).toReal();
}

template <typename Counts>
double KpiFigures::partnerBalance(Counts counts)
{
    const std::vector<Json> balances = reports_.getPartnerBalances();
    // With no balances the sum is 0 without touching the database.
    if (balances.empty()) return 0;
    Json ids = Json::array();
    for (const Json& row : balances) ids.push_back(JsonFields::valueOf(row, "partner_id"));
    // The flags of the partners with a balance, from the indexed columns.
    std::vector<Json> flags;
    store_.withDatabase([&](AppDatabase& db) {
        db.ensureTable("partners");
        // The ids travel as one JSON text that json_each unfolds, so a single parameter serves
        // however many partners there are. The order by pk matters: emplace below keeps the first
        // row it meets, so of two rows with id 7 at pk 3 and pk 9, the flags at pk 3 count.
        flags = db.sql().query(
            "SELECT id, is_customer, is_supplier, is_contractor FROM partners WHERE id IN (SELECT value FROM "
            "json_each(?)) ORDER BY pk",
            {Json(ids.dump())});
    });
    std::map<long long, Partner> partners;
    for (const Json& row : flags) {
        const Json& id = JsonFields::valueOf(row, "id");
        if (!id.is_number_integer()) continue;
        Partner p;
        // The customer flag falls back to true and the other two to false, in line with
        // configuration().
        p.isCustomer = JsonFields::lenientFlagOr(row, "is_customer", true);
        p.isSupplier = JsonFields::lenientFlagOr(row, "is_supplier", false);
        p.isContractor = JsonFields::lenientFlagOr(row, "is_contractor", false);
        partners.emplace(id.get<long long>(), p);  // the first row of an id decides
    }
    const MoneyScale scale = MoneyScale::branch();
    Money sum = Money::zero(scale);
    for (const Json& row : balances) {
        const Json& id = JsonFields::valueOf(row, "partner_id");
        if (!id.is_number_integer()) continue;
        const auto it = partners.find(id.get<long long>());
        // A balance whose partner has no row in the table adds nothing, nor does one the predicate
        // turns down.
        if (it != partners.end() && counts(it->second)) sum += kpiAmount(row, "balance", scale);
    }
    return sum.toReal();
}

double KpiFigures::customerDebit()
{
    return partnerBalance([](const Partner& p) { return FinancialSnapshotService::isCustomerPartner(p); });
}

double KpiFigures::vendorCredit()
{
    // The sign is dropped after summing, so opposite balances offset each other: -300 and 50 give
    // 250, not 350.
    return std::abs(partnerBalance([](const Partner& p) { return FinancialSnapshotService::isVendorPartner(p); }));
}

double KpiFigures::todayRevenue(const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    const QDateTime from(today, QTime(0, 0));
    // The last millisecond of the local day, so that from and to stay within one date.
    const QDateTime to(today, QTime(23, 59, 59, 999));
    const MoneyScale scale = MoneyScale::branch();
    Money revenue = Money::zero(scale);
    // One row per code of the day's lines, typed by the chart's first account of that code.
    for (const Json& account : reports_.getGeneralLedgerTotals(from, to)) {
        if (JsonFields::valueOf(account, "type") != "income") continue;
        // Income grows on the credit side: 500 credited and 80 debited count as 420.
        revenue += kpiAmount(account, "total_credit", scale) - kpiAmount(account, "total_debit", scale);
    }
    return revenue.toReal();
}

Json KpiFigures::snapshotPayload(const Snapshot& figures, const QDateTime& now)
{
    return Json{{"snapshot_date", FinancialSnapshotService::snapshotDate(now)},
                {"cash_balance", figures.cashBalance},
                {"today_revenue", figures.todayRevenue},
                {"customer_debit", figures.customerDebit},
                {"vendor_credit", figures.vendorCredit}};
}

void KpiFigures::writeSnapshot(const Snapshot& figures, const QDateTime& now)
{
    outbox_.writeEvent(QString::fromLatin1(kEventType), snapshotPayload(figures, now));
}

QString KpiFigures::amountText(double amount, const QString& symbol)
{
    // Rounding comes before the sign is chosen, so -0.4 gives "0" and not "-0", while -1234.5 with
    // the symbol SAR gives "-SAR 1,235". The digits are formatted from the absolute value, which
    // lets the minus stand before the symbol.
    const double whole = std::round(amount);
    // The fixed English locale keeps the comma grouping the same whatever language the system
    // uses.
    const QString digits = QLocale(QLocale::English).toString(static_cast<qlonglong>(std::abs(whole)));
    const QString sign = whole < 0 ? QStringLiteral("-") : QString();
    return symbol.isEmpty() ? sign + digits : sign + symbol + QLatin1Char(' ') + digits;
}
