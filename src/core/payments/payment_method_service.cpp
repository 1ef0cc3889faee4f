/*
 * Lists the stored tender methods, saves one and deletes one, all on the rows of a single table.
 * Reading filters the rows by configuration and then sorts them. Saving and deleting first ask the
 * callback for the names used by the open shift's tenders, and only then change the rows inside
 * one updateTable call. A new method's ledger account is requested before its row is built,
 * because the row carries the account's code and name.
 */
#include "core/payments/payment_method_service.h"

#include "core/accounting/accounting_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

PaymentMethodService::PaymentMethodService(SimpleDatabaseService& store, AccountingService& accounting,
                                           TenderNames openShiftTenderNames)
    : store_(store),
      accounting_(accounting),
      openShiftTenderNames_(std::move(openShiftTenderNames))
{}

std::vector<PaymentMethod> PaymentMethodService::methodsOnThisTill(std::optional<long long> configId)
{
    std::vector<PaymentMethod> methods;
    for (const Json& row : store_.readTable(kTable)) {
        if (configId && !PaymentMethod::offeredOnConfiguration(row, *configId)) continue;
        methods.push_back(PaymentMethod::fromMap(row));
    }
    // The stable sort keeps methods of equal name in their stored order.
    std::stable_sort(methods.begin(), methods.end(),
                     [](const PaymentMethod& a, const PaymentMethod& b) { return a.name < b.name; });
    return methods;
}

void PaymentMethodService::refuseWhileTendered(const QString& storedName, const QString& refusal)
{
    // An empty callback means no check is made; calling an empty std::function would throw. The
    // set holds lower-cased names, so the stored name is lowered before the lookup.
    if (!openShiftTenderNames_) return;
    if (openShiftTenderNames_().contains(storedName.toLower())) throw PosError(refusal);
}

PaymentMethodService::Saved PaymentMethodService::saveMethod(const std::optional<PaymentMethod>& edited,
                                                             const QString& name, const QString& type, bool isActive)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw PosError(QStringLiteral("Name is required"));
    // The name is compared without case because the tender lookup also ignores it: "Card" to
    // "CARD" passes without asking, "Card" to "Visa" asks. The question is put for the old name,
    // the one the tenders carry.
    if (edited && (edited->name.toLower() != trimmed.toLower() || edited->type != type)) {
        refuseWhileTendered(edited->name, QStringLiteral("The open shift has payments by \"") + edited->name +
                                              QStringLiteral("\": close the shift before renaming or retyping it"));
    }

    Saved saved;
    // A reference into the result, so the id assigned later inside the table update also reaches
    // the caller.
    PaymentMethod& method = saved.method;
    if (edited) {
        method.accountCode = edited->accountCode;
        method.accountName = edited->accountName;
    } else {
        try {
            saved.account = accounting_.createAccountForPaymentMethod(trimmed, type);
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("Error auto-creating account: ") + PosError::messageOf(e));
        }
        if (saved.account) {
            method.accountCode = saved.account->code;
            method.accountName = saved.account->name;
        }
    }
    const QDateTime now = Clock::now();
    method.id = edited ? edited->id : std::nullopt;
    method.name = trimmed;
    method.type = type;
    method.isActive = isActive;
    // Derived from the type on each save, so a retyped method changes this flag with it.
    method.requiresCustomer = type == QLatin1String(PaymentMethod::kCustomerAccount);
    method.createdAt = edited && edited->createdAt.isValid() ? edited->createdAt : now;
    method.updatedAt = now;

    store_.updateTable(kTable, [&](std::vector<Json> rows) {
        if (!method.id) {
            long long largest = 0;
            // The id is picked from the same rows that are written back. Rows with ids 3 and 7
            // give 8; an empty table gives 1, and a row without an id counts as 0.
            for (const Json& row : rows)
                largest = std::max(largest, JsonFields::optionalWholeNumber(row, "id").value_or(0));
            method.id = largest + 1;
            rows.push_back(method.toMap());
            return rows;
        }
        for (Json& row : rows) {
            if (JsonFields::optionalWholeNumber(row, "id") == method.id) {
                row = method.toMap();
                break;
            }
        }
        return rows;
    });
    return saved;
}

void PaymentMethodService::deleteMethod(const PaymentMethod& method)
{
    refuseWhileTendered(method.name, QStringLiteral("The open shift has payments by \"") + method.name +
                                         QStringLiteral("\": close the shift before deleting it"));
    store_.updateTable(kTable, [&](std::vector<Json> rows) {
        std::erase_if(rows, [&](const Json& row) { return JsonFields::optionalWholeNumber(row, "id") == method.id; });
        return rows;
    });
}
