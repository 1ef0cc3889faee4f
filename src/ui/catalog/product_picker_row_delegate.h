#pragma once

#include <QStyledItemDelegate>
#include <functional>

class ProductPickerListing;

// Paints a row of the product picker: a tick box (multiple choice) or a
// badge (blue with a box for a product, purple with a grid for a variant),
// the name, "Code: " and the internal reference under it when there is one,
// and the cost price in green at the trailing side. Mirrors right to left.
class ProductPickerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Money = std::function<QString(double)>;
    static constexpr int kRowHeight = 60;

    ProductPickerRowDelegate(const ProductPickerListing& listing, bool multiSelect, Money money,
                             QObject* parent = nullptr);

    void setCodeLabel(const QString& label) { codeLabel_ = label; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ProductPickerListing& listing_;
    bool multiSelect_;
    Money money_;
    QString codeLabel_ = QStringLiteral("Code: ");
};
