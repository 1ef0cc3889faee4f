#pragma once

#include "core/common/async_task.h"
#include "core/delivery/delivery_receipts.h"

#include <QDialog>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class PrintDialogs;
class QFrame;
class QVBoxLayout;
class PrintQueue;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// The receipt of an order just handed to a delivery man: a preview of what
// he takes along (customer, delivery man, items, totals) and Print Receipt,
// which lays the roll receipt out and prints it on the print queue, on the
// receipt printer when it is enabled and not a network printer, else (or
// when that fails) through the print dialog. "Receipt sent to printer" only
// when a printer took it; a cancelled dialog says nothing, a failure says
// why. The currency symbol and the customer's phone and address are read
// off the UI thread when it opens; the dialog changes no stored data.
class DeliveryReceiptDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        DeliveryReceipts& receipts;
        PrintDialogs& printDialogs;
        PrintQueue& printQueue;
    };

    static constexpr const char* kSentToPrinter = "Receipt sent to printer";

    DeliveryReceiptDialog(DeliveryReceipts::Assignment assignment, Services services, QWidget* parent = nullptr);
    ~DeliveryReceiptDialog() override;

    const DeliveryReceipts::Assignment& assignment() const { return assignment_; }
    const QString& currencySymbol() const { return symbol_; }
    const DeliveryReceipts::Customer& customer() const { return customer_; }
    // Whether the opening reads still run.
    bool isLoading() const;
    // Whether a press of Print Receipt has not ended yet.
    bool isPrinting() const { return printing_ > 0; }

    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }

    // What Print Receipt runs.
    void printReceipt();

    // The money of the preview: the symbol, a blank, two decimals.
    static QString moneyText(const QString& symbol, double amount);
    // The discount badge of a line: "12.50% OFF", "10% OFF", "-EGP 5.00".
    static QString discountBadge(const QString& symbol, double discount, const QString& discountType);

Q_SIGNALS:
    // Both opening reads ended.
    void loaded();
    // A press of Print Receipt ended: printed, cancelled or failed.
    void printFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The icon, the title with the order's name under it, and the close icon.
    QFrame* buildHeader();
    // Reads the currency symbol and the customer's phone and address.
    void startReads();
    void rebuild();
    QWidget* buildBody();
    // The customer's name, phone and address.
    void addCustomer(QVBoxLayout* column, QWidget* body) const;
    QFrame* deliveryManBox(QWidget* body) const;
    // A line: its name and total, the quantity at the price and the discount under them.
    QWidget* receiptItem(const PosOrderLine& line, QWidget* body) const;
    // A text that keeps its left-to-right order in either direction.
    QString ltr(const QString& text) const;
    QString money(double amount) const;
    void endPrint(const QString& message, bool failed);

    DeliveryReceipts::Assignment assignment_;
    Services services_;
    QString symbol_;
    DeliveryReceipts::Customer customer_;
    int printing_ = 0;
    // Set when the dialog goes: a print not yet sent then stays unsent.
    std::shared_ptr<std::atomic_bool> gone_ = std::make_shared<std::atomic_bool>(false);
    std::vector<AsyncTask> loads_;

    QLabel* icon_;
    QLabel* title_;
    QLabel* orderName_;
    QToolButton* closeIcon_;
    QScrollArea* scroll_;
    QPushButton* print_;
    QPushButton* close_;
};
