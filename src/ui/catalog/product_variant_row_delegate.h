#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class ProductThumbnails;
struct ProductVariant;
class ProductVariantListModel;
class ProductVariantListing;

// Paints the rows of the variant list: a template's header (picture, name,
// variant count, arrow), a variant of an expanded group (picture, name,
// code and attributes, price and stock), and the flat view's card (picture,
// name, ids, code, attribute chips, price and stock). Stock under 10 is red.
class ProductVariantRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 74;
    static constexpr int kGroupedHeight = 60;
    static constexpr int kCardHeight = 112;
    static constexpr int kThumbnail = 60;

    struct Texts {
        QString code = QStringLiteral("Code:");
        QString stock = QStringLiteral("Stock:");
        QString id = QStringLiteral("ID:");
        QString templateId = QStringLiteral("→ Template ID:");
    };
    using Money = std::function<QString(double)>;

    ProductVariantRowDelegate(const ProductVariantListing& listing, const ProductVariantListModel& model,
                              ProductThumbnails& thumbnails, Money money, QObject* parent = nullptr);

    void setTexts(const Texts& texts) { texts_ = texts; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // "1 variant", "2 variants".
    static QString variantCount(std::size_t count);

private:
    struct Box;
    void paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const Box& box, int rowIndex) const;
    void paintVariant(QPainter* painter, const QStyleOptionViewItem& option, const Box& box,
                      const ProductVariant& v) const;
    void paintAttributeChips(QPainter* painter, const QFont& font, const Box& box, const QRect& chips,
                             const ProductVariant& v) const;
    void paintPicture(QPainter* painter, const QRect& box, const std::optional<QString>& image,
                      const QString& icon) const;
    void paintPriceAndStock(QPainter* painter, const QRect& area, const QFont& font, double price, double qty) const;

    const ProductVariantListing& listing_;
    const ProductVariantListModel& model_;
    ProductThumbnails& thumbnails_;
    Money money_;
    Texts texts_;
};
