#pragma once

#include "core/purchasing/purchase_order_details_state.h"
#include "ui/documents/document_details_page.h"
#include "ui/documents/document_payments_part.h"
#include "ui/purchasing/purchasing_screen_services.h"

#include <QString>
#include <memory>
#include <vector>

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
class PurchaseOrderDetailsScreen : public DocumentDetailsPage {
    Q_OBJECT
public:
    PurchaseOrderDetailsScreen(PurchaseOrder bill, PurchasingScreenServices services, QWidget* parent = nullptr);
    ~PurchaseOrderDetailsScreen() override;

    const PurchaseOrderDetailsState& state() const { return state_; }
    const PurchaseOrder& bill() const { return state_.bill(); }
    const PurchaseOrderActions::Details& details() const { return state_.details(); }
    bool isBusy() const { return state_.isBusy(); }
    bool isLoading() const { return state_.isLoading(); }

    QToolButton* shareButton() const { return share_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* receiveButton() const { return receive_; }
    QPushButton* payButton() const { return pay_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* paidLabel() const { return paid_; }
    QLabel* remainingLabel() const { return remaining_; }
    // The state chip's text and, for a received bill, the payment chip's.
    QString stateChipText() const;
    QString paymentChipText() const;
    // The unreconcile buttons of the settlement cards, in their order.
    const std::vector<QPushButton*>& unreconcileButtons() const { return payments_->unreconcileButtons(); }

    void markAsReceived();
    void cancelBill();
    void showPaymentDialog();
    void askUnreconcile(std::size_t index);
    // After the question, as "Unreconcile" answers it.
    void unreconcile(long long reconciliationId);
    void shareBill();
    void editBill();
    void loadPaymentData();

Q_SIGNALS:
    // The payment data arrived (or failed soft) and is shown.
    void paymentDataLoaded();

protected:
    void retranslate() override;

private:
    void build();
    QWidget* buildBar();
    QWidget* buildWorkflow(QWidget* page);
    QWidget* buildInfo(QWidget* page);
    QWidget* buildTotals(QWidget* page);
    void showBill();
    void showChips();
    void showLines();
    void showTotals();
    void showButtons();
    void refuseCancel(const PurchaseOrderDetailsState::CancelRefusal& refusal);
    void viewPayments();

    PurchasingScreenServices services_;
    PurchaseOrderDetailsState state_;
    std::unique_ptr<DocumentPaymentsPart> payments_;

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
    QLabel* supplierCaption_ = nullptr;
    QLabel* supplier_ = nullptr;
    QLabel* dateCaption_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* expectedCaption_ = nullptr;
    QLabel* expected_ = nullptr;
    QLabel* productsTitle_ = nullptr;
    QLabel* count_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QWidget* paidRows_ = nullptr;
    QLabel* paidCaption_ = nullptr;
    QLabel* paid_ = nullptr;
    QLabel* remainingCaption_ = nullptr;
    QLabel* remaining_ = nullptr;
};
