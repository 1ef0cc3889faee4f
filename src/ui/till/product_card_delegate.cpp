/*
 * Paints a product's card from the back to the front: shadow and frame, picture, then lines of
 * text. paint() gets the product from the grid model and asks the stock whether it is blocked,
 * which changes the colours and adds a line. The text lines share one TextRows, whose position
 * moves down with each line taken, so the order of the drawing calls is the order on the card. The
 * price row is painted last, on the line the others have left.
 */
#include "ui/till/product_card_delegate.h"

#include "core/cloud_seams/stock_cache.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "ui/till/product_grid_model.h"
#include "ui/till/product_image_cache.h"
#include "ui/till/till_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using L = AppLocalizations;

// The card with its shadow, plain or marked as run out; gives its outline.
QPainterPath paintFrame(QPainter* painter, const QRectF& card, const TillLook& look, bool blocked)
{
    // The shadow is the same outline moved down by 2 and painted first, so the card covers all but
    // its lower edge. It is more opaque on dark pages, where a faint one would hardly show.
    QPainterPath outline;
    outline.addRoundedRect(card, 10, 10);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, look.dark ? 60 : 18));
    painter->drawPath(outline.translated(0, 2));
    painter->setBrush(blocked ? look.blockedCard : look.card);
    painter->setPen(QPen(blocked ? look.blockedBorder : look.cardBorder, blocked ? 2 : 1));
    painter->drawPath(outline);
    return outline;
}

// The product's picture within the card's outline, or the placeholder.
void paintPicture(QPainter* painter, const QPainterPath& outline, const QRect& area, const QPixmap& picture,
                  const TillLook& look)
{
    // The clip rounds the picture's upper corners to the card's; the restore at the end lifts it
    // again before the text is drawn.
    painter->save();
    painter->setClipPath(outline);
    if (!picture.isNull()) {
        painter->drawPixmap(area.topLeft(), picture);
    } else {
        painter->fillRect(area, look.placeholder);
        // The icon is made for the screen's pixel ratio and its whole pixel area drawn into 48 by
        // 48 logical units, so it keeps its size on dense screens. Half of that, 24, centres it.
        const QPixmap icon = MaterialIcons::pixmap(QStringLiteral("hide_image"), 48, look.secondaryText,
                                                   painter->device()->devicePixelRatioF());
        painter->drawPixmap(QRectF(area.center() - QPointF(24, 24), QSizeF(48, 48)), icon, icon.rect());
    }
    painter->restore();
}

}  // namespace

// Splits the space under the picture into equal lines, 8 in from the card's sides and 2 clear
// above and below. The members are initialised in the order they are declared, and that order
// matters: the alignment and elision read rtl, and the line height reads area. AlignAbsolute stops
// Qt from mirroring the side already picked here for right-to-left.
ProductCardDelegate::TextRows::TextRows(const QStyleOptionViewItem& option, const QRectF& card,
                                        const QRect& pictureArea, int lines)
    : widget(option.widget),
      area(card.left() + 8, pictureArea.bottom() + 2, card.width() - 16, card.bottom() - pictureArea.bottom() - 4),
      rtl(option.direction == Qt::RightToLeft),
      leading(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
      elide(rtl ? Qt::ElideLeft : Qt::ElideRight),
      lineHeight(area.height() / lines),
      font(option.font),
      y(area.top())
{
    // The tighter of width and line height sets the size, within 8 to 15. A card of 160 by 200
    // leaves 77 for text: three lines of about 25.7 allow 15.9, the width allows 14.5, so 14 is
    // used; four lines of 19.25 give 11. The small font is then 11 or 8.
    font.setPixelSize(std::clamp(int(std::min(card.width() / 11.0, lineHeight * 0.62)), 8, 15));
    small = font;
    small.setPixelSize(std::max(7, font.pixelSize() * 4 / 5));
}

QRectF ProductCardDelegate::TextRows::current() const { return QRectF(area.left(), y, area.width(), lineHeight); }

QRectF ProductCardDelegate::TextRows::next()
{
    const QRectF row = current();
    y += lineHeight;
    return row;
}

void ProductCardDelegate::TextRows::draw(QPainter* painter, const QFont& with, const QString& text)
{
    // The font passed in only measures where to cut; the painter must already have the same font
    // set, or the cut won't fit what is drawn.
    painter->drawText(next(), leading, QFontMetrics(with).elidedText(text, elide, int(area.width())));
}

QString ProductCardDelegate::categoryLine(const QObject* context, const TillProduct& product)
{
    const QString category = product.categoryName.isEmpty() ? L::in(context).general() : product.categoryName;
    // The type is a JSON value: anything but a string counts as empty and is named as a plain
    // product, while an unknown string is shown as it stands.
    const QString type = product.type.is_string() ? QString::fromStdString(product.type.get<std::string>()) : QString();
    QString kind;
    if (type == QLatin1String("service")) {
        kind = L::in(context).productFormProductTypeService();
    } else if (type == QLatin1String("consu")) {
        kind = L::in(context).productFormConsumable();
    } else if (type.isEmpty() || type == QLatin1String("product")) {
        kind = L::in(context).product();
    } else {
        kind = type;
    }
    return category + QStringLiteral(" • ") + kind;
}

ProductCardDelegate::ProductCardDelegate(VaxelPOSScreenState& state, ProductImageCache& images, QObject* parent)
    : QStyledItemDelegate(parent),
      state_(state),
      images_(images)
{}

void ProductCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Yields no product, and so paints nothing, under any other kind of model and for the blank
    // cells after the last product.
    const auto* model = qobject_cast<const ProductGridModel*>(index.model());
    const TillProduct* product = model ? model->productAt(index) : nullptr;
    if (!product) return;
    const TillLook look = TillLook::current();
    // Asked at each paint, so a change in stock shows with the next repaint.
    const bool blocked =
        state_.services().stock.availabilityFor(product->odooId, product->productId()) == StockAvailability::blocked;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A cell of 176 by 216 gives a card of 160 by 200 and a picture of 158 by 119, the inset of 1
    // leaving the border visible.
    const QRectF card = QRectF(option.rect).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QPainterPath outline = paintFrame(painter, card, look, blocked);

    // The picture: the upper three fifths.
    const QRect pictureArea = card.adjusted(1, 1, -1, 0).toRect().adjusted(0, 0, 0, -int(card.height() * 2 / 5));
    // The picture is requested at the area's size because paintPicture() draws it unscaled.
    paintPicture(painter, outline, pictureArea, images_.pictureFor(*product, pictureArea.size()), look);

    // The text: the lower two fifths, its letters sized to the card.
    TextRows rows(option, card, pictureArea, blocked ? 4 : 3);
    // The number of lines given above must match those drawn below: name, category and price, plus
    // the out-of-stock line on a blocked card.
    rows.font.setBold(true);
    painter->setFont(rows.font);
    painter->setPen(blocked ? look.secondaryText : look.text);
    rows.draw(painter, rows.font, product->name);
    // Reset because the following lines and the price row's measuring use this same font.
    rows.font.setBold(false);
    if (blocked) {
        painter->setFont(rows.font);
        painter->setPen(look.blockedBorder);
        painter->drawText(rows.next(), rows.leading, AppLocalizations::in(&state_).outOfStockTitle());
    }
    painter->setFont(rows.small);
    painter->setPen(look.secondaryText);
    // Within right-to-left text the category keeps its own direction and the id its order.
    rows.draw(painter, rows.small,
              BidiText::ownDirectionIn(option.widget, categoryLine(&state_, *product)) + QStringLiteral(" • ") +
                  BidiText::leftToRightIn(option.widget, QStringLiteral("ID: ") + JsonText::toText(product->id)));
    paintPriceRow(painter, rows, *product, pictureArea, look);
    painter->restore();
}

