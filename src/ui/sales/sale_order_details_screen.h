#pragma once

#include "core/common/ordered_queue.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/sale_order.h"
#include "core/sales/sale_order_lines.h"
#include "ui/sales/sale_order_screen_services.h"

#include <QFuture>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SaleOrderLineRow;

// One quotation or sale order: its stage, customer, dates, invoice, lines,
// notes, total and payment method, and the stage moves its stage offers:
// Confirm Order and Cancel a quotation, Create Invoice and Cancel an order,
// Reset to Draft a cancelled one; Delete in every stage; Print (its PDF,
// offered to share). A quotation's lines are edited in their rows
// and every edit is stored at once.
//
// Every store call runs off the UI thread, one after another in the order
// they were made, so the last edit is the one stored and a stage move waits
// for the edits before it; a failed save is shown. Each move works on the
// stored order and shows it as read back. While a move runs the stage
// buttons are disabled. The back arrow takes the page away with
// closed(false), a deletion with closed(true).
class SaleOrderDetailsScreen : public QWidget {
    Q_OBJECT
public:
    SaleOrderDetailsScreen(SaleOrder order, SaleOrderScreenServices services, QWidget* parent = nullptr);
    ~SaleOrderDetailsScreen() override;

    const SaleOrder& order() const { return order_; }
    const std::vector<std::shared_ptr<SaleOrderLine>>& lines() const { return lines_; }
    bool isBusy() const { return busy_; }
    // Until the units, taxes and the linked invoice are read.
    bool isLoading() const { return loading_; }
    // Saves queued or running.
    int pendingSaves() const { return pendingSaves_; }

    QToolButton* backButton() const { return back_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* createInvoiceButton() const { return invoiceButton_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* resetButton() const { return reset_; }
    QToolButton* printButton() const { return print_; }
    QToolButton* saveButton() const { return save_; }
    QToolButton* deleteButton() const { return delete_; }
    QLabel* stageLabel() const { return stage_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* invoiceLabel() const { return invoiceValue_; }
    const std::vector<SaleOrderLineRow*>& rows() const { return rows_; }

    // The questions' answers as the dialogs give them.
    void confirmOrder();
    void createInvoice();
    void cancelOrder();
    void resetToDraft();
    void deleteOrder();
    // Asks first, as the buttons do.
    void askConfirm();
    void askCreateInvoice();
    void askCancel();
    void askDelete();
    void printOrder();
    // Stores the working lines and their sums.
    void saveOrder();
    void replaceProduct(std::size_t index, const ProductItem& item);
    void changeUnit(std::size_t index, long long unitId);
    void removeLine(std::size_t index);

Q_SIGNALS:
    // The units, taxes and the linked invoice were read.
    void loaded();
    // A save ended (failed: with the error shown).
    void saved(bool ok);
    // A stage move or deletion ended, with what it showed.
    void actionFinished(bool ok, const QString& message);
    void closed(bool reload);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showOrder();
    void showLines();
    void setBusy(bool busy);
    void takeLines();
    void pickProductFor(std::size_t index);
    // Runs a stage move on the queue; on true shows the order read back and
    // the message in its colour.
    void runMove(std::function<bool(SaleOrderService&, long long)> move, const QString& success, const QColor& color,
                 bool showErrors);
    void finishAction(bool ok, const QString& message, const QColor& color);

    SaleOrderScreenServices services_;
    SaleOrder order_;
    std::vector<std::shared_ptr<SaleOrderLine>> lines_;
    SaleOrderLines::Choices choices_;
    std::optional<CustomerInvoice> invoice_;
    bool busy_ = false;
    bool loading_ = true;
    int pendingSaves_ = 0;
    OrderedQueue queue_;
    std::vector<QFuture<void>> work_;

    QToolButton* back_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* invoiceButton_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* reset_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* delete_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* stage_ = nullptr;
    QLabel* customerCaption_ = nullptr;
    QLabel* customer_ = nullptr;
    QLabel* dateCaption_ = nullptr;
    QLabel* date_ = nullptr;
    QWidget* deliveryRow_ = nullptr;
    QLabel* deliveryCaption_ = nullptr;
    QLabel* delivery_ = nullptr;
    QWidget* invoiceRow_ = nullptr;
    QLabel* invoiceValue_ = nullptr;
    QLabel* productsTitle_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* lineHeaderHost_ = nullptr;
    QVBoxLayout* lineHeader_ = nullptr;
    QWidget* lineRowsHost_ = nullptr;
    QVBoxLayout* lineRows_ = nullptr;
    std::vector<SaleOrderLineRow*> rows_;
    QWidget* notesHost_ = nullptr;
    QLabel* notesCaption_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QWidget* paymentHost_ = nullptr;
    QLabel* paymentCaption_ = nullptr;
    QLabel* payment_ = nullptr;
};
