/*
 * Paints each order of the history as a card and turns a left-button release on a card into
 * detailsRequested(). sizeHint() and paint() have to agree: both count in lines of
 * kOrderLineHeight and both ask hasDeliveryMan() about the optional line. paint() draws the badges
 * first, because their width decides how much is left for the names, then moves down through the
 * delivery man to the footer. Rects are computed left to right and mirrored by the card's place().
 */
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
#include <QStyle>

namespace {

constexpr int kOrderCardPadding = 12;
constexpr int kOrderLineHeight = 22;
constexpr int kOrderBadgeHeight = 20;
const QColor kDeliveryOrange(0xf5, 0x7c, 0x00);

const OrderHistoryModel* orderModelOf(const QModelIndex& index)
{
    // Null when the index comes from another kind of model, a proxy for instance. sizeHint() then
    // counts four lines and paint() draws nothing.
    return qobject_cast<const OrderHistoryModel*>(index.model());
}

bool hasDeliveryMan(const PosOrder& order)
{
    // Decides both the extra line in sizeHint() and its drawing in paint(), and makes it valid to
    // dereference deliveryManName there.
    return order.forDelivery && order.deliveryManName && !order.deliveryManName->isEmpty();
}

// A rounded badge tinted with its colour, its text in that colour.
void drawOrderBadge(const ListCard::Paint& card, const QRect& rect, const QColor& tone, const QString& text)
{
    // A radius of half the height makes the ends fully round: 10 for a badge 20 high.
    card.tint(rect, rect.height() / 2.0, tone);
    card.painter->setPen(tone);
    card.painter->setFont(card.small);
    card.painter->drawText(rect, Qt::AlignCenter, text);
}

// The delivery badge under the state badge: a lorry and the text.
int paintDeliveryBadge(const ListCard::Paint& card, const QString& delivery)
{
    QPainter* painter = card.painter;
    const int left = card.left;
    const int width = card.width;
    const int y = card.top + kOrderLineHeight;
    // The 40 makes room for the icon and the space around it. A text 60 wide gives a badge of 100:
    // the icon from 8 to 24, then a box from 26 to 96 in which the text is centred.
    const int deliveryWidth = QFontMetrics(card.small).horizontalAdvance(delivery) + 40;
    const QColor tone = UsersLook::tone(kDeliveryOrange);
    // Drawn with an empty text to get the pill alone; centred in the whole badge, the text would
    // run under the icon.
    drawOrderBadge(card, card.place(QRect(left + width - deliveryWidth, y + 1, deliveryWidth, kOrderBadgeHeight)), tone,
                   QString());
    const QRect icon = card.place(QRect(left + width - deliveryWidth + 8, y + 3, 16, 16));
    painter->drawPixmap(icon, UsersLook::pixmap(QStringLiteral("local_shipping"), 16, tone, card.pixelRatio()));
    painter->setPen(tone);
    painter->setFont(card.small);
    painter->drawText(
        card.place(QRect(left + width - deliveryWidth + 26, y + 1, deliveryWidth - 30, kOrderBadgeHeight)),
        Qt::AlignCenter, delivery);
    // Returned so that paint() can keep the names clear of this badge.
    return deliveryWidth;
}

// The number in bold and the customer beneath, beside the badges.
void paintNames(const ListCard::Paint& card, const PosOrder& o, int nameWidth)
{
    QPainter* painter = card.painter;
    const auto& colors = UsersLook::colors();
    int y = card.top;
    painter->setPen(colors.text);
    painter->setFont(card.bold);
    // The direction is read from the full name, not from the elided one. Eliding to nameWidth
    // matters because drawText() does not wrap, and a long name would run into the badges.
    ListCard::drawText(painter, card.place(QRect(card.left, y, nameWidth, kOrderLineHeight)),
                       card.align(Qt::AlignLeft | Qt::AlignVCenter),
                       QFontMetrics(card.bold).elidedText(o.name, Qt::ElideRight, nameWidth),
                       ListCard::textDirection(o.name));
    y += kOrderLineHeight;
    // An order without a customer leaves this line empty; the lines below do not move up, as
    // paint() starts them after two lines in either case.
    if (o.partnerName) {
        painter->setFont(card.base);
        painter->setPen(colors.secondaryText);
        ListCard::drawText(painter, card.place(QRect(card.left, y, nameWidth, kOrderLineHeight)),
                           card.align(Qt::AlignLeft | Qt::AlignVCenter),
                           QFontMetrics(card.base).elidedText(*o.partnerName, Qt::ElideRight, nameWidth),
                           ListCard::textDirection(*o.partnerName));
    }
}

void paintDeliveryMan(const ListCard::Paint& card, int y, const QString& text)
{
    const QFontMetrics smallMetrics(card.small);
    // The chip follows its text up to the card's width. On a card 364 wide, a text of 100 gives a
    // chip of 132, while one of 400 gives 364 and is elided to 348.
    const int chipWidth = std::min(card.width, smallMetrics.horizontalAdvance(text) + 32);
    const QRect chip = card.place(QRect(card.left, y + 1, chipWidth, kOrderBadgeHeight));
    drawOrderBadge(card, chip, UsersLook::tone(UsersLook::kGreen), QString());
    card.painter->setPen(UsersLook::tone(UsersLook::kGreen));
    // The chip is already mirrored, so it is only narrowed by 8 at both ends and not passed
    // through place() again.
    ListCard::drawText(card.painter, chip.adjusted(8, 0, -8, 0), Qt::AlignCenter,
                       smallMetrics.elidedText(text, Qt::ElideRight, chipWidth - 16), Qt::LeftToRight);
}

// The date at the start edge and the number of lines at the end edge, the total under them.
void paintFooter(const ListCard::Paint& card, int y, const QDateTime& date, const QString& items, const QString& total,
                 const QString& amount)
{
    QPainter* painter = card.painter;
    const auto& colors = UsersLook::colors();
    const int left = card.left;
    const int width = card.width;
    painter->setFont(card.base);
    painter->setPen(colors.secondaryText);
    // Starting 3 down centres the 16 px icon in the line of 22.
    painter->drawPixmap(card.place(QRect(left, y + 3, 16, 16)),
                        UsersLook::pixmap(QStringLiteral("calendar_today"), 16, UsersLook::kGrey, card.pixelRatio()));
    ListCard::drawText(painter, card.place(QRect(left + 20, y, width / 2, kOrderLineHeight)),
                       card.align(Qt::AlignLeft | Qt::AlignVCenter), ListCard::dateTime(date), Qt::LeftToRight);
    // The end half is the width less the start half, so an odd pixel is not lost: 365 splits into
    // 182 and 183.
    painter->drawText(card.place(QRect(left + width / 2, y, width - width / 2, kOrderLineHeight)),
                      card.align(Qt::AlignRight | Qt::AlignVCenter), items);
    y += kOrderLineHeight;

    painter->setPen(colors.text);
    painter->drawText(card.place(QRect(left, y, width / 2, kOrderLineHeight)),
                      card.align(Qt::AlignLeft | Qt::AlignVCenter), total);
    // The total's label before this keeps the base font; only the amount is bold and green.
    painter->setFont(card.bold);
    painter->setPen(UsersLook::tone(UsersLook::kGreen));
    ListCard::drawText(painter, card.place(QRect(left + width / 2, y, width - width / 2, kOrderLineHeight)),
                       card.align(Qt::AlignRight | Qt::AlignVCenter), amount, Qt::LeftToRight);
}

}  // namespace

