/*
 * Draws each row of the payments list as a card and turns a left tap into a signal carrying the
 * row number. heightOf adds up the card's parts beforehand for the view; paint then takes a
 * PaymentCardPainter through the same parts from top to bottom, so the two must agree to the
 * pixel. The buttons are placed from the card's bottom edge by functions that painting and hit
 * testing share. Rows are looked up in model_ by the index's row number, so the view has to show
 * that model directly, without a sorting or filtering proxy between them.
 */
#include "ui/payments/payment_card_delegate.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/payment.h"
#include "core/payments/payment_list.h"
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

// Painter and heightOf both build on these sizes; the small gaps between the parts are written as
// plain numbers in both places and have to be changed together.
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

// Static, so a state's colour can be had without a delegate. Within the card the same colour tints
// the direction arrow and the badge.
QColor PaymentCardDelegate::stateColour(const QString& state)
{
    const QString s = state.toLower();
    if (s == QLatin1String(Payment::kDraft)) return {0xEF, 0x6C, 0x00};
    if (s == QLatin1String(Payment::kPosted)) return kCardGreen;
    if (s == QLatin1String(Payment::kReconciled)) return kCardBlue;
    if (s == QLatin1String(Payment::kCancel)) return kCardRed;
    return {0x75, 0x75, 0x75};
}

// Mirrors the painter's steps. A plain card takes 12 + 28 + 44 + 9 + 110 = 203 pixels, where 9 is
// the rule under the header with its gaps and 110 the five detail rows. Two tenders add 8 + 3 * 20
// + 8 = 76, a reference 56, a draft's buttons 46. A part added to paint without its height here
// would run over the buttons or out of the card.
int PaymentCardDelegate::heightOf(const Payment& p) const
{
    int h = 2 * kCardMargin + 2 * kCardPadding + kCardHeader + 9 + 5 * kCardDetail;
    // One line more than there are tenders, for the box's heading. An empty list counts as no
    // split, as it does in paint.
    if (p.paymentLines && !p.paymentLines->empty())
        h += 8 + kCardBoxLine * (1 + static_cast<int>(p.paymentLines->size())) + 8;
    if (p.referenceType) h += 8 + 2 * kCardBoxLine + 8;
    if (p.state == QLatin1String(Payment::kDraft)) h += kCardButtons + 6;
    return h;
}

QSize PaymentCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A row the model does not hold gets no height; without this test row() would be asked for an
    // entry past the end.
    if (!index.isValid() || index.row() >= model_.rowCount()) return {option.rect.width(), 0};
    return {option.rect.width(), heightOf(model_.row(index.row()).payment)};
}

// Measured up from the card's bottom, so the place does not depend on which boxes stand above it.
// In a row 400 wide starting at 0, the card runs from x 6 to 393 and Post starts at 20; mirrored
// for right-to-left it starts at 284, again 14 inside the card's edge. It answers for any state:
// the caller tests for a draft first.
QRect PaymentCardDelegate::postRect(const QRect& rect, Qt::LayoutDirection direction) const
{
    const QRect card = rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    const QRect r(card.left() + kCardPadding, card.bottom() - kCardPadding - kCardButtons + 4, kCardButtonWidth,
                  kCardButtons - 4);
    return QStyle::visualRect(direction, card, r);
}

// Post's rectangle moved on by one button width and a gap of 8: in the same 400 wide row it starts
// at x 124, or at 180 when mirrored, so it stays on the inner side of Post in both directions.
QRect PaymentCardDelegate::cancelRect(const QRect& rect, Qt::LayoutDirection direction) const
{
    const QRect card = rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    const QRect r(card.left() + kCardPadding + kCardButtonWidth + 8, card.bottom() - kCardPadding - kCardButtons + 4,
                  kCardButtonWidth, kCardButtons - 4);
    return QStyle::visualRect(direction, card, r);
}

