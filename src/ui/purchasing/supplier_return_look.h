#pragma once

#include <QColor>
#include <QString>

// The colours and words of a supplier return's state and payment state, as
// the list's cards and the form's badge show them.
class QObject;

namespace SupplierReturnLook {

// Orange for "draft", blue for "confirmed", grey otherwise.
QColor stateColor(const QString& state);
// The state by its name in the language above context, in capitals where
// the language has them ("DRAFT").
QString stateText(const QObject* context, const QString& state);
// Red for "not_paid", orange for "partial", green for "paid", grey otherwise.
QColor paymentColor(const QString& paymentState);
// The payment state likewise ("NOT PAID"); another state as stored, in
// capitals, underscores as spaces.
QString paymentText(const QObject* context, const QString& paymentState);

}  // namespace SupplierReturnLook
