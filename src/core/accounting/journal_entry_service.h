#pragma once

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/accounting/journal_entry.h"
#include "core/common/json.h"
#include "core/data/record_page.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class AccountingService;
class SimpleDatabaseService;
class StoreTable;
class StoreUnit;

// The journal entries (table "journal_entries", lines embedded), their
// numbers and states, and the posting rules that turn sales, invoices,
// bills, refunds, payments and cash movements into posted entries. Its one
// hard rule is balance: an entry whose debits and credits differ by 0.01 or
// more is never stored, replaced or posted.
//
// Entries are read, appended and changed row by row (by id and indexed
// columns); only getAllEntries reads the whole table. A new entry's id and
// number come from one read under the table's write lock: the id is the
// largest stored id plus one, the number follows the highest one in use.
// A table or row that cannot be read makes the call fail, and nothing that
// read it writes anything.
//
// The writes come in two forms: standalone, and inside a caller's unit,
// which must hold unitTables(), so that a caller can store an entry together
// with the rows of its own tables (a sale, a payment), all or nothing. A
// standalone posting makes its missing accounts in a unit of their own
// before the entry is stored; an in-unit posting makes them in the caller's.
//
// Threads: any thread.
class JournalEntryService {
public:
    static constexpr const char* kTable = "journal_entries";
    static constexpr const char* kPostedNotChanged =
        "A posted journal entry cannot be changed: cancel it and make a new entry instead";

    // One page of entries, newest first.
    struct EntryPage {
        std::vector<JournalEntry> entries;
        // Where the next page starts; none after the last page.
        std::optional<RecordPageCursor> next;
    };
    static constexpr std::size_t kPageSize = 40;

    // The optional arguments of createInvoiceEntry.
    struct InvoiceOptions {
        std::optional<QString> expenseAccountCode;  // the expense account of a bill or supplier return
        std::optional<long long> referenceId;       // the document's id
    };
    // The optional arguments of createPaymentEntry.
    struct PaymentOptions {
        QDateTime date;                             // the accounting date; now when invalid
        std::optional<long long> expenseAccountId;  // the expense account of an expense payment
        std::optional<long long> referenceId;       // the payment's id
    };

    JournalEntryService(SimpleDatabaseService& store, AccountingService& accounting);

    // The tables a caller's unit must hold for the in-unit writes: the
    // entries, and the chart, where a posting makes the accounts it misses.
    static const std::vector<std::string>& unitTables();

    // In stored order.
    std::vector<JournalEntry> getAllEntries();
    std::optional<JournalEntry> getEntryById(long long id);
    // A page of entries, newest first by their date (ties: the later stored
    // first), after the cursor; only the page's rows are read and decoded. A
    // row that cannot be decoded is left out and logged.
    EntryPage page(const std::optional<RecordPageCursor>& after, std::size_t limit = kPageSize);
    // The entries of reference type "pos_order" and this reference id, any state.
    std::vector<JournalEntry> getEntriesByReference(long long orderId);
    // The number the next entry will take ("JE/" and five digits or more);
    // nothing is reserved.
    QString generateEntryNumber();

    // Stores a new entry and returns its id. Refuses an unbalanced entry with
    // "Journal entry is not balanced! Debit: …, Credit: …" and stores nothing.
    // An entry without a name takes the next number; created and updated now.
    long long createEntry(const JournalEntry& entry);
    // Puts the entry in place of the stored one of that id (updated now);
    // the same balance refusal; false when none has the id. A posted entry
    // keeps its date, journal, state and lines (accounts, partners, labels
    // and amounts): a change to any of them is refused with
    // kPostedNotChanged, checked against the entry as stored inside the
    // unit that writes; its memo and reference may change.
    bool updateEntry(long long id, const JournalEntry& entry);
    // "posted", posted and updated now; refuses an unbalanced entry with
    // "Cannot post unbalanced journal entry!". False when none has the id.
    bool postEntry(long long id);
    // "cancel", updated now.
    bool cancelEntry(long long id);
    // "draft" without a posted date, updated now.
    bool resetToDraft(long long id);
    // Removes every entry of the id; true, also when none had it.
    bool deleteEntry(long long id);

    // One posted entry for a sale, customer invoice, refund, vendor bill or
    // supplier return (moveType "out_invoice", "out_refund", "in_invoice",
    // "in_refund"; any other posts as "out_invoice"); returns its id.
    long long createInvoiceEntry(const QDateTime& date, const QString& moveType, const std::vector<Json>& lines,
                                 long long partnerId, const QString& partnerName, double amountTotal, double amountTax,
                                 const QString& reference, const InvoiceOptions& options = {});
    // The entry of a payment received from a customer, paid to a supplier or
    // spent on an expense (partnerType "customer", "supplier", "expense";
    // paymentType "inbound" or "outbound"), in the given state; returns its id.
    long long createPaymentEntry(const std::optional<QString>& memo, long long partnerId, const QString& partnerName,
                                 const QString& partnerType, const QString& paymentMethod, double amount,
                                 const QString& referenceName, const QString& paymentType, const QString& state,
                                 const PaymentOptions& options = {});
    // The posted entry of a cash drawer movement (kind "cash_in", "cash_out"
    // or "expense"); returns its id.
    long long createCashMoveEntry(const QDateTime& date, const QString& kind, const QString& description,
                                  std::optional<long long> partnerId, const std::optional<QString>& partnerName,
                                  double amount, const QString& reference);

