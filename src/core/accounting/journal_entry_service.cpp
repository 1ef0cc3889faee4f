/*
 * Builds the journal entries for invoices, payments, delivery shortfalls and cash moves, and
 * stores, numbers and changes them. The builders pick journal, accounts and lines through
 * PostingRules and return an entry without id or number; createEntry then checks the balance,
 * assigns both and appends the record. Methods that take a StoreUnit work inside the caller's
 * unit, while their counterparts open one themselves, and the builders serve both by taking a unit
 * pointer that may be null. Changes of state run through changeEntry, whereas updateEntry has its
 * own check for posted entries.
 */
#include "core/accounting/journal_entry_service.h"

#include "core/accounting/accounting_service.h"
#include "core/accounting/default_chart.h"
#include "core/accounting/posting_rules.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

namespace {

// Shared by entryNumber(), which writes it, and numberOf(), which looks for it. If the two
// differed, existing numbers would not be recognised when the next one is sought.
const QString kNumberPrefix = QStringLiteral("JE/");
// How many of the newest entries are looked at for the highest number
// before the count of entries stands in for it.
constexpr long long kNumberLookBack = 64;

// The number of a name "JE/<digits>"; none for any other name.
std::optional<long long> numberOf(const Json& row)
{
    if (!row.is_object()) return std::nullopt;
    const auto it = row.find("name");
    if (it == row.end() || !it->is_string()) return std::nullopt;
    const QString name = QString::fromStdString(it->get<std::string>());
    // The bare prefix has no digits and so counts as no number.
    if (!name.startsWith(kNumberPrefix) || name.size() == kNumberPrefix.size()) return std::nullopt;
    const QStringView digits = QStringView(name).mid(kNumberPrefix.size());
    // Checked one by one because the conversion below also takes a sign: "JE/-5" is a name of its
    // own and not number -5.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    const long long n = digits.toLongLong(&ok);
    // A run of digits too long for a long long fails to convert and gives none. "JE/00042" gives
    // 42.
    return ok ? std::optional<long long>(n) : std::nullopt;
}

QString idText(std::optional<long long> id) { return id ? QString::number(*id) : QStringLiteral("null"); }

// The fallback is handed over in the ledger's own notation, so a default quantity of 1 is written
// "1.0".
QString valueText(const Json& item, const char* key, double fallback)
{
    return JsonFields::textOr(item, key, JournalEntry::amountText(fallback));
}

void logSaleItems(const std::vector<Json>& items, const QString& partnerName)
{
    Log::info(QStringLiteral("Creating %1 separate income lines for products/services").arg(items.size()));
    for (const Json& item : items) {
        Log::info(QStringLiteral("  - Product: ") + PostingRules::itemName(item) + QStringLiteral(", Qty: ") +
                  valueText(item, "quantity", 1.0) + QStringLiteral(", Base: ") +
                  valueText(item, "price_subtotal", 0.0) + QStringLiteral(", Partner: ") + partnerName);
    }
}

// Fills what the builders have in common: date and journal. Without a journal, or with one that
// has no id, the entry goes to journal id 1; the fallback name is used only when there is no
// journal. The state is still draft and the name empty, so the builder sets the state and
// createEntry the number.
JournalEntry postingEntry(const QDateTime& date, const std::optional<AccountJournal>& journal,
                          const QString& journalFallback)
{
    JournalEntry e;
    e.date = date;
    e.journalId = journal && journal->id ? *journal->id : 1;
    e.journalName = journal ? journal->name : journalFallback;
    return e;
}

}  // namespace

JournalEntryService::JournalEntryService(SimpleDatabaseService& store, AccountingService& accounting)
    : store_(store),
      accounting_(accounting)
{}

// A unit passed to the posting methods needs both tables, since building an entry may add an
// account before the entry itself is appended. The list is built once and stays valid for the
// program's run.
const std::vector<std::string>& JournalEntryService::unitTables()
{
    static const std::vector<std::string> tables{kTable, AccountingService::kAccounts};
    return tables;
}

