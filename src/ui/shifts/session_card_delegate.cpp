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
constexpr int kBaseHeight = kCardPadding * 2 + kLineHeight * 4 + 8;

const SessionListModel* sessionModelOf(const QModelIndex& index)
{
    return qobject_cast<const SessionListModel*>(index.model());
}

}  // namespace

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
    return {option.rect.width(), kBaseHeight + (open ? kButtonHeight + 8 : 0) + kMargin * 2};
}

QRect SessionCardDelegate::closeButtonRect(const QRect& rowRect)
{
    const QRect card = rowRect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    return {card.left() + kCardPadding, card.bottom() - kCardPadding - kButtonHeight + 1,
            card.width() - kCardPadding * 2, kButtonHeight};
}

void SessionCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SessionListModel* model = sessionModelOf(index);
    if (!model) return;
    const PosSession& s = model->session(index.row());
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

    const int left = card.left() + kCardPadding;
    const int width = card.width() - kCardPadding * 2;
    int y = card.top() + kCardPadding;
    QFont base = option.font;
    QFont bold = base;
    bold.setBold(true);

    // The state label at the end edge.
    const bool open = s.isOpen();
    const QString state = stateLabel_ ? stateLabel_(s.state) : s.state;
    const QColor tone = open ? UsersLook::tone(UsersLook::kGreen) : UsersLook::kGrey;
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.85);
    small.setBold(true);
    const int chipWidth = QFontMetrics(small).horizontalAdvance(state) + 20;
    const QRect chip(left + width - chipWidth, y, chipWidth, kLineHeight);
    QPainterPath chipPath;
    chipPath.addRoundedRect(QRectF(place(chip)), 11, 11);
    QColor fill = tone;
    fill.setAlphaF(0.15);
    painter->fillPath(chipPath, fill);
    painter->setPen(tone);
    painter->setFont(small);
    painter->drawText(place(chip), Qt::AlignCenter, state);

    painter->setPen(colors.text);
    painter->setFont(bold);
    const QRect nameRect(left, y, width - chipWidth - 8, kLineHeight);
    ListCard::drawText(painter, place(nameRect), align(Qt::AlignLeft | Qt::AlignVCenter),
                       QFontMetrics(bold).elidedText(s.name, Qt::ElideRight, nameRect.width()),
                       ListCard::textDirection(s.name));
    y += kLineHeight;
    painter->setFont(base);
    painter->setPen(colors.secondaryText);
    ListCard::drawText(painter, place(QRect(left, y, width, kLineHeight)), align(Qt::AlignLeft | Qt::AlignVCenter),
                       QFontMetrics(base).elidedText(s.userName, Qt::ElideRight, width),
                       ListCard::textDirection(s.userName));
    y += kLineHeight + 4;

    // Start and stop times, each after a calendar icon.
    int x = left;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const auto drawTime = [&](const QString& icon, const QDateTime& t) {
        const QPixmap pic = UsersLook::pixmap(icon, 16, UsersLook::kGrey, ratio);
        painter->drawPixmap(place(QRect(x, y + 3, 16, 16)), pic);
        x += 20;
        const QString text = ListCard::dateTime(t);
        const int w = QFontMetrics(base).horizontalAdvance(text) + 4;
        ListCard::drawText(painter, place(QRect(x, y, w, kLineHeight)), align(Qt::AlignLeft | Qt::AlignVCenter), text,
                           Qt::LeftToRight);
        x += w + 16;
    };
    drawTime(QStringLiteral("calendar_today"), s.startAt);
    if (s.stopAt) drawTime(QStringLiteral("event_available"), *s.stopAt);
    y += kLineHeight + 4;

    // Opening at the start edge, closing at the end edge.
    painter->setPen(colors.text);
    painter->drawText(place(QRect(left, y, width / 2, kLineHeight)), align(Qt::AlignLeft | Qt::AlignVCenter),
                      opening_ + QLatin1Char(' ') + currency_.format(s.cashRegisterBalanceStart));
    if (s.cashRegisterBalanceEnd) {
        painter->drawText(place(QRect(left + width / 2, y, width - width / 2, kLineHeight)),
                          align(Qt::AlignRight | Qt::AlignVCenter),
                          closing_ + QLatin1Char(' ') + currency_.format(*s.cashRegisterBalanceEnd));
    }

    if (open) {
        const QRect button = place(closeButtonRect(option.rect));
        QPainterPath buttonPath;
        buttonPath.addRoundedRect(QRectF(button), 8, 8);
        painter->fillPath(buttonPath, UsersLook::kRed);  // white text on it, in either theme
        painter->setPen(Qt::white);
        painter->setFont(bold);
        painter->drawText(button, Qt::AlignCenter, close_);
    }
    painter->restore();
}

bool SessionCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const SessionListModel* sessions = sessionModelOf(index);
    if (!sessions) return false;
    const QPoint at = mouse->position().toPoint();
    const QRect card = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!card.contains(at)) return false;
    const bool open = sessions->session(index.row()).isOpen();
    if (open && QStyle::visualRect(option.direction, card, closeButtonRect(option.rect)).contains(at)) {
        Q_EMIT closeRequested(index.row());
    } else {
        Q_EMIT detailsRequested(index.row());
    }
    return true;
}
