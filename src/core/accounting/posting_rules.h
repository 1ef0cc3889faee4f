#pragma once

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/accounting/journal_line.h"
#include "core/common/json.h"

#include <QString>
#include <optional>
#include <vector>

// Which journal, which accounts and which lines each posting makes. Pure
// rules over the journals and accounts they are given: the journal entry
// service fetches those and stores the entry.
class PostingRules {
public:
    // The partner a line concerns.
    struct Party {
        long long id = 0;
        QString name;
    };

    // The five accounts every invoice posting fetches or creates.
    struct InvoiceAccounts {
        Account receivable;
        Account payable;
        Account sales;
        Account expense;
        Account tax;
    };

    // What an invoice, bill or refund posts.
    struct Invoice {
        QString moveType;  // "out_invoice", "out_refund", "in_invoice", "in_refund"; others post as "out_invoice"
        std::vector<Json> items;  // the document's lines; a sale reads "name", "price_subtotal", "quantity"
        Party partner;
        double amountTotal = 0.0;  // tax included
        double amountTax = 0.0;
        QString reference;  // the document's number or name
    };

    // "in_invoice" and "in_refund".
    static bool isPurchase(const QString& moveType);
    // "purchase_order" for purchases, else "pos_order".
    static QString referenceTypeFor(const QString& moveType);
    // "Vendor Bill " + reference for purchases, else "Invoice " + reference.
    static QString invoiceMemo(const Invoice& invoice);
    // The first journal of type "purchase" (purchases) or "sale" (others),
    // else the first journal; none without journals.
    static std::optional<AccountJournal> journalForMove(const std::vector<AccountJournal>& journals,
                                                        const QString& moveType);
    // The accounts to fetch or create, as they are made when missing, in the
    // order receivable, payable, sales, expense, tax. The expense account is
    // "6000" without a code, "6200" "Delivery Expenses" for "6200" and any
    // other code named "Expenses".
    static std::vector<Account> invoiceAccountSpecs(const std::optional<QString>& expenseAccountCode);
    // The lines of the posting; throws a FormatError when an item of a sale
    // is not an object or holds a subtotal or quantity that is not a number.
    static std::vector<JournalLine> invoiceLines(const Invoice& invoice, const InvoiceAccounts& accounts);
    // A sale item's "name" as text, "Product" when missing.
    static QString itemName(const Json& item);

    // A method whose lowercased name holds "bank", "card", "visa", "mada",
    // "بنك", "بطاق" or "شبكة"; any other is a cash method.
    static bool isBankMethod(const QString& method);
    // The journal named like the method (letter case ignored), else the first
    // bank or cash journal as the method is, else the first bank or cash
    // journal, else the first journal; none without journals.
    static std::optional<AccountJournal> journalForPaymentMethod(const std::vector<AccountJournal>& journals,
                                                                 const QString& method);
    // The liquidity account of a journal that has no stored default account:
    // "1001" "Bank" for a bank journal or method, else "1000" "Cash".
    static Account liquiditySpec(const std::optional<AccountJournal>& journal, const QString& method);

    // The counterpart account of a payment for the partner type, as made when
    // missing: "1100" for a customer, "2000" for a supplier, "6100" for an
    // expense; none for other types.
    static std::optional<Account> paymentCounterpartSpec(const QString& partnerType);
    // What a payment posts between the liquidity account and its counterpart.
    struct Payment {
        QString partnerType;  // "customer", "supplier" or "expense"
        QString paymentType;  // "inbound" or "outbound"
        QString method;       // the payment method's name
        double amount = 0.0;
        Party partner;
        std::optional<QString> memo;
    };
    // Two lines, the debit first. A payment of another partner type moves the
    // amount in and out of the liquidity account (counterpart unused).
    static std::vector<JournalLine> paymentLines(const Payment& payment, const Account& liquidity,
                                                 const Account& counterpart);

    // What a delivery man owes of a delivery order he did not bring all the
    // money of: the receivable moves from the customer, who paid him, to
    // him. Debits the receivable with the delivery man, credits it with the
    // customer.
    static std::vector<JournalLine> deliveryShortfallLines(const Party& deliveryMan, const Party& customer,
                                                           double amount, const QString& reference,
                                                           const Account& receivable);

    // "1090" "Cash Float Transfers", the counterpart of a cash in.
    static Account cashFloatSpec();
    // A cash in debits the liquidity account and credits the counterpart
    // (1090); any other kind debits the counterpart (6100, with the partner
    // when its id is 1 or more) and credits the liquidity account. Both lines
    // are labelled with the description.
    static std::vector<JournalLine> cashMoveLines(const QString& kind, const QString& description, const Party& partner,
                                                  double amount, const Account& liquidity, const Account& counterpart);

    // A counted gain (a quantity difference above 0) debits the inventory
    // account and credits the cost of goods sold; a loss the other way
    // round. Both lines carry the magnitude of the value and the label.
    static std::vector<JournalLine> stockCountLines(double quantityDifference, double value, const QString& label,
                                                    const Account& costOfGoodsSold, const Account& inventory);
};
