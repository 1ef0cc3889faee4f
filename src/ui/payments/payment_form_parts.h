#pragma once

#include "core/payments/invoice_allocation.h"

#include <QFrame>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <vector>

class BackOfficePaymentState;
class BusyRing;
class CurrencyFormat;
class PaymentFormState;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The status card of a stored payment on the back office's payment form:
// its state as a coloured badge, its name and posted day, the notice that a
// payment that is no draft cannot be edited, and the buttons that open its
// journal entry, reset it to draft or cancel it.
class PaymentStatusCard : public QFrame {
    Q_OBJECT
public:
    explicit PaymentStatusCard(QWidget* parent);

    QLabel* badge() const { return badge_; }
    QLabel* notice() const { return notice_; }
    QPushButton* viewEntryButton() const { return viewEntry_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Shows the state's stored payment; hidden for a new one.
    void draw(const BackOfficePaymentState& state);
    void retranslate();

private:
    QLabel* caption_;
    QLabel* badge_;
    QLabel* name_;
    QLabel* notice_;
    QPushButton* viewEntry_;
    QPushButton* reset_;
    QPushButton* cancel_;
};

// The back office's choice of payment type (send or receive money) and
// partner type (supplier, customer, or, for a stored one only, expense) as
// segmented buttons.
class PaymentKindSelectors : public QWidget {
    Q_OBJECT
public:
    // The expense segment is offered only when it is shown.
    PaymentKindSelectors(bool offersExpense, QWidget* parent);

    QPushButton* typeButton(const QString& paymentType) const;
    QPushButton* partnerTypeButton(const QString& partnerType) const;

    // Checks the segments of the state's types, enabled while it can be edited.
    void draw(const BackOfficePaymentState& state);
    void retranslate();

Q_SIGNALS:
    void paymentTypeChosen(const QString& paymentType);
    void partnerTypeChosen(const QString& partnerType);

private:
    QLabel* typeHeading_;
    QPushButton* send_;
    QPushButton* receive_;
    QLabel* partnerTypeHeading_;
    QPushButton* supplier_;
    QPushButton* customer_;
    QPushButton* expense_;
};

// The open invoices a payment settles, under their heading: a ring while
// they are read, a line when there are none, else a row per invoice with its
// tick box, name, day, what remains and its total.
class OpenInvoiceRows : public QWidget {
    Q_OBJECT
public:
    OpenInvoiceRows(const CurrencyFormat& currency, QWidget* parent);

    // The tick box of the invoice at index; null past the list.
    QCheckBox* tick(std::size_t index) const;
    // Ticks or unticks the box of the invoice at index, saying nothing.
    void setTicked(std::size_t index, bool ticked);

    // Draws the state's open invoices, while the form offers them.
    void draw(const PaymentFormState& state);
    void retranslate();

Q_SIGNALS:
    void toggled(std::size_t index, bool ticked);

private:
    QWidget* row(std::size_t index, const InvoiceAllocation& invoice);

    const CurrencyFormat& currency_;
    QLabel* heading_;
    BusyRing* ring_;
    QLabel* none_;
    QWidget* rowsHost_;
    QVBoxLayout* rows_;
    std::vector<QCheckBox*> ticks_;
};
