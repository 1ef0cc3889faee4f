#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"
#include "core/checkout/refundable_orders.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// What a cashier has picked while taking goods back from an earlier sale:
// the completed orders read so far (a page at a time, or one calendar day),
// those the search and the day let through, the order chosen with its
// refund history, and the quantity to give back of each of its lines. It
// reads and stores nothing; the screen reads the orders and the history and
// hands them in. Not thread-safe: one owner.
class RefundPicker {
public:
    // A sold line of the chosen order, as the refund needs it.
    struct Line {
        const PosOrderLine* sold = nullptr;
        // More than RefundLines::kRefundableAbove remains of it.
        bool refundable = false;
        // The quantity picked to give back (0 when none).
        double quantity = 0;
        double remaining = 0;
        double alreadyRefunded = 0;
        bool chosen() const { return quantity > 0; }
    };

    enum class Change {
        set,
        // Nothing chosen at that position, a negative quantity or a line refunded in full.
        ignored,
        // More than remains of the line: the quantity stays as it was.
        tooMuch,
    };

    // The first page of the newest orders, in place of those read before.
    void showPage(RefundableOrders::Page page);
    // The orders of one day, in place of those read before; no older page follows.
    void showDay(std::vector<PosOrder> orders);
    // The next, older page after those read so far.
    void addOlder(const RefundableOrders::Page& page);
    // Whether an older page can be read: there is one and no day is picked.
    bool canLoadOlder() const { return more_ && !day_; }
    bool hasOlderOrders() const { return more_; }
    long long nextBeforeId() const { return nextBeforeId_; }

    // The day whose orders are read next (all days without one): from the
    // orders shown next on, only those of that day are let through.
    void setDay(std::optional<QDate> day) { day_ = day; }
    std::optional<QDate> day() const { return day_; }
    // Only the orders whose name, customer or total (as a plain decimal)
    // hold the text, whatever its case, are shown.
    void setSearch(const QString& text);

    const std::vector<PosOrder>& loaded() const { return loaded_; }
    const std::vector<PosOrder>& shown() const { return shown_; }

    // Chooses the order with what other completed orders have refunded of
    // its lines (by sold line id); every quantity starts at 0.
    void choose(const PosOrder& order, std::map<long long, double> refunded);
    const std::optional<PosOrder>& chosen() const { return chosen_; }
    bool isChosen(const PosOrder& order) const;

    int lineCount() const;
    // The line at that position of the chosen order (0 to lineCount() - 1).
    Line line(int position) const;
    double quantity(int position) const;
    Change setQuantity(int position, double quantity);

    // The refund lines of the quantities picked, in the order of the sold lines.
    std::vector<PosOrderLine> refundLines(const QDateTime& now) const;

    // A typed quantity: blanks around it and a decimal comma are accepted.
    static std::optional<double> parseQuantity(QString text);
    // The plain decimal text of a number: 100.0, 12.5.
    static QString decimalText(double value);

private:
    void filter();

    std::vector<PosOrder> loaded_;
    std::vector<PosOrder> shown_;
    std::optional<QDate> day_;
    QString needle_;
    long long nextBeforeId_ = 0;
    bool more_ = false;
    std::optional<PosOrder> chosen_;
    std::map<long long, double> refunded_;
    std::map<int, double> quantities_;
};
