/*
 * Paints the frame and texts of list cards and builds the widgets around them. A delegate creates
 * a Paint on the stack for one row, lays its parts out as if left to right, and passes rects
 * through place() and alignments through align() to suit the row's direction. cardPages() stacks
 * the loading page, the empty page and the list; the caller chooses which is current and fills in
 * the empty page's labels.
 */
#include "ui/shifts/list_card.h"

#include "core/common/time.h"
#include "ui/users/users_look.h"
#include "ui/widgets/list_pages.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextOption>
#include <QVBoxLayout>

namespace ListCard {

namespace {

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

QFont smallOf(QFont font)
{
    // Needs a font sized in points, since pointSizeF() is -1 for one sized in pixels. A 10 pt base
    // gives 8.5 pt.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    return font;
}

}  // namespace

// The later members are computed from card, so card must stay declared before them. With margin 6
// and padding 12, a row 400 wide at x 0 gives a card at 6, 388 wide, and lines starting at 18, 364
// wide.
Paint::Paint(QPainter* painter, const QStyleOptionViewItem& option, int margin, int padding)
    : painter(painter),
      direction(option.direction),
      card(option.rect.adjusted(margin, margin, -margin, -margin)),
      left(card.left() + padding),
      top(card.top() + padding),
      width(card.width() - padding * 2),
      base(option.font),
      bold(boldOf(option.font)),
      small(smallOf(option.font))
{
    // Saved before the first change and restored by the destructor, so pens, fonts and direction
    // set while painting one card do not reach the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(direction);
    paintFrame(painter, option, card);
}

Paint::~Paint() { painter->restore(); }

// Mirrors within the card, not the row. In a card at x 6, 388 wide, a rect at 18 that is 100 wide
// moves to 282 when right to left: 12 from the right edge instead of the left.
QRect Paint::place(const QRect& rect) const { return QStyle::visualRect(direction, card, rect); }

// The result is marked absolute, so drawing with it does not swap left and right a second time.
Qt::Alignment Paint::align(Qt::Alignment alignment) const { return QStyle::visualAlignment(direction, alignment); }

void Paint::tint(const QRect& placed, qreal radius, const QColor& tone) const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(placed), radius, radius);
    QColor fill = tone;
    fill.setAlphaF(0.15);
    painter->fillPath(path, fill);
}

qreal Paint::pixelRatio() const { return painter->device() ? painter->device()->devicePixelRatioF() : 1.0; }

void paintFrame(QPainter* painter, const QStyleOptionViewItem& option, const QRect& card)
{
    const auto& colors = UsersLook::colors();
    QPainterPath path;
    // The half-pixel inset puts the middle of the 1 px pen on pixel centres, which keeps the
    // border sharp and inside the card.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(path, colors.card);
    painter->setPen(QPen((option.state & QStyle::State_MouseOver) ? colors.primary : colors.divider, 1));
    painter->drawPath(path);
}

void drawText(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
              Qt::LayoutDirection textDirection)
{
    // Without AlignAbsolute, a right-to-left text direction would swap left and right, and a text
    // would leave the side the card chose.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setTextDirection(textDirection);
    option.setWrapMode(QTextOption::NoWrap);
    painter->drawText(QRectF(rect), text, option);
}

Qt::LayoutDirection textDirection(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QString dateTime(const QDateTime& moment) { return Time::localDayTime(moment); }

QListView* cardList(QWidget* parent, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                    const QString& objectName)
{
    auto* list = new QListView(parent);
    list->setObjectName(objectName);
    // The view takes ownership of neither the model nor the delegate; the caller keeps both alive
    // while the list is in use.
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows may differ in height, so the view must not take one row's size hint for the others.
    list->setUniformItemSizes(false);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

QWidget* emptyPage(QWidget* parent, QLabel*& title, QLabel*& subtitle)
{
    auto* empty = new QWidget(parent);
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setPixmap(
        UsersLook::pixmap(QStringLiteral("receipt_long"), 64, UsersLook::kGrey, parent->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    title = new QLabel(empty);
    title->setObjectName(QStringLiteral("emptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    column->addWidget(title);
    subtitle = new QLabel(empty);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(subtitle);
    // Twice the stretch above the icon, so a third of the free height lies above the content and
    // two thirds below.
    column->addStretch(2);
    return empty;
}

CardPages cardPages(QWidget* parent, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                    const QString& listName)
{
    CardPages body;
    body.pages = new QStackedWidget(parent);
    // The order of the addWidget() calls fixes the indexes 0, 1 and 2. The first page added
    // becomes current, so the body starts on the loading page.
    body.pages->addWidget(ListPages::loading(UsersLook::colors().primary, body.pages));
    body.pages->addWidget(emptyPage(body.pages, body.emptyTitle, body.emptySubtitle));
    body.list = cardList(body.pages, model, delegate, listName);
    body.pages->addWidget(body.list);
    return body;
}

}  // namespace ListCard