QString JournalEntryService::entryNumber(long long number)
{
    // Five digits is a minimum width: 42 gives "JE/00042" and 123456 gives "JE/123456". Beyond
    // 99999 the order of the names as text is therefore no longer the order of their numbers.
    return kNumberPrefix + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

std::vector<JournalEntry> JournalEntryService::getAllEntries()
{
    return JsonFields::readEach<JournalEntry>(store_.readTable(kTable));
}

JournalEntryService::EntryPage JournalEntryService::page(const std::optional<RecordPageCursor>& after,
                                                         std::size_t limit)
{
    RecordPageQuery query;
    query.orderBy = "date";
    query.limit = limit;
    query.after = after;
    RecordPage rows = store_.findPage(kTable, query);
    EntryPage out;
    out.entries.reserve(rows.records.size());
    for (const Json& row : rows.records) {
        // One unreadable record is logged and skipped so that the others still show. A page can
        // thus hold fewer entries than the limit, or none, with more to follow; callers have to go
        // by next and not by the size.
        try {
            out.entries.push_back(JournalEntry::fromMap(row));
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Journal entry left out of the list: ") + QString::fromUtf8(e.what()));
        }
    }
    // The position comes from the records read, not from the entries kept, so the next page starts
    // after the skipped ones too.
    out.next = std::move(rows.next);
    return out;
}

std::optional<JournalEntry> JournalEntryService::getEntryById(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    if (!row) return std::nullopt;
    // Unlike in page(), a record that cannot be read throws to the caller, so none means that
    // there is no such record.
    return JournalEntry::fromMap(*row);
}

std::vector<JournalEntry> JournalEntryService::getEntriesByReference(long long orderId)
{
    std::vector<JournalEntry> out;
    for (auto& e : JsonFields::readEach<JournalEntry>(store_.findRecords(kTable, "reference_id", orderId))) {
        // A reference id counts within its own table, so sale 12 and payment 12 both match the
        // search. The type keeps the sale's entries and drops the rest.
        if (e.referenceType == QLatin1String(JournalEntry::kPosOrder) && e.referenceId == orderId) {
            out.push_back(std::move(e));
        }
    }
    return out;
}

// Takes the number of the newest numbered entry and goes on from there, testing by name until one
// is free. With "JE/00041" as the newest it tries 42, and 43 if an entry already has that name.
// The number holds only inside the unit whose table is passed in, so the entry has to be appended
// in that same unit.
long long JournalEntryService::nextNumber(StoreTable& rows)
{
    std::optional<long long> highest;
    const long long largest = rows.largestId();
    // Ids are tried downwards until a numbered entry turns up. With 200 as the largest id that is
    // 200 to 137, which makes 64 tries; gaps left by deleted records use up tries as well. The
    // test for id > 0 ends the walk early in a small table.
    for (long long id = largest; id > 0 && id > largest - kNumberLookBack && !highest; --id) {
        if (const auto row = rows.find(id)) highest = numberOf(*row);
    }
    // Only a ledger without a numbered entry near its end is counted: a count
    // walks the whole table, and the sale's entries come through here.
    long long next = RecordIds::after(highest ? *highest : static_cast<long long>(rows.count()));
    while (rows.count("name", entryNumber(next)) > 0) next = RecordIds::after(next);
    return next;
}

QString JournalEntryService::generateEntryNumber()
{
    // The unit ends with the lookup, so two calls with no entry stored between them give the same
    // number.
    return store_.inUnit({kTable}, [](StoreUnit& unit) { return entryNumber(nextNumber(unit.table(kTable))); });
}

long long JournalEntryService::createEntry(const JournalEntry& entry)
{
    // Checked before a unit is opened, so an unbalanced entry costs no work on the store. The
    // overload checks again because callers with a unit of their own enter there.
    if (!entry.isBalanced()) throw PosError(entry.unbalancedMessage());
    return store_.inUnit({kTable}, [&](StoreUnit& unit) { return createEntry(unit, entry); });
}

long long JournalEntryService::createEntry(StoreUnit& unit, const JournalEntry& entry)
{
    if (!entry.isBalanced()) throw PosError(entry.unbalancedMessage());
    StoreTable& rows = unit.table(kTable);
    JournalEntry stored = entry;
    // Whatever id the entry came with is replaced, so passing a stored entry adds a copy and does
    // not overwrite the original.
    stored.id = rows.nextId();
    // A number given beforehand (generateEntryNumber reserves nothing)
    // that another entry took meanwhile is replaced by the next one.
    const bool numbered = numberOf(Json{{"name", entry.name}}).has_value();
    // An empty name gets the next number, and so does a name such as "JE/00007" that is already
    // taken. A free number is kept. A name of any other form is kept as it is, even when another
    // entry has it too.
    if (entry.name.isEmpty() || (numbered && rows.count("name", entry.name) > 0)) {
        stored.name = entryNumber(nextNumber(rows));
    }
    // One reading of the clock serves both stamps, so a new entry shows as never changed. Stamps
    // set by the caller are overwritten.
    stored.createdAt = stored.updatedAt = Clock::now();
    rows.append(stored.toMap());
    return *stored.id;
}

// Merges a few keys into a stored entry and leaves the rest of the record alone. False means that
// there is no such entry; a failed balance check throws instead, so the two cases stay apart.
bool JournalEntryService::changeEntry(StoreUnit& unit, long long id, bool mustBalance, const Json& changes)
{
    StoreTable& rows = unit.table(kTable);
    const auto row = rows.find(id);
    if (!row) return false;
    // The balance is judged on the record as it stands in this unit, not on a copy read earlier.
    // Without mustBalance the record is not parsed at all, so an entry that cannot be read can
    // still be cancelled or reset.
    if (mustBalance && !JournalEntry::fromMap(*row).isBalanced()) {
        throw PosError(QStringLiteral("Cannot post unbalanced journal entry!"));
    }
    return rows.merge(id, changes);
}

bool JournalEntryService::changeEntry(long long id, bool mustBalance, const Json& changes)
{
    return store_.inUnit({kTable}, [&](StoreUnit& unit) { return changeEntry(unit, id, mustBalance, changes); });
}

bool JournalEntryService::updateEntry(long long id, const JournalEntry& entry)
{
    if (!entry.isBalanced()) throw PosError(entry.unbalancedMessage());
    JournalEntry replacing = entry;
    replacing.id = id;
    replacing.updatedAt = Clock::now();
    // toMap() writes all its keys, so the merge below replaces every field the struct knows.
    // Callers therefore pass the complete entry: a missing creation stamp would be written as now,
    // and an absent memo as null.
    const Json changes = replacing.toMap();
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        const auto row = rows.find(id);
        if (!row) return false;
        // What a posted entry put in the books stays: only cancelling takes it out.
        const Json stored = JournalEntry::fromMap(*row).toMap();
        if (stored.value("state", Json()) == Json(JournalEntry::kPosted)) {
            // Name, memo and reference are not in this list and can still be edited on a posted
            // entry. The lines compare as a whole, so another order of the same lines is a change
            // too. cancelEntry and resetToDraft do not pass through here, which is how a posted
            // entry can leave that state.
            for (const char* key : {"date", "journal_id", "state", "lines"}) {
                if (stored.value(key, Json()) != changes.value(key, Json()))
                    throw PosError(QString::fromLatin1(kPostedNotChanged));
            }
        }
        return rows.merge(id, changes);
    });
}

