#pragma once

#include "core/purchasing/purchase_order.h"

#include <QDialog>
#include <QList>
#include <optional>
#include <vector>

class CurrencyFormat;
class QPushButton;

// Picks the received vendor bill of one supplier that a return is drawn on:
// one entry per bill (number, order date, number of lines, total); a click
// closes the dialog with that bill. None: "No returnable invoices found".
class SupplierBillPickerDialog : public QDialog {
    Q_OBJECT
public:
    SupplierBillPickerDialog(std::vector<PurchaseOrder> bills, const CurrencyFormat& currency,
                             QWidget* parent = nullptr);

    const std::optional<PurchaseOrder>& picked() const { return picked_; }
    const QList<QPushButton*>& entries() const { return entries_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    std::vector<PurchaseOrder> bills_;
    std::optional<PurchaseOrder> picked_;
    QList<QPushButton*> entries_;
    QPushButton* cancel_ = nullptr;
};
