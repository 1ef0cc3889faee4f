#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

// The orders of the order benchmarks, as the till makes them: lines of about
// 200 bytes each, a hundred orders a day and one shift a day.

inline PosOrderLine benchLine(int i)
{
    PosOrderLine line;
    line.productId = 100 + i;
    line.productName = QStringLiteral("Product number %1").arg(100 + i);
    line.qty = 2;
    line.priceUnit = 12.5;
    line.priceSubtotal = 25;
    line.priceSubtotalIncl = 28.75;
    line.taxRate = 15;
    line.note = QStringLiteral("no onions, extra sauce");
    line.uomId = 1;
    line.uomName = QStringLiteral("Units");
    return line;
}

inline PosOrder benchPosOrder(long long n, int lines, const QString& state)
{
    PosOrder order;
    // A hundred orders a day, one shift a day.
    order.dateOrder = QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addDays(n / 100).addSecs(60 * (n % 100));
    order.sessionId = 1 + n / 100;
    order.name = QStringLiteral("3f2a-%1-%2")
                     .arg(order.dateOrder.toString("yyyyMMdd"))
                     .arg(n % 100 + 1, 4, 10, QLatin1Char('0'));
    order.state = state;
    for (int i = 0; i < lines; ++i) order.lines.push_back(benchLine(i));
    order.amountTotal = 28.75 * lines;
    order.amountTax = 3.75 * lines;
    return order;
}

// The row of paid order n of seven lines as the store holds it: id n, line
// ids unique across the orders.
inline Json benchStoredOrder(long long n)
{
    PosOrder order = benchPosOrder(n, 7, QStringLiteral("paid"));
    order.id = n;
    for (int i = 0; i < 7; ++i) {
        order.lines[static_cast<size_t>(i)].id = (n - 1) * 7 + i + 1;
        order.lines[static_cast<size_t>(i)].orderId = n;
    }
    return order.toJson();
}