bool JournalEntryService::postEntry(long long id)
{
    return store_.inUnit({kTable}, [&](StoreUnit& unit) { return postEntry(unit, id); });
}

bool JournalEntryService::cancelEntry(long long id)
{
    return store_.inUnit({kTable}, [&](StoreUnit& unit) { return cancelEntry(unit, id); });
}

bool JournalEntryService::resetToDraft(long long id)
{
    return store_.inUnit({kTable}, [&](StoreUnit& unit) { return resetToDraft(unit, id); });
}

bool JournalEntryService::postEntry(StoreUnit& unit, long long id)
{
    // Taken once, so that posted_date and updated_at are the same moment.
    const Json now = Time::toLocalIso(Clock::now());
    // The true asks changeEntry to refuse an unbalanced record.
    return changeEntry(unit, id, true,
                       Json{{"state", JournalEntry::kPosted}, {"posted_date", now}, {"updated_at", now}});
}

bool JournalEntryService::cancelEntry(StoreUnit& unit, long long id)
{
    // The lines and posted_date stay in the record, so a cancelled entry still tells what it
    // booked and when.
    return changeEntry(unit, id, false,
                       Json{{"state", JournalEntry::kCancel}, {"updated_at", Time::toLocalIso(Clock::now())}});
}

bool JournalEntryService::resetToDraft(StoreUnit& unit, long long id)
{
    // The posting date is cleared because a draft has none. No balance check is needed here, since
    // postEntry makes it again before the entry counts.
    return changeEntry(
        unit, id, false,
        Json{
            {"state", JournalEntry::kDraft}, {"posted_date", nullptr}, {"updated_at", Time::toLocalIso(Clock::now())}});
}

