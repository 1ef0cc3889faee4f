/*
 * Draws the variant list row by row and tells the view how tall each row is. The painting entry
 * point insets the row to a card, draws a frame or a divider, then hands over to the header
 * painter or the variant painter. What to draw comes from the list model and the listing, looked
 * up by row number instead of through item data roles, so the two must agree whenever a row is
 * measured or painted. Positions are worked out left to right and mirrored at the last moment for
 * right-to-left layouts.
 */
#include "ui/catalog/product_variant_row_delegate.h"

#include "core/catalog/product_variant_listing.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_thumbnails.h"
#include "ui/catalog/product_variant_list_model.h"
#include "ui/widgets/material_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// Margin and padding apply at both ends, so a row loses 2 * (4 + 10) = 28 pixels of height: a flat
// card of 112 keeps 84, from 14 to 97.
constexpr int kVariantRowMargin = 4;
constexpr int kVariantRowPadding = 10;
// A fixed price column lets the names in a view end at the same edge, however long each price is.
constexpr int kVariantPriceWidth = 140;

}  // namespace

// Holds references to the listing, the model and the thumbnails, so all three must outlive the
// delegate. The money function is called for each variant painted and must not be empty, because
// calling an empty std::function throws.
ProductVariantRowDelegate::ProductVariantRowDelegate(const ProductVariantListing& listing,
                                                     const ProductVariantListModel& model,
                                                     ProductThumbnails& thumbnails, Money money, QObject* parent)
    : QStyledItemDelegate(parent),
      listing_(listing),
      model_(model),
      thumbnails_(thumbnails),
      money_(std::move(money))
{}

QString ProductVariantRowDelegate::variantCount(std::size_t count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" variant") : QStringLiteral(" variants"));
}

// The fixed offsets in the paint methods rely on these heights. In a group row of 60, the 40-pixel
// picture covers 14 to 53 and the divider lies at 55, so a lower row would cut them off.
QSize ProductVariantRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const ProductVariantListModel::Row& row = model_.rowAt(index.row());
    if (row.header) return QSize(200, kHeaderHeight);
    return QSize(200, model_.grouped() ? kGroupedHeight : kCardHeight);
}

void ProductVariantRowDelegate::paintPicture(QPainter* painter, const QRect& box, const std::optional<QString>& image,
                                             const QString& icon) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    // The rounded clip shapes both the picture and the plain tile. It would also cut whatever is
    // painted afterwards, hence the save and restore around it.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 8, 8);
    painter->save();
    painter->setClipPath(clip);
    // A missing or empty image string skips the lookup. A lookup that yields nothing ends at the
    // same icon tile.
    const std::optional<QPixmap> picture =
        image && !image->isEmpty() ? thumbnails_.picture(*image) : std::optional<QPixmap>();
    if (picture) {
        painter->drawPixmap(box, picture->scaled(box.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
        painter->fillRect(box, colors.dark ? QColor(0xFF424242) : QColor(0xFFEEEEEE));
        // The icon takes half the box: 25 pixels in the header's 50, 30 in the flat card's 60.
        const int size = box.width() / 2;
        painter->drawPixmap(
            box.center() - QPoint(size / 2, size / 2),
            MaterialIcons::pixmap(icon, size, CatalogLook::kGrey, painter->device()->devicePixelRatioF()));
    }
    painter->restore();
}

void ProductVariantRowDelegate::paintPriceAndStock(QPainter* painter, const QRect& area, const QFont& font,
                                                   double price, double qty) const
{
    // The two lines share an area 42 pixels high: the price takes 0 to 19, the stock 22 to 39.
    QFont bold = font;
    bold.setPixelSize(14);
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(CatalogLook::kBlue);
    painter->drawText(QRect(area.left(), area.top(), area.width(), 20), Qt::AlignRight | Qt::AlignVCenter,
                      money_(price));
    QFont small = font;
    small.setPixelSize(12);
    painter->setFont(small);
    // The colour is judged from the raw quantity, not from the figure that stockShown puts in the
    // text.
    painter->setPen(ProductVariantListing::stockIsLow(qty) ? CatalogLook::kRed : CatalogLook::kGrey);
    painter->drawText(QRect(area.left(), area.top() + 22, area.width(), 18), Qt::AlignRight | Qt::AlignVCenter,
                      texts_.stock + QLatin1Char(' ') + QString::number(ProductVariantListing::stockShown(qty)));
}

// The geometry that the painters of one row share. The card is the frame for mirroring: with a
// card from 12 to 387, a picture at 22 to 71 moves to 328 to 377, still 10 pixels from the card's
// edge.
struct ProductVariantRowDelegate::Box {
    QRect card;
    QRect inner;
    Qt::LayoutDirection direction;

    // A rectangle laid out left to right, mirrored for right to left.
    QRect visual(const QRect& r) const { return QStyle::visualRect(direction, card, r); }
};

void ProductVariantRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    const ProductVariantListModel::Row& row = model_.rowAt(index.row());
    // The view uses the same painter for other rows, so pen, brush, font and render hint are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(12, kVariantRowMargin, -12, -kVariantRowMargin);
    const QRect inner = card.adjusted(kVariantRowPadding, kVariantRowPadding, -kVariantRowPadding, -kVariantRowPadding);
    const Box box{card, inner, option.direction};
    // Headers and flat cards get a frame of their own. A variant inside a group gets just a line
    // below it, so the group reads as one block.
    if (row.header || !model_.grouped()) {
        painter->setPen(QPen(colors.divider, 1));
        painter->setBrush(colors.card);
        // The half-pixel inset puts the 1-pixel pen on pixel centres, which keeps the antialiased
        // border sharp.
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    } else {
        painter->setPen(QPen(colors.divider, 1));
        // The line starts 50 pixels in, the same indent paintVariant gives the picture. Both ends
        // come from the mirrored rectangle, so the gap changes sides with the layout direction.
        painter->drawLine(box.visual(QRect(inner.left() + 50, card.bottom(), inner.width() - 50, 1)).topLeft(),
                          box.visual(QRect(inner.left() + 50, card.bottom(), inner.width() - 50, 1)).topRight());
    }
    // Only rows that are not headers may be passed on to variantAt.
    if (row.header)
        paintHeader(painter, option, box, index.row());
    else
        paintVariant(painter, option, box, model_.variantAt(index.row()));
    painter->restore();
}