namespace {

// One card as it is painted: where it stands, its direction and fonts, and
// how far down the painting has come.
class PaymentCardPainter {
public:
    // The alignments come back from visualAlignment already resolved and marked absolute, so
    // drawText does not swap left and right a second time under the painter's right-to-left
    // direction.
    PaymentCardPainter(QPainter* painter, const QStyleOptionViewItem& option, const QWidget* view)
        : painter_(painter),
          pal_(option.palette),
          dir_(option.direction),
          card_(option.rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin)),
          view_(view),
          leading_(QStyle::visualAlignment(dir_, Qt::AlignLeft)),
          trailing_(QStyle::visualAlignment(dir_, Qt::AlignRight)),
          left_(card_.left() + kCardPadding),
          width_(card_.width() - 2 * kCardPadding),
          y_(card_.top() + kCardPadding)
    {
        // Sizes are set in pixels, not points, because the row heights they must fit into are
        // fixed in pixels too.
        small_ = option.font;
        small_.setPixelSize(11);
        small_.setBold(true);
        plain_ = option.font;
        plain_.setPixelSize(13);
        value_ = plain_;
        value_.setBold(true);
    }

    void frame(bool hovered)
    {
        QPainterPath frame;
        // Moved in by half a pixel so that the antialiased one pixel outline falls on whole pixels
        // and is not smeared over two.
        frame.addRoundedRect(QRectF(card_).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter_->fillPath(frame, pal_.color(QPalette::Base));
        painter_->setPen(pal_.color(hovered ? QPalette::Highlight : QPalette::Mid));
        painter_->drawPath(frame);
    }

    // The header: settled mark, direction, name over partner, state badge.
    void header(const PaymentList::Row& row, const QColor& colour, const QString& partner, const QFont& font)
    {
        const Payment& p = row.payment;
        // x runs from the leading edge as if left to right, and each rectangle is mirrored only
        // when drawn. The settled mark takes 34 and a gap of 6, the arrow 28 and a gap of 8, so
        // the name starts 36 into the content, or 76 with the mark.
        int x = left_;
        if (row.reconciled) {
            const QRect mark = visual(QRect(x, y_ + 12, 34, 20));
            QPainterPath pill;
            pill.addRoundedRect(QRectF(mark), 10, 10);
            painter_->fillPath(pill, kCardBlue);
            painter_->drawPixmap(visual(QRect(x + 4, y_ + 15, 14, 14)), icon(QStringLiteral("link"), 14, Qt::white));
            painter_->setPen(Qt::white);
            painter_->setFont(small_);
            painter_->drawText(visual(QRect(x + 18, y_ + 12, 14, 20)), Qt::AlignCenter, QStringLiteral("R"));
            x += 40;
        }
        // A type that is neither outbound nor inbound gets the two-way arrow.
        const QString arrow = p.paymentType == QLatin1String(Payment::kOutbound)  ? QStringLiteral("arrow_upward")
                              : p.paymentType == QLatin1String(Payment::kInbound) ? QStringLiteral("arrow_downward")
                                                                                  : QStringLiteral("swap_vert");
        painter_->drawPixmap(visual(QRect(x, y_ + 8, 28, 28)), icon(arrow, 28, colour));
        x += 36;
        // The badge is drawn before the texts because its width, which depends on the translated
        // label, limits them. With a card from x 6 to 393, a badge 70 wide and no mark, the name
        // gets 393 - 14 - 70 - 8 - 56 = 245 pixels.
        const int badgeWidth = this->badge(AppLocalizations::in(view_).getPaymentStatusLabel(p.state), colour);
        const int nameWidth = card_.right() - kCardPadding - badgeWidth - 8 - x;
        QFont bold = font;
        bold.setBold(true);
        bold.setPixelSize(15);
        painter_->setFont(bold);
        painter_->setPen(pal_.color(QPalette::Text));
        // Shortened with the metrics of the very font it is painted in; other metrics would cut
        // too early or let the name run under the badge.
        painter_->drawText(visual(QRect(x, y_, nameWidth, 22)), leading_ | Qt::AlignVCenter,
                           QFontMetrics(bold).elidedText(BidiText::ownDirection(p.name), Qt::ElideRight, nameWidth));
        painter_->setFont(plain_);
        painter_->setPen(pal_.color(QPalette::PlaceholderText));
        painter_->drawText(visual(QRect(x, y_ + 22, nameWidth, 20)), leading_ | Qt::AlignVCenter,
                           QFontMetrics(plain_).elidedText(BidiText::ownDirection(partner), Qt::ElideRight, nameWidth));
        // 48 down to the rule and 5 past it make the 53 that heightOf counts as kCardHeader + 9.
        y_ += kCardHeader + 4;
        painter_->fillRect(visual(QRect(left_, y_, width_, 1)), pal_.color(QPalette::Mid));
        y_ += 5;
    }

    // One detail row: its icon, its label and its value.
    void detail(const char* iconName, const QString& caption, const QString& value)
    {
        painter_->drawPixmap(visual(QRect(left_, y_ + 3, 16, 16)),
                             icon(QString::fromLatin1(iconName), 16, pal_.color(QPalette::PlaceholderText)));
        const QString label = caption + QStringLiteral(": ");
        painter_->setFont(plain_);
        painter_->setPen(pal_.color(QPalette::PlaceholderText));
        // The label takes the width it needs in the current language, with 2 pixels to spare, and
        // the value is shortened to what is left of the row.
        const int labelWidth = QFontMetrics(plain_).horizontalAdvance(label) + 2;
        painter_->drawText(visual(QRect(left_ + 22, y_, labelWidth, kCardDetail)), leading_ | Qt::AlignVCenter, label);
        painter_->setFont(value_);
        painter_->setPen(pal_.color(QPalette::Text));
        const int valueWidth = width_ - 22 - labelWidth;
        painter_->drawText(visual(QRect(left_ + 22 + labelWidth, y_, valueWidth, kCardDetail)),
                           leading_ | Qt::AlignVCenter,
                           QFontMetrics(value_).elidedText(value, Qt::ElideRight, valueWidth));
        // Moves on by a full row even if the value is empty, since heightOf counts five rows
        // without looking at their contents.
        y_ += kCardDetail;
    }

    // A split payment's tenders.
    void tenders(const std::vector<PaymentLine>& lines, const QString& heading, const QString& symbol)
    {
        box(1 + static_cast<int>(lines.size()), kCardGreen, heading);
        for (const PaymentLine& line : lines) {
            painter_->drawText(visual(QRect(left_ + 10, y_, width_ / 2, kCardBoxLine)), leading_ | Qt::AlignVCenter,
                               BidiText::ownDirection(line.paymentMethodName));
            painter_->drawText(
                visual(QRect(left_ + width_ / 2, y_, width_ / 2 - 10, kCardBoxLine)), trailing_ | Qt::AlignVCenter,
                BidiText::leftToRight(CurrencyFormat::amountText(line.amount) + QLatin1Char(' ') + symbol));
            y_ += kCardBoxLine;
        }
        y_ += 4;
    }

    // The document it was made from.
    void reference(const Payment& p, const QString& heading)
    {
        box(2, kCardBlue, heading);
        const QString what =
            p.referenceName ? BidiText::ownDirection(*p.referenceName)
                            : BidiText::leftToRight(QStringLiteral("#") + QString::number(p.referenceId.value_or(0)));
        painter_->drawText(visual(QRect(left_ + 10, y_, width_ - 20, kCardBoxLine)), leading_ | Qt::AlignVCenter,
                           BidiText::leftToRight(*p.referenceType) + QStringLiteral(": ") + what);
        y_ += kCardBoxLine + 4;
    }

    // A draft's Post or Cancel.
    void button(const QRect& r, const QColor& tint, const QString& text)
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 4, 4);
        painter_->fillPath(path, tint);
        painter_->setPen(Qt::white);
        painter_->setFont(value_);
        painter_->drawText(r, Qt::AlignCenter, text);
    }

