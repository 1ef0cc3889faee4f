#pragma once

#include <QColor>
#include <QString>

class QObject;

// How the order history and the order details show an order's state.
namespace OrderStateLook {

// The state's label in the screen's language, upper-cased: draft, paid, done,
// for delivery and cancelled from the text table; an unknown state as it is.
QString label(const QObject* context, const QString& state);
// Green for paid and done, orange for a draft, a darker orange for delivery,
// red for cancelled, grey otherwise.
QColor color(const QString& state);

}  // namespace OrderStateLook
