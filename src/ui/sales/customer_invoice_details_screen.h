#pragma once

#include "core/sales/customer_invoice_actions.h"
#include "ui/sales/invoice_screen_services.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <vector>

class ConfirmationDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RegisterPaymentDialog;

// One customer invoice: its state, customer, lines, totals, settlements and
// payments, and what may be done to it: Confirm and Cancel a draft, Register
// Payment on a confirmed invoice not paid, Unreconcile a settlement, Edit a
// draft (the invoice form), Print (its PDF, offered to share).
// The invoice shows at once as it was handed in; its payment data, its paid
// state brought in step, loads off the UI thread, and so does every action.
// While one runs every action is disabled. The back arrow takes the page
// away with closed(true).
class CustomerInvoiceDetailsScreen : public QWidget {
    Q_OBJECT
public:
    CustomerInvoiceDetailsScreen(CustomerInvoice invoice, InvoiceScreenServices services, QWidget* parent = nullptr);
    ~CustomerInvoiceDetailsScreen() override;

    const CustomerInvoice& invoice() const { return invoice_; }
    const CustomerInvoiceActions::Details& details() const { return details_; }
    bool isBusy() const { return busy_; }
    bool isLoading() const { return loading_; }

    QToolButton* backButton() const { return back_; }
    QToolButton* printButton() const { return print_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* registerPaymentButton() const { return pay_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* stateLabel() const { return state_; }
    QLabel* paidLabel() const { return paid_; }
    QLabel* remainingLabel() const { return remaining_; }
    // The unreconcile buttons of the settlement cards, in their order.
    const std::vector<QPushButton*>& unreconcileButtons() const { return unreconcile_; }
    RegisterPaymentDialog* paymentDialog() const { return paymentDialog_; }

    void confirmInvoice();
    void cancelInvoice();
    void showPaymentDialog();
    // After the question, as "Unreconcile" answers it.
    void unreconcile(long long reconciliationId);
    void askUnreconcile(std::size_t index);
    void printInvoice();
    void editInvoice();
    void loadPaymentData();

Q_SIGNALS:
    // The payment data arrived (or failed soft) and is shown.
    void paymentDataLoaded();
    // An action ended, with what it showed.
    void actionFinished(bool ok, const QString& message);
    void closed(bool reload);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void showInvoice();
    void setBusy(bool busy);
    // Runs an action off the UI thread; on success shows the invoice it
    // gives and the green message, on failure the error with its prefix.
    void runAction(std::function<CustomerInvoice()> work, const QString& success, const QString& failurePrefix);
    void finishAction(bool ok, const QString& message, const QColor& color);

    InvoiceScreenServices services_;
    CustomerInvoice invoice_;
    CustomerInvoiceActions::Details details_;
    bool busy_ = false;
    bool loading_ = false;
    std::vector<QFuture<void>> work_;

    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* print_ = nullptr;
    QPushButton* edit_ = nullptr;
    QLabel* actionsTitle_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* pay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* customer_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* productsTitle_ = nullptr;
    QLabel* count_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* paidCaption_ = nullptr;
    QLabel* paid_ = nullptr;
    QLabel* remainingCaption_ = nullptr;
    QLabel* remaining_ = nullptr;
    QWidget* settlementsHost_ = nullptr;
    QVBoxLayout* settlements_ = nullptr;
    QWidget* historyHost_ = nullptr;
    QVBoxLayout* history_ = nullptr;
    std::vector<QPushButton*> unreconcile_;
    QPointer<RegisterPaymentDialog> paymentDialog_;
};
