#pragma once

#include "core/purchasing/purchase_order_actions.h"
#include "ui/purchasing/purchasing_screen_services.h"
#include "ui/sales/register_payment_dialog.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One vendor bill and its workflow: Mark as Received (a draft), Pay (a
// received bill not paid), Cancel Bill (refused while payments made from the
// bill are posted or drafts, and for a received bill), Edit (a draft, in the
// bill form), Share (the bill's PDF, once the program makes one), Refresh;
// below the information, lines and totals, the settlements with Unreconcile
// and the payment history. The bill shows at once as it was handed in; its
// payment data, its paid state brought in step, loads off the UI thread, and
// so does every action. While one runs the workflow's buttons are disabled.
// The back arrow takes the page away with closed(true).
class PurchaseOrderDetailsScreen : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderDetailsScreen(PurchaseOrder bill, PurchasingScreenServices services, QWidget* parent = nullptr);
    ~PurchaseOrderDetailsScreen() override;

    const PurchaseOrder& bill() const { return bill_; }
    const PurchaseOrderActions::Details& details() const { return details_; }
    bool isBusy() const { return busy_; }
    bool isLoading() const { return loading_; }

    QToolButton* backButton() const { return back_; }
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
    const std::vector<QPushButton*>& unreconcileButtons() const { return unreconcile_; }
    RegisterPaymentDialog* paymentDialog() const { return paymentDialog_; }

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
    // An action ended, with what it showed.
    void actionFinished(bool ok, const QString& message);
    void closed(bool reload);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void showBill();
    void showLines();
    void showPayments();
    void setBusy(bool busy);
    void finishAction(bool ok, const QString& message, const QColor& color);
    void viewPayments();

    PurchasingScreenServices services_;
    PurchaseOrder bill_;
    PurchaseOrderActions::Details details_;
    bool busy_ = false;
    bool loading_ = false;
    std::vector<QFuture<void>> work_;

    QToolButton* back_ = nullptr;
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
    QVBoxLayout* settlements_ = nullptr;
    QVBoxLayout* history_ = nullptr;
    std::vector<QPushButton*> unreconcile_;
    QPointer<RegisterPaymentDialog> paymentDialog_;
};
