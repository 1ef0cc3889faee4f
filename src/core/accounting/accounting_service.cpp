/*
 * Keeps the chart of accounts and the journals as rows of two store tables, turned into Account
 * and AccountJournal objects on the way out and back into maps on the way in. Plain reads and
 * merges go straight to the store; work that must look before it writes runs inside one store
 * unit, so the check and the write see the same rows. The overloads that take a StoreUnit do the
 * find-or-create work, and the public ones without it open a unit and call them. Partner lists are
 * passed on from the partner store.
 */
#include "core/accounting/accounting_service.h"

#include "core/accounting/default_chart.h"
#include "core/accounting/journal_lines_index.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/store_unit.h"

#include <QStringList>

namespace {

// Appends the record with the next id and returns it.
template <typename Record>
long long appendNew(StoreTable& rows, Record record)
{
    // The id is set on the function's own copy, so the caller's record keeps its old one and must
    // take the returned id. Taking the next id and appending have to happen in the same unit, or
    // two callers could be given the same number.
    record.id = rows.nextId();
    rows.append(record.toMap());
    return *record.id;
}

// The id argument overrides whatever id the record carries. The merged map therefore cannot
// renumber the stored row, even when the caller passes a record with no id or another one's.
template <typename Record>
bool mergeInto(SimpleDatabaseService& store, const char* table, long long id, Record record)
{
    record.id = id;
    return store.mergeRecord(table, id, record.toMap());
}

// Matches by code alone: a stored account comes back with its own name, type and deprecated flag,
// whatever the wanted one says. Only a newly made account takes its fields from the wanted one.
// The caller's unit must hold the accounts table, so that nobody adds the same code between the
// lookup and the append.
Account findOrCreate(StoreTable& rows, const Account& wanted)
{
    const auto coded = rows.where("code", wanted.code);
    if (!coded.empty()) return Account::fromMap(coded.front());
    Account made = wanted;
    made.id.reset();
    made.deprecated = false;
    made.id = appendNew(rows, made);
    return made;
}

constexpr const char* kPaymentMethods = "payment_methods";
constexpr const char* kJournalEntries = "journal_entries";

// "a, b and c".
QString joinedUses(const QStringList& uses)
{
    // One use is returned as it is and none gives an empty text. Three uses "a", "b" and "c" join
    // the first two with a comma and give "a, b and c".
    if (uses.size() < 2) return uses.join(QString());
    return uses.mid(0, uses.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + uses.last();
}

}  // namespace

AccountingService::AccountingService(SimpleDatabaseService& store) : store_(store), partners_(store) {}

std::vector<Account> AccountingService::getAccounts()
{
    return JsonFields::readEach<Account>(store_.readTable(kAccounts));
}

std::optional<Account> AccountingService::getAccountById(long long id)
{
    const auto row = store_.findRecord(kAccounts, id);
    if (!row) return std::nullopt;
    return Account::fromMap(*row);
}

long long AccountingService::createAccount(const Account& account)
{
    return store_.inUnit({kAccounts}, [&](StoreUnit& unit) { return appendNew(unit.table(kAccounts), account); });
}

bool AccountingService::updateAccount(long long id, const Account& account)
{
    return mergeInto(store_, kAccounts, id, account);
}

bool AccountingService::deleteAccount(long long id)
{
    // The lines are looked up through their index, which the unit below reads.
    store_.withDatabase([](AppDatabase& db) { JournalLinesIndex::ensure(db); });
    // All three tables are held together, so the uses counted here still stand when the account is
    // removed at the end. An id that is not found leaves the unit early, and the call still
    // returns true.
    store_.inUnit({kAccounts, kJournals, kPaymentMethods}, [&](StoreUnit& unit) {
        StoreTable& accounts = unit.table(kAccounts);
        const auto row = accounts.find(id);
        if (!row) return;
        const Account account = Account::fromMap(*row);
        // Gathers each use before refusing, so the user sees them all in one message. The count
        // below includes the account itself: 1 means it is the last one with its code, while 2
        // means another account remains for the lines and payment methods, and those checks are
        // skipped.
        QStringList uses;
        // Lines and methods name an account by its code: another account of the code still serves them.
        if (accounts.count("code", account.code) <= 1) {
            const std::vector<Json> lines =
                store_.appDb().sql().query(std::string("SELECT COUNT(*) AS n FROM ") +
                                               quoteIdentifier(JournalLinesIndex::kLines) + " WHERE account_code = ?",
                                           {account.code});
            const long long count = lines.empty() ? 0 : lines.front().value("n", 0LL);
            if (count == 1) uses << QStringLiteral("1 journal line");
            if (count > 1) uses << QStringLiteral("%1 journal lines").arg(count);
            for (const Json& method : unit.table(kPaymentMethods).where("account_code", account.code))
                uses << QStringLiteral("the payment method ") + JsonFields::textOr(method, "name", QString());
        }
        // Journals point at their default account by id, not by code. Another account with the
        // same code does not replace it, so this check stands outside the condition above.
        for (const Json& journal : unit.table(kJournals).where("default_account_id", id))
            uses << QStringLiteral("the journal ") + JsonFields::textOr(journal, "name", QString());
        if (!uses.isEmpty()) {
            throw PosError(QStringLiteral("The account %1 %2 cannot be deleted: it is used by %3. Mark it "
                                          "deprecated instead.")
                               .arg(account.code, account.name, joinedUses(uses)));
        }
        accounts.remove(id);
    });
    return true;
}

std::vector<AccountJournal> AccountingService::getJournals()
{
    return JsonFields::readEach<AccountJournal>(store_.readTable(kJournals));
}

long long AccountingService::createJournal(const AccountJournal& journal)
{
    return store_.inUnit({kJournals}, [&](StoreUnit& unit) { return appendNew(unit.table(kJournals), journal); });
}

bool AccountingService::updateJournal(long long id, const AccountJournal& journal)
{
    return mergeInto(store_, kJournals, id, journal);
}

bool AccountingService::deleteJournal(long long id)
{
    // The entries and payment methods are held along with the journals, so no entry naming this
    // journal can slip in between the count and the removal.
    store_.inUnit({kJournals, kJournalEntries, kPaymentMethods}, [&](StoreUnit& unit) {
        StoreTable& journals = unit.table(kJournals);
        const auto row = journals.find(id);
        if (!row) return;
        const AccountJournal journal = AccountJournal::fromMap(*row);
        QStringList uses;
        const std::size_t entries = unit.table(kJournalEntries).count("journal_id", id);
        if (entries == 1) uses << QStringLiteral("1 journal entry");
        if (entries > 1) uses << QStringLiteral("%1 journal entries").arg(entries);
        // A payment's posting finds its journal by the method's name, in any
        // case. A shop has a handful of methods: they are all read.
        const QString lowered = journal.name.toLower();
        for (const Json& method : unit.table(kPaymentMethods).all()) {
            const QString name = JsonFields::textOr(method, "name", QString());
            if (name.toLower() == lowered) uses << QStringLiteral("the payment method ") + name;
        }
        if (!uses.isEmpty()) {
            throw PosError(QStringLiteral("The journal %1 cannot be deleted: it is used by %2.")
                               .arg(journal.name, joinedUses(uses)));
        }
        journals.remove(id);
    });
    return true;
}

std::vector<Partner> AccountingService::getPartners() { return partners_.partners(); }

std::vector<Partner> AccountingService::getCustomers() { return partners_.customers(); }

std::vector<Partner> AccountingService::getSuppliers()
{
    // The error is rethrown after logging, so a caller can tell a failed read from an empty
    // supplier list.
    try {
        return partners_.suppliers();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error loading suppliers: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

void AccountingService::initDefaultData()
{
    store_.inUnit({kAccounts, kJournals}, [](StoreUnit& unit) {
        StoreTable& accounts = unit.table(kAccounts);
        std::vector<Json> rows = accounts.all();
        if (rows.empty()) {
            for (const auto& a : DefaultChart::accounts()) appendNew(accounts, a);
        } else {
            // An existing chart is written back only when a type really changed; a start-up with
            // nothing to repair leaves the rows alone. The missing account is appended after that,
            // because replacing all rows with the list read earlier would otherwise drop it.
            if (DefaultChart::repairTypes(rows)) accounts.replaceAll(rows);
            if (accounts.count("code", "6100") == 0) appendNew(accounts, DefaultChart::generalExpenses());
        }
        StoreTable& journals = unit.table(kJournals);
        // A single stored journal is enough to skip the seeding, so journals a user has renamed or
        // deleted do not come back at the next start.
        if (journals.count() > 0) return;
        // The accounts are read again because the list taken above is from before the seeding. The
        // Cash and Bank journals store the id of their default account, and the new accounts only
        // got theirs when they were appended.
        for (const auto& j : DefaultChart::journals(JsonFields::readEach<Account>(accounts.all())))
            appendNew(journals, j);
    });
}

std::optional<Account> AccountingService::createAccountForPaymentMethod(const QString& name, const QString& type)
{
    // Settled before a unit is opened, so a method type without an account costs no write lock.
    const auto plan = DefaultChart::methodAccount(type);
    if (!plan) return std::nullopt;
    return store_.inUnit({kAccounts}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kAccounts);
        const std::vector<Account> chart = JsonFields::readEach<Account>(rows.all());
        const QString code = DefaultChart::nextMethodCode(plan->prefix, chart);
        // The name decides alone, whatever the type or code of the account found: a method called
        // "bank" gets the default "Bank" account "1001", not a new one numbered from the prefix.
        // The code worked out above is used only when no name matches.
        for (const auto& a : chart) {
            if (a.name.compare(name, Qt::CaseInsensitive) == 0) return a;
        }
        Account made;
        made.code = code;
        made.name = name;
        made.type = plan->type;
        made.reconcile = true;
        made.id = appendNew(rows, made);
        return made;
    });
}

Account AccountingService::getOrCreateAccount(const Account& wanted)
{
    return store_.inUnit({kAccounts}, [&](StoreUnit& unit) { return getOrCreateAccount(unit, wanted); });
}

std::vector<Account> AccountingService::getOrCreateAccounts(const std::vector<Account>& wanted)
{
    return store_.inUnit({kAccounts}, [&](StoreUnit& unit) { return getOrCreateAccounts(unit, wanted); });
}

std::optional<Account> AccountingService::getAccountById(StoreUnit& unit, long long id)
{
    const auto row = unit.table(kAccounts).find(id);
    if (!row) return std::nullopt;
    return Account::fromMap(*row);
}

Account AccountingService::getOrCreateAccount(StoreUnit& unit, const Account& wanted)
{
    return findOrCreate(unit.table(kAccounts), wanted);
}

std::vector<Account> AccountingService::getOrCreateAccounts(StoreUnit& unit, const std::vector<Account>& wanted)
{
    std::vector<Account> out;
    out.reserve(wanted.size());
    // Each account is looked up after the ones before it were appended, all in the caller's unit.
    // The result has one account per wanted entry, at the same position, so callers can pair the
    // two lists by index.
    for (const auto& w : wanted) out.push_back(findOrCreate(unit.table(kAccounts), w));
    return out;
}

AccountJournal AccountingService::getOrCreateJournal(StoreUnit& unit, const AccountJournal& wanted)
{
    StoreTable& rows = unit.table(kJournals);
    // Found by code only, so a journal renamed by the user is still the one returned. The log line
    // below appears only when a journal is really made.
    const auto coded = rows.where("code", wanted.code);
    if (!coded.empty()) return AccountJournal::fromMap(coded.front());
    Log::info(QStringLiteral("📒 Creating ") + wanted.name + QStringLiteral(" journal"));
    AccountJournal made = wanted;
    made.id = appendNew(rows, made);
    return made;
}
