/*
 * Paints a customer row and turns a left-button release on it into one of two signals. paint() and
 * editorEvent() both take the button's place from editButtonRect(), so the area that reacts is the
 * one drawn. Positions are worked out for left to right and mirrored within the row by
 * QStyle::visualRect.
 */
#include "ui/till/partner_row_delegate.h"

#include "ui/till/partner_list_model.h"
#include "ui/widgets/material_icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

const QColor kBlue(0xFF2196F3);
const QColor kGrey(0xFF757575);

}  // namespace

PartnerRowDelegate::PartnerRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect PartnerRowDelegate::editButtonRect(const QRect& rect, Qt::LayoutDirection direction)
{
    // QRect::right() is the last pixel inside. For a row 400 wide and 60 high at the origin the
    // button starts at 399 - 8 - 36 = 355, 12 down; mirrored it starts at 9.
    const QRect leftToRight(rect.right() - 8 - kButtonSize, rect.top() + (rect.height() - kButtonSize) / 2, kButtonSize,
                            kButtonSize);
    return QStyle::visualRect(direction, rect, leftToRight);
}

QSize PartnerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void PartnerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The painter is shared with the other rows: the font, pen and layout direction set here must
    // not carry over.
    painter->save();
    const QRect r = option.rect;
    const Qt::LayoutDirection dir = option.direction;
    const QPalette& pal = option.palette;
    // The row the arrow keys reached stands out more than the one under the pointer.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without an item view behind the option no row counts as current, and only the pointer
    // highlights one.
    const bool current = view && view->currentIndex() == index;
    if (current || (option.state & QStyle::State_MouseOver)) {
        QColor hover = pal.color(QPalette::Highlight);
        hover.setAlphaF(current ? 0.18 : 0.08);
        painter->fillRect(r, hover);
    }
    // A thin line under every row.
    painter->fillRect(QRect(r.left() + 16, r.bottom(), r.width() - 32, 1), pal.color(QPalette::Mid));

    const QRect edit = editButtonRect(r, dir);
    const bool selected = index.data(PartnerListModel::SelectedRole).toBool();
    constexpr int kMark = 22;
    const QRect markLtr(r.right() - 8 - kButtonSize - 8 - kMark, r.top() + (r.height() - kMark) / 2, kMark, kMark);
    const QRect mark = QStyle::visualRect(dir, r, markLtr);
    // Space kept free at the trailing edge. In the 400 pixel row the text is 400 - 16 - 52 - 8 =
    // 324 wide; with the check mark, trailing grows from 52 to 82 and the text shrinks to 294,
    // ending before the mark at 325.
    const int trailing = kButtonSize + 16 + (selected ? kMark + 8 : 0);
    const QRect textLtr(r.left() + 16, r.top() + 8, r.width() - 16 - trailing - 8, r.height() - 16);
    const QRect text = QStyle::visualRect(dir, r, textLtr);
    // Each text in its own direction, starting at the row's leading edge.
    const auto drawLine = [&](const QRect& box, const QString& line, const QFontMetrics& metrics) {
        // The painter's direction orders the characters of mixed text, while the absolute
        // alignment below keeps an Arabic name in a left-to-right row at the left edge.
        painter->setLayoutDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        const Qt::Alignment edge = Qt::AlignAbsolute | (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        painter->drawText(box, edge | Qt::AlignVCenter, metrics.elidedText(line, Qt::ElideRight, box.width()));
    };

    const QString name = index.data(Qt::DisplayRole).toString();
    const QString info = index.data(PartnerListModel::InfoRole).toString();
    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics plainMetrics(option.font);
    painter->setPen(pal.color(QPalette::Text));
    painter->setFont(bold);
    if (info.isEmpty()) {
        drawLine(text, name, boldMetrics);
    } else {
        // The 44 pixels inside the margins are halved, 22 for each line; without contact details
        // the name is centred over the full height.
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
        const QRect bottom(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2);
        drawLine(top, name, boldMetrics);
        painter->setFont(option.font);
        painter->setPen(kGrey);
        drawLine(bottom, info, plainMetrics);
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (selected) {
        painter->drawPixmap(mark.topLeft(), MaterialIcons::pixmap(QStringLiteral("check_circle"), kMark, kBlue, ratio));
    }
    // The offset of 7 centres the 22 pixel icon in the 36 pixel button: (36 - 22) / 2.
    painter->drawPixmap(edit.topLeft() + QPoint(7, 7), MaterialIcons::pixmap(QStringLiteral("edit"), 22, kBlue, ratio));
    painter->restore();
}

bool PartnerRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    // Only a left release inside the row is acted on, and returning true tells the view it was
    // handled. Other mouse releases return false, and other events go to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) return false;
        if (editButtonRect(option.rect, option.direction).contains(mouse->position().toPoint()))
            Q_EMIT editRequested(index);
        else
            Q_EMIT chosen(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
