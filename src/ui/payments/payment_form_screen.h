#pragma once

#include "core/accounting/account.h"
#include "core/partners/customer_search.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment.h"
#include "core/payments/payment_method.h"
#include "core/printing/cash_movement_voucher.h"
#include "ui/accounting/ledger_screen_services.h"
#include "ui/widgets/date_pick_dialog.h"

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class BusyRing;
class CashMovementService;
class ConfirmationDialog;
class QCalendarWidget;
class QDialog;
class QFrame;
class QToolButton;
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
class QScrollArea;
class QVBoxLayout;
class ReconciliationService;
class SignedInUser;
class SimpleDatabaseService;

// The payment form. In its back-office mode it creates a payment (a draft,
// with its draft journal entry) or shows a stored one: a draft can be edited
// and saved, cancelled or (cancelled) reset to draft; a posted one reset or
// cancelled from its status card; Cancel and Reset ask first and test the
// accounting right again as they run. It opens the payment's journal entry
// and, for a posted customer or supplier payment, the match screen. A new
// inbound customer payment can settle ticked open invoices at once.
//
// In its collection mode a customer pays open invoices at the till. The customer is found by search (name, e-mail,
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

    // The right of the back office's entry, tested again as Cancel and
    // Reset run, unless the opener names its own (any one of them will do).
    static constexpr const char* kBackOfficeRight = "accounting.access";
    void setEntryRights(QStringList rights) { entryRights_ = std::move(rights); }

    // The collection mode.
    explicit PaymentFormScreen(Services services, QWidget* parent = nullptr);
    // The back-office mode, on a stored payment or (none) a new one.
    PaymentFormScreen(Services services, LedgerScreenServices ledger, std::optional<Payment> payment,
                      QWidget* parent = nullptr);
    ~PaymentFormScreen() override;

    bool collectionMode() const { return !ledger_.has_value(); }
    bool isEditing() const { return given_.has_value(); }
    // A new payment, or a stored draft.
    bool canEdit() const;
    const QString& paymentType() const { return paymentType_; }
    const QString& partnerType() const { return partnerType_; }
    const QDateTime& paymentDate() const { return paymentDate_; }
    const std::vector<Account>& expenseAccounts() const { return expenseAccounts_; }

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
    // The back office's parts.
    QPushButton* cancelDraftButton() const { return cancelDraft_; }
    QPushButton* resetCancelledButton() const { return resetCancelled_; }
    QToolButton* refreshButton() const { return refresh_; }
    QFrame* statusCard() const { return statusCard_; }
    QLabel* statusBadge() const { return badge_; }
    QLabel* statusNotice() const { return notice_; }
    QPushButton* viewJournalEntryButton() const { return viewEntry_; }
    QPushButton* statusResetButton() const { return statusReset_; }
    QPushButton* statusCancelButton() const { return statusCancel_; }
    QPushButton* matchButton() const { return match_; }
    QLabel* referenceLine() const { return referenceLine_; }
    QPushButton* typeButton(const QString& paymentType) const;
    QPushButton* partnerTypeButton(const QString& partnerType) const;
    QComboBox* expenseAccountBox() const { return account_; }
    QToolButton* dateEditButton() const { return dateEdit_; }
    // The open date picker and its calendar, if any.
    DatePickDialog* datePicker() const { return datePicker_; }
    QCalendarWidget* calendar() const;
    // The question Cancel or Reset asks, while it is open.
    ConfirmationDialog* question() const;
    // The tick box of the open invoice at `index`; null past the list.
    QCheckBox* invoiceTick(std::size_t index) const;

    // Chooses the customer of the search list's row (as a click does).
    void chooseCustomer(int row);
    // Ticks or unticks an open invoice (as its box does).
    void toggleInvoice(std::size_t index, bool ticked);
    // The back office's selectors (as their buttons do, while editable).
    void setPaymentType(const QString& paymentType);
    void setPartnerType(const QString& partnerType);
    // The payment date becomes the start of that day.
    void setPaymentDay(const QDate& day);
    // Asks, then sets the stored payment's state ("cancel" or "draft").
    void askPaymentState(const QString& state);
    // Reads the methods, partners and expense accounts again.
    void load();

Q_SIGNALS:
    void loaded();
    void invoicesLoaded();
    // A state change or an opening of the journal entry ended without closing.
    void actionFailed();
    // A save ended without closing (refused or failed).
    void saveFailed();
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    bool arabic() const;
    void filterCustomers();
    void loadPartners();
    void showMode();
    void showStatus();
    void changePaymentState(const QString& state);
    void openJournalEntry();
    void openMatch();
    void saveBackOffice();
    // The checks both modes make before a save; each shows its own refusal.
    std::optional<double> readAmount();
    std::optional<PaymentMethod> chosenMethod();
    std::vector<InvoiceAllocation> tickedInvoices() const;
    bool tickedMatch(const std::vector<InvoiceAllocation>& ticked, double amount);
    // Stores the payment (an edit, or a new one with its settlement) off the
    // UI thread; a new one that needs an open shift asks for it first. Then
    // prints the receipt of what it settled and takes the page away.
    void storePayment(const Payment& payment, const std::vector<InvoiceAllocation>& ticked, const PaymentMethod& method,
                      bool needsShift);
    void loadOpenInvoices();
    void showInvoices();
    void save();
    // Shows the message under the form and scrolls it into view.
    void showError(const QString& text);
    void refuse(const QString& message, const QColor& colour);
    // Prints the receipt voucher on the print queue, without waiting; a
    // failure is logged as "Collection receipt print failed: ".
    void printReceipt(const CashMovementVoucher::Collection& receipt, bool arabic);
    void finish(bool saved);
    void retranslate();

    Services services_;
    std::optional<LedgerScreenServices> ledger_;
    std::optional<Payment> given_;
    QString paymentType_ = QString::fromLatin1(Payment::kInbound);
    QString partnerType_ = QStringLiteral("customer");
    QDateTime paymentDate_;
    std::vector<Account> expenseAccounts_;
    int partnersRun_ = 0;
    QStringList entryRights_{QString::fromLatin1(kBackOfficeRight)};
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
    QScrollArea* scroll_ = nullptr;
    QPushButton* confirm_;
    QPushButton* discard_;
    QPushButton* cancelDraft_ = nullptr;
    QPushButton* resetCancelled_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QFrame* statusCard_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* statusCaption_ = nullptr;
    QLabel* statusName_ = nullptr;
    QLabel* notice_ = nullptr;
    QPushButton* viewEntry_ = nullptr;
    QPushButton* statusReset_ = nullptr;
    QPushButton* statusCancel_ = nullptr;
    QPushButton* match_ = nullptr;
    QFrame* referenceCard_ = nullptr;
    QLabel* referenceHeading_ = nullptr;
    QLabel* referenceLine_ = nullptr;
    QWidget* selectors_ = nullptr;
    QLabel* typeHeading_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* receive_ = nullptr;
    QLabel* partnerTypeHeading_ = nullptr;
    QPushButton* supplier_ = nullptr;
    QPushButton* customer_ = nullptr;
    QPushButton* expense_ = nullptr;
    QWidget* expenseBlock_ = nullptr;
    QLabel* expenseHeading_ = nullptr;
    QLabel* accountCaption_ = nullptr;
    QComboBox* account_ = nullptr;
    QToolButton* dateEdit_ = nullptr;
    QPointer<DatePickDialog> datePicker_;
    QPointer<ConfirmationDialog> question_;
};
