#include "ui/payments/payment_card_delegate.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/payment.h"
#include "core/settings/currency_format.h"
#include "ui/payments/payment_list_model.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

using L = AppLocalizations;

constexpr int kCardMargin = 6;    // around a card, inside its row
constexpr int kCardPadding = 14;  // inside a card
constexpr int kCardHeader = 44;   // the name and partner lines
constexpr int kCardDetail = 22;   // one detail row
constexpr int kCardBoxLine = 20;  // one line of the split and reference boxes
constexpr int kCardButtons = 40;  // a draft's Post and Cancel
constexpr int kCardButtonWidth = 96;
const QColor kCardBlue(0x15, 0x65, 0xC0);
const QColor kCardGreen(0x2E, 0x7D, 0x32);
const QColor kCardRed(0xC6, 0x28, 0x28);

}  // namespace

PaymentCardDelegate::PaymentCardDelegate(const PaymentListModel& model, const CurrencyFormat& currency, QWidget* view)
    : QStyledItemDelegate(view),
      model_(model),
      currency_(currency),
      view_(view)
{}

QColor PaymentCardDelegate::stateColour(const QString& state)
{
    const QString s = state.toLower();
    if (s == QLatin1String(Payment::kDraft)) return {0xEF, 0x6C, 0x00};
    if (s == QLatin1String(Payment::kPosted)) return kCardGreen;
    if (s == QLatin1String(Payment::kReconciled)) return kCardBlue;
    if (s == QLatin1String(Payment::kCancel)) return kCardRed;
    return {0x75, 0x75, 0x75};
}

int PaymentCardDelegate::heightOf(const Payment& p) const
{
    int h = 2 * kCardMargin + 2 * kCardPadding + kCardHeader + 9 + 5 * kCardDetail;
    if (p.paymentLines && !p.paymentLines->empty())
        h += 8 + kCardBoxLine * (1 + static_cast<int>(p.paymentLines->size())) + 8;
    if (p.referenceType) h += 8 + 2 * kCardBoxLine + 8;
    if (p.state == QLatin1String(Payment::kDraft)) h += kCardButtons + 6;
    return h;
}

QSize PaymentCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.rowCount()) return {option.rect.width(), 0};
    return {option.rect.width(), heightOf(model_.row(index.row()).payment)};
}

QRect PaymentCardDelegate::postRect(const QRect& rect, Qt::LayoutDirection direction) const
{
    const QRect card = rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    const QRect r(card.left() + kCardPadding, card.bottom() - kCardPadding - kCardButtons + 4, kCardButtonWidth,
                  kCardButtons - 4);
    return QStyle::visualRect(direction, card, r);
}

QRect PaymentCardDelegate::cancelRect(const QRect& rect, Qt::LayoutDirection direction) const
{
    const QRect card = rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    const QRect r(card.left() + kCardPadding + kCardButtonWidth + 8, card.bottom() - kCardPadding - kCardButtons + 4,
                  kCardButtonWidth, kCardButtons - 4);
    return QStyle::visualRect(direction, card, r);
}

void PaymentCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.rowCount()) return;
    const PaymentList::Row& row = model_.row(index.row());
    const Payment& p = row.payment;
    const Qt::LayoutDirection dir = option.direction;
    const QPalette& pal = option.palette;
    const QRect card = option.rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    auto visual = [&](const QRect& r) { return QStyle::visualRect(dir, card, r); };
    const Qt::Alignment leading = QStyle::visualAlignment(dir, Qt::AlignLeft);
    const Qt::Alignment trailing = QStyle::visualAlignment(dir, Qt::AlignRight);
    const QColor colour = stateColour(p.state);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(dir);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(frame, pal.color(QPalette::Base));
    painter->setPen(pal.color((option.state & QStyle::State_MouseOver) ? QPalette::Highlight : QPalette::Mid));
    painter->drawPath(frame);

    const int left = card.left() + kCardPadding;
    const int width = card.width() - 2 * kCardPadding;
    int y = card.top() + kCardPadding;
    int x = left;

    // The header: settled mark, direction, name over partner, state badge.
    QFont small = option.font;
    small.setPixelSize(11);
    small.setBold(true);
    if (row.reconciled) {
        const QRect mark = visual(QRect(x, y + 12, 34, 20));
        QPainterPath pill;
        pill.addRoundedRect(QRectF(mark), 10, 10);
        painter->fillPath(pill, kCardBlue);
        painter->drawPixmap(
            visual(QRect(x + 4, y + 15, 14, 14)),
            MaterialIcons::pixmap(QStringLiteral("link"), 14, Qt::white, painter->device()->devicePixelRatioF()));
        painter->setPen(Qt::white);
        painter->setFont(small);
        painter->drawText(visual(QRect(x + 18, y + 12, 14, 20)), Qt::AlignCenter, QStringLiteral("R"));
        x += 40;
    }
    const QString arrow = p.paymentType == QLatin1String(Payment::kOutbound)  ? QStringLiteral("arrow_upward")
                          : p.paymentType == QLatin1String(Payment::kInbound) ? QStringLiteral("arrow_downward")
                                                                              : QStringLiteral("swap_vert");
    painter->drawPixmap(visual(QRect(x, y + 8, 28, 28)),
                        MaterialIcons::pixmap(arrow, 28, colour, painter->device()->devicePixelRatioF()));
    x += 36;
    const AppLocalizations* texts = &AppLocalizations::in(view_);
    const QString stateLabel = texts->getPaymentStatusLabel(p.state);
    QFontMetrics smallMetrics(small);
    const int badgeWidth = smallMetrics.horizontalAdvance(stateLabel) + 20;
    const QRect badge = visual(QRect(card.right() - kCardPadding - badgeWidth, y + 12, badgeWidth, 22));
    QPainterPath badgePath;
    badgePath.addRoundedRect(QRectF(badge), 11, 11);
    QColor badgeGround = colour;
    badgeGround.setAlpha(40);
    painter->fillPath(badgePath, badgeGround);
    painter->setPen(colour);
    painter->setFont(small);
    painter->drawText(badge, Qt::AlignCenter, stateLabel);

    const int nameWidth = card.right() - kCardPadding - badgeWidth - 8 - x;
    QFont bold = option.font;
    bold.setBold(true);
    bold.setPixelSize(15);
    painter->setFont(bold);
    painter->setPen(pal.color(QPalette::Text));
    painter->drawText(visual(QRect(x, y, nameWidth, 22)), leading | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(BidiText::ownDirection(p.name), Qt::ElideRight, nameWidth));
    const QString partner =
        p.partnerName == QLatin1String("Walk-in Customer") ? L::in(view_).walkInCustomer() : p.partnerName;
    QFont plain = option.font;
    plain.setPixelSize(13);
    painter->setFont(plain);
    painter->setPen(pal.color(QPalette::PlaceholderText));
    painter->drawText(visual(QRect(x, y + 22, nameWidth, 20)), leading | Qt::AlignVCenter,
                      QFontMetrics(plain).elidedText(BidiText::ownDirection(partner), Qt::ElideRight, nameWidth));
    y += kCardHeader + 4;
    painter->fillRect(visual(QRect(left, y, width, 1)), pal.color(QPalette::Mid));
    y += 5;

    // The detail rows.
    const bool outbound = p.paymentType == QLatin1String(Payment::kOutbound);
    const QString partnerKind =
        p.partnerType == QLatin1String("supplier") ? L::in(view_).supplier() : L::in(view_).customer();
    struct Detail {
        const char* icon;
        QString label;
        QString value;
    };
    const Detail details[] = {
        {"swap_horiz", L::in(view_).type(), outbound ? L::in(view_).sendMoneyType() : L::in(view_).receiveMoneyType()},
        {"person", L::in(view_).partner(), partnerKind + QStringLiteral(": ") + BidiText::ownDirection(partner)},
        {"credit_card", L::in(view_).paymentMethod(), BidiText::ownDirection(p.paymentMethodName)},
        {"attach_money", L::in(view_).amount(), BidiText::leftToRight(currency_.format(p.amount))},
        {"event", L::in(view_).date(), BidiText::leftToRight(Time::localDayTime(p.paymentDate))},
    };
    QFont valueFont = plain;
    valueFont.setBold(true);
    for (const Detail& d : details) {
        painter->drawPixmap(visual(QRect(left, y + 3, 16, 16)),
                            MaterialIcons::pixmap(QString::fromLatin1(d.icon), 16, pal.color(QPalette::PlaceholderText),
                                                  painter->device()->devicePixelRatioF()));
        const QString label = d.label + QStringLiteral(": ");
        painter->setFont(plain);
        painter->setPen(pal.color(QPalette::PlaceholderText));
        const int labelWidth = QFontMetrics(plain).horizontalAdvance(label) + 2;
        painter->drawText(visual(QRect(left + 22, y, labelWidth, kCardDetail)), leading | Qt::AlignVCenter, label);
        painter->setFont(valueFont);
        painter->setPen(pal.color(QPalette::Text));
        const int valueWidth = width - 22 - labelWidth;
        painter->drawText(visual(QRect(left + 22 + labelWidth, y, valueWidth, kCardDetail)), leading | Qt::AlignVCenter,
                          QFontMetrics(valueFont).elidedText(d.value, Qt::ElideRight, valueWidth));
        y += kCardDetail;
    }

    auto box = [&](int lines, const QColor& tint) {
        const QRect r = visual(QRect(left, y + 8, width, kCardBoxLine * lines + 8));
        QColor ground = tint;
        ground.setAlpha(28);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 6, 6);
        painter->fillPath(path, ground);
        y += 12;
    };
    // A split payment's tenders.
    if (p.paymentLines && !p.paymentLines->empty()) {
        const int count = static_cast<int>(p.paymentLines->size());
        box(1 + count, kCardGreen);
        painter->setFont(valueFont);
        painter->setPen(kCardGreen);
        const QString heading = L::in(view_).paymentSplit() + QLatin1Char(' ') + (texts->paymentMethodsCount(count));
        painter->drawText(visual(QRect(left + 10, y, width - 20, kCardBoxLine)), leading | Qt::AlignVCenter, heading);
        y += kCardBoxLine;
        painter->setFont(plain);
        painter->setPen(pal.color(QPalette::Text));
        const QString symbol = L::in(view_).currencyEGP();
        for (const PaymentLine& line : *p.paymentLines) {
            painter->drawText(visual(QRect(left + 10, y, width / 2, kCardBoxLine)), leading | Qt::AlignVCenter,
                              BidiText::ownDirection(line.paymentMethodName));
            painter->drawText(
                visual(QRect(left + width / 2, y, width / 2 - 10, kCardBoxLine)), trailing | Qt::AlignVCenter,
                BidiText::leftToRight(CurrencyFormat::amountText(line.amount) + QLatin1Char(' ') + symbol));
            y += kCardBoxLine;
        }
        y += 4;
    }
    // The document it was made from.
    if (p.referenceType) {
        box(2, kCardBlue);
        painter->setFont(valueFont);
        painter->setPen(kCardBlue);
        painter->drawText(visual(QRect(left + 10, y, width - 20, kCardBoxLine)), leading | Qt::AlignVCenter,
                          L::in(view_).reconciled());
        y += kCardBoxLine;
        painter->setFont(plain);
        painter->setPen(pal.color(QPalette::Text));
        const QString what =
            p.referenceName ? BidiText::ownDirection(*p.referenceName)
                            : BidiText::leftToRight(QStringLiteral("#") + QString::number(p.referenceId.value_or(0)));
        painter->drawText(visual(QRect(left + 10, y, width - 20, kCardBoxLine)), leading | Qt::AlignVCenter,
                          BidiText::leftToRight(*p.referenceType) + QStringLiteral(": ") + what);
        y += kCardBoxLine + 4;
    }
    // A draft's Post and Cancel.
    if (p.state == QLatin1String(Payment::kDraft)) {
        auto button = [&](const QRect& r, const QColor& tint, const QString& text) {
            QPainterPath path;
            path.addRoundedRect(QRectF(r), 4, 4);
            painter->fillPath(path, tint);
            painter->setPen(Qt::white);
            painter->setFont(valueFont);
            painter->drawText(r, Qt::AlignCenter, text);
        };
        button(postRect(option.rect, dir), kCardGreen, L::in(view_).post());
        button(cancelRect(option.rect, dir), kCardRed, L::in(view_).cancel());
    }
    painter->restore();
}

bool PaymentCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= model_.rowCount())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->position().toPoint();
    if (model_.row(index.row()).payment.state == QLatin1String(Payment::kDraft)) {
        if (postRect(option.rect, option.direction).contains(at)) {
            Q_EMIT postRequested(index.row());
            return true;
        }
        if (cancelRect(option.rect, option.direction).contains(at)) {
            Q_EMIT cancelRequested(index.row());
            return true;
        }
    }
    Q_EMIT openRequested(index.row());
    return true;
}
