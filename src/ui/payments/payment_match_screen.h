#pragma once

#include "core/payments/payment.h"
#include "core/payments/payment_match.h"

#include <QFuture>
#include <QWidget>
#include <vector>

class CurrencyFormat;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReconciliationService;

// Settles one stored payment, or what is left of it, against open customer
// invoices or vendor bills of its partner: the payment's card, what it
// already settles, the open documents to tick with the amount to settle
// each, and the totals under them. Apply Settlement checks the split
// (PaymentMatch) and writes it in one unit; the page then closes with
// closed(true). Reads and the write run off the UI thread.
class PaymentMatchScreen : public QWidget {
    Q_OBJECT
public:
    PaymentMatchScreen(ReconciliationService& settlements, const CurrencyFormat& currency, Payment payment,
                       QWidget* parent = nullptr);
    ~PaymentMatchScreen() override;

    bool isLoading() const { return loading_; }
    bool isApplying() const { return applying_; }
    const PaymentMatch& match() const { return match_; }

    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* applyButton() const { return apply_; }
    // The open document's tick box and amount field; null past the list.
    QCheckBox* tick(std::size_t index) const;
    QLineEdit* amountField(std::size_t index) const;
    // The message shown in place of the list when nothing is open.
    QLabel* emptyMessage() const { return emptyTitle_; }
    QLabel* availableLabel() const { return available_; }
    QLabel* totalAllocatedLabel() const { return totalAllocated_; }
    QLabel* remainingLabel() const { return remaining_; }

    // Reads the payment's settlements and its partner's open documents
    // again; ticks and typed amounts go.
    void load();
    // Ticks or unticks an open document (as its box does).
    void select(std::size_t index, bool ticked);
    // Apply Settlement.
    void apply();

Q_SIGNALS:
    // A load has ended, read or failed.
    void loaded();
    // Apply Settlement ended without closing (refused or failed).
    void applyFailed();
    // The page was taken away after a settlement.
    void closed(bool settled);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct DocumentCard {
        QCheckBox* tick = nullptr;
        QLineEdit* amount = nullptr;
        QLabel* hint = nullptr;
        QWidget* details = nullptr;
        QToolButton* fold = nullptr;
    };

    void showMatch();
    QWidget* paymentCard();
    // What the payment settles already, and what it has left.
    void showSettled();
    // Why nothing is open to tick.
    QWidget* emptyNotice();
    // The card of the open document at index, with its tick and its amount to settle.
    QWidget* documentCard(std::size_t index);
    QWidget* documentDetails(const InvoiceAllocation& doc, DocumentCard& parts, QWidget* card);
    void showTotals();
    void retranslate();
    QString amountText(double amount) const;
    QString leading(const QString& text, bool code = false) const;

    ReconciliationService& settlements_;
    const CurrencyFormat& currency_;
    PaymentMatch match_;
    bool loading_ = true;
    bool applying_ = false;
    int loadRun_ = 0;
    std::vector<QFuture<void>> work_;
    std::vector<DocumentCard> cards_;

    QToolButton* refresh_;
    QStackedWidget* pages_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* available_ = nullptr;
    QLabel* overWarning_ = nullptr;
    QLabel* paymentAmount_;
    QLabel* totalAllocated_;
    QLabel* remaining_;
    QLabel* paymentAmountCaption_;
    QLabel* totalAllocatedCaption_;
    QLabel* remainingCaption_;
    QPushButton* apply_;
};
