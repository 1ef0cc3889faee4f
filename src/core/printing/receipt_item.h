#pragma once

#include "core/common/json.h"

#include <QString>

// One line of a receipt's items table, read from an item map.
struct ReceiptItem {
    QString name;
    double quantity = 0;
    double price = 0;
    double subtotal = 0;
    double discount = 0;
    QString discountType = QStringLiteral("percent");

    // Missing keys take the defaults above; a number of another kind, or a
    // name or discount type that is not text, throws a FormatError naming it.
    static ReceiptItem fromMap(const Json& item);
};
