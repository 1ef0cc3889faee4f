/*
 * Sums up the ledger as one map of figures for the current moment and writes it to the outbox as
 * an event. The accounts supply the type of each code, the report service the cash balance, the
 * day's posted lines and the partner balances, and the partner records decide who counts as
 * customer or vendor. Sums are kept in Money at one scale and become real numbers only in the
 * finished map.
 */
#include "core/accounting/financial_snapshot_service.h"

#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner.h"

#include <map>

FinancialSnapshotService::FinancialSnapshotService(SimpleDatabaseService& store, AccountingService& accounting,
                                                   AccountingReportService& reports, OutboxService& outbox)
    : store_(store),
      accounting_(accounting),
      reports_(reports),
      outbox_(outbox)
{}

// Takes the first account in stored order that passes either test, so a name containing "cash"
// does not win over an earlier code starting with 1. When none passes, the first account stands
// in.
std::optional<Account> FinancialSnapshotService::pickCashAccount(const std::vector<Account>& accounts)
{
    if (accounts.empty()) return std::nullopt;
    for (const Account& a : accounts) {
        if (a.name.toLower().contains(QLatin1String("cash")) || a.code.startsWith(QLatin1Char('1'))) return a;
    }
    return accounts.front();
}

// The local day, the same one whose lines the snapshot adds up. At three hours ahead of UTC, 22:30
// UTC already belongs to the next date.
QString FinancialSnapshotService::snapshotDate(const QDateTime& now)
{
    return now.toLocalTime().date().toString(Qt::ISODate);
}

bool FinancialSnapshotService::isCustomerPartner(const Partner& partner) { return partner.isCustomer; }

bool FinancialSnapshotService::isVendorPartner(const Partner& partner)
{
    return partner.isSupplier || partner.isContractor;
}

Json FinancialSnapshotService::snapshot(const QDateTime& now)
{
    // The day's lines and the partners' balances read at the scale, added exactly.
    const MoneyScale scale = MoneyScale::branch();
    const Money none = Money::zero(scale);
    Money cashBalance = none;
    Money todayRevenue = none;
    Money todayCash = none;
    Money todayCard = none;
    Money todayOther = none;

    const std::vector<Account> accounts = accounting_.getAccounts();
    std::map<QString, QString> typeOf;  // a later account of a shared code decides
    for (const Account& a : accounts) typeOf[a.code] = a.type;
    const auto typeOfCode = [&](const QString& code) {
        const auto it = typeOf.find(code);
        return it == typeOf.end() ? QString() : it->second;
    };
    // With an empty chart this whole part is skipped: the cash balance and the day's figures stay
    // zero, while the partner sums below are still worked out.
    if (const std::optional<Account> cash = pickCashAccount(accounts)) {
        cashBalance = reports_.accountBalance(cash->code);
        const std::vector<Json> lines = reports_.postedLinesOfDay(now.toLocalTime().date());
        for (std::size_t i = 0; i < lines.size();) {
            // One entry's lines at a time: a customer payment counts money paid back too.
            const long long entry = lines[i].value("entry_pk", 0LL);
            std::size_t end = i;
            bool customerPayment = false;
            // Looks ahead over one entry before any of its lines is added, since the receivable
            // line may come after the cash line. This relies on the lines arriving sorted by
            // entry. The index i stays on the entry's first line until the adding loop moves it to
            // the end.
            for (; end < lines.size() && lines[end].value("entry_pk", 0LL) == entry; ++end) {
                if (typeOfCode(QString::fromStdString(lines[end].value("account_code", std::string()))) ==
                    QLatin1String("receivable"))
                    customerPayment = true;
            }
            customerPayment = customerPayment && lines[i].value("reference_type", Json()) == "payment";
            for (; i < end; ++i) {
                const Json& line = lines[i];
                const QString code = QString::fromStdString(line.value("account_code", std::string()));
                const QString type = typeOfCode(code);
                const Money debit = Money::fromReal(line.value("debit", 0.0), scale);
                const Money credit = Money::fromReal(line.value("credit", 0.0), scale);
                // Stands before the skip below, so an income line debited by 20 lowers the revenue
                // by 20.
                if (type == QLatin1String("income")) todayRevenue += credit - debit;
                const Money net = debit - credit;
                // Ordinarily only money coming in counts: an expense of 30 paid from the till nets
                // -30 on the cash line and is passed over. In a customer payment entry the same
                // -30 is added, so paying a customer back reduces the day's cash.
                if (!(net > none || (customerPayment && !net.isZero()))) continue;
                // Codes starting with "103" are those given to payment methods that are neither
                // cash, bank nor card. Other bank accounts, the default "1001" among them, count
                // as card.
                if (type == QLatin1String("cash"))
                    todayCash += net;
                else if (type == QLatin1String("bank") && code.startsWith(QLatin1String("103")))
                    todayOther += net;
                else if (type == QLatin1String("bank"))
                    todayCard += net;
            }
        }
    }

    Money customerDebit = none;
    Money vendorCredit = none;
    for (const Json& row : reports_.getPartnerBalances()) {
        const long long id = row.value("partner_id", 0LL);
        const std::optional<Json> record = store_.findRecord("partners", id);
        // Ledger lines can name a partner that has no record; its role is then unknown, and its
        // balance goes into neither sum.
        if (!record) continue;
        const Partner partner = Partner::fromMap(*record);
        const Money balance = Money::fromReal(row.value("balance", 0.0), scale);
        // The two tests are independent, so a partner who is both customer and supplier counts in
        // both sums. Balances are debit less credit: 200 owed to a vendor reads -200 and is added
        // as 200.
        if (isCustomerPartner(partner)) customerDebit += balance;
        if (isVendorPartner(partner)) vendorCredit += balance.abs();
    }

    return Json{{"snapshot_date", snapshotDate(now)},       {"cash_balance", cashBalance.toReal()},
                {"today_revenue", todayRevenue.toReal()},   {"today_cash", todayCash.toReal()},
                {"today_card", todayCard.toReal()},         {"today_other", todayOther.toReal()},
                {"customer_debit", customerDebit.toReal()}, {"vendor_credit", vendorCredit.toReal()}};
}

// Exceptions derived from std::exception end here as warnings, so the caller's own work goes on
// without a snapshot. Reading and writing are tried separately: a failed read returns before the
// outbox is touched, so no empty payload is sent.
void FinancialSnapshotService::emit()
{
    Json payload;
    try {
        payload = snapshot(Clock::now());
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Financial snapshot skipped, the ledger could not be read: ") +
                  QString::fromUtf8(e.what()));
        return;
    }
    try {
        outbox_.writeEvent(QString::fromLatin1(kEventType), payload);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Financial snapshot not written: ") + QString::fromUtf8(e.what()));
    }
}
