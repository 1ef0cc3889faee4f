#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class ProductTemplateListing;
class ProductThumbnails;
struct ProductTemplate;

// Paints a row of the product template list as a card: the selection box in
// selection mode, the picture, the name, id, quantity and category, the
// price with the item menu button, and a line of chips (type, can be sold,
// can be purchased). Cards are painted, not built from widgets, so that a
// list of any length costs only the rows on screen.
class ProductTemplateCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 116;
    static constexpr int kThumbnail = 50;

    struct Texts {
        QString id = QStringLiteral("ID:");
        QString qty = QStringLiteral("Qty");
        QString category = QStringLiteral("Category:");
        QString good = QStringLiteral("Good");
        QString consumable = QStringLiteral("Consumable");
        QString service = QStringLiteral("Service");
        QString canBeSold = QStringLiteral("Can be Sold");
        QString canBePurchased = QStringLiteral("Can be Purchased");
    };
    // Where a press on a card landed.
    enum class Hit { none, checkBox, menuButton, card };

    using TemplateAt = std::function<const ProductTemplate&(int row)>;
    using Money = std::function<QString(double)>;

    ProductTemplateCardDelegate(const ProductTemplateListing& listing, ProductThumbnails& thumbnails,
                                TemplateAt templateAt, Money money, QObject* parent = nullptr);

    void setTexts(const Texts& texts) { texts_ = texts; }
    const Texts& texts() const { return texts_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What lies under a point of a row's rectangle.
    Hit hitAt(const QRect& rowRect, Qt::LayoutDirection direction, const QPoint& point) const;
    // The rectangle of the menu button in a row's rectangle.
    QRect menuButtonRect(const QRect& rowRect, Qt::LayoutDirection direction) const;
    QRect checkBoxRect(const QRect& rowRect, Qt::LayoutDirection direction) const;

    // The type chip's label and colour.
    QString typeLabel(const QString& type) const;
    static QColor typeColor(const QString& type);

private:
    struct Parts;
    Parts partsOf(const QRect& rowRect, Qt::LayoutDirection direction) const;
    void paintCard(QPainter* painter, const QStyleOptionViewItem& option, const Parts& p, bool selected) const;
    void paintThumbnail(QPainter* painter, const Parts& p, const ProductTemplate& t) const;
    void paintTexts(QPainter* painter, const QStyleOptionViewItem& option, const Parts& p,
                    const ProductTemplate& t) const;
    void paintChips(QPainter* painter, const QStyleOptionViewItem& option, const Parts& p,
                    const ProductTemplate& t) const;

    const ProductTemplateListing& listing_;
    ProductThumbnails& thumbnails_;
    TemplateAt templateAt_;
    Money money_;
    Texts texts_;
};
