/*
 * Draws a stock move as a card: a round arrow badge at the start edge, the name and detail lines
 * in the middle, the quantity and type badge at the end edge. sizeHint() and paint() both fetch
 * the move from the model by row, and the height reserved by the first must fit the lines drawn by
 * the second. Positions are worked out from left to right, then passed through a MoveCardPlace
 * built from the card and the layout direction.
 */
#include "ui/inventory/move_card_delegate.h"

#include "core/common/time.h"
#include "core/inventory/product_move.h"
#include "ui/inventory/inventory_report_look.h"
#include "ui/inventory/move_history_model.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/material_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int kMovePadding = 12;
constexpr int kMoveTitleHeight = 22;
constexpr int kMoveLineHeight = 19;
constexpr int kMoveBadgeSize = 40;
constexpr int kMoveTrailingWidth = 120;

// Null when the index belongs to another kind of model; sizeHint() then assumes two lines and
// paint() draws nothing.
const MoveHistoryModel* moveModelOf(const QModelIndex& index)
{
    return qobject_cast<const MoveHistoryModel*>(index.model());
}

// Counts the lines under the name: the type and the date, plus the variant and non-empty notes.
// Keep it in step with paintLines(), or the last line falls outside the card's reserved height.
int moveLines(const ProductMove& move)
{
    return 2 + (move.variantName ? 1 : 0) + (move.notes && !move.notes->isEmpty() ? 1 : 0);
}

}  // namespace

// An unknown type is shown as stored. A reference is appended to either: a sale with reference A12
// reads "POS Sale - A12".
QString MoveCardDelegate::typeLine(const ProductMove& move)
{
    QString label = move.moveType;
    if (move.moveType == QLatin1String("purchase")) label = QStringLiteral("Vendor Bill");
    if (move.moveType == QLatin1String("sale")) label = QStringLiteral("POS Sale");
    if (move.moveType == QLatin1String("adjustment")) label = QStringLiteral("Inventory Adjustment");
    if (move.moveType == QLatin1String("manufacturing")) label = QStringLiteral("Manufacturing");
    if (move.referenceName) label += QStringLiteral(" - ") + *move.referenceName;
    return label;
}

QString MoveCardDelegate::quantityText(double quantity)
{
    return (quantity > 0 ? QStringLiteral("+") : QString()) + QString::number(quantity, 'f', 2);
}

QString MoveCardDelegate::badgeText(const QString& type) const
{
    if (type == QLatin1String("purchase")) return texts_.purchase.toUpper();
    if (type == QLatin1String("sale")) return texts_.sale.toUpper();
    if (type == QLatin1String("adjustment")) return texts_.adjustment.toUpper();
    if (type == QLatin1String("manufacturing")) return texts_.manufacturing.toUpper();
    return type.toUpper();
}

QColor MoveCardDelegate::badgeColor(const QString& type)
{
    if (type == QLatin1String("purchase")) return InventoryReportLook::kBlue;
    if (type == QLatin1String("sale")) return InventoryReportLook::kOrange;
    if (type == QLatin1String("adjustment")) return InventoryReportLook::kPurple;
    if (type == QLatin1String("manufacturing")) return InventoryReportLook::kTeal;
    return InventoryReportLook::kGrey;
}

QSize MoveCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const MoveHistoryModel* model = moveModelOf(index);
    const int lines = model ? moveLines(model->move(index.row())) : 2;
    // Two lines need 22 + 2 × 19 = 60 pixels and four need 98, before padding and margins; the
    // badge's 40 is the floor.
    const int content = std::max(kMoveTitleHeight + lines * kMoveLineHeight, kMoveBadgeSize);
    return {option.rect.width(), content + kMovePadding * 2 + kMargin * 2};
}

void MoveCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const MoveHistoryModel* model = moveModelOf(index);
    if (!model) return;
    const ProductMove& move = model->move(index.row());
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    // Takes off the margin that sizeHint() added on both sides, which leaves the gap around the
    // card.
    const QRect card = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const MoveCardPlace place{option.direction, card};

    // The parts below change pen, brush and font without putting them back; the matching restore()
    // keeps that from reaching the next item.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel outline on whole pixels, so it stays sharp.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(path, colors.card);
    painter->setPen(QPen(colors.divider, 1));
    painter->drawPath(path);
    // A quantity of 0 counts as not incoming, the same test that colours the number in
    // paintTrailing().
    paintArrow(painter, place, move.quantity > 0);
    paintTrailing(painter, place, option.font, move);
    paintLines(painter, place, option.font, move);
    painter->restore();
}

