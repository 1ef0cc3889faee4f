#pragma once

#include "core/partners/partner.h"
#include "core/purchasing/purchase_order.h"
#include "core/purchasing/supplier_return_form_state.h"
#include "ui/documents/document_form_page.h"
#include "ui/purchasing/supplier_return_screen_services.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RegisterPaymentDialog;
class SupplierBillPickerDialog;

// Makes, edits, confirms and settles one supplier return, drawn from its
// state (SupplierReturnFormState). Its lines come
// only from a received bill of the chosen supplier ("Load Items from
// Invoice"), each held to what that bill leaves after its other returns. A
// stored draft is confirmed in the open form (the lines on screen are the
// ones checked and booked); a confirmed return takes refunds until it is
// paid. SAVE and each refund close the form with true; DISCARD with false.
// Every read and write runs off the UI thread. It is a document form
// (DocumentFormPage) with a bar and a header of its own: the supplier and
// the return's state, its day and bill, read-only.
class SupplierReturnFormScreen : public DocumentFormPage {
    Q_OBJECT
public:
    SupplierReturnFormScreen(std::optional<SupplierReturn> shown, SupplierReturnScreenServices services,
                             QWidget* parent = nullptr);

    const SupplierReturnFormState& state() const { return state_; }
    bool isLoading() const { return state_.isLoading(); }
    bool isBusy() const { return state_.isBusy(); }
    SupplierReturn shownReturn() const { return state_.shownReturn(); }
    const std::vector<Partner>& suppliers() const { return state_.suppliers(); }
    // The most line `index` may hold now.
    double remainingOf(std::size_t index) const { return state_.remainingOf(index); }

    QComboBox* supplierBox() const { return header_.supplier; }
    QPushButton* loadButton() const { return header_.load; }
    QPushButton* saveButton() const { return bar_.save; }
    QPushButton* discardButton() const { return bar_.discard; }
    QPushButton* markPaidButton() const { return bar_.markPaid; }
    QPushButton* confirmButton() const { return items_.confirm; }
    QToolButton* refreshButton() const { return bar_.refresh; }
    QLabel* totalLabel() const { return items_.total; }
    // Per shown line: its minus and plus buttons (null when read-only).
    const QList<QToolButton*>& minusButtons() const { return items_.minus; }
    const QList<QToolButton*>& plusButtons() const { return items_.plus; }
    const QList<QToolButton*>& removeButtons() const { return items_.remove; }
    // The open bill picker and refund dialog, else null.
    SupplierBillPickerDialog* billPicker() const;
    RegisterPaymentDialog* refundDialog() const;

    // The operations behind the buttons.
    void initData();
    void loadFromInvoice();
    void useBill(const PurchaseOrder& bill);
    void updateLineQuantity(std::size_t index, double asked);
    void removeLine(std::size_t index);
    void saveReturn();
    void confirmReturn();
    void confirmAsked();
    void markAsPaid();

Q_SIGNALS:
    // A step that runs off the UI thread ended (loaded, saved, confirmed, refunded, failed).
    void settled();

protected:
    DocumentFormState& form() override { return state_; }
    void retranslate() override;

private:
    void build();
    QWidget* buildBar(QWidget* page);
    QWidget* buildHeader(QWidget* page);
    QWidget* buildItems(QWidget* page);
    void buildConfirm(QWidget* page);
    void showReturn();
    void rebuildLines();
    QFrame* lineRow(std::size_t index, bool draft);
    void showBusy();
    void showConfirmText();
    void snack(const QString& text, const QColor& color, int ms = 3000);
    // What the screen does as a step ends: a failure is said (in the
    // store's words unless failedText words it), anything else goes to
    // ended; then settled().
    DocumentScreenState::Ended settles(std::function<void(const DocumentScreenState::Outcome&)> ended,
                                       std::function<QString(const QString&)> failedText = {});
    void openBillPicker();
    void openRefund();

    SupplierReturnScreenServices services_;
    SupplierReturnFormState state_;

    QStackedWidget* pages_ = nullptr;
    // The bar's buttons.
    struct Bar {
        QPushButton* markPaid = nullptr;
        QPushButton* save = nullptr;
        QPushButton* discard = nullptr;
        QToolButton* refresh = nullptr;
    };
    Bar bar_;
    // The header: the supplier, the return's state, its day and its bill.
    struct Header {
        QLabel* supplierLabel = nullptr;
        QComboBox* supplier = nullptr;
        QLabel* stateBadge = nullptr;
        QLabel* dateLabel = nullptr;
        QLineEdit* date = nullptr;
        QLabel* billLabel = nullptr;
        QLineEdit* bill = nullptr;
        QPushButton* load = nullptr;
    };
    Header header_;
    // The items card: its lines with their buttons, the tax and the total; and Confirm below.
    struct Items {
        QLabel* title = nullptr;
        QVBoxLayout* lines = nullptr;
        QLabel* tax = nullptr;
        QLabel* total = nullptr;
        QPushButton* confirm = nullptr;
        QList<QToolButton*> minus;
        QList<QToolButton*> plus;
        QList<QToolButton*> remove;
    };
    Items items_;
    QPointer<SupplierBillPickerDialog> picker_;
    QPointer<RegisterPaymentDialog> refund_;
};
