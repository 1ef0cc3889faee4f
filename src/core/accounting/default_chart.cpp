/*
 * Builds the default accounts and journals as plain values, corrects two account types in stored
 * rows, and numbers the accounts of payment methods. Nothing here touches the database: the caller
 * passes in the chart and stores what comes back. The accounts must be stored first, since the
 * journals copy the ids of their default accounts from the chart they are given.
 */
#include "core/accounting/default_chart.h"

#include "core/common/pos_error.h"
#include "core/data/record_ids.h"

namespace {

AccountJournal journal(const char* name, const char* code, const char* type, const Account* account = nullptr)
{
    AccountJournal j;
    j.name = QString::fromLatin1(name);
    j.code = QString::fromLatin1(code);
    j.type = QString::fromLatin1(type);
    // Without an account the journal has no default one, as with the sale, purchase and general
    // journals below.
    if (account) {
        j.defaultAccountId = account->id;
        j.defaultAccountName = account->name;
    }
    j.active = true;
    return j;
}

// Returns a reference into the chart, valid only while the caller's list lives. The empty case is
// refused first, because taking the front of an empty vector is undefined.
const Account& codedOrFirst(const std::vector<Account>& chart, const QString& code)
{
    if (chart.empty())
        throw PosError(QStringLiteral("The chart of accounts holds no account for the default journals"));
    for (const auto& a : chart) {
        if (a.code == code) return a;
    }
    return chart.front();
}

}  // namespace

std::vector<Account> DefaultChart::accounts()
{
    return {Account::made("1000", "Cash", "cash"),
            Account::made("1001", "Bank", "bank"),
            Account::made("1100", "Accounts Receivable", "receivable", true),
            Account::made("2000", "Accounts Payable", "payable", true),
            Account::made("2200", "Tax Payable", "liability"),
            Account::made("1500", "Inventory", "asset"),
            Account::made("4000", "Product Sales", "income"),
            Account::made("6000", "Cost of Goods Sold", "expense"),
            generalExpenses(),
            Account::made("6200", "Delivery Expenses", "expense"),
            Account::made("9999", "Undistributed Profits/Losses", "equity")};
}

Account DefaultChart::generalExpenses() { return Account::made("6100", "General Expenses", "expense"); }

std::vector<AccountJournal> DefaultChart::journals(const std::vector<Account>& chart)
{
    const Account& cash = codedOrFirst(chart, QStringLiteral("1000"));
    const Account& bank = codedOrFirst(chart, QStringLiteral("1001"));
    return {journal("Customer Invoices", "INV", "sale"),
            journal("Vendor Bills", "BILL", "purchase"),
            journal("Cash", "CSH1", "cash", &cash),
            journal("Bank", "BNK1", "bank", &bank),
            journal("Miscellaneous Operations", "MISC", "general"),
            journal("Stock Move Entry", "STK", "general")};
}

bool DefaultChart::repairTypes(std::vector<Json>& rows)
{
    bool changed = false;
    for (Json& row : rows) {
        const Account a = Account::fromMap(row);
        const char* wanted = a.code == QLatin1String("1100")   ? "receivable"
                             : a.code == QLatin1String("2000") ? "payable"
                                                               : nullptr;
        // Rows with other codes, or already of the right type, are passed over. Only the "type"
        // key of the map is written, so keys that Account does not know survive the repair.
        if (!wanted || a.type == QLatin1String(wanted)) continue;
        row["type"] = wanted;
        changed = true;
    }
    return changed;
}

std::optional<DefaultChart::MethodAccount> DefaultChart::methodAccount(const QString& methodType)
{
    if (methodType == QLatin1String("customer_account")) return std::nullopt;
    if (methodType == QLatin1String("cash")) return MethodAccount{QStringLiteral("101"), QStringLiteral("cash")};
    if (methodType == QLatin1String("bank") || methodType == QLatin1String("card") ||
        methodType == QLatin1String("visa")) {
        return MethodAccount{QStringLiteral("102"), QStringLiteral("bank")};
    }
    // Any type not named above lands here, still as a bank account; the financial snapshot tells
    // these from cards by the "103" at the start of the code.
    return MethodAccount{QStringLiteral("103"), QStringLiteral("bank")};
}

// With prefix "102" and codes "10201" and "10205" the largest number is 5, so the next code is
// "10206"; gaps are not filled. Two digits are a minimum: after "10299" comes "102100".
QString DefaultChart::nextMethodCode(const QString& prefix, const std::vector<Account>& chart)
{
    long long largest = 0;
    for (const auto& a : chart) {
        if (!a.code.startsWith(prefix)) continue;
        bool ok = false;
        // Codes that continue with something other than a number, or are just the prefix, fail to
        // convert and are ignored.
        const long long n = a.code.mid(prefix.size()).toLongLong(&ok);
        if (ok && n > largest) largest = n;
    }
    return prefix + QStringLiteral("%1").arg(RecordIds::after(largest), 2, 10, QLatin1Char('0'));
}
