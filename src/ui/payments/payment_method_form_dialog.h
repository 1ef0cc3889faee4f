#pragma once

#include "core/payments/payment_method.h"

#include <QDialog>
#include <functional>
#include <optional>

class PaymentMethodService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The form of one payment method: a new one, or the one given to edit. Save
// stores it (a new method with its ledger account, announced), closes the
// form and runs onSaved; a failed save keeps the form open with its error.
class PaymentMethodFormDialog : public QDialog {
    Q_OBJECT
public:
    PaymentMethodFormDialog(PaymentMethodService& methods, std::optional<PaymentMethod> method,
                            std::function<void()> onSaved, QWidget* parent = nullptr);

    // The types offered, in their order.
    static const QStringList& types();

    QLineEdit* nameField() const { return name_; }
    QComboBox* typeChoice() const { return type_; }
    QCheckBox* activeSwitch() const { return active_; }
    QPushButton* saveButton() const { return save_; }
    QString nameError() const;

private:
    void save();

    PaymentMethodService& methods_;
    std::optional<PaymentMethod> edited_;
    std::function<void()> onSaved_;
    QLineEdit* name_;
    QLabel* nameError_;
    QComboBox* type_;
    QCheckBox* active_;
    QPushButton* save_;
};
