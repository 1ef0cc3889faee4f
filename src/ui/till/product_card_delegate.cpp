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

}  // namespace

QString ProductCardDelegate::categoryLine(const QObject* context, const TillProduct& product)
{
    const QString category = product.categoryName.isEmpty() ? L::in(context).general() : product.categoryName;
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
    const auto* model = qobject_cast<const ProductGridModel*>(index.model());
    const TillProduct* product = model ? model->productAt(index) : nullptr;
    if (!product) return;
    const TillLook look = TillLook::current();
    const bool blocked =
        state_.services().stock.availabilityFor(product->odooId, product->productId()) == StockAvailability::blocked;
    const bool rtl = option.direction == Qt::RightToLeft;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QPainterPath outline;
    outline.addRoundedRect(card, 10, 10);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, look.dark ? 60 : 18));
    painter->drawPath(outline.translated(0, 2));
    painter->setBrush(blocked ? look.blockedCard : look.card);
    painter->setPen(QPen(blocked ? look.blockedBorder : look.cardBorder, blocked ? 2 : 1));
    painter->drawPath(outline);

    // The picture: the upper three fifths.
    const QRect pictureArea = card.adjusted(1, 1, -1, 0).toRect().adjusted(0, 0, 0, -int(card.height() * 2 / 5));
    painter->save();
    painter->setClipPath(outline);
    const QPixmap picture = images_.pictureFor(*product, pictureArea.size());
    if (!picture.isNull()) {
        painter->drawPixmap(pictureArea.topLeft(), picture);
    } else {
        painter->fillRect(pictureArea, look.placeholder);
        const QPixmap icon = MaterialIcons::pixmap(QStringLiteral("hide_image"), 48, look.secondaryText,
                                                   painter->device()->devicePixelRatioF());
        painter->drawPixmap(QRectF(pictureArea.center() - QPointF(24, 24), QSizeF(48, 48)), icon, icon.rect());
    }
    painter->restore();

    // The text: the lower two fifths, its letters sized to the card.
    const QRectF text =
        QRectF(card.left() + 8, pictureArea.bottom() + 2, card.width() - 16, card.bottom() - pictureArea.bottom() - 4);
    const Qt::Alignment leading = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const int lines = blocked ? 4 : 3;
    const qreal lineHeight = text.height() / lines;
    QFont font = option.font;
    font.setPixelSize(std::clamp(int(std::min(card.width() / 11.0, lineHeight * 0.62)), 8, 15));
    QFont small = font;
    small.setPixelSize(std::max(7, font.pixelSize() * 4 / 5));
    qreal y = text.top();
    const auto row = [&] { return QRectF(text.left(), y, text.width(), lineHeight); };
    const Qt::TextElideMode elide = rtl ? Qt::ElideLeft : Qt::ElideRight;

    font.setBold(true);
    painter->setFont(font);
    painter->setPen(blocked ? look.secondaryText : look.text);
    painter->drawText(row(), leading, QFontMetrics(font).elidedText(product->name, elide, int(text.width())));
    y += lineHeight;
    font.setBold(false);

    if (blocked) {
        painter->setFont(font);
        painter->setPen(look.blockedBorder);
        painter->drawText(row(), leading, AppLocalizations::in(&state_).outOfStockTitle());
        y += lineHeight;
    }

    painter->setFont(small);
    painter->setPen(look.secondaryText);
    // Within right-to-left text the category keeps its own direction and the id its order.
    const QString details =
        BidiText::ownDirectionIn(option.widget, categoryLine(&state_, *product)) + QStringLiteral(" • ") +
        BidiText::leftToRightIn(option.widget, QStringLiteral("ID: ") + JsonText::toText(product->id));
    painter->drawText(row(), leading, QFontMetrics(small).elidedText(details, elide, int(text.width())));
    y += lineHeight;

    // The price at the start, the stock badge (not for services) at the end;
    // on a card too narrow for both the badge stands in the picture's corner.
    const QRectF priceRow = row();
    qreal badgeWidth = 0;
    if (!product->isService()) {
        // A negative quantity keeps its sign in front in either direction.
        const QString stock = BidiText::leftToRightIn(option.widget, QString::number(product->qtyAvailable, 'f', 2));
        const QFontMetrics metrics(small);
        const qreal width = metrics.horizontalAdvance(stock) + 10;
        const qreal height = std::min<qreal>(metrics.height() + 4, lineHeight);
        const QFontMetrics priceMetrics(font);
        const bool narrow = priceMetrics.horizontalAdvance(CurrencyFormat::amountText(product->price) +
                                                           QStringLiteral(" ") + state_.currencySymbol()) +
                                width + 4 >
                            priceRow.width();
        QRectF badge;
        if (narrow) {
            badge = QRectF(rtl ? pictureArea.left() + 4 : pictureArea.right() - width - 4,
                           pictureArea.bottom() - height - 4, width, height);
        } else {
            badgeWidth = width;
            badge = QRectF(rtl ? priceRow.left() : priceRow.right() - width, priceRow.center().y() - height / 2, width,
                           height);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(product->qtyAvailable > 0 ? look.stockIn : look.stockOut);
        painter->drawRoundedRect(badge, height / 2, height / 2);
        painter->setFont(small);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, stock);
    }
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(look.price);
    const QString price = BidiText::leftToRightIn(
        option.widget, CurrencyFormat::amountText(product->price) + QLatin1Char(' ') + state_.currencySymbol());
    const qreal priceWidth = std::max<qreal>(0, priceRow.width() - badgeWidth - 4);
    const QRectF priceArea(rtl ? priceRow.right() - priceWidth : priceRow.left(), priceRow.top(), priceWidth,
                           priceRow.height());
    painter->drawText(priceArea, leading, QFontMetrics(font).elidedText(price, elide, int(priceWidth)));
    painter->restore();
}
