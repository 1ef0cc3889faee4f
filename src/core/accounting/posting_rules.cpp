/*
 * Turns invoices, payments, delivery shortfalls, cash moves and stock counts into double-entry
 * lines, and picks the journal and the accounts they go with. The spec functions describe accounts
 * as they are made when missing; the line builders then take the accounts to post to and put them
 * through line(). Amounts are rounded to the branch currency's scale before any arithmetic, and an
 * invoice's net is the rounded total less the rounded tax, so that debits and credits can meet
 * exactly. Stock counts are the exception and keep their value unrounded. No state is held between
 * calls.
 */
#include "core/accounting/posting_rules.h"

#include "core/accounting/default_chart.h"
#include "core/common/json_fields.h"

#include <cmath>
#include <initializer_list>

namespace {

// An amount the rules are given, read at the branch currency's scale.
Money postedAmount(double amount) { return Money::fromReal(amount, MoneyScale::branch()); }

// Copies the account's id, code and name into the line, and the partner's id and name when one is
// given. The partner pointer is read only during the call, so it may point into the caller's
// arguments; null leaves the line's partner fields as they were constructed.
JournalLine line(const Account& account, Money debit, Money credit, const QString& label,
                 const PostingRules::Party* partner = nullptr)
{
    JournalLine l;
    l.accountId = account.id;
    l.accountCode = account.code;
    l.accountName = account.name;
    l.setAmounts(debit, credit);
    l.label = label;
    if (partner) {
        l.partnerId = partner->id;
        l.partnerName = partner->name;
    }
    return l;
}

// The order of the journals decides, not the order of the types: with "bank" and "cash" asked for,
// a cash journal listed ahead of a bank journal is the one returned.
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

// The sales lines' amounts: each item's subtotal at the scale, and what
// rounding the subtotals left between them and the net of the sale shared
// out over the items by the size of their subtotals, so that the lines add up
// to the net exactly. A difference larger than a unit per item is no rounding
// and is left for the balance check to refuse.
std::vector<Money> postedSubtotals(const std::vector<Json>& items, Money net)
{
    std::vector<Money> shares;
    shares.reserve(items.size());
    Money sum = Money::zero(net.scale());
    for (const Json& item : items) {
        // These two reads refuse a malformed item before anything is posted. The quantity itself
        // is not used: the subtotal already covers the whole item.
        JsonFields::requireObject(item);
        (void)JsonFields::realOr(item, "quantity", 1.0);
        shares.push_back(Money::fromReal(JsonFields::realOr(item, "price_subtotal", 0.0), net.scale()));
        sum += shares.back();
    }
    // With two decimals, three items of 3.333 round to 3.33 each and sum to 9.99; against a net of
    // 10.00 the rest is 0.01, one unit. That is within the three units allowed for three items, so
    // it is shared out.
    const Money rest = net - sum;
    if (rest.isZero() || shares.empty() || rest.abs().units() > qint64(shares.size())) return shares;
    std::vector<double> weights;
    weights.reserve(shares.size());
    // Weights are magnitudes, so that an item with a negative subtotal, such as a discount, still
    // counts by its size.
    for (const Money& share : shares) weights.push_back(double(share.abs().units()));
    const std::vector<Money> parts = rest.allocate(weights);
    for (std::size_t i = 0; i < shares.size(); ++i) shares[i] += parts[i];
    return shares;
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
    // The type is only a preference: without a journal of it the posting falls back to the first
    // one listed, so an empty result means there are no journals.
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
            // Only the code and name are replaced; the account stays of type "expense" as made
            // above.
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
    // Total and tax are rounded once, here, and the net below is always their difference. Rounding
    // the net by itself could leave it a unit away from what balances the two.
    const Money total = postedAmount(invoice.amountTotal);
    const Money tax = postedAmount(invoice.amountTax);
    const Money none = Money::zero(total.scale());
    // Without a tax above zero the tax line is left out, and for a zero tax the net equals the
    // total, so the remaining lines still balance.
    const bool taxed = tax > none;
    const QString& ref = invoice.reference;
    const Party* partner = &invoice.partner;
    std::vector<JournalLine> lines;
    if (invoice.moveType == QLatin1String("in_invoice")) {
        // A bill of 115 with 15 tax credits the payable with 115 and debits the expense with 100
        // and the tax with 15. The refund below swaps the sides of the same three accounts.
        lines.push_back(line(accounts.payable, none, total, QStringLiteral("Vendor Bill ") + ref, partner));
        lines.push_back(line(accounts.expense, total - tax, none, QStringLiteral("Expense for ") + ref, partner));
        if (taxed) lines.push_back(line(accounts.tax, tax, none, QStringLiteral("Tax for ") + ref, partner));
    } else if (invoice.moveType == QLatin1String("in_refund")) {
        lines.push_back(line(accounts.payable, total, none, QStringLiteral("Vendor Refund ") + ref, partner));
        lines.push_back(line(accounts.expense, none, total - tax, QStringLiteral("Expense Reversal for ") + ref));
        if (taxed) lines.push_back(line(accounts.tax, none, tax, QStringLiteral("Tax Reversal for ") + ref));
    } else if (invoice.moveType == QLatin1String("out_refund")) {
        // A customer refund reverses the sale as one net amount: the items are not read, so they
        // need not be well formed here.
        lines.push_back(line(accounts.receivable, none, total, QStringLiteral("Customer Refund ") + ref, partner));
        lines.push_back(line(accounts.sales, total - tax, none, QStringLiteral("Sales Reversal for ") + ref));
        if (taxed) lines.push_back(line(accounts.tax, tax, none, QStringLiteral("Tax Reversal for ") + ref));
    } else {
        const QString who = QStringLiteral(" - ") + invoice.partner.name;
        lines.push_back(line(accounts.receivable, total, none, QStringLiteral("Invoice ") + ref, partner));
        // Unlike the other cases, a sale credits one line per item. The shares keep the order and
        // number of the items, which is why one index serves both below.
        const std::vector<Money> subtotals = postedSubtotals(invoice.items, total - tax);
        for (std::size_t i = 0; i < subtotals.size(); ++i) {
            lines.push_back(
                line(accounts.sales, none, subtotals[i], PostingRules::itemName(invoice.items[i]) + who, partner));
        }
        if (taxed) lines.push_back(line(accounts.tax, none, tax, QStringLiteral("Tax for ") + ref + who, partner));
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
        // Matching is by substring, so "Bank Transfer" and "Visa 1234" both count as bank methods.
        if (lower.contains(word)) return true;
    }
    return false;
}

std::optional<AccountJournal> PostingRules::journalForPaymentMethod(const std::vector<AccountJournal>& journals,
                                                                    const QString& method)
{
    const QString lower = method.toLower();
    for (const auto& j : journals) {
        // A name match wins over the type, so a journal named like the method is taken whatever
        // its type is.
        if (j.name.toLower() == lower) return j;
    }
    if (auto j = firstOfType(journals, {isBankMethod(method) ? "bank" : "cash"})) return j;
    // Reached when no journal of the method's own type exists, so it finds one of the other type:
    // "Visa" lands in the first cash journal when there is no bank journal.
    if (auto j = firstOfType(journals, {"bank", "cash"})) return j;
    if (journals.empty()) return std::nullopt;
    return journals.front();
}

Account PostingRules::liquiditySpec(const std::optional<AccountJournal>& journal, const QString& method)
{
    // Either sign of a bank is enough. A missing journal leaves the decision to the method's name
    // alone.
    if ((journal && journal->type == QLatin1String("bank")) || isBankMethod(method)) {
        return Account::made("1001", "Bank", "bank");
    }
    return Account::made("1000", "Cash", "cash");
}

std::optional<Account> PostingRules::paymentCounterpartSpec(const QString& partnerType)
{
    // The receivable and payable specs repeat those of invoiceAccountSpecs(), so that a payment
    // settles on the same account its invoice was posted to. Change the codes in both places
    // together.
    if (partnerType == QLatin1String("customer"))
        return Account::made("1100", "Accounts Receivable", "receivable", true);
    if (partnerType == QLatin1String("supplier")) return Account::made("2000", "Accounts Payable", "payable", true);
    if (partnerType == QLatin1String("expense")) return DefaultChart::generalExpenses();
    return std::nullopt;
}

std::vector<JournalLine> PostingRules::paymentLines(const Payment& p, const Account& liquidity,
                                                    const Account& counterpart)
{
    const Money a = postedAmount(p.amount);
    const Money none = Money::zero(a.scale());
    const QString& m = p.method;
    const QString& who = p.partner.name;
    const Party* partner = &p.partner;
    // Each partner type tests for just one direction and treats whatever else comes as the
    // opposite: for a customer anything but "inbound" is a refund, for a supplier or an expense
    // anything but "outbound" is money coming back.
    const bool inbound = p.paymentType == QLatin1String("inbound");
    const bool outbound = p.paymentType == QLatin1String("outbound");
    if (p.partnerType == QLatin1String("customer")) {
        if (inbound) {
            // Only the counterpart line carries the partner. The liquidity line is labelled with
            // the payment method instead, as it concerns the cash or bank account and not what the
            // partner owes.
            return {line(liquidity, a, none, QStringLiteral("Receipt via ") + m),
                    line(counterpart, none, a, QStringLiteral("Receipt from ") + who, partner)};
        }
        return {line(counterpart, a, none, QStringLiteral("Refund to ") + who, partner),
                line(liquidity, none, a, QStringLiteral("Payment via ") + m)};
    }
    if (p.partnerType == QLatin1String("supplier")) {
        if (outbound) {
            return {line(counterpart, a, none, QStringLiteral("Payment to ") + who, partner),
                    line(liquidity, none, a, QStringLiteral("Payment via ") + m)};
        }
        return {line(liquidity, a, none, QStringLiteral("Receipt via ") + m),
                line(counterpart, none, a, QStringLiteral("Refund from ") + who, partner)};
    }
    if (p.partnerType == QLatin1String("expense")) {
        // An expense may have no partner; an id below 1 means none, and the line then goes without
        // one. The memo, when present, labels the counterpart line even if it is empty text.
        const Party* payee = p.partner.id >= 1 ? partner : nullptr;
        if (outbound) {
            return {line(counterpart, a, none, p.memo.value_or(QStringLiteral("Expense Payment")), payee),
                    line(liquidity, none, a, QStringLiteral("Payment via ") + m)};
        }
        return {line(liquidity, a, none, QStringLiteral("Refund via ") + m),
                line(counterpart, none, a, p.memo.value_or(QStringLiteral("Expense Refund")), payee)};
    }
    // Debit and credit hit the same account, so the entry balances and leaves the account's
    // balance unchanged.
    return {line(liquidity, a, none, QStringLiteral("Receipt via ") + m),
            line(liquidity, none, a, QStringLiteral("Payment via ") + m)};
}

std::vector<JournalLine> PostingRules::deliveryShortfallLines(const Party& deliveryMan, const Party& customer,
                                                              double amount, const QString& reference,
                                                              const Account& receivable)
{
    const Money owed = postedAmount(amount);
    const Money none = Money::zero(owed.scale());
    // Both lines post to the same receivable account, so its balance does not move; only the
    // partners' shares do. For a shortfall of 50 the delivery man owes 50 more and the customer 50
    // less.
    return {line(receivable, owed, none, QStringLiteral("Delivery shortfall of ") + reference, &deliveryMan),
            line(receivable, none, owed, QStringLiteral("Collected by %1 for %2").arg(deliveryMan.name, reference),
                 &customer)};
}

Account PostingRules::cashFloatSpec() { return Account::made("1090", "Cash Float Transfers", "bank"); }

std::vector<JournalLine> PostingRules::cashMoveLines(const QString& kind, const QString& description,
                                                     const Party& partner, double amount, const Account& liquidity,
                                                     const Account& counterpart)
{
    const Money moved = postedAmount(amount);
    const Money none = Money::zero(moved.scale());
    // A cash in leaves the partner off both lines, even when one is given.
    if (kind == QLatin1String("cash_in")) {
        return {line(liquidity, moved, none, description), line(counterpart, none, moved, description)};
    }
    // The pointer stays null for an id below 1, so that the line is not tied to a partner that
    // does not exist.
    const Party* payee = partner.id >= 1 ? &partner : nullptr;
    return {line(counterpart, moved, none, description, payee), line(liquidity, none, moved, description)};
}

std::vector<JournalLine> PostingRules::stockCountLines(double quantityDifference, double value, const QString& label,
                                                       const Account& costOfGoodsSold, const Account& inventory)
{
    // The value as the count computed it, so that the lines hold what the
    // count's report holds; both sides carry the same number.
    const double amount = std::abs(value);
    // line() is given empty amounts just to fill in the account and label; debit and credit are
    // then set directly, bypassing the rounding to the currency's scale that the other postings go
    // through.
    const auto booked = [&](const Account& account, double debit, double credit) {
        JournalLine l = line(account, Money(), Money(), label);
        l.debit = debit;
        l.credit = credit;
        return l;
    };
    // The quantity alone picks the direction and the sign of the value is ignored: a difference of
    // 2 with a value of -30 still debits the inventory with 30. A difference of exactly 0 takes
    // the loss side.
    if (quantityDifference > 0) return {booked(inventory, amount, 0.0), booked(costOfGoodsSold, 0.0, amount)};
    return {booked(costOfGoodsSold, amount, 0.0), booked(inventory, 0.0, amount)};
}
