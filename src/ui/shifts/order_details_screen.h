#pragma once

#include "core/checkout/pos_order.h"
#include "ui/shifts/order_screen_services.h"

#include <QPixmap>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One point-of-sale order, read-only, as the order history loaded it: its
// information, its lines, its tenders and its totals, in cards. The print
// button lays its sale receipt out again off the UI thread and hands it to
// the print dialog (a job "Receipt-" and the number, an 80 mm roll with
// 2 mm margins); the receipt printer settings play no part. A receipt that
// is ready after the screen has gone is dropped.
class OrderDetailsScreen : public QWidget {
    Q_OBJECT
public:
    OrderDetailsScreen(PosOrder order, OrderScreenServices services, QWidget* parent = nullptr);

    const PosOrder& order() const { return order_; }
    QToolButton* printButton() const { return print_; }
    QToolButton* backButton() const { return back_; }

    // Prints the receipt again (see the class comment).
    void printOrder();

    // The order's barcode as Code 128 bars on white, with a quiet zone;
    // none when the code cannot be drawn.
    static QPixmap barcodePicture(const QString& code, qreal ratio);

Q_SIGNALS:
    // The receipt reached the print dialog, or its building failed.
    void printFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void rebuildCards();
    QFrame* buildCard(const QString& title);
    QWidget* buildInfoRow(const QString& label, const QString& value, bool isBold = false);
    QFrame* buildInfoCard();
    QFrame* buildOrderLinesCard();
    QFrame* buildPaymentsCard();
    QFrame* buildTotalsCard();
    QWidget* buildOrderLineItem(const PosOrderLine& line);
    QWidget* buildPaymentItem(const PosPaymentLine& payment);
    QString currencyText() const;

    PosOrder order_;
    OrderScreenServices services_;
    QToolButton* back_ = nullptr;
    QToolButton* print_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
};