    // The writes above inside a caller's unit (see unitTables), with the same
    // refusals; a refusal leaves the unit to the caller, who rolls it back.
    long long createEntry(StoreUnit& unit, const JournalEntry& entry);
    bool postEntry(StoreUnit& unit, long long id);
    bool cancelEntry(StoreUnit& unit, long long id);
    bool resetToDraft(StoreUnit& unit, long long id);
    long long createInvoiceEntry(StoreUnit& unit, const QDateTime& date, const QString& moveType,
                                 const std::vector<Json>& lines, long long partnerId, const QString& partnerName,
                                 double amountTotal, double amountTax, const QString& reference,
                                 const InvoiceOptions& options = {});
    long long createPaymentEntry(StoreUnit& unit, const std::optional<QString>& memo, long long partnerId,
                                 const QString& partnerName, const QString& partnerType, const QString& paymentMethod,
                                 double amount, const QString& referenceName, const QString& paymentType,
                                 const QString& state, const PaymentOptions& options = {});
    long long createCashMoveEntry(StoreUnit& unit, const QDateTime& date, const QString& kind,
                                  const QString& description, std::optional<long long> partnerId,
                                  const std::optional<QString>& partnerName, double amount, const QString& reference);
    // Inside the caller's unit: the posted entry of what a delivery man owes
    // of a delivery order (PostingRules::deliveryShortfallLines on "1100"),
    // in the sale journal, referring to the order ("pos_order" and its id)
    // like its sale; returns its id.
    long long createDeliveryShortfallEntry(StoreUnit& unit, const QDateTime& date, long long deliveryManId,
                                           const QString& deliveryManName, long long customerId,
                                           const QString& customerName, double amount, const QString& reference,
                                           std::optional<long long> orderId);
    // Makes the draft entry of that id the entry of a payment as it stands
    // now (createPaymentEntry's arguments): its journal, date, lines, memo
    // and references are made afresh; its id, number, state and creation
    // time stay. False when no entry has the id; refuses an entry that is
    // not a draft ("Only a draft journal entry can be rewritten").
    bool rewritePaymentEntry(StoreUnit& unit, long long id, const std::optional<QString>& memo, long long partnerId,
                             const QString& partnerName, const QString& partnerType, const QString& paymentMethod,
                             double amount, const QString& referenceName, const QString& paymentType,
                             const PaymentOptions& options = {});

    // "JE/" and the number, padded to five digits.
    static QString entryNumber(long long number);

private:
    // The number after the highest in use, skipping any a stored entry bears.
    static long long nextNumber(StoreTable& rows);
    // Changes the stored entry of the id; false when none.
    bool changeEntry(StoreUnit& unit, long long id, bool mustBalance, const Json& changes);
    bool changeEntry(long long id, bool mustBalance, const Json& changes);
    // The accounts a posting fetches or makes: each in a unit of its own
    // without a unit, else in the given one.
    Account accountFor(StoreUnit* unit, const Account& wanted);
    std::optional<Account> accountById(StoreUnit* unit, long long id);
    // The journal's stored default account, else "1001" or "1000".
    Account liquidityAccountFor(StoreUnit* unit, const std::optional<AccountJournal>& journal, const QString& method);
    // The unstored entries of the postings, their accounts fetched as accountFor does.
    JournalEntry invoiceEntry(StoreUnit* unit, const QDateTime& date, const QString& moveType,
                              const std::vector<Json>& lines, long long partnerId, const QString& partnerName,
                              double amountTotal, double amountTax, const QString& reference,
                              const InvoiceOptions& options);
    JournalEntry paymentEntry(StoreUnit* unit, const std::optional<QString>& memo, long long partnerId,
                              const QString& partnerName, const QString& partnerType, const QString& paymentMethod,
                              double amount, const QString& referenceName, const QString& paymentType,
                              const QString& state, const PaymentOptions& options);
    JournalEntry cashMoveEntry(StoreUnit* unit, const QDateTime& date, const QString& kind, const QString& description,
                               std::optional<long long> partnerId, const std::optional<QString>& partnerName,
                               double amount, const QString& reference);

    SimpleDatabaseService& store_;
    AccountingService& accounting_;
};
