#include "core/accounting/posting_rules.h"

#include "core/accounting/default_chart.h"
#include "core/common/json_fields.h"

#include <cmath>
#include <initializer_list>

namespace {

JournalLine line(const Account& account, double debit, double credit, const QString& label,
                 const PostingRules::Party* partner = nullptr)
{
    JournalLine l;
    l.accountId = account.id;
    l.accountCode = account.code;
    l.accountName = account.name;
    l.debit = debit;
    l.credit = credit;
    l.label = label;
    if (partner) {
        l.partnerId = partner->id;
        l.partnerName = partner->name;
    }
    return l;
}

std::optional<AccountJournal> firstOfType(const std::vector<AccountJournal>& journals,
                                          std::initializer_list<const char*> types)
{
    for (const auto& j : journals) {
        for (const char* type : types) {
            if (j.type == QLatin1String(type)) return j;
        }
    }
    return std::nullopt;
}

}  // namespace

bool PostingRules::isPurchase(const QString& moveType)
{
    return moveType == QLatin1String("in_invoice") || moveType == QLatin1String("in_refund");
}

QString PostingRules::referenceTypeFor(const QString& moveType)
{
    return QString::fromLatin1(isPurchase(moveType) ? "purchase_order" : "pos_order");
}

QString PostingRules::invoiceMemo(const Invoice& invoice)
{
    return (isPurchase(invoice.moveType) ? QStringLiteral("Vendor Bill ") : QStringLiteral("Invoice ")) +
           invoice.reference;
}

std::optional<AccountJournal> PostingRules::journalForMove(const std::vector<AccountJournal>& journals,
                                                           const QString& moveType)
{
    if (auto j = firstOfType(journals, {isPurchase(moveType) ? "purchase" : "sale"})) return j;
    if (journals.empty()) return std::nullopt;
    return journals.front();
}

std::vector<Account> PostingRules::invoiceAccountSpecs(const std::optional<QString>& expenseAccountCode)
{
    Account expense = Account::made("6000", "Cost of Goods Sold", "expense");
    if (expenseAccountCode && !expenseAccountCode->isEmpty()) {
        if (*expenseAccountCode == QLatin1String("6200")) {
            expense = Account::made("6200", "Delivery Expenses", "expense");
        } else {
            expense.code = *expenseAccountCode;
            expense.name = QStringLiteral("Expenses");
        }
    }
    return {Account::made("1100", "Accounts Receivable", "receivable", true),
            Account::made("2000", "Accounts Payable", "payable", true),
            Account::made("4000", "Product Sales", "income"), expense,
            Account::made("2200", "Tax Payable", "liability")};
}

std::vector<JournalLine> PostingRules::invoiceLines(const Invoice& invoice, const InvoiceAccounts& accounts)
{
    const double total = invoice.amountTotal;
    const double tax = invoice.amountTax;
    const QString& ref = invoice.reference;
    const Party* partner = &invoice.partner;
    std::vector<JournalLine> lines;
    if (invoice.moveType == QLatin1String("in_invoice")) {
        lines.push_back(line(accounts.payable, 0.0, total, QStringLiteral("Vendor Bill ") + ref, partner));
        lines.push_back(line(accounts.expense, total - tax, 0.0, QStringLiteral("Expense for ") + ref, partner));
        if (tax > 0) lines.push_back(line(accounts.tax, tax, 0.0, QStringLiteral("Tax for ") + ref, partner));
    } else if (invoice.moveType == QLatin1String("in_refund")) {
        lines.push_back(line(accounts.payable, total, 0.0, QStringLiteral("Vendor Refund ") + ref, partner));
        lines.push_back(line(accounts.expense, 0.0, total - tax, QStringLiteral("Expense Reversal for ") + ref));
        if (tax > 0) lines.push_back(line(accounts.tax, 0.0, tax, QStringLiteral("Tax Reversal for ") + ref));
    } else if (invoice.moveType == QLatin1String("out_refund")) {
        lines.push_back(line(accounts.receivable, 0.0, total, QStringLiteral("Customer Refund ") + ref, partner));
        lines.push_back(line(accounts.sales, total - tax, 0.0, QStringLiteral("Sales Reversal for ") + ref));
        if (tax > 0) lines.push_back(line(accounts.tax, tax, 0.0, QStringLiteral("Tax Reversal for ") + ref));
    } else {
        const QString who = QStringLiteral(" - ") + invoice.partner.name;
        lines.push_back(line(accounts.receivable, total, 0.0, QStringLiteral("Invoice ") + ref, partner));
        for (const Json& item : invoice.items) {
            JsonFields::requireObject(item);
            (void)JsonFields::realOr(item, "quantity", 1.0);
            const double subtotal = JsonFields::realOr(item, "price_subtotal", 0.0);
            lines.push_back(line(accounts.sales, 0.0, subtotal, PostingRules::itemName(item) + who, partner));
        }
        if (tax > 0) lines.push_back(line(accounts.tax, 0.0, tax, QStringLiteral("Tax for ") + ref + who, partner));
    }
    return lines;
}

QString PostingRules::itemName(const Json& item) { return JsonFields::textOr(item, "name", QStringLiteral("Product")); }

