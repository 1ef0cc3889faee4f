#pragma once

#include "core/partners/customer_search.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment_method.h"
#include "core/printing/cash_movement_voucher.h"

#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class BusyRing;
class CashMovementService;
class CashierSession;
class CurrencyFormat;
class LocalPrinterService;
class PartnerStore;
class PaymentService;
class PosSessionService;
class PrintQueue;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class ReconciliationService;
class SignedInUser;
class SimpleDatabaseService;

// The customer payment form in its collection mode: a customer pays open
// invoices at the till. The customer is found by search (name, e-mail,
// phone), the open invoices come with the receivables pull, the ticked ones
// are settled in full. CONFIRM stores the posted inbound payment, its
// settlement and the collection's drawer movement (a cash-like method, a
// shift open) or cloud operation, all in one unit off the UI thread, then
// prints the receipt voucher on the print queue and takes the page away with
// closed(true); DISCARD takes it away with closed(false).
//
// The right to collect ("pos.financial.debts" or "pos.financial.all") is
// tested again as CONFIRM runs. A cash-like method needs an open shift.
class PaymentFormScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        SimpleDatabaseService& store;
        PartnerStore& partners;
        PaymentService& payments;
        ReconciliationService& settlements;
        CashMovementService& movements;
        PosSessionService& sessions;
        CashierSession& cashier;
        SignedInUser& signedIn;
        LocalPrinterService& printer;
        PrintQueue& printQueue;
        const CurrencyFormat& currency;
    };

    explicit PaymentFormScreen(Services services, QWidget* parent = nullptr);
    ~PaymentFormScreen() override;

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    bool isLoadingInvoices() const { return invoicesLoading_; }
    const std::vector<InvoiceAllocation>& openInvoices() const { return invoices_; }
    const std::vector<PaymentMethod>& methods() const { return methods_; }
    std::optional<long long> partnerId() const { return partnerId_; }

    QLineEdit* customerSearch() const { return search_; }
    QListWidget* customerList() const { return customers_; }
    QLineEdit* amountField() const { return amount_; }
    QComboBox* methodBox() const { return method_; }
    QPlainTextEdit* memoField() const { return memo_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* discardButton() const { return discard_; }
    QLabel* errorLabel() const { return error_; }
    // The tick box of the open invoice at `index`; null past the list.
    QCheckBox* invoiceTick(std::size_t index) const;

    // Chooses the customer of the search list's row (as a click does).
    void chooseCustomer(int row);
    // Ticks or unticks an open invoice (as its box does).
    void toggleInvoice(std::size_t index, bool ticked);

Q_SIGNALS:
    void loaded();
    void invoicesLoaded();
    // A save ended without closing (refused or failed).
    void saveFailed();
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool arabic() const;
    void load();
    void filterCustomers();
    void loadOpenInvoices();
    void showInvoices();
    void save();
    void refuse(const QString& message, const QColor& colour);
    // Prints the receipt voucher on the print queue, without waiting; a
    // failure is logged as "Collection receipt print failed: ".
    void printReceipt(const CashMovementVoucher::Collection& receipt, bool arabic);
    void finish(bool saved);
    void retranslate();

    Services services_;
    std::shared_ptr<CustomerSearch> customerSearch_;
    std::vector<PaymentMethod> methods_;
    std::vector<InvoiceAllocation> invoices_;
    std::optional<long long> partnerId_;
    QString partnerName_;
    bool loading_ = true;
    bool saving_ = false;
    bool invoicesLoading_ = false;
    bool finished_ = false;
    std::vector<QFuture<void>> work_;

    QLabel* partnerHeading_;
    QLineEdit* search_;
    QListWidget* customers_;
    QLabel* chosen_;
    QLabel* amountCaption_;
    QLineEdit* amount_;
    QLabel* methodCaption_;
    QComboBox* method_;
    QLabel* dateLine_;
    QLabel* memoCaption_;
    QPlainTextEdit* memo_;
    QLabel* invoicesHeading_;
    BusyRing* invoicesRing_;
    QLabel* noInvoices_;
    QWidget* invoiceRowsHost_;
    QVBoxLayout* invoiceRows_;
    std::vector<QCheckBox*> ticks_;
    QLabel* error_;
    QPushButton* confirm_;
    QPushButton* discard_;
};
