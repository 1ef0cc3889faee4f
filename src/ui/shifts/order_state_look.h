#pragma once

#include <QColor>
#include <QString>

class QObject;

// How the order history and the order details show an order's state.
namespace OrderStateLook {

// The state's label, upper-cased: in Arabic for an Arabic screen ("مسودة",
// "مدفوع", "مكتمل", "للتوصيل", "ملغى"), else the state itself with
// "for_delivery" as "For Delivery"; an unknown state as it is.
QString label(const QObject* context, const QString& state);
// Green for paid and done, orange for a draft, a darker orange for delivery,
// red for cancelled, grey otherwise.
QColor color(const QString& state);

}  // namespace OrderStateLook
