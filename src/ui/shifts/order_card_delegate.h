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

    OrderCardDelegate(const CurrencyFormat& currency, StateLabel stateLabel, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The card's texts in the screen's language: "items", "Total:".
    void setTexts(QString items, QString total);

Q_SIGNALS:
    void detailsRequested(int row);

private:
    const CurrencyFormat& currency_;
    StateLabel stateLabel_;
    QString items_ = QStringLiteral("items");
    QString total_ = QStringLiteral("Total:");
};
