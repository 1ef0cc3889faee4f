#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QObject;
class QWidget;

// How the vendor bill screens show a bill's state and payment state: their
// names, colours and icons, and the pill-shaped chip that carries them.
namespace PurchaseOrderLook {

struct StateLook {
    QString text;  // the interface's name; a state it does not know as stored
    QString icon;  // a Material icon's name
    QColor color;
};

// "draft" grey, "received" blue, "complete" green, "cancel" red, another grey.
StateLook stateLook(const QObject* context, const QString& state);
// "not_paid" red, "partial" orange, "paid" green, another grey.
StateLook paymentLook(const QObject* context, const QString& paymentState);

// A pill with a pale fill of the colour, a 2-point border in it, the icon
// and the bold text (plain text) in it; smaller when `small`.
QFrame* chip(QWidget* parent, const StateLook& look, bool small = false);

}  // namespace PurchaseOrderLook
