#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One way of paying (cash, a card, a bank transfer, the customer's account),
// one row of the table "payment_methods". A method made in the back office
// has its own liquidity account in the ledger (account_code, account_name;
// AccountingService::createAccountForPaymentMethod); methods also arrive
// from the cloud catalogue, whose rows carry keys this record does not keep
// (odoo_id, config_ids, split_transactions).
struct PaymentMethod {
    // Types: a cash account (101NN), bank-type accounts (102NN; "other"
    // 103NN), and pay later on the customer's account, without an account.
    static constexpr const char* kCash = "cash";
    static constexpr const char* kCard = "card";
    static constexpr const char* kVisa = "visa";
    static constexpr const char* kBank = "bank";
    static constexpr const char* kCustomerAccount = "customer_account";
    static constexpr const char* kOther = "other";

    std::optional<long long> id;
    std::optional<QString> externalId;  // the method's id in the ERP
    QString name;                       // shown at the till and written on payments
    QString type = QString::fromLatin1(kCash);
    bool isActive = false;          // only active methods are offered at checkout
    bool requiresCustomer = false;  // usable only on an order with a customer
    std::optional<QString> accountCode;
    std::optional<QString> accountName;
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;  // invalid: none

    // is_active and requires_customer are true only for the integer 1; a
    // missing name reads as "", a missing type as "cash". Throws a
    // FormatError for a value of the wrong kind (ids and flags not integers,
    // texts not text, a date that is not ISO-8601 text).
    static PaymentMethod fromMap(const Json& map);
    // The ten keys in their order: the flags as 1 or 0, the dates as local
    // ISO-8601 text (now when none).
    Json toMap() const;

    // A method, or a payment by its method's name, is cash-like when the
    // name, lower-cased, holds "cash" or "نقد".
    static bool isCashLike(const QString& methodName);

    // Whether a stored row is offered on the till of this point-of-sale
    // configuration: when its config_ids is not a non-empty list, or one of
    // its entries, taken as a number and truncated, equals configId. Throws
    // FormatError for an entry, met before a match, that is not a number.
    static bool offeredOnConfiguration(const Json& row, long long configId);
};
