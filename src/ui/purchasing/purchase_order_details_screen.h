#pragma once

#include "core/purchasing/purchase_order_details_state.h"
#include "ui/documents/document_look.h"
#include "ui/documents/paid_document_page.h"
#include "ui/purchasing/purchasing_screen_services.h"

#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One vendor bill and its workflow, drawn from its state
// (PurchaseOrderDetailsState): Mark as Received, Pay, Cancel Bill, Edit (a
// draft, in the bill form), Share (the bill's PDF, once the program makes
// one), Refresh; below the information, lines and totals, the settlements
// with Unreconcile and the payment history. The bill shows at once as it
// was handed in while its payment data loads. The back arrow takes the page
// away with closed(true).
class PurchaseOrderDetailsScreen : public PaidDocumentPage {
    Q_OBJECT
public:
    PurchaseOrderDetailsScreen(PurchaseOrder bill, PurchasingScreenServices services, QWidget* parent = nullptr);
    ~PurchaseOrderDetailsScreen() override;

    const PurchaseOrderDetailsState& state() const { return state_; }
    const PurchaseOrder& bill() const { return state_.bill(); }
    const PurchaseOrderActions::Details& details() const { return state_.details(); }

    QToolButton* shareButton() const { return share_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* receiveButton() const { return receive_; }
    QPushButton* payButton() const { return pay_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* paidLabel() const { return paid_.value; }
    QLabel* remainingLabel() const { return remaining_.value; }
    // The state chip's text and, for a received bill, the payment chip's.
    QString stateChipText() const;
    QString paymentChipText() const;

    void markAsReceived();
    void cancelBill();
    void showPaymentDialog();
    void shareBill();
    void editBill();

private:
    void build();
    QWidget* buildBar();
    QWidget* buildWorkflow(QWidget* page);
    QWidget* buildInfo(QWidget* page);
    QWidget* buildTotals(QWidget* page);
    void showDocument() override;
    void showChips();
    void showLines();
    void showTotals();
    void showButtons() override;
    void refuseCancel(const PurchaseOrderDetailsState::CancelRefusal& refusal);
    void viewPayments();

    PurchasingScreenServices services_;
    PurchaseOrderDetailsState state_;

    QPushButton* edit_ = nullptr;
    QToolButton* share_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QWidget* chipsHost_ = nullptr;
    QLabel* workflowTitle_ = nullptr;
    QPushButton* receive_ = nullptr;
    QPushButton* pay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* number_ = nullptr;
    QWidget* numberChipHost_ = nullptr;
    DocumentLook::Captioned supplier_;
    DocumentLook::Captioned date_;
    DocumentLook::Captioned expected_;
    QLabel* productsTitle_ = nullptr;
    QLabel* count_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    DocumentLook::Captioned total_;
    QWidget* paidRows_ = nullptr;
    DocumentLook::Captioned paid_;
    DocumentLook::Captioned remaining_;
};
