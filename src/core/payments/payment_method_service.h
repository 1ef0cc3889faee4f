#pragma once

#include "core/accounting/account.h"
#include "core/payments/payment_method.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class SimpleDatabaseService;

// The tender methods of the back office (the small table "payment_methods",
// read and written whole): the methods this till offers, and the saving and
// deleting of a method made on a till that is not enrolled, with the ledger
// account a new method gets.
//
// The expected cash of the open shift finds its cash tenders through the
// method rows by name, so a method that the open shift's tenders name is
// neither deleted, renamed nor retyped until the shift is closed.
//
// Threads: any thread, as the store it uses. No state of its own.
class PaymentMethodService {
public:
    static constexpr const char* kTable = "payment_methods";

    // The method names, lower-cased, that the open shift's tenders carry.
    using TenderNames = std::function<QSet<QString>()>;

    // What a save stored, and the ledger account it gave a new method (also
    // when an existing account of the same name was reused); none when the
    // method got no account.
    struct Saved {
        PaymentMethod method;
        std::optional<Account> account;
    };

    PaymentMethodService(SimpleDatabaseService& store, AccountingService& accounting, TenderNames openShiftTenderNames);

    // Every stored method, or with configId only those offered on that
    // point-of-sale configuration (PaymentMethod::offeredOnConfiguration),
    // inactive ones too, sorted by name in plain character order (capitals
    // before small letters). A failing read or a row that cannot be read
    // reaches the caller.
    std::vector<PaymentMethod> methodsOnThisTill(std::optional<long long> configId);

    // Saves a new method (edited none) or the edited one under its id, named
    // name trimmed. A new method first gets its ledger account
    // (AccountingService::createAccountForPaymentMethod; a failure there is
    // logged and the method is saved without one) and the next id; an edited
    // one keeps its id, created_at and account and replaces its row (nothing
    // when the row is gone). The row is the record's own map. Throws PosError
    // for a blank name, for renaming or retyping a method the open shift's
    // tenders name, and when the table cannot be read or written.
    Saved saveMethod(const std::optional<PaymentMethod>& edited, const QString& name, const QString& type,
                     bool isActive);

    // Removes every row with the method's id. Throws PosError while the open
    // shift's tenders name the method, and when the table cannot be read or
    // written. The method's ledger account stays.
    void deleteMethod(const PaymentMethod& method);

private:
    // Throws when the open shift's tenders name the stored method.
    void refuseWhileTendered(const QString& storedName, const QString& refusal);

    SimpleDatabaseService& store_;
    AccountingService& accounting_;
    TenderNames openShiftTenderNames_;
};