bool PostingRules::isBankMethod(const QString& method)
{
    const QString lower = method.toLower();
    for (const QString& word :
         {QStringLiteral("bank"), QStringLiteral("card"), QStringLiteral("visa"), QStringLiteral("mada"),
          QStringLiteral("بنك"), QStringLiteral("بطاق"), QStringLiteral("شبكة")}) {
        if (lower.contains(word)) return true;
    }
    return false;
}

std::optional<AccountJournal> PostingRules::journalForPaymentMethod(const std::vector<AccountJournal>& journals,
                                                                    const QString& method)
{
    const QString lower = method.toLower();
    for (const auto& j : journals) {
        if (j.name.toLower() == lower) return j;
    }
    if (auto j = firstOfType(journals, {isBankMethod(method) ? "bank" : "cash"})) return j;
    if (auto j = firstOfType(journals, {"bank", "cash"})) return j;
    if (journals.empty()) return std::nullopt;
    return journals.front();
}

Account PostingRules::liquiditySpec(const std::optional<AccountJournal>& journal, const QString& method)
{
    if ((journal && journal->type == QLatin1String("bank")) || isBankMethod(method)) {
        return Account::made("1001", "Bank", "bank");
    }
    return Account::made("1000", "Cash", "cash");
}

std::optional<Account> PostingRules::paymentCounterpartSpec(const QString& partnerType)
{
    if (partnerType == QLatin1String("customer"))
        return Account::made("1100", "Accounts Receivable", "receivable", true);
    if (partnerType == QLatin1String("supplier")) return Account::made("2000", "Accounts Payable", "payable", true);
    if (partnerType == QLatin1String("expense")) return DefaultChart::generalExpenses();
    return std::nullopt;
}

std::vector<JournalLine> PostingRules::paymentLines(const Payment& p, const Account& liquidity,
                                                    const Account& counterpart)
{
    const double a = p.amount;
    const QString& m = p.method;
    const QString& who = p.partner.name;
    const Party* partner = &p.partner;
    const bool inbound = p.paymentType == QLatin1String("inbound");
    const bool outbound = p.paymentType == QLatin1String("outbound");
    if (p.partnerType == QLatin1String("customer")) {
        if (inbound) {
            return {line(liquidity, a, 0.0, QStringLiteral("Receipt via ") + m),
                    line(counterpart, 0.0, a, QStringLiteral("Receipt from ") + who, partner)};
        }
        return {line(counterpart, a, 0.0, QStringLiteral("Refund to ") + who, partner),
                line(liquidity, 0.0, a, QStringLiteral("Payment via ") + m)};
    }
    if (p.partnerType == QLatin1String("supplier")) {
        if (outbound) {
            return {line(counterpart, a, 0.0, QStringLiteral("Payment to ") + who, partner),
                    line(liquidity, 0.0, a, QStringLiteral("Payment via ") + m)};
        }
        return {line(liquidity, a, 0.0, QStringLiteral("Receipt via ") + m),
                line(counterpart, 0.0, a, QStringLiteral("Refund from ") + who, partner)};
    }
    if (p.partnerType == QLatin1String("expense")) {
        const Party* payee = p.partner.id >= 1 ? partner : nullptr;
        if (outbound) {
            return {line(counterpart, a, 0.0, p.memo.value_or(QStringLiteral("Expense Payment")), payee),
                    line(liquidity, 0.0, a, QStringLiteral("Payment via ") + m)};
        }
        return {line(liquidity, a, 0.0, QStringLiteral("Refund via ") + m),
                line(counterpart, 0.0, a, p.memo.value_or(QStringLiteral("Expense Refund")), payee)};
    }
    return {line(liquidity, a, 0.0, QStringLiteral("Receipt via ") + m),
            line(liquidity, 0.0, a, QStringLiteral("Payment via ") + m)};
}

std::vector<JournalLine> PostingRules::deliveryShortfallLines(const Party& deliveryMan, const Party& customer,
                                                              double amount, const QString& reference,
                                                              const Account& receivable)
{
    return {line(receivable, amount, 0.0, QStringLiteral("Delivery shortfall of ") + reference, &deliveryMan),
            line(receivable, 0.0, amount, QStringLiteral("Collected by %1 for %2").arg(deliveryMan.name, reference),
                 &customer)};
}

Account PostingRules::cashFloatSpec() { return Account::made("1090", "Cash Float Transfers", "bank"); }

std::vector<JournalLine> PostingRules::cashMoveLines(const QString& kind, const QString& description,
                                                     const Party& partner, double amount, const Account& liquidity,
                                                     const Account& counterpart)
{
    if (kind == QLatin1String("cash_in")) {
        return {line(liquidity, amount, 0.0, description), line(counterpart, 0.0, amount, description)};
    }
    const Party* payee = partner.id >= 1 ? &partner : nullptr;
    return {line(counterpart, amount, 0.0, description, payee), line(liquidity, 0.0, amount, description)};
}

std::vector<JournalLine> PostingRules::stockCountLines(double quantityDifference, double value, const QString& label,
                                                       const Account& costOfGoodsSold, const Account& inventory)
{
    const double amount = std::abs(value);
    if (quantityDifference > 0) return {line(inventory, amount, 0.0, label), line(costOfGoodsSold, 0.0, amount, label)};
    return {line(costOfGoodsSold, amount, 0.0, label), line(inventory, 0.0, amount, label)};
}
