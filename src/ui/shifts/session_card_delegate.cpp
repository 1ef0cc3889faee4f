/*
 * Draws each shift as a card in a list and turns left clicks on it into a close or a details
 * request. Sizing, painting and click handling each look the session up by row in the
 * SessionListModel, and share the constants below and closeButtonRect(), so the reserved height,
 * the drawn button and the clickable area agree. Changing the layout in one of them means changing
 * the others. Nothing is stored per row; whether the shift is open decides both the height and
 * what a click means.
 */
#include "ui/shifts/session_card_delegate.h"

#include "core/settings/currency_format.h"
#include "core/shifts/pos_session.h"
#include "ui/shifts/list_card.h"
#include "ui/shifts/session_list_model.h"
#include "ui/users/users_look.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int kCardPadding = 14;
constexpr int kLineHeight = 22;
constexpr int kButtonHeight = 36;
// Four text lines (name, user, times, cash) plus the two 4-pixel gaps that paint() leaves after
// the user name and after the times: 28 + 88 + 8 = 124.
constexpr int kBaseHeight = kCardPadding * 2 + kLineHeight * 4 + 8;

const SessionListModel* sessionModelOf(const QModelIndex& index)
{
    // Null when the view shows another model, a proxy included; callers check for that before they
    // use the row number.
    return qobject_cast<const SessionListModel*>(index.model());
}

// The state label at the end edge; its width.
int paintState(const ListCard::Paint& card, const QString& state, const QColor& tone)
{
    // 10 pixels of room on each side of the text. The width is returned so that paint() can keep
    // the name clear of the label.
    const int chipWidth = QFontMetrics(card.small).horizontalAdvance(state) + 20;
    const QRect chip = card.place(QRect(card.left + card.width - chipWidth, card.top, chipWidth, kLineHeight));
    card.tint(chip, 11, tone);
    card.painter->setPen(tone);
    card.painter->setFont(card.small);
    card.painter->drawText(chip, Qt::AlignCenter, state);
    return chipWidth;
}

// The name in bold beside the state, the user name beneath.
void paintNames(const ListCard::Paint& card, const PosSession& s, int nameWidth)
{
    QPainter* painter = card.painter;
    const auto& colors = UsersLook::colors();
    painter->setPen(colors.text);
    painter->setFont(card.bold);
    ListCard::drawText(painter, card.place(QRect(card.left, card.top, nameWidth, kLineHeight)),
                       card.align(Qt::AlignLeft | Qt::AlignVCenter),
                       QFontMetrics(card.bold).elidedText(s.name, Qt::ElideRight, nameWidth),
                       ListCard::textDirection(s.name));
    painter->setFont(card.base);
    painter->setPen(colors.secondaryText);
    // The label occupies the first line only, so the user name may run over the full card width.
    // The base font set above stays on the painter for the times and the cash line, which set none
    // themselves.
    ListCard::drawText(painter, card.place(QRect(card.left, card.top + kLineHeight, card.width, kLineHeight)),
                       card.align(Qt::AlignLeft | Qt::AlignVCenter),
                       QFontMetrics(card.base).elidedText(s.userName, Qt::ElideRight, card.width),
                       ListCard::textDirection(s.userName));
}

// Start and stop times, each after a calendar icon.
void paintTimes(const ListCard::Paint& card, int y, const PosSession& s)
{
    // Running position, moved on by drawTime so that the second time starts where the first ended.
    // A text 100 pixels wide gives w = 104 and moves x by 20 + 104 + 16 = 140.
    int x = card.left;
    const qreal ratio = card.pixelRatio();
    const auto drawTime = [&](const QString& icon, const QDateTime& t) {
        const QPixmap pic = UsersLook::pixmap(icon, 16, UsersLook::kGrey, ratio);
        card.painter->drawPixmap(card.place(QRect(x, y + 3, 16, 16)), pic);
        x += 20;
        const QString text = ListCard::dateTime(t);
        const int w = QFontMetrics(card.base).horizontalAdvance(text) + 4;
        // Forced left to right so that the parts of the date keep their order in a right-to-left
        // layout.
        ListCard::drawText(card.painter, card.place(QRect(x, y, w, kLineHeight)),
                           card.align(Qt::AlignLeft | Qt::AlignVCenter), text, Qt::LeftToRight);
        x += w + 16;
    };
    drawTime(QStringLiteral("calendar_today"), s.startAt);
    if (s.stopAt) drawTime(QStringLiteral("event_available"), *s.stopAt);
}

}  // namespace

