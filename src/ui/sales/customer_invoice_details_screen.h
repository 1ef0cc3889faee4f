#pragma once

#include "core/sales/customer_invoice_details_state.h"
#include "ui/documents/document_look.h"
#include "ui/documents/paid_document_page.h"
#include "ui/sales/invoice_screen_services.h"

#include <QString>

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
class CustomerInvoiceDetailsScreen : public PaidDocumentPage {
    Q_OBJECT
public:
    CustomerInvoiceDetailsScreen(CustomerInvoice invoice, InvoiceScreenServices services, QWidget* parent = nullptr);
    ~CustomerInvoiceDetailsScreen() override;

    const CustomerInvoiceDetailsState& state() const { return state_; }
    const CustomerInvoice& invoice() const { return state_.invoice(); }
    const CustomerInvoiceActions::Details& details() const { return state_.details(); }

    QToolButton* printButton() const { return print_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* registerPaymentButton() const { return pay_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* stateLabel() const { return stateBadge_; }
    QLabel* paidLabel() const { return paid_.value; }
    QLabel* remainingLabel() const { return remaining_.value; }

    void confirmInvoice();
    void cancelInvoice();
    void showPaymentDialog();
    void printInvoice();
    void editInvoice();

private:
    void build();
    QLayout* buildBar();
    QWidget* buildActions(QWidget* page);
    QWidget* buildHeader(QWidget* page);
    QWidget* buildTotals(QWidget* page);
    void showDocument() override;
    void showLines();
    void showButtons() override;
    // What the end of a step shows: the green message when done, else the
    // error after its prefix.
    DocumentScreenState::Ended ending(const QString& success, const QString& failurePrefix);

    InvoiceScreenServices services_;
    CustomerInvoiceDetailsState state_;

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
    DocumentLook::Captioned total_;
    DocumentLook::Captioned paid_;
    DocumentLook::Captioned remaining_;
};
