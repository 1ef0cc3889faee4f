#pragma once

#include "core/sales/customer_invoice_details_state.h"
#include "ui/documents/document_details_page.h"
#include "ui/documents/document_payments_part.h"
#include "ui/sales/invoice_screen_services.h"

#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One customer invoice, drawn from its state (CustomerInvoiceDetailsState):
// its state, customer, lines, totals, settlements and payments, and what may
// be done to it: Confirm and Cancel a draft, Register Payment on a confirmed
// invoice not paid, Unreconcile a settlement, Edit a draft (the invoice
// form), Print (its PDF, offered to share). The invoice shows at once as it
// was handed in while its payment data loads. The back arrow takes the page
// away with closed(true).
class CustomerInvoiceDetailsScreen : public DocumentDetailsPage {
    Q_OBJECT
public:
    CustomerInvoiceDetailsScreen(CustomerInvoice invoice, InvoiceScreenServices services, QWidget* parent = nullptr);
    ~CustomerInvoiceDetailsScreen() override;

    const CustomerInvoiceDetailsState& state() const { return state_; }
    const CustomerInvoice& invoice() const { return state_.invoice(); }
    const CustomerInvoiceActions::Details& details() const { return state_.details(); }
    bool isBusy() const { return state_.isBusy(); }
    bool isLoading() const { return state_.isLoading(); }

    QToolButton* printButton() const { return print_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* registerPaymentButton() const { return pay_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* stateLabel() const { return stateBadge_; }
    QLabel* paidLabel() const { return paid_; }
    QLabel* remainingLabel() const { return remaining_; }
    // The unreconcile buttons of the settlement cards, in their order.
    const std::vector<QPushButton*>& unreconcileButtons() const { return payments_->unreconcileButtons(); }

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

protected:
    void retranslate() override;

private:
    void build();
    QLayout* buildBar();
    QWidget* buildActions(QWidget* page);
    QWidget* buildHeader(QWidget* page);
    QWidget* buildTotals(QWidget* page);
    void showInvoice();
    void showLines();
    void showButtons();
    // What the end of a step shows: the green message when done, else the
    // error after its prefix.
    DocumentScreenState::Ended ending(const QString& success, const QString& failurePrefix);

    InvoiceScreenServices services_;
    CustomerInvoiceDetailsState state_;
    std::unique_ptr<DocumentPaymentsPart> payments_;

    QLabel* title_ = nullptr;
    QToolButton* print_ = nullptr;
    QPushButton* edit_ = nullptr;
    QLabel* actionsTitle_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* pay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* stateBadge_ = nullptr;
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
};