OrderCardDelegate::OrderCardDelegate(const CurrencyFormat& currency, StateLabel stateLabel, QObject* parent)
    : QStyledItemDelegate(parent),
      currency_(currency),
      stateLabel_(std::move(stateLabel))
{}

// Only stores the texts for later paints. The view is not told to repaint, so cards already on
// screen change when they are next drawn.
void OrderCardDelegate::setTexts(ItemsText items, QString total)
{
    items_ = std::move(items);
    total_ = std::move(total);
}

QString OrderCardDelegate::itemsText(qint64 count) const
{
    // Falls back to English wording while no items function is set, so a card can be painted
    // before setTexts() is called.
    return items_ ? items_(count) : AppLocalizations(QLocale(QLocale::English)).posOrdersItemsCount(count);
}

QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const OrderHistoryModel* model = orderModelOf(index);
    int lines = 4;  // number, customer or delivery badge, date, total
    if (model && hasDeliveryMan(model->order(index.row()))) ++lines;
    // The 6 covers the gap of 4 that paint() leaves above the footer, with 2 to spare. Four lines
    // give 24 + 88 + 6 = 118 plus both margins; a delivery man makes it 140. A part added to
    // paint() needs its height added here.
    return {option.rect.width(), kOrderCardPadding * 2 + kOrderLineHeight * lines + 6 + kMargin * 2};
}

void OrderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const OrderHistoryModel* model = orderModelOf(index);
    if (!model) return;
    const PosOrder& o = model->order(index.row());
    // Must live until paint() returns: its destructor restores the painter that its constructor
    // saved.
    const ListCard::Paint card(painter, option, kMargin, kOrderCardPadding);

    // The state badge, and the delivery badge under it, at the end edge.
    const QString state = stateLabel_ ? stateLabel_(o.state) : o.state.toUpper();
    // The 20 leaves 10 on both sides of the centred text.
    const int stateWidth = QFontMetrics(card.small).horizontalAdvance(state) + 20;
    drawOrderBadge(card,
                   card.place(QRect(card.left + card.width - stateWidth, card.top + 1, stateWidth, kOrderBadgeHeight)),
                   UsersLook::tone(OrderStateLook::color(o.state)), state);
    int badgeWidth = stateWidth;
    if (o.forDelivery) {
        // The wider badge counts for both name lines. With a state badge of 70 and a delivery
        // badge of 100 on a card 364 wide, the names get 364 - 100 - 8 = 256.
        badgeWidth =
            std::max(badgeWidth, paintDeliveryBadge(card, AppLocalizations::in(option.widget).orderCardDelivery()));
    }

    paintNames(card, o, card.width - badgeWidth - 8);
    // The first two lines hold the number and the customer, with the badges beside them, so the
    // rest starts at the third.
    int y = card.top + kOrderLineHeight * 2;
    if (hasDeliveryMan(o)) {
        paintDeliveryMan(card, y, AppLocalizations::in(option.widget).orderCardDeliveryMan(*o.deliveryManName));
        y += kOrderLineHeight;
    }
    paintFooter(card, y + 4, o.dateOrder, itemsText(static_cast<qint64>(o.lines.size())), total_,
                currency_.format(o.amountTotal));
}

bool OrderCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // Presses, moves and other events keep the base class's handling; the card acts on the
    // release.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // The margin belongs to the row but not to the visible card, so a release in the gap between
    // two cards opens nothing.
    if (!option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin).contains(mouse->position().toPoint())) return false;
    // The row is a position in the model at this moment, so a receiver should look the order up
    // before the model changes.
    Q_EMIT detailsRequested(index.row());
    return true;
}
