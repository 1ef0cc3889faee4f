#pragma once

#include <QDialog>
#include <optional>

class CurrencyFormat;
class QLineEdit;
class QPushButton;

// The second step of a collection: the amount expected and the amount the
// delivery man actually brought back, prefilled with the expected one.
// "Next" accepts only a plain number not below zero.
class DeliveryAmountDialog : public QDialog {
    Q_OBJECT
public:
    DeliveryAmountDialog(double expected, const CurrencyFormat& currency, QWidget* parent);

    const std::optional<double>& amount() const { return amount_; }
    QLineEdit* amountField() const { return field_; }
    QPushButton* nextButton() const { return next_; }

private:
    void next();

    QLineEdit* field_;
    QPushButton* next_;
    std::optional<double> amount_;
};