// The price at the start, the stock badge (not for services) at the end;
// on a card too narrow for both the badge stands in the picture's corner.
void ProductCardDelegate::paintPriceRow(QPainter* painter, TextRows& rows, const TillProduct& product,
                                        const QRect& pictureArea, const TillLook& look) const
{
    const QWidget* widget = rows.widget;
    const QRectF priceRow = rows.current();
    const QString price = CurrencyFormat::amountText(product.price) + QLatin1Char(' ') + state_.currencySymbol();
    // Stays 0 for a service and for a badge moved into the picture, which leaves the price the
    // row's full width less the gap of 4.
    qreal badgeWidth = 0;
    if (!product.isService()) {
        // A negative quantity keeps its sign in front in either direction.
        const QString stock = BidiText::leftToRightIn(widget, QString::number(product.qtyAvailable, 'f', 2));
        const QFontMetrics metrics(rows.small);
        const qreal width = metrics.horizontalAdvance(stock) + 10;
        const qreal height = std::min<qreal>(metrics.height() + 4, rows.lineHeight);
        // In a row 144 wide with a badge of 40, a price of 90 needs 134 and keeps the badge beside
        // it; a price of 105 needs 149 and sends the badge to the picture's corner.
        const bool narrow = QFontMetrics(rows.font).horizontalAdvance(price) + width + 4 > priceRow.width();
        QRectF badge;
        if (narrow) {
            badge = QRectF(rows.rtl ? pictureArea.left() + 4 : pictureArea.right() - width - 4,
                           pictureArea.bottom() - height - 4, width, height);
        } else {
            badgeWidth = width;
            badge = QRectF(rows.rtl ? priceRow.left() : priceRow.right() - width, priceRow.center().y() - height / 2,
                           width, height);
        }
        painter->setPen(Qt::NoPen);
        // Zero and negative quantities both take the out-of-stock colour, whether or not the card
        // is blocked.
        painter->setBrush(product.qtyAvailable > 0 ? look.stockIn : look.stockOut);
        painter->drawRoundedRect(badge, height / 2, height / 2);
        painter->setFont(rows.small);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, stock);
    }
    QFont bold = rows.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(look.price);
    // Never negative, even if the badge is wider than the row; with the badge of 40 beside it, the
    // price gets 100 of 144.
    const qreal priceWidth = std::max<qreal>(0, priceRow.width() - badgeWidth - 4);
    const QRectF priceArea(rows.rtl ? priceRow.right() - priceWidth : priceRow.left(), priceRow.top(), priceWidth,
                           priceRow.height());
    painter->drawText(
        priceArea, rows.leading,
        QFontMetrics(bold).elidedText(BidiText::leftToRightIn(widget, price), rows.elide, int(priceWidth)));
}
