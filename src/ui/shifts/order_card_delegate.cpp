#include "ui/shifts/order_card_delegate.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/shifts/list_card.h"
#include "ui/shifts/order_history_model.h"
#include "ui/shifts/order_state_look.h"
#include "ui/users/users_look.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int kOrderCardPadding = 12;
constexpr int kOrderLineHeight = 22;
constexpr int kOrderBadgeHeight = 20;
const QColor kDeliveryOrange(0xf5, 0x7c, 0x00);

const OrderHistoryModel* orderModelOf(const QModelIndex& index)
{
    return qobject_cast<const OrderHistoryModel*>(index.model());
}

bool hasDeliveryMan(const PosOrder& order)
{
    return order.forDelivery && order.deliveryManName && !order.deliveryManName->isEmpty();
}

// A rounded badge tinted with its colour, its text in that colour.
void drawOrderBadge(QPainter* painter, const QRect& rect, const QColor& tone, const QString& text, const QFont& font)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    QColor fill = tone;
    fill.setAlphaF(0.15);
    painter->fillPath(path, fill);
    painter->setPen(tone);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, text);
}

}  // namespace

OrderCardDelegate::OrderCardDelegate(const CurrencyFormat& currency, StateLabel stateLabel, QObject* parent)
    : QStyledItemDelegate(parent),
      currency_(currency),
      stateLabel_(std::move(stateLabel))
{}

void OrderCardDelegate::setTexts(ItemsText items, QString total)
{
    items_ = std::move(items);
    total_ = std::move(total);
}

QString OrderCardDelegate::itemsText(qint64 count) const
{
    return items_ ? items_(count) : AppLocalizations(QLocale(QLocale::English)).posOrdersItemsCount(count);
}

QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const OrderHistoryModel* model = orderModelOf(index);
    int lines = 4;  // number, customer or delivery badge, date, total
    if (model && hasDeliveryMan(model->order(index.row()))) ++lines;
    return {option.rect.width(), kOrderCardPadding * 2 + kOrderLineHeight * lines + 6 + kMargin * 2};
}

void OrderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const OrderHistoryModel* model = orderModelOf(index);
    if (!model) return;
    const PosOrder& o = model->order(index.row());
    const auto& colors = UsersLook::colors();
    const Qt::LayoutDirection dir = option.direction;
    const QRect card = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Laid out left to right, then mirrored for a right-to-left screen.
    const auto place = [&](const QRect& r) { return QStyle::visualRect(dir, card, r); };
    const auto align = [&](Qt::Alignment a) { return QStyle::visualAlignment(dir, a); };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(dir);
    ListCard::paintFrame(painter, option, card);

    const int left = card.left() + kOrderCardPadding;
    const int width = card.width() - kOrderCardPadding * 2;
    int y = card.top() + kOrderCardPadding;
    const QFont base = option.font;
    QFont bold = base;
    bold.setBold(true);
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.85);
    small.setBold(true);
    const QFontMetrics smallMetrics(small);

    // The state badge, and the delivery badge under it, at the end edge.
    const QString state = stateLabel_ ? stateLabel_(o.state) : o.state.toUpper();
    const int stateWidth = smallMetrics.horizontalAdvance(state) + 20;
    drawOrderBadge(painter, place(QRect(left + width - stateWidth, y + 1, stateWidth, kOrderBadgeHeight)),
                   UsersLook::tone(OrderStateLook::color(o.state)), state, small);
    int badgeWidth = stateWidth;
    if (o.forDelivery) {
        const QString delivery = QStringLiteral("Delivery");
        const int deliveryWidth = smallMetrics.horizontalAdvance(delivery) + 40;
        const QRect badge =
            place(QRect(left + width - deliveryWidth, y + kOrderLineHeight + 1, deliveryWidth, kOrderBadgeHeight));
        const QColor tone = UsersLook::tone(kDeliveryOrange);
        drawOrderBadge(painter, badge, tone, QString(), small);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QRect icon = place(QRect(left + width - deliveryWidth + 8, y + kOrderLineHeight + 3, 16, 16));
        painter->drawPixmap(icon, UsersLook::pixmap(QStringLiteral("local_shipping"), 16, tone, ratio));
        painter->setPen(tone);
        painter->setFont(small);
        painter->drawText(place(QRect(left + width - deliveryWidth + 26, y + kOrderLineHeight + 1, deliveryWidth - 30,
                                      kOrderBadgeHeight)),
                          Qt::AlignCenter, delivery);
        badgeWidth = std::max(badgeWidth, deliveryWidth);
    }

    painter->setPen(colors.text);
    painter->setFont(bold);
    const int nameWidth = width - badgeWidth - 8;
    ListCard::drawText(
        painter, place(QRect(left, y, nameWidth, kOrderLineHeight)), align(Qt::AlignLeft | Qt::AlignVCenter),
        QFontMetrics(bold).elidedText(o.name, Qt::ElideRight, nameWidth), ListCard::textDirection(o.name));
    y += kOrderLineHeight;
    if (o.partnerName) {
        painter->setFont(base);
        painter->setPen(colors.secondaryText);
        ListCard::drawText(painter, place(QRect(left, y, nameWidth, kOrderLineHeight)),
                           align(Qt::AlignLeft | Qt::AlignVCenter),
                           QFontMetrics(base).elidedText(*o.partnerName, Qt::ElideRight, nameWidth),
                           ListCard::textDirection(*o.partnerName));
    }
    y += kOrderLineHeight;

    if (hasDeliveryMan(o)) {
        const QString text = QStringLiteral("Delivery Man: ") + *o.deliveryManName;
        const int chipWidth = std::min(width, smallMetrics.horizontalAdvance(text) + 32);
        const QRect chip = place(QRect(left, y + 1, chipWidth, kOrderBadgeHeight));
        drawOrderBadge(painter, chip, UsersLook::tone(UsersLook::kGreen), QString(), small);
        painter->setPen(UsersLook::tone(UsersLook::kGreen));
        ListCard::drawText(painter, chip.adjusted(8, 0, -8, 0), Qt::AlignCenter,
                           smallMetrics.elidedText(text, Qt::ElideRight, chipWidth - 16), Qt::LeftToRight);
        y += kOrderLineHeight;
    }

    // The date at the start edge, the number of lines at the end edge.
    y += 4;
    painter->setFont(base);
    painter->setPen(colors.secondaryText);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(place(QRect(left, y + 3, 16, 16)),
                        UsersLook::pixmap(QStringLiteral("calendar_today"), 16, UsersLook::kGrey, ratio));
    ListCard::drawText(painter, place(QRect(left + 20, y, width / 2, kOrderLineHeight)),
                       align(Qt::AlignLeft | Qt::AlignVCenter), ListCard::dateTime(o.dateOrder), Qt::LeftToRight);
    painter->drawText(place(QRect(left + width / 2, y, width - width / 2, kOrderLineHeight)),
                      align(Qt::AlignRight | Qt::AlignVCenter), itemsText(static_cast<qint64>(o.lines.size())));
    y += kOrderLineHeight;

    // The total.
    painter->setPen(colors.text);
    painter->drawText(place(QRect(left, y, width / 2, kOrderLineHeight)), align(Qt::AlignLeft | Qt::AlignVCenter),
                      total_);
    painter->setFont(bold);
    painter->setPen(UsersLook::tone(UsersLook::kGreen));
    ListCard::drawText(painter, place(QRect(left + width / 2, y, width - width / 2, kOrderLineHeight)),
                       align(Qt::AlignRight | Qt::AlignVCenter), currency_.format(o.amountTotal), Qt::LeftToRight);
    painter->restore();
}

bool OrderCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    if (!option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin).contains(mouse->position().toPoint())) return false;
    Q_EMIT detailsRequested(index.row());
    return true;
}