private:
    // Mirrors within the card and not the whole row. Everything computed from left_ or x has to
    // pass through here once before it is drawn.
    QRect visual(const QRect& r) const { return QStyle::visualRect(dir_, card_, r); }
    QPixmap icon(const QString& name, int size, const QColor& colour) const
    {
        // Made at the device's pixel ratio, so that icons stay sharp on a scaled screen.
        return MaterialIcons::pixmap(name, size, colour, painter_->device()->devicePixelRatioF());
    }
    // The state badge at the trailing end of the header; its width.
    int badge(const QString& label, const QColor& colour)
    {
        // 10 pixels on each side of the label. The name beside it is kept clear only through the
        // width returned here.
        const int badgeWidth = QFontMetrics(small_).horizontalAdvance(label) + 20;
        const QRect badge = visual(QRect(card_.right() - kCardPadding - badgeWidth, y_ + 12, badgeWidth, 22));
        QPainterPath badgePath;
        badgePath.addRoundedRect(QRectF(badge), 11, 11);
        QColor ground = colour;
        ground.setAlpha(40);
        painter_->fillPath(badgePath, ground);
        painter_->setPen(colour);
        painter_->setFont(small_);
        painter_->drawText(badge, Qt::AlignCenter, label);
        return badgeWidth;
    }
    // A tinted box of that many lines, its heading on the first in the tint;
    // the lines under it are written in the plain font.
    void box(int lines, const QColor& tint, const QString& heading)
    {
        // The ground starts 8 under the last part and has 4 pixels above its first line and 4
        // below its last. y_ ends after the heading, so the caller must move it past its own lines
        // and add the closing 4.
        const QRect r = visual(QRect(left_, y_ + 8, width_, kCardBoxLine * lines + 8));
        QColor ground = tint;
        ground.setAlpha(28);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 6, 6);
        painter_->fillPath(path, ground);
        y_ += 12;
        painter_->setFont(value_);
        painter_->setPen(tint);
        painter_->drawText(visual(QRect(left_ + 10, y_, width_ - 20, kCardBoxLine)), leading_ | Qt::AlignVCenter,
                           heading);
        y_ += kCardBoxLine;
        painter_->setFont(plain_);
        painter_->setPen(pal_.color(QPalette::Text));
    }

    QPainter* painter_;
    const QPalette& pal_;
    Qt::LayoutDirection dir_;
    // Declared before the members computed from it: members are initialised in declaration order,
    // and left_, width_ and y_ read card_ as leading_ and trailing_ read dir_.
    QRect card_;
    const QWidget* view_;
    Qt::Alignment leading_;
    Qt::Alignment trailing_;
    int left_;
    int width_;
    int y_;
    QFont small_;
    QFont plain_;
    QFont value_;
};

}  // namespace

void PaymentCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.rowCount()) return;
    const PaymentList::Row& row = model_.row(index.row());
    const Payment& p = row.payment;
    const AppLocalizations& t = L::in(view_);
    // The view uses one painter for its rows, so the fonts, pens and direction set here are put
    // back at the end; a return added below would have to restore it too.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(option.direction);
    PaymentCardPainter card(painter, option, view_);
    card.frame(option.state.testFlag(QStyle::State_MouseOver));
    // The walk-in customer is stored under this English name and translated only for display, so
    // the literal must match the stored text exactly.
    const QString partner = p.partnerName == QLatin1String("Walk-in Customer") ? t.walkInCustomer() : p.partnerName;
    card.header(row, stateColour(p.state), partner, option.font);

    const bool outbound = p.paymentType == QLatin1String(Payment::kOutbound);
    // A partner type other than supplier is labelled as a customer.
    const QString partnerKind = p.partnerType == QLatin1String("supplier") ? t.supplier() : t.customer();
    card.detail("swap_horiz", t.type(), outbound ? t.sendMoneyType() : t.receiveMoneyType());
    card.detail("person", t.partner(), partnerKind + QStringLiteral(": ") + BidiText::ownDirection(partner));
    card.detail("credit_card", t.paymentMethod(), BidiText::ownDirection(p.paymentMethodName));
    card.detail("attach_money", t.amount(), BidiText::leftToRight(currency_.format(p.amount)));
    card.detail("event", t.date(), BidiText::leftToRight(Time::localDayTime(p.paymentDate)));
    // From here on the parts are optional. Each condition is repeated in heightOf and has to be
    // changed there as well.
    if (p.paymentLines && !p.paymentLines->empty()) {
        const int count = static_cast<int>(p.paymentLines->size());
        card.tenders(*p.paymentLines, t.paymentSplit() + QLatin1Char(' ') + t.paymentMethodsCount(count),
                     t.currencyEGP());
    }
    if (p.referenceType) card.reference(p, t.reconciled());
    if (p.state == QLatin1String(Payment::kDraft)) {
        // Given the whole row's rectangle, not the card's, because the functions take off the
        // margin themselves; editorEvent passes the same one, so a tap lands on what was painted.
        card.button(postRect(option.rect, option.direction), kCardGreen, t.post());
        card.button(cancelRect(option.rect, option.direction), kCardRed, t.cancel());
    }
    painter->restore();
}

// Acts on the release of the left button. The release of another button is left unhandled, and
// other events go to the base class.
bool PaymentCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= model_.rowCount())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The cast holds because the test above let through only a mouse release.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->position().toPoint();
    // The buttons exist on a draft alone; on other cards the same spot opens the payment. Both are
    // tried before opening, and each returns at once so that one tap does not also open the
    // payment.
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
