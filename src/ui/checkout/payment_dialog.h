#pragma once

#include "core/checkout/checkout_payment.h"
#include "core/checkout/checkout_sale.h"
#include "core/checkout/payment_dialog_state.h"
#include "core/printing/network_printer.h"
#include "ui/checkout/payment_dialog_parts.h"

#include <QByteArray>
#include <QDialog>
#include <QFuture>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class CurrencyFormat;
class KitchenPrintService;
class LocalPrinterService;
class NetworkPrinterService;
class PaymentReceiptView;
class PosOrderService;
class PrintQueue;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SettingsService;
class SimpleDatabaseService;
class SplitPaymentDialog;

// The till's checkout: it offers the branch's active payment methods, takes
// the tendered amount or a split over several methods, shows the change and
// completes the sale: the order is saved as paid (PosOrderService::
// updateOrder, which completes the sale in the same store unit) off the UI
// thread, then its receipt and kitchen tickets are printed in the background
// on the PrintQueue. It then closes accepted, or, when the setting
// show_receipt_after_payment is on, turns into the receipt view, which
// closes accepted as well.
//
// It closes rejected (no value) only from the payment view, when the cashier
// cancels, and never while a completion is saving: the caller acts only on
// an accepted dialog, which always means a saved sale. A tap outside does
// not close it. F2, Enter and numpad Enter complete, Escape cancels; a
// second request while a completion runs is ignored.
class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        SimpleDatabaseService& store;
        SettingsService& settings;
        const CurrencyFormat& currency;
        PosOrderService& orders;
        LocalPrinterService& printer;
        NetworkPrinterService& networkPrinters;
        KitchenPrintService& kitchen;
        PrintQueue& printQueue;
        // Opens the system print dialog for a finished PDF under the job name
        // and prints it on the printer chosen there.
        std::function<void(QWidget* parent, const QByteArray& pdf, const QString& jobName)> printDialog;
        // Runs the save of the paid order off the UI thread (work throws to
        // fail) and reports on the UI thread. The till passes its order
        // queue, so that the paid order is saved after every save of the
        // draft queued before it; without one the save runs on the shared
        // thread pool.
        using SaveDone = std::function<void(const std::optional<QString>& error)>;
        std::function<void(std::function<void()> work, SaveDone done)> runSave = {};
    };

    PaymentDialog(CheckoutSale sale, Services services, QWidget* parent = nullptr);
    // Waits for the loads of the methods and the printer information.
    ~PaymentDialog() override;

    const CheckoutSale& sale() const { return state_.sale(); }
    const CheckoutPayment& payment() const { return state_.payment(); }
    bool isLoading() const { return state_.isLoading(); }
    bool isPrinterInfoLoaded() const { return printer_->isLoaded(); }
    bool isProcessing() const { return state_.isProcessing(); }
    bool isShowingReceipt() const { return state_.isShowingReceipt(); }

    QLineEdit* amountField() const { return amount_; }
    QPushButton* completeButton() const { return complete_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* splitButton() const { return split_->button(); }
    QPushButton* calculatorButton() const { return calculator_; }
    // One tile per offered method, in order.
    const std::vector<QPushButton*>& methodTiles() const { return tiles_->tiles(); }
    QLabel* amountPaidLabel() const { return summaryPaid_; }
    QLabel* changeLabel() const { return summaryChange_; }
    QLabel* printerBar() const { return printer_->bar(); }
    QLabel* emptyMethodsLabel() const { return tiles_->emptyLabel(); }
    QPushButton* openPaymentMethodsButton() const { return tiles_->openButton(); }

    // What the dialog says while the till has no payment method: the words
    // that say where methods are made and, for a user who may go there, what
    // opens that screen, offered under them (the dialog closes first).
    struct NoMethodsHelp {
        QString text;
        std::function<void()> open;
    };
    void setNoMethodsHelp(NoMethodsHelp help);
    // The split dialog while it is open; null otherwise.
    SplitPaymentDialog* splitDialog() const { return splitDialog_; }
    // The receipt view once the sale is completed and it is shown; null before.
    PaymentReceiptView* receiptView() const { return receipt_; }

    void selectMethod(int index);
    void calculateChange();
    void openSplitPaymentDialog();
    // The completion: the checks, the save, the printing, then the receipt
    // view or the accepted close. Does nothing while a completion runs or
    // once the sale is completed.
    void completePayment();
    void printKitchenReceiptsManual();
    void showPrintPreview();

    // The language of the receipt and tickets: the customer's report
    // language, else the interface's.
    QString languageCode() const;

Q_SIGNALS:
    void methodsLoaded();
    void printerInfoLoaded();
    // A completion has ended; completed is true when the sale was saved.
    void completionEnded(bool completed);
    // The background printing of the completed sale has ended.
    void afterSalePrintingFinished();
    // "Print Kitchen" has ended.
    void kitchenPrintFinished(int printed, int failed);
    // "Print Receipt" has ended: printed directly, or handed to the print dialog.
    void receiptPrintFinished(bool printedDirectly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QWidget* buildPaymentView();
    QWidget* buildPaymentContent(QWidget* parent);
    void loadPaymentMethods();
    void refreshAmounts();
    void saved();
    void showReceiptView();

    Services services_;
    PaymentDialogState state_;
    std::vector<QFuture<void>> loads_;

    QStackedWidget* pages_;
    QStackedWidget* body_ = nullptr;
    PaymentMethodTiles* tiles_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QPushButton* calculator_ = nullptr;
    PaymentSplitCard* split_ = nullptr;
    QLabel* summaryPaid_ = nullptr;
    QLabel* summaryChange_ = nullptr;
    PaymentPrinterRow* printer_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* complete_ = nullptr;
    SplitPaymentDialog* splitDialog_ = nullptr;
    PaymentReceiptView* receipt_ = nullptr;
};
