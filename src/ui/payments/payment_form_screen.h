#pragma once

#include "core/accounting/account.h"
#include "core/partners/customer_search.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment_form_state.h"
#include "core/printing/cash_movement_voucher.h"

#include <QDateTime>
#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class AccountingService;
class CashMovementService;
class CashierSession;
class CurrencyFormat;
class LocalPrinterService;
class OpenInvoiceRows;
class PartnerStore;
class PaymentService;
class PosSessionService;
class PrintQueue;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class ReconciliationService;
class SignedInUser;
class SimpleDatabaseService;

// What both payment forms share: the partner found by search (name, e-mail,
// phone) among those the partner type offers, the amount, the method, the
// memo and the day, the partner's open invoices to tick, and the save that
// stores the payment (an edit, or a new one with its settlement) off the UI
// thread, prints the receipt of what it settled on the print queue and takes
// the page away with closed(true); DISCARD takes it away with closed(false).
// The mode draws its own parts and says what a save stores.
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

    ~PaymentFormScreen() override;

    bool isLoading() const { return state().isLoading(); }
    bool isSaving() const { return state().isSaving(); }
    bool isLoadingInvoices() const { return state().isLoadingInvoices(); }
    const std::vector<InvoiceAllocation>& openInvoices() const { return state().openInvoices(); }
    std::optional<long long> partnerId() const { return state().partnerId(); }

    QLineEdit* customerSearch() const { return fields_.search; }
    QListWidget* customerList() const { return fields_.customers; }
    QLineEdit* amountField() const { return fields_.amount; }
    QComboBox* methodBox() const { return fields_.method; }
    QPlainTextEdit* memoField() const { return fields_.memo; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* discardButton() const { return discard_; }
    QLabel* errorLabel() const { return error_; }
    // The tick box of the open invoice at `index`; null past the list.
    QCheckBox* invoiceTick(std::size_t index) const;

    // Chooses the partner of the search list's row (as a click does).
    void chooseCustomer(int row);

Q_SIGNALS:
    void loaded();
    void invoicesLoaded();
    // A save ended without closing (refused or failed).
    void saveFailed();
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    void changeEvent(QEvent* event) override;

    // Where a mode adds its parts to the form; it is asked for each in the
    // order the form is made, so that Tab moves through them as they stand.
    enum class Place {
        bar,      // the action bar, after DISCARD
        barEnd,   // the action bar's far end
        top,      // above the fields
        fields,   // above the partner's search
        dateRow,  // after the day
    };
    // The fields both modes show.
    struct Fields {
        QLabel* partnerHeading;
        QLineEdit* search;
        QListWidget* customers;
        QLabel* chosen;
        QLabel* amountCaption;
        QLineEdit* amount;
        QLabel* methodCaption;
        QComboBox* method;
        QLabel* dateLine;
        QLabel* memoCaption;
        QPlainTextEdit* memo;
    };

    // accounting, when given, offers its expense accounts as the form reads.
    PaymentFormScreen(Services services, AccountingService* accounting, QWidget* parent);

    virtual PaymentFormState& state() = 0;
    virtual const PaymentFormState& state() const = 0;
    // The payment a save stores, or why it stops.
    virtual PaymentFormState::Save check() const = 0;
    virtual void addParts(Place place, QBoxLayout* layout) = 0;
    // Shows what the state's rules say of the mode's parts.
    virtual void showMode() {}
    virtual void retranslate();
    // The accounts of the chart, read with the methods when the form asked for them.
    virtual void showAccounts(std::vector<Account> accounts) { static_cast<void>(accounts); }

    // Builds the form with the mode's parts, then reads what it offers.
    void open();
    // Reads the methods, partners and expense accounts again.
    void load();
    // Reads the partners of the state's partner type again.
    void loadPartners();
    void showInvoices();
    // What the fields hold, for a save.
    PaymentFormState::Typed typed() const;
    void finish(bool saved);
    // Waits for the work it started before the services it uses go.
    void keep(QFuture<void> work) { work_.push_back(std::move(work)); }

    Services services_;
    Fields fields_{};
    QPushButton* confirm_ = nullptr;

private:
    void build();
    QWidget* buildBar();
    QWidget* buildBody();
    // A place for the mode's parts, filled by it.
    QBoxLayout* place(Place place, QBoxLayout* layout);
    void filterCustomers();
    void toggleInvoice(std::size_t index, bool ticked);
    void loadOpenInvoices();
    void save();
    // Says why a save stopped, each in its own way.
    void refuse(const PaymentFormState::Save& save);
    // Shows the message under the form and scrolls it into view.
    void showError(const QString& text);
    // Stores the payment off the UI thread; a new one that needs an open
    // shift asks for it first. Then prints the receipt of what it settled
    // and takes the page away.
    void storePayment(const PaymentFormState::Save& save);
    // Prints the receipt voucher on the print queue, without waiting; a
    // failure is logged as "Collection receipt print failed: ".
    void printReceipt(const CashMovementVoucher::Collection& receipt, bool arabic);

    AccountingService* accounting_;
    std::shared_ptr<CustomerSearch> customerSearch_;
    int partnersRun_ = 0;
    bool finished_ = false;
    std::vector<QFuture<void>> work_;
    QPushButton* discard_ = nullptr;
    OpenInvoiceRows* invoices_ = nullptr;
    QLabel* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};