// A template's header row: its picture, name and number of variants, and
// the arrow that opens or closes its group.
void ProductVariantRowDelegate::paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const Box& box,
                                            int rowIndex) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    const ProductVariantListModel::Row& row = model_.rowAt(rowIndex);
    QFont small = option.font;
    small.setPixelSize(12);
    QFont bold = option.font;
    bold.setPixelSize(15);
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const long long templateId = model_.templateAt(rowIndex);
    // The template can be null here; the row then shows the icon and an empty name, but still its
    // arrow and count.
    const ProductTemplate* product = listing_.templateById(templateId);
    const QRect picture = box.visual(QRect(box.inner.left(), box.inner.top(), 50, 50));
    paintPicture(painter, picture, product ? product->image1920 : std::nullopt, QStringLiteral("inventory_2"));
    const QRect arrow = box.visual(QRect(box.inner.right() - 24, box.inner.top() + 13, 24, 24));
    const bool open = model_.expanded(templateId);
    painter->drawPixmap(arrow.topLeft(),
                        MaterialIcons::pixmap(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                              colors.secondaryText, painter->device()->devicePixelRatioF()));
    // 62 is the 50-pixel picture plus a gap of 12, and 32 the 24-pixel arrow plus a gap of 8. A
    // 400-pixel row has 356 inside its padding, which leaves 262 for the name.
    const QRect text = box.visual(QRect(box.inner.left() + 62, box.inner.top() + 2, box.inner.width() - 62 - 32, 22));
    painter->setFont(bold);
    painter->setPen(colors.text);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(product ? product->name : QString(), Qt::ElideRight, text.width()));
    painter->setFont(small);
    painter->setPen(colors.secondaryText);
    // The row's group is an index into the listing's groups, so the model's rows must have been
    // made from the current listing.
    painter->drawText(text.translated(0, 24), Qt::AlignLeft | Qt::AlignVCenter,
                      variantCount(listing_.groups()[row.group].rows.size()));
}

