#pragma once

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/partners/partner.h"
#include "core/partners/partner_store.h"

#include <QString>
#include <optional>
#include <vector>

class SimpleDatabaseService;
class StoreUnit;

// The chart of accounts ("account_account") and the journals
// ("account_journal"): the defaults seeded at start-up, the accounts of new
// payment methods, the accounts the postings find by code (made when
// missing), and the partner lists of the ledger's screens. No cache: every
// call reads the table afresh.
//
// A table whose rows cannot be read makes the call fail (FormatError), and
// nothing that read it writes anything. Every change runs in one store unit
// under the table's write lock, so concurrent changes neither drop each
// other's work nor hand out one id twice.
//
// Threads: any thread.
class AccountingService {
public:
    static constexpr const char* kAccounts = "account_account";
    static constexpr const char* kJournals = "account_journal";

    explicit AccountingService(SimpleDatabaseService& store);

    // In stored order.
    std::vector<Account> getAccounts();
    std::optional<Account> getAccountById(long long id);
    // Stores the account with the largest stored id plus one; returns that id.
    long long createAccount(const Account& account);
    // Merges the account, with this id, into the stored one (keys it does not
    // know stay); false when none has the id.
    bool updateAccount(long long id, const Account& account);
    // Removes every account with the id; true, also when none has it. An
    // account in use is refused with PosError naming what uses it: journal
    // lines or payment methods of its code (unless another account has that
    // code), a journal whose default account it is. Each is looked up
    // through an index, inside the unit that would remove it. An account in
    // use is marked deprecated instead.
    bool deleteAccount(long long id);

    std::vector<AccountJournal> getJournals();
    long long createJournal(const AccountJournal& journal);
    bool updateJournal(long long id, const AccountJournal& journal);
    // Removes every journal with the id; true, also when none has it. A
    // journal that journal entries name (journal_id), or a payment method
    // of its name (a payment's posting finds its journal so), is refused
    // with PosError naming them, looked up as deleteAccount does.
    bool deleteJournal(long long id);

    std::vector<Partner> getPartners();
    std::vector<Partner> getCustomers();
    // Logs "❌ Error loading suppliers: " with the error before passing it on.
    std::vector<Partner> getSuppliers();

    // The default chart on an empty chart, else the repair of "1100" and
    // "2000" and a missing "6100"; then the default journals when there are
    // none. All of it in one unit: it commits whole or not at all.
    void initDefaultData();

    // The liquidity account for a new payment method of this name and type:
    // the first account named so (letter case ignored), else a new
    // reconciling account numbered by the method type; none for
    // "customer_account".
    std::optional<Account> createAccountForPaymentMethod(const QString& name, const QString& type);

    // The first account with the wanted code, as stored; when there is none,
    // the wanted account (code, name, type, reconcile) is created, not
    // deprecated, and returned with its new id.
    Account getOrCreateAccount(const Account& wanted);
    // The same for several, in one unit; in the order given.
    std::vector<Account> getOrCreateAccounts(const std::vector<Account>& wanted);

    // The same three inside a caller's unit, which must hold kAccounts.
    std::optional<Account> getAccountById(StoreUnit& unit, long long id);
    Account getOrCreateAccount(StoreUnit& unit, const Account& wanted);
    std::vector<Account> getOrCreateAccounts(StoreUnit& unit, const std::vector<Account>& wanted);
    // The first journal with the wanted code, as stored; when there is none,
    // the wanted journal is created with the next id and returned with it.
    // Inside a caller's unit, which must hold kJournals.
    AccountJournal getOrCreateJournal(StoreUnit& unit, const AccountJournal& wanted);

private:
    SimpleDatabaseService& store_;
    PartnerStore partners_;
};