// The currency format is kept by reference and must outlive the delegate. stateLabel may be empty;
// paint() then shows the raw state.
SessionCardDelegate::SessionCardDelegate(CurrencyFormat& currency, StateLabel stateLabel, QObject* parent)
    : QStyledItemDelegate(parent),
      currency_(currency),
      stateLabel_(std::move(stateLabel))
{}

void SessionCardDelegate::setTexts(QString opening, QString closing, QString close)
{
    opening_ = std::move(opening);
    closing_ = std::move(closing);
    close_ = std::move(close);
}

QSize SessionCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SessionListModel* model = sessionModelOf(index);
    const bool open = model && model->session(index.row()).isOpen();
    // With a margin of 8, a closed shift takes 124 + 16 = 140 pixels and an open one 44 more, 184.
    // Rows therefore differ in height, and a shift that closes needs its row laid out again.
    return {option.rect.width(), kBaseHeight + (open ? kButtonHeight + 8 : 0) + kMargin * 2};
}

QRect SessionCardDelegate::closeButtonRect(const QRect& rowRect)
{
    const QRect card = rowRect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1. For a row
    // from 0 to 183 the card ends at 175, and the button covers 126 to 161, leaving 14 pixels of
    // padding below it.
    return {card.left() + kCardPadding, card.bottom() - kCardPadding - kButtonHeight + 1,
            card.width() - kCardPadding * 2, kButtonHeight};
}

void SessionCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SessionListModel* model = sessionModelOf(index);
    if (!model) return;
    const PosSession& s = model->session(index.row());
    const ListCard::Paint card(painter, option, kMargin, kCardPadding);
    const int left = card.left;
    const int width = card.width;

    const bool open = s.isOpen();
    const int chipWidth = paintState(card, stateLabel_ ? stateLabel_(s.state) : s.state,
                                     open ? UsersLook::tone(UsersLook::kGreen) : UsersLook::kGrey);
    // The name gets what the state label leaves, less a gap of 8 pixels.
    paintNames(card, s, width - chipWidth - 8);
    int y = card.top + kLineHeight * 2 + 4;
    paintTimes(card, y, s);
    y += kLineHeight + 4;

    // Opening at the start edge, closing at the end edge.
    painter->setPen(UsersLook::colors().text);
    // The second half is width - width / 2, so an odd width loses no pixel: 301 splits into 150
    // and 151.
    painter->drawText(card.place(QRect(left, y, width / 2, kLineHeight)), card.align(Qt::AlignLeft | Qt::AlignVCenter),
                      opening_ + QLatin1Char(' ') + currency_.format(s.cashRegisterBalanceStart));
    if (s.cashRegisterBalanceEnd) {
        painter->drawText(card.place(QRect(left + width / 2, y, width - width / 2, kLineHeight)),
                          card.align(Qt::AlignRight | Qt::AlignVCenter),
                          closing_ + QLatin1Char(' ') + currency_.format(*s.cashRegisterBalanceEnd));
    }

    if (open) {
        // Takes the whole row rect, not the card's inner area, because closeButtonRect() removes
        // margin and padding itself.
        const QRect button = card.place(closeButtonRect(option.rect));
        QPainterPath buttonPath;
        buttonPath.addRoundedRect(QRectF(button), 8, 8);
        painter->fillPath(buttonPath, UsersLook::kRed);  // white text on it, in either theme
        painter->setPen(Qt::white);
        painter->setFont(card.bold);
        painter->drawText(button, Qt::AlignCenter, close_);
    }
}

bool SessionCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // Acts on the release; other events keep the default handling. This check is also what makes
    // the cast to QMouseEvent below valid.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const SessionListModel* sessions = sessionModelOf(index);
    if (!sessions) return false;
    const QPoint at = mouse->position().toPoint();
    const QRect card = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The margin around a card belongs to the row but not to the card, so a click there does
    // nothing.
    if (!card.contains(at)) return false;
    const bool open = sessions->session(index.row()).isOpen();
    // Tested in mirrored coordinates for right-to-left layouts; with equal padding on both sides
    // the button stays in place. A closed shift has no button, so a click in that area asks for
    // the details.
    if (open && QStyle::visualRect(option.direction, card, closeButtonRect(option.rect)).contains(at)) {
        Q_EMIT closeRequested(index.row());
    } else {
        Q_EMIT detailsRequested(index.row());
    }
    return true;
}