bool JournalEntryService::deleteEntry(long long id)
{
    store_.deleteRecord(kTable, id);
    // The answer is true whether or not the id was in the table; unlike with changeEntry, it does
    // not tell if an entry was there. A failure of the store reaches the caller as an exception.
    return true;
}

// With a unit, the account is looked up or made inside it, alongside the entry that will name it.
// Without one, the accounting service is left to do this by itself. The builders need no second
// version for that reason.
Account JournalEntryService::accountFor(StoreUnit* unit, const Account& wanted)
{
    return unit ? accounting_.getOrCreateAccount(*unit, wanted) : accounting_.getOrCreateAccount(wanted);
}

std::optional<Account> JournalEntryService::accountById(StoreUnit* unit, long long id)
{
    return unit ? accounting_.getAccountById(*unit, id) : accounting_.getAccountById(id);
}

// Chooses the account that the money goes into or comes out of.
Account JournalEntryService::liquidityAccountFor(StoreUnit* unit, const std::optional<AccountJournal>& journal,
                                                 const QString& method)
{
    // The journal's own account has precedence. If none is set, or its id no longer finds an
    // account, the payment method decides through PostingRules, so a removed account does not stop
    // the posting.
    if (journal && journal->defaultAccountId) {
        if (auto account = accountById(unit, *journal->defaultAccountId)) return *account;
    }
    return accountFor(unit, PostingRules::liquiditySpec(journal, method));
}

long long JournalEntryService::createInvoiceEntry(const QDateTime& date, const QString& moveType,
                                                  const std::vector<Json>& lines, long long partnerId,
                                                  const QString& partnerName, double amountTotal, double amountTax,
                                                  const QString& reference, const InvoiceOptions& options)
{
    // The null means that the accounts are looked up or made before createEntry opens its unit. A
    // caller that needs accounts and entry in one unit uses the overload below.
    return createEntry(invoiceEntry(nullptr, date, moveType, lines, partnerId, partnerName, amountTotal, amountTax,
                                    reference, options));
}

long long JournalEntryService::createInvoiceEntry(StoreUnit& unit, const QDateTime& date, const QString& moveType,
                                                  const std::vector<Json>& lines, long long partnerId,
                                                  const QString& partnerName, double amountTotal, double amountTax,
                                                  const QString& reference, const InvoiceOptions& options)
{
    return createEntry(unit, invoiceEntry(&unit, date, moveType, lines, partnerId, partnerName, amountTotal, amountTax,
                                          reference, options));
}

