#pragma once

#include <QColor>
#include <QString>

// The colours and words of a supplier return's state and payment state, as
// the list's cards and the form's badge show them.
namespace SupplierReturnLook {

// Orange for "draft", blue for "confirmed", grey otherwise.
QColor stateColor(const QString& state);
// The state in capitals ("DRAFT").
QString stateText(const QString& state);
// Red for "not_paid", orange for "partial", green for "paid", grey otherwise.
QColor paymentColor(const QString& paymentState);
// The payment state in capitals, underscores as spaces ("NOT PAID").
QString paymentText(const QString& paymentState);

}  // namespace SupplierReturnLook
