#pragma once

#include <QStyledItemDelegate>

class ProductGridModel;
class ProductImageCache;
class StockCache;
struct TillLook;
struct TillProduct;
class VaxelPOSScreenState;

// Draws one product card of the grid: the picture in the upper three fifths,
// then the name, "Out of stock" for a product the branch has run out of, the
// category and id, the price and (for goods) the stock badge.
class ProductCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The space around each card: cards stand twice this apart.
    static constexpr int kMargin = 8;

    ProductCardDelegate(VaxelPOSScreenState& state, ProductImageCache& images, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The card's category line in the interface's language: the product's
    // own category, else the general one, and its kind as the product form
    // names it ("General • Product", in Arabic the table's Arabic words).
    static QString categoryLine(const QObject* context, const TillProduct& product);

private:
    // The lines of text under the picture, one under the other, each as high
    // as the card allows; its letters are sized to the card.
    struct TextRows {
        TextRows(const QStyleOptionViewItem& option, const QRectF& card, const QRect& pictureArea, int lines);
        // The line the next text goes on, and that line taken.
        QRectF current() const;
        QRectF next();
        // Draws the text on the next line, cut to its width.
        void draw(QPainter* painter, const QFont& with, const QString& text);

        const QWidget* widget;
        QRectF area;
        bool rtl;
        Qt::Alignment leading;
        Qt::TextElideMode elide;
        qreal lineHeight;
        QFont font;
        QFont small;
        qreal y;
    };
    void paintPriceRow(QPainter* painter, TextRows& rows, const TillProduct& product, const QRect& pictureArea,
                       const TillLook& look) const;

    VaxelPOSScreenState& state_;
    ProductImageCache& images_;
};
