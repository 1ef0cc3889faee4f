#pragma once

#include <QString>

// The Material icon of a payment method's type, compared in lower case:
// money for cash, a card for cards, a bank for bank transfers, a person for
// the customer's account, a generic payment icon otherwise.
QString paymentIconName(const QString& type);
