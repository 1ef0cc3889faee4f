#pragma once

#include <QStyledItemDelegate>
#include <functional>

class CurrencyFormat;
struct PosOrder;

// Paints the order history's cards, one per row of OrderHistoryModel: the
// order number in bold with the customer beneath and the state badge at the
// end edge (a delivery badge under it for a delivery order), the delivery
// man's chip, the date with the number of lines, and the total in green. A
// click anywhere on the card asks for the order's details.
class OrderCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMargin = 6;

    using StateLabel = std::function<QString(const QString& state)>;
    // The number of lines as the card writes it: "1 item", "3 items".
    using ItemsText = std::function<QString(qint64 count)>;

    OrderCardDelegate(const CurrencyFormat& currency, StateLabel stateLabel, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The card's texts in the screen's language: the number of lines, "Total:".
    void setTexts(ItemsText items, QString total);
    // The number of lines as the card writes it.
    QString itemsText(qint64 count) const;

Q_SIGNALS:
    void detailsRequested(int row);

private:
    const CurrencyFormat& currency_;
    StateLabel stateLabel_;
    ItemsText items_;
    QString total_ = QStringLiteral("Total:");
};