// Builds the posted entry for a sale, a purchase or a refund, as moveType tells. It does not check
// the balance; createEntry does that and throws if the lines do not add up.
JournalEntry JournalEntryService::invoiceEntry(StoreUnit* unit, const QDateTime& date, const QString& moveType,
                                               const std::vector<Json>& lines, long long partnerId,
                                               const QString& partnerName, double amountTotal, double amountTax,
                                               const QString& reference, const InvoiceOptions& options)
{
    Log::info(QStringLiteral("Creating invoice entry: ") + moveType + QStringLiteral(", amount: ") +
              JournalEntry::amountText(amountTotal) + QStringLiteral(", partner: ") + partnerName +
              QStringLiteral(" (ID: ") + QString::number(partnerId) + QStringLiteral("), refId: ") +
              idText(options.referenceId));
    const PostingRules::Invoice invoice{moveType, lines, {partnerId, partnerName}, amountTotal, amountTax, reference};
    const auto journal = PostingRules::journalForMove(accounting_.getJournals(), moveType);
    const auto specs = PostingRules::invoiceAccountSpecs(options.expenseAccountCode);
    const auto accounts = unit ? accounting_.getOrCreateAccounts(*unit, specs) : accounting_.getOrCreateAccounts(specs);
    // The roles are assigned by position, so this order has to match the one in which
    // invoiceAccountSpecs() lists its accounts. Changing one without the other would book amounts
    // to the wrong accounts while the entry still balanced.
    const PostingRules::InvoiceAccounts roles{accounts[0], accounts[1], accounts[2], accounts[3], accounts[4]};

    JournalEntry entry = postingEntry(date, journal, QStringLiteral("General"));
    entry.lines = PostingRules::invoiceLines(invoice, roles);
    // This decides only whether the items are logged; the lines have been made by now.
    // "out_invoice" is logged, "out_refund" and purchases are not.
    const bool sale = !PostingRules::isPurchase(moveType) && moveType != QLatin1String("out_refund");
    if (sale) logSaleItems(lines, partnerName);
    // Invoices count in the books at once, with no draft stage. postedDate is the moment of
    // posting, while the accounting date above is the caller's and may be another day.
    entry.state = QString::fromLatin1(JournalEntry::kPosted);
    entry.postedDate = Clock::now();
    entry.referenceType = PostingRules::referenceTypeFor(moveType);
    // For a sale this is the order's id, by which getEntriesByReference() finds the entry again.
    // Without it the entry is stored but not found that way.
    entry.referenceId = options.referenceId;
    entry.referenceName = reference;
    entry.memo = PostingRules::invoiceMemo(invoice);
    return entry;
}

long long JournalEntryService::createDeliveryShortfallEntry(StoreUnit& unit, const QDateTime& date,
                                                            long long deliveryManId, const QString& deliveryManName,
                                                            long long customerId, const QString& customerName,
                                                            double amount, const QString& reference,
                                                            std::optional<long long> orderId)
{
    // Handled as a customer invoice so that the shortfall gets the same journal and reference type
    // as the sale it belongs to.
    const QString moveType = QStringLiteral("out_invoice");
    // The first spec is the receivable account. Taking it alone avoids creating the other invoice
    // accounts, which this entry does not use.
    const Account receivable = accountFor(&unit, PostingRules::invoiceAccountSpecs(std::nullopt).front());
    JournalEntry entry = postingEntry(date, PostingRules::journalForMove(accounting_.getJournals(), moveType),
                                      QStringLiteral("General"));
    // Both parties are booked on the one receivable account. As debit equals credit, a shortfall
    // of 30 leaves that account's balance unchanged and moves 30 between the customer and the
    // delivery man.
    entry.lines = PostingRules::deliveryShortfallLines({deliveryManId, deliveryManName}, {customerId, customerName},
                                                       amount, reference, receivable);
    entry.state = QString::fromLatin1(JournalEntry::kPosted);
    entry.postedDate = Clock::now();
    entry.referenceType = PostingRules::referenceTypeFor(moveType);
    entry.referenceId = orderId;
    entry.referenceName = reference;
    entry.memo = QStringLiteral("Delivery shortfall ") + reference;
    return createEntry(unit, entry);
}

