#pragma once

#include "core/checkout/pos_order.h"

#include <QDialog>
#include <QString>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Edits a delivery order before a delivery man takes it: its address and the
// quantity of each line. Its fields live only while it is open; Save accepts.
class DeliveryEditDialog : public QDialog {
    Q_OBJECT
public:
    DeliveryEditDialog(const PosOrder& order, QWidget* parent);

    QString address() const;
    // One text per line, in line order.
    std::vector<QString> qtyTexts() const;

    QPlainTextEdit* addressField() const { return address_; }
    const std::vector<QLineEdit*>& qtyFields() const { return qty_; }
    QPushButton* saveButton() const { return save_; }

private:
    QPlainTextEdit* address_;
    std::vector<QLineEdit*> qty_;
    QPushButton* save_;
};
