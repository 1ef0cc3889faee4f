#pragma once

#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyledItemDelegate>

struct ProductMove;

// Paints the move history's cards, one per row of MoveHistoryModel: a round
// badge with an arrow down into stock (green, quantity above 0) or up out of
// it (red); the product name in bold; the variant, the type with its
// reference, the notes in small italic and the date ("dd/MM/yyyy HH:mm")
// beneath; at the end edge the signed quantity with two decimals and the
// type's badge.
class MoveCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMargin = 6;

    // The texts of the screen's language.
    struct Texts {
        QString variant = QStringLiteral("Variant");
        QString purchase = QStringLiteral("Purchase");
        QString sale = QStringLiteral("Sale");
        QString adjustment = QStringLiteral("Adjustment");
        QString manufacturing = QStringLiteral("Manufacturing");
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setTexts(Texts texts) { texts_ = std::move(texts); }

    // The line under the name: "Vendor Bill", "POS Sale", "Inventory
    // Adjustment", "Manufacturing" or the stored type (the same in both
    // languages), then " - " and the reference name when there is one.
    static QString typeLine(const ProductMove& move);
    // "+5.00", "-2.00", "0.00".
    static QString quantityText(double quantity);
    // The badge's text (upper case) and colour.
    QString badgeText(const QString& type) const;
    static QColor badgeColor(const QString& type);

private:
    // Where a card's parts go: laid out left to right, then mirrored for a
    // right-to-left screen.
    struct MoveCardPlace {
        Qt::LayoutDirection direction;
        QRect card;
        QRect operator()(const QRect& r) const { return QStyle::visualRect(direction, card, r); }
        Qt::Alignment align(Qt::Alignment a) const { return QStyle::visualAlignment(direction, a); }
    };
    static void paintArrow(QPainter* painter, const MoveCardPlace& place, bool into);
    void paintTrailing(QPainter* painter, const MoveCardPlace& place, const QFont& base, const ProductMove& move) const;
    void paintLines(QPainter* painter, const MoveCardPlace& place, const QFont& base, const ProductMove& move) const;

    Texts texts_;
};