long long JournalEntryService::createPaymentEntry(const std::optional<QString>& memo, long long partnerId,
                                                  const QString& partnerName, const QString& partnerType,
                                                  const QString& paymentMethod, double amount,
                                                  const QString& referenceName, const QString& paymentType,
                                                  const QString& state, const PaymentOptions& options)
{
    // The state is the caller's choice, so a payment can be stored as a draft and posted later
    // with postEntry, or stored as posted right away.
    return createEntry(paymentEntry(nullptr, memo, partnerId, partnerName, partnerType, paymentMethod, amount,
                                    referenceName, paymentType, state, options));
}

long long JournalEntryService::createPaymentEntry(StoreUnit& unit, const std::optional<QString>& memo,
                                                  long long partnerId, const QString& partnerName,
                                                  const QString& partnerType, const QString& paymentMethod,
                                                  double amount, const QString& referenceName,
                                                  const QString& paymentType, const QString& state,
                                                  const PaymentOptions& options)
{
    return createEntry(unit, paymentEntry(&unit, memo, partnerId, partnerName, partnerType, paymentMethod, amount,
                                          referenceName, paymentType, state, options));
}

// Builds the payment's entry anew in place of a draft, under the same id and number. False means
// that there is no such entry.
bool JournalEntryService::rewritePaymentEntry(StoreUnit& unit, long long id, const std::optional<QString>& memo,
                                              long long partnerId, const QString& partnerName,
                                              const QString& partnerType, const QString& paymentMethod, double amount,
                                              const QString& referenceName, const QString& paymentType,
                                              const PaymentOptions& options)
{
    StoreTable& rows = unit.table(kTable);
    const auto row = rows.find(id);
    if (!row) return false;
    const JournalEntry stored = JournalEntry::fromMap(*row);
    // An entry that is posted or cancelled is refused by exception, so this path cannot alter what
    // the reports have counted.
    if (stored.state != QLatin1String(JournalEntry::kDraft)) {
        throw PosError(QStringLiteral("Only a draft journal entry can be rewritten"));
    }
    // The stored state, here always draft, is passed on, so rewriting never posts.
    JournalEntry fresh = paymentEntry(&unit, memo, partnerId, partnerName, partnerType, paymentMethod, amount,
                                      referenceName, paymentType, stored.state, options);
    // This path does not go through createEntry, so the balance is checked here before anything is
    // written.
    if (!fresh.isBalanced()) throw PosError(fresh.unbalancedMessage());
    fresh.id = id;
    // The fresh entry has neither number nor stamps. Left empty, the name would be overwritten
    // with empty text and the creation stamp with the current time.
    fresh.name = stored.name;
    fresh.postedDate = stored.postedDate;
    fresh.createdAt = stored.createdAt;
    fresh.updatedAt = Clock::now();
    // Merged, so that keys this entry does not know stay with it.
    return rows.merge(id, fresh.toMap());
}

