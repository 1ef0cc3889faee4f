#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class CurrencyFormat;
class PaymentListModel;
struct Payment;

// Paints one payment of the payments list as a card: the settled mark, the
// direction arrow and the state badge in the state's colour, the name over
// the partner, the type, partner, method, amount and date, a split
// payment's tenders, the document it was made from and, for a draft, Post
// and Cancel. A tap on Post or Cancel asks for that change; a tap anywhere
// else opens the payment.
class PaymentCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PaymentCardDelegate(const PaymentListModel& model, const CurrencyFormat& currency, QWidget* view);

    // The colour of a state: draft orange, posted green, reconciled blue,
    // cancel red, any other grey.
    static QColor stateColour(const QString& state);
    // Where the card's Post and Cancel buttons lie (a draft's), for a card
    // drawn in `rect`.
    QRect postRect(const QRect& rect, Qt::LayoutDirection direction) const;
    QRect cancelRect(const QRect& rect, Qt::LayoutDirection direction) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void postRequested(int row);
    void cancelRequested(int row);
    void openRequested(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int heightOf(const Payment& payment) const;

    const PaymentListModel& model_;
    const CurrencyFormat& currency_;
    QWidget* view_;
};
