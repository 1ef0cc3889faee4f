#pragma once

#include <QColor>
#include <QString>

class QObject;

// How the customer invoice and sale order screens name and colour an
// invoice's state, an order's stage and a payment state.
namespace InvoiceLook {

// Grey for "draft", blue for "confirmed", red for "cancel", grey otherwise.
QColor stateColor(const QString& state);
// An invoice's state as its badge writes it, in capitals ("DRAFT",
// "CONFIRMED", "CANCELLED"; another state as stored).
QString stateText(const QObject* context, const QString& state);
// A sale order's stage by name and colour: Quotation orange, order blue,
// Invoice Created green; any other stage, cancelled included, as stored in grey.
QString stageText(const QObject* context, const QString& stage);
QColor stageColor(const QString& stage);
// The payment state's name ("Not Paid", "Partially Paid", "Paid"; another
// state as stored) and its colour.
QString paymentStateText(const QObject* context, const QString& paymentState);
QColor paymentStateColor(const QString& paymentState);

}  // namespace InvoiceLook