void MoveCardDelegate::paintArrow(QPainter* painter, const MoveCardPlace& place, bool into)
{
    // The round badge with its arrow.
    const QColor tone = into ? InventoryReportLook::kGreen : InventoryReportLook::kRed;
    const QRect badge(place.card.left() + kMovePadding, place.card.top() + kMovePadding, kMoveBadgeSize,
                      kMoveBadgeSize);
    QColor tint = tone;
    tint.setAlphaF(0.15);
    // Clears the divider pen that paint() left set, which would otherwise outline the circle.
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawEllipse(place(badge));
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Insetting the 40-pixel badge by 8 on each side leaves 24, the icon's requested size; the
    // device ratio keeps it sharp on dense screens.
    painter->drawPixmap(place(badge.adjusted(8, 8, -8, -8)),
                        MaterialIcons::pixmap(into ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"),
                                              24, tone, ratio));
}

void MoveCardDelegate::paintTrailing(QPainter* painter, const MoveCardPlace& place, const QFont& base,
                                     const ProductMove& move) const
{
    // The quantity and the type's badge at the end edge.
    const QRect& card = place.card;
    const int top = card.top() + kMovePadding;
    // QRect::right() is left + width - 1, hence the + 1. A card 400 wide at 0 has right() 399, so
    // the column covers 268 to 387 and leaves 12 pixels of padding.
    const int trailingLeft = card.right() - kMovePadding - kMoveTrailingWidth + 1;
    QFont quantityFont = base;
    quantityFont.setBold(true);
    quantityFont.setPixelSize(16);
    painter->setFont(quantityFont);
    painter->setPen(move.quantity > 0 ? InventoryReportLook::kGreen : InventoryReportLook::kRed);
    InventoryReportLook::drawOwnText(painter, place(QRect(trailingLeft, top, kMoveTrailingWidth, kMoveTitleHeight)),
                                     place.align(Qt::AlignRight | Qt::AlignVCenter), quantityText(move.quantity));
    QFont small = base;
    small.setPixelSize(11);
    small.setBold(true);
    painter->setFont(small);
    const QString typeBadge = badgeText(move.moveType);
    // Measured in the font just set on the painter. A text 50 wide gets a badge of 66; one of 130
    // is capped at 120 and elided.
    const int badgeWidth = std::min(kMoveTrailingWidth, QFontMetrics(small).horizontalAdvance(typeBadge) + 16);
    // Lies 28 to 48 pixels below the padding, within the 60 that the shortest card reserves.
    InventoryReportLook::drawBadge(
        painter, place(QRect(card.right() - kMovePadding - badgeWidth + 1, top + kMoveTitleHeight + 6, badgeWidth, 20)),
        typeBadge, badgeColor(move.moveType));
}

void MoveCardDelegate::paintLines(QPainter* painter, const MoveCardPlace& place, const QFont& base,
                                  const ProductMove& move) const
{
    // The name and the lines under it.
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    const int textLeft = place.card.left() + kMovePadding + kMoveBadgeSize + 12;
    const int trailingLeft = place.card.right() - kMovePadding - kMoveTrailingWidth + 1;
    // Leaves 8 pixels before the trailing column: on a card 400 wide at 0 the text starts at 64
    // and is 268 - 8 - 64 = 196 wide.
    const int textWidth = trailingLeft - 8 - textLeft;
    int y = place.card.top() + kMovePadding;
    QFont bold = base;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(colors.text);
    InventoryReportLook::drawOwnText(painter, place(QRect(textLeft, y, textWidth, kMoveTitleHeight)),
                                     place.align(Qt::AlignLeft | Qt::AlignVCenter), move.productName);
    y += kMoveTitleHeight;
    painter->setFont(base);
    painter->setPen(colors.secondaryText);
    // Draws with the painter's current font and pen, then moves y down, so the order of the calls
    // is the order on the card.
    const auto line = [&](const QString& text) {
        InventoryReportLook::drawOwnText(painter, place(QRect(textLeft, y, textWidth, kMoveLineHeight)),
                                         place.align(Qt::AlignLeft | Qt::AlignVCenter), text);
        y += kMoveLineHeight;
    };
    if (move.variantName) line(texts_.variant + QStringLiteral(": ") + *move.variantName);
    line(typeLine(move));
    if (move.notes && !move.notes->isEmpty()) {
        QFont italic = base;
        italic.setItalic(true);
        italic.setPixelSize(12);
        painter->setFont(italic);
        line(*move.notes);
        // Puts the plain font back, as the date line follows the italic notes.
        painter->setFont(base);
    }
    line(Time::localDayTime(move.moveDate));
}
