#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"
#include "core/checkout/refund_picker.h"
#include "core/common/async_task.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class CurrencyFormat;
class PosOrderService;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;
class RefundableOrders;
class SignedInUser;

// Picks an earlier completed sale and the quantities of its lines to give
// back, and hands them back as refund lines (negative quantities naming the
// sold lines) for the till's current order. It changes no stored data.
//
// The orders come a page at a time, newest first ("Load older orders" reads
// the next page), or one calendar day at a time; the search filters the
// orders read so far. The remaining quantity of a line is what other
// completed orders have not refunded of it yet.
class RefundOrdersScreen : public QWidget {
    Q_OBJECT
public:
    // Amounts carry the symbol of currency.
    RefundOrdersScreen(RefundableOrders& refundable, PosOrderService& orders, SignedInUser& signedIn,
                       const CurrencyFormat& currency, QWidget* parent = nullptr);
    // Waits for a refund history still being read.
    ~RefundOrdersScreen() override;

    // When a sale was made, as its card says: day/month and the time with
    // two-digit hours and minutes ("5/3 09:05").
    static QString cardTime(const QDateTime& at);

    // After finished(): the refund lines, or none when the screen was left
    // without confirming.
    const std::optional<std::vector<PosOrderLine>>& result() const { return result_; }

    // The orders read so far and those shown through the filters.
    const std::vector<PosOrder>& loadedOrders() const { return picker_.loaded(); }
    const std::vector<PosOrder>& shownOrders() const { return picker_.shown(); }
    const std::optional<PosOrder>& selectedOrder() const { return picker_.chosen(); }
    double refundQuantity(int position) const { return picker_.quantity(position); }
    std::optional<QDate> selectedDay() const { return picker_.day(); }
    bool hasOlderOrders() const { return picker_.hasOlderOrders(); }

    void loadData();
    void loadOlder();
    void selectDay(std::optional<QDate> day);
    // Reads the order's refund history off the UI thread; orderSelected()
    // follows when it is shown.
    void selectOrder(int shownIndex);
    // Whether a refund history is being read.
    bool isCheckingHistory() const { return history_.isPending(); }
    void updateRefundQuantity(int position, double quantity);
    void confirmRefund();
    // Opens the quantity dialog of the line at that position (not waited for).
    void showQuantityDialog(int position);

    QLineEdit* searchField() const { return orderPanel_.search; }
    QListWidget* orderList() const { return orderPanel_.list; }
    QTableWidget* lineTable() const { return linePanel_.table; }
    QPushButton* confirmButton() const { return linePanel_.confirm; }
    QPushButton* cancelButton() const { return linePanel_.cancel; }
    QPushButton* olderButton() const { return orderPanel_.older; }
    QToolButton* dateButton() const { return orderPanel_.dateButton; }
    QDialog* quantityDialog() const { return quantityDialog_; }
    QDialog* dateDialog() const { return dateDialog_; }

Q_SIGNALS:
    // The screen is done: result() holds what it hands back.
    void finished();
    // An order and its refund history are shown.
    void orderSelected();

private:
    QWidget* buildOrdersPanel();
    void buildLinesPanel();
    void rebuildList();
    void rebuildLines();
    void finish(std::optional<std::vector<PosOrderLine>> result);
    void openDatePicker();
    void showError(const QString& text, int ms = 4000);
    QString money(double amount) const;

    RefundableOrders& refundable_;
    PosOrderService& orders_;
    SignedInUser& signedIn_;
    const CurrencyFormat& currencyFormat_;
    RefundPicker picker_;
    QString currency_;
    std::optional<std::vector<PosOrderLine>> result_;
    struct History {
        std::map<long long, double> refunded;
        QString error;  // empty when it was read
    };
    AsyncTask history_;
    bool finished_ = false;

    // The orders' side: the search, the day with its clear button, the
    // list of cards, "Load older orders" and the text shown without orders.
    struct OrderPanel {
        QLineEdit* search;
        QToolButton* dateButton;
        QToolButton* clearDay;
        QListWidget* list;
        QPushButton* older;
        QLabel* emptyText;
    };
    OrderPanel orderPanel_;
    // The lines' side: the placeholder while no order is chosen, else the
    // panel with the order's name, its day, the line table and the buttons.
    struct LinePanel {
        QWidget* placeholder;
        QWidget* panel;
        QLabel* header;
        QLabel* created;
        QTableWidget* table;
        QPushButton* cancel;
        QPushButton* confirm;
    };
    LinePanel linePanel_;
    // Null once the dialog is gone.
    QPointer<QDialog> quantityDialog_;
    QPointer<QDialog> dateDialog_;
};