void ProductVariantRowDelegate::paintVariant(QPainter* painter, const QStyleOptionViewItem& option, const Box& box,
                                             const ProductVariant& v) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    QFont small = option.font;
    small.setPixelSize(12);
    const QFontMetrics smallMetrics(small);
    QFont bold = option.font;
    bold.setPixelSize(15);
    bold.setBold(true);
    const int thumb = model_.grouped() ? 40 : kThumbnail;
    const int indent = model_.grouped() ? 50 : 0;
    const QRect picture = box.visual(QRect(box.inner.left() + indent, box.inner.top(), thumb, thumb));
    paintPicture(painter, picture, v.image1920, QStringLiteral("apps"));
    // QRect::right() is the last pixel inside the rectangle, so the + 1 makes the column exactly
    // 140 wide and flush with the edge.
    const QRect priceArea =
        box.visual(QRect(box.inner.right() - kVariantPriceWidth + 1, box.inner.top(), kVariantPriceWidth, 42));
    paintPriceAndStock(painter, priceArea, option.font, v.listPrice, v.qtyAvailable);
    const int textLeft = box.inner.left() + indent + thumb + 12;
    // In a 400-pixel row a flat card leaves 356 - 60 - 12 - 140 - 8 = 136 pixels for text; a group
    // row loses 50 more to the indent but has a smaller picture, which leaves 106.
    const int textWidth = box.inner.width() - indent - thumb - 12 - kVariantPriceWidth - 8;
    // Mirrored once here; the lines below are reached by moving this rectangle down, which keeps
    // it on the right side.
    QRect line = box.visual(QRect(textLeft, box.inner.top(), textWidth, 20));
    QFont name = model_.grouped() ? option.font : bold;
    if (model_.grouped()) name.setPixelSize(14);
    painter->setFont(name);
    painter->setPen(colors.text);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(name).elidedText(v.name, Qt::ElideRight, line.width()));
    painter->setFont(small);
    painter->setPen(colors.secondaryText);
    // Without a code the label goes too, so the string stays empty and the checks below leave the
    // line out.
    const QString code = v.defaultCode ? texts_.code + QLatin1Char(' ') + *v.defaultCode : QString();
    if (model_.grouped()) {
        QStringList parts;
        if (!code.isEmpty()) parts << code;
        const QString attributes = v.attributeDisplayText();
        if (!attributes.isEmpty()) parts << attributes;
        painter->drawText(line.translated(0, 20), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(parts.join(QStringLiteral(" · ")), Qt::ElideRight, line.width()));
        return;
    }
    // Numbers stay left to right inside a right-to-left line.
    const QString ids = texts_.id + QLatin1Char(' ') + QChar(0x2066) + (v.id ? QString::number(*v.id) : QString()) +
                        QChar(0x2069) + QLatin1Char(' ') + texts_.templateId + QLatin1Char(' ') + QChar(0x2066) +
                        QString::number(v.productTmplId) + QChar(0x2069);
    line.translate(0, 20);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(ids, Qt::ElideRight, line.width()));
    if (!code.isEmpty()) {
        line.translate(0, 18);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(code, Qt::ElideRight, line.width()));
    }
    // The strip is passed unmirrored because paintAttributeChips mirrors each chip itself; doing
    // it here too would undo that. It hangs from the bottom edge, at 78 to 97 in the row, so it
    // stays put whether or not a code line is drawn.
    if (v.attributeValues && !v.attributeValues->empty())
        paintAttributeChips(painter, small, box, QRect(textLeft, box.inner.bottom() - 20 + 1, textWidth, 20), v);
}

// The attribute values as chips along the bottom of the row, as many as fit.
void ProductVariantRowDelegate::paintAttributeChips(QPainter* painter, const QFont& font, const Box& box,
                                                    const QRect& chips, const ProductVariant& v) const
{
    QFont chipFont = font;
    chipFont.setPixelSize(11);
    const QFontMetrics chipMetrics(chipFont);
    painter->setFont(chipFont);
    int x = chips.left();
    // The values are dereferenced unchecked: the caller must have made sure that they are present.
    for (const auto& [attribute, value] : *v.attributeValues) {
        const QString text = attribute + QStringLiteral(": ") + value;
        const int w = chipMetrics.horizontalAdvance(text) + 14;
        // Stops at the first chip that does not fit, even if a later one is shorter. With a strip
        // from 94 to 229, chips of 70 and 50 end at 164 and 220; the next would start at 226, so
        // one of 40 ends the row.
        if (x + w > chips.right()) break;
        const QRect chip = box.visual(QRect(x, chips.top(), w, chips.height()));
        QColor tint = CatalogLook::kBlue;
        tint.setAlphaF(0.12);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(chip, 10, 10);
        painter->setPen(CatalogLook::kBlue);
        painter->drawText(chip, Qt::AlignCenter, text);
        x += w + 6;
    }
}
