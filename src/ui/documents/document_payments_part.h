#pragma once

#include "core/payments/document_payment.h"

#include <QColor>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

class CurrencyFormat;
class QDateTime;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The settlements and the payment history under a paid document's details
// (a vendor bill's, a customer invoice's): a card per live settlement row,
// with what settled it, its amount and state and, on a reconciled row, the
// button that undoes it; then a card per payment made from the document.
// Each list has its heading only when it holds a card.
class DocumentPaymentsPart {
public:
    // What tells one document's cards from another's.
    struct Look {
        bool settledOnDay = false;       // a settlement's date without its time
        QColor settledAmountColor;       // invalid: the text's own
        bool settledStateBadge = false;  // the row's state as a badge, else in secondary text
        QString undoIcon;                // the unreconcile button's
        int historyHeadingSize = 15;     // in pixels
        bool historyIcons = false;       // a payment's card opens with the payments icon
        QColor unpostedColor;            // the state badge of a payment not posted
    };

    // Adds the two lists to the page's body.
    DocumentPaymentsPart(QWidget* page, QVBoxLayout* body, const CurrencyFormat& currency, Look look);

    // Draws them from data; a reconciled row's button asks undo(its index).
    void show(const DocumentPayment::Data& data, const std::function<void(std::size_t)>& undo);
    // The unreconcile buttons, in the rows' order.
    const std::vector<QPushButton*>& unreconcileButtons() const { return undo_; }
    void setEnabled(bool enabled);

private:
    QWidget* settlementCard(QWidget* host, const PaymentReconciliation& row, const std::vector<Payment>& payments);
    QWidget* paymentCard(QWidget* host, const Payment& payment);
    QString money(double value) const;
    QString code(const QString& text) const;

    QWidget* page_;
    const CurrencyFormat& currency_;
    Look look_;
    QVBoxLayout* settlements_ = nullptr;
    QVBoxLayout* history_ = nullptr;
    std::vector<QPushButton*> undo_;
};