JournalEntry JournalEntryService::paymentEntry(StoreUnit* unit, const std::optional<QString>& memo, long long partnerId,
                                               const QString& partnerName, const QString& partnerType,
                                               const QString& paymentMethod, double amount,
                                               const QString& referenceName, const QString& paymentType,
                                               const QString& state, const PaymentOptions& options)
{
    Log::info(QStringLiteral("Creating payment entry: ") + paymentType + QStringLiteral(", amount: ") +
              JournalEntry::amountText(amount) + QStringLiteral(", partner: ") + partnerName +
              QStringLiteral(" (ID: ") + QString::number(partnerId) + QStringLiteral("), refId: ") +
              idText(options.referenceId));
    const auto journal = PostingRules::journalForPaymentMethod(accounting_.getJournals(), paymentMethod);
    const Account liquidity = liquidityAccountFor(unit, journal, paymentMethod);
    // The counterpart is settled in three steps: the expense account the caller chose, else the
    // account for the partner type, else the liquidity account itself, which is why it starts out
    // as that.
    Account counterpart = liquidity;
    std::optional<Account> chosen;
    // A chosen account counts for expenses only; other partner types ignore it. If its id finds no
    // account, chosen stays empty and the partner type decides below.
    if (partnerType == QLatin1String("expense") && options.expenseAccountId) {
        chosen = accountById(unit, *options.expenseAccountId);
    }
    if (chosen) {
        counterpart = *chosen;
    } else if (const auto spec = PostingRules::paymentCounterpartSpec(partnerType)) {
        counterpart = accountFor(unit, *spec);
    }
    // Empty text is treated like no memo, so that the lines get no blank note and the entry falls
    // back to the text naming the partner.
    const std::optional<QString> note = memo && !memo->isEmpty() ? memo : std::nullopt;
    const PostingRules::Payment payment{partnerType, paymentType, paymentMethod, amount, {partnerId, partnerName},
                                        note};

    JournalEntry entry =
        postingEntry(options.date.isValid() ? options.date : Clock::now(), journal, QStringLiteral("General"));
    entry.lines = PostingRules::paymentLines(payment, liquidity, counterpart);
    entry.state = state;
    entry.referenceType = QString::fromLatin1(JournalEntry::kPayment);
    entry.referenceId = options.referenceId;
    entry.referenceName = referenceName;
    entry.memo = note.value_or(QStringLiteral("Payment entry for ") + partnerName);
    return entry;
}

long long JournalEntryService::createCashMoveEntry(const QDateTime& date, const QString& kind,
                                                   const QString& description, std::optional<long long> partnerId,
                                                   const std::optional<QString>& partnerName, double amount,
                                                   const QString& reference)
{
    return createEntry(cashMoveEntry(nullptr, date, kind, description, partnerId, partnerName, amount, reference));
}

long long JournalEntryService::createCashMoveEntry(StoreUnit& unit, const QDateTime& date, const QString& kind,
                                                   const QString& description, std::optional<long long> partnerId,
                                                   const std::optional<QString>& partnerName, double amount,
                                                   const QString& reference)
{
    return createEntry(unit, cashMoveEntry(&unit, date, kind, description, partnerId, partnerName, amount, reference));
}

JournalEntry JournalEntryService::cashMoveEntry(StoreUnit* unit, const QDateTime& date, const QString& kind,
                                                const QString& description, std::optional<long long> partnerId,
                                                const std::optional<QString>& partnerName, double amount,
                                                const QString& reference)
{
    const QString cash = QStringLiteral("cash");
    // Cash moves have no payment method of their own; the fixed "cash" picks journal and account
    // by the same rules as a cash payment.
    const auto journal = PostingRules::journalForPaymentMethod(accounting_.getJournals(), cash);
    const Account liquidity = liquidityAccountFor(unit, journal, cash);
    // Any kind other than "cash_in" is treated as money going out here: cash in is set against the
    // float account, the rest against general expenses.
    const bool cashIn = kind == QLatin1String("cash_in");
    const Account counterpart =
        accountFor(unit, cashIn ? PostingRules::cashFloatSpec() : DefaultChart::generalExpenses());
    // A move without a partner is passed on with id 0 and an empty name.
    const PostingRules::Party partner{partnerId.value_or(0), partnerName.value_or(QString())};

    // The fallback name is "Cash" here, unlike "General" in the other builders; the fallback id is
    // 1 in both cases.
    JournalEntry entry = postingEntry(date, journal, QStringLiteral("Cash"));
    entry.lines = PostingRules::cashMoveLines(kind, description, partner, amount, liquidity, counterpart);
    entry.state = QString::fromLatin1(JournalEntry::kPosted);
    entry.referenceType = QString::fromLatin1(JournalEntry::kCashMovement);
    // Only the reference text is kept. With no reference id, these entries are not found by a
    // search for one.
    entry.referenceName = reference;
    entry.memo = description;
    return entry;
}
