#pragma once

#include "core/printing/receipt_block.h"
#include "core/printing/receipt_rows.h"
#include "core/shifts/cash_movement.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The paper vouchers of cash that passes through the drawer outside a sale:
// the voucher of one cash movement (cash in, cash out, expense, collection)
// and the receipt voucher handed to a customer who pays open invoices. Each
// is one roll page in English or in Arabic (right to left, as the caller
// asks); amounts are the business's currency symbol, a blank and its
// decimals. Stateless; any thread.
class CashMovementVoucher {
public:
    CashMovementVoucher() = delete;

    // The business printed at the top.
    struct Business {
        QString name;
        QString address;
        QString vatNumber;
        // A picture file; none, or a path without a file, prints no logo.
        std::optional<QString> logo;
        QString currencySymbol;  // none: the amount alone
        int currencyDecimals = 2;
    };

    // One invoice a collection settles.
    struct Allocation {
        QString invoice;
        double applied = 0;
        // What stays open on the invoice after this payment.
        double remaining = 0;
    };

    struct Collection {
        QString number;
        QString customer;
        QString method;
        std::optional<QString> cashier;
        std::optional<QString> shift;
        double totalReceived = 0;
        std::vector<Allocation> allocations;
    };

    struct Laid {
        ReceiptBlocks blocks;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };

    // Throws when a logo file exists but cannot be read.
    static Laid layOutMovement(const CashMovement& movement, const Business& business, const QString& language,
                               const ReceiptRows& rows);
    // printedAt: the moment of printing, the receipt's date.
    static Laid layOutCollection(const Collection& collection, const Business& business, const QString& language,
                                 const QDateTime& printedAt, const ReceiptRows& rows);

    // "CashMove-" and the reference, or the id when there is none.
    static QString movementJobName(const CashMovement& movement);
    // 2025-03-07 09:05
    static QString dateText(const QDateTime& time);
    // The category printed: on an Arabic voucher the Arabic name of a
    // built-in category by its code, else the stored name.
    static QString categoryText(const CashMovement& movement, bool arabic);
};
